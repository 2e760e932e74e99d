# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows with Debian's MinGW-w64 toolchain
# (g++-mingw-w64-x86-64-posix). The programs are linked statically, so that
# they need only the DLLs every Windows has. Programs built this way run
# under wine; tools/setup windows builds and tests them so.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The toolchain's own folders, then whatever prefix the caller adds (the
# GoogleTest built for the target); programs such as cmake stay the host's.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything static: the C++ runtime, libgcc and winpthread of the posix
# thread model would otherwise be DLLs of their own.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# GCC keeps 16-byte stack alignment on Windows, but may spill 32- and 64-byte
# vectors with aligned moves (GCC bug 54412): the assembler writes every
# such move unaligned.
set(CMAKE_CXX_FLAGS_INIT -Wa,-muse-unaligned-vector-move)
set(CMAKE_C_FLAGS_INIT -Wa,-muse-unaligned-vector-move)
