# SPDX-License-Identifier: MIT
# Cross build for 64-bit ARM with Debian's cross compiler
# (g++-aarch64-linux-gnu) against the arm64 -dev packages of multiarch
# (libhwy-dev:arm64, libgtest-dev:arm64, ...). Programs built this way run
# under qemu-user; tools/cross-test builds and runs the unit tests so.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# The cross C library first, then the multiarch folders of the arm64
# packages; programs such as cmake and pkg-config stay the host's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# GoogleTest's test discovery runs the test programs through this.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
