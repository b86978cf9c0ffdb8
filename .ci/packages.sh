# shellcheck shell=bash
# Sourced by every script that installs what a fresh machine lacks: each
# `needs_*` call names a package wanted when its check fails, and
# `install_needed` installs them all with one apt-get, its output on
# standard error so that a script's own output stays its own.
#
#   needs_command cmake cmake           a command on PATH, else the packages
#   needs_file /usr/include/gtest/gtest.h libgtest-dev libgmock-dev
#                                       an absolute path or glob, else the packages
#   needs_package libbenchmark-dev      installed as dpkg records it
#   install_needed
needed_packages=()
needs_command() { # command, packages...
  command -v "$1" >/dev/null || needed_packages+=("${@:2}")
}
needs_file() { # absolute path or glob, packages...
  [[ $1 == /* ]] && compgen -G "$1" >/dev/null || needed_packages+=("${@:2}")
}
needs_package() { # package
  [ "$(dpkg-query -W -f '${db:Status-Status}' "$1" 2>/dev/null)" = installed ] ||
    needed_packages+=("$1")
}
install_needed() {
  if ((${#needed_packages[@]})); then
    echo "== installing ${needed_packages[*]}" >&2
    apt-get update -q >&2 &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${needed_packages[@]}" >&2
  fi
  needed_packages=()
}
