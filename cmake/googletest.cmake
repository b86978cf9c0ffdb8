# GoogleTest for the tests: the installed package on the build machine, or,
# when cross-building (where the build machine's libraries cannot link), built
# here from its sources as Debian ships them in the googletest package.
set(ZORBIS_LAB_GTEST_SOURCE "/usr/src/googletest" CACHE PATH
    "GoogleTest's sources, built with the tests when cross-compiling")
option(ZORBIS_LAB_GTEST_FROM_SOURCE "Build GoogleTest from ZORBIS_LAB_GTEST_SOURCE"
       ${CMAKE_CROSSCOMPILING})

function(zl_googletest_from_source)
  if(NOT EXISTS ${ZORBIS_LAB_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${ZORBIS_LAB_GTEST_SOURCE} "
                        "(Debian: apt-get install googletest)")
  endif()
  # Built with its own warning flags, not with this project's stricter ones
  # (a subdirectory starts with its parent's).
  get_directory_property(options COMPILE_OPTIONS)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
  set(INSTALL_GTEST OFF)
  set(BUILD_GMOCK ON)
  add_subdirectory(${ZORBIS_LAB_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                   SYSTEM)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()

if(ZORBIS_LAB_GTEST_FROM_SOURCE)
  zl_googletest_from_source()
else()
  find_package(GTest REQUIRED)
endif()
