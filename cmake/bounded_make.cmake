# Before project(): with a Makefile generator, build through cmake/bounded_make
# so that a bare --parallel keeps to cmake/build_jobs's number. A make chosen
# with -DCMAKE_MAKE_PROGRAM, and other generators, are left as they are.
# A build folder configured before keeps it, made afresh.
if(CMAKE_GENERATOR MATCHES "Makefiles"
   AND (NOT CMAKE_MAKE_PROGRAM OR CMAKE_MAKE_PROGRAM STREQUAL "${CMAKE_BINARY_DIR}/bounded-make"))
  find_program(ZL_MAKE NAMES gmake make REQUIRED)
  set(ZL_BUILD_JOBS ${CMAKE_CURRENT_LIST_DIR}/build_jobs)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/bounded_make.in ${CMAKE_BINARY_DIR}/bounded-make @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set(CMAKE_MAKE_PROGRAM ${CMAKE_BINARY_DIR}/bounded-make
      CACHE FILEPATH "make, with a bare -j bounded by cmake/build_jobs")
endif()
