# Writes OUTPUT from TEMPLATE with the release's version, PROJECT_VERSION.
#   cmake -DTEMPLATE=web/index.html -DOUTPUT=site/index.html -DPROJECT_VERSION=1.0.0 -P web/stamp-release.cmake
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
