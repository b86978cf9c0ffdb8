# Before project(): with a Makefile generator, build through cmake/bounded_make
# so that a bare --parallel keeps to the number of processors. A make chosen
# with -DCMAKE_MAKE_PROGRAM, and other generators, are left as they are.
if(CMAKE_GENERATOR MATCHES "Makefiles" AND NOT CMAKE_MAKE_PROGRAM)
  find_program(ZL_MAKE NAMES gmake make REQUIRED)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/bounded_make.in ${CMAKE_BINARY_DIR}/bounded-make @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set(CMAKE_MAKE_PROGRAM ${CMAKE_BINARY_DIR}/bounded-make
      CACHE FILEPATH "make, with a bare -j bounded to the number of processors")
endif()
