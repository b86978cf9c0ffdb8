# Cross build for 64-bit ARM Linux with Debian's cross compilers
# (g++-aarch64-linux-gnu); the test programs run under qemu user-mode
# emulation (qemu-user), with the ARM C library from the cross packages:
#
#   cmake --preset aarch64 && cmake --build --preset aarch64 --parallel && ctest --preset aarch64
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(ZL_TARGET_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${ZL_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ZL_TARGET_TRIPLE}-g++)

# The cross packages put the target's headers and libraries here; programs
# (tmux, the emulator) are the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${ZL_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest, and the tests' discovery at build time, run the target's programs
# through this; the tests that start the program itself get a launcher that
# does the same (tests/CMakeLists.txt).
find_program(ZL_QEMU qemu-${CMAKE_SYSTEM_PROCESSOR} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZL_QEMU} -L /usr/${ZL_TARGET_TRIPLE})
# The cross packages' C library comes without its iconv modules, which the
# 8-bit character sets need; .ci/aarch64 takes them from Debian's libc6 for
# the target and names them here.
set(ZORBIS_LAB_TARGET_GCONV "" CACHE PATH "The target C library's iconv (gconv) modules")
if(ZORBIS_LAB_TARGET_GCONV)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E GCONV_PATH=${ZORBIS_LAB_TARGET_GCONV})
endif()
