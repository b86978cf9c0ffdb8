# GoogleTest for the tests: the installed package on the build machine, or,
# when cross-building (where the build machine's libraries cannot link), built
# here from its sources as Debian ships them in the googletest package.
# Sets GTest_FOUND, and gtest_missing to what to say when it is false.
set(ZORBIS_LAB_GTEST_SOURCE "/usr/src/googletest" CACHE PATH
    "GoogleTest's sources, built with the tests when cross-compiling")
option(ZORBIS_LAB_GTEST_FROM_SOURCE "Build GoogleTest from ZORBIS_LAB_GTEST_SOURCE"
       ${CMAKE_CROSSCOMPILING})

function(zl_googletest_from_source)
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
  set(GTest_FOUND FALSE)
  if(EXISTS ${ZORBIS_LAB_GTEST_SOURCE}/CMakeLists.txt)
    zl_googletest_from_source()
    set(GTest_FOUND TRUE)
  endif()
  set(gtest_missing "GoogleTest's sources were not found in ${ZORBIS_LAB_GTEST_SOURCE}, so the \
tests are not built. Install them (Debian, Ubuntu: apt-get install googletest) and configure \
again, or point ZORBIS_LAB_GTEST_SOURCE at them. -DZORBIS_LAB_TESTS=OFF builds the program alone.")
else()
  find_package(GTest)
  set(gtest_missing "GoogleTest was not found, so the tests are not built. Install it (Debian, \
Ubuntu: apt-get install libgtest-dev libgmock-dev; Fedora: dnf install gtest-devel gmock-devel) \
and configure again, or point GTest_ROOT at an installation. -DZORBIS_LAB_TESTS=OFF builds the \
program alone.")
endif()
