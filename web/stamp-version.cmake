# Writes SITE/sw.js from TEMPLATE with the release, PROJECT_VERSION; the
# site's version: a hash of every other file of the site, so that any change
# to one makes a new version; and the files themselves, each with its own
# hash, which the worker checks what it keeps and what it serves against.
#   cmake -DSITE=build-web/site -DTEMPLATE=web/sw.js -DPROJECT_VERSION=1.0.0 -P web/stamp-version.cmake
file(GLOB files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(hashes "")
set(SITE_FILES "")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
  string(APPEND SITE_FILES "\n  \"${file}\": \"${hash}\",")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
