# shellcheck shell=bash
# Sourced by packaging/release and packaging/check-release: the version a
# tree says it is, read the same way by both.
#
#   project_version CMakeLists.txt    the VERSION of project(), else nothing
#   releases CHANGELOG.md             the releases, newest first: "VERSION DATE" a line
project_version() {
  sed -n 's/^project(zorbis_lab VERSION \([0-9][0-9.]*\) .*/\1/p' "$1"
}
releases() {
  sed -n 's/^## \[\([0-9][0-9.]*\)\] - \([0-9-]*\)$/\1 \2/p' "$1"
}
