# Cross build for 64-bit Windows with Debian's mingw-w64 compiler, POSIX
# threads flavour (g++-mingw-w64-x86-64-posix); the test programs run under
# wine (wine64), in a wine prefix of the build's own:
#
#   cmake --preset windows && cmake --build --preset windows --parallel && ctest --preset windows
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZL_TARGET_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZL_TARGET_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZL_TARGET_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZL_TARGET_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZL_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ run-time, libgcc and winpthread linked in: zorbis-lab.exe (and each
# test program) runs with no DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest, and the tests' discovery at build time, run the programs under
# wine, quietly, in a prefix inside the build folder (made on first use;
# .ci/windows makes it once before the tests).
find_program(ZL_WINE wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT ZL_WINE)
  find_program(ZL_WINE wine64 REQUIRED)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEDEBUG=-all WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix ${ZL_WINE})
