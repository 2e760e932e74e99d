# SPDX-License-Identifier: MIT
# The hardening Debian's dpkg-buildflags gives by default, for builds that
# are not given it: each measure is added only where the flags of the build
# (CMAKE_CXX_FLAGS, from CXXFLAGS, with those of the build type, and
# CMAKE_EXE_LINKER_FLAGS, from LDFLAGS) say nothing about it, so that a
# distribution's own choice, such as _FORTIFY_SOURCE=3 or another stack
# protector, reaches every compile line unchanged.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)

string(TOUPPER "${CMAKE_BUILD_TYPE}" morvenix_build_type)
set(morvenix_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${morvenix_build_type}}")
set(morvenix_link_flags "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${morvenix_build_type}}")

# Checked buffer functions. They need the optimiser, so not in a Debug
# build; and a compiler that defines _FORTIFY_SOURCE by itself (as Ubuntu's
# do) keeps its own level.
if(NOT morvenix_flags MATCHES "_FORTIFY_SOURCE")
  set(CMAKE_REQUIRED_FLAGS "-O2")
  check_cxx_source_compiles("
    #ifdef _FORTIFY_SOURCE
    #error the compiler sets _FORTIFY_SOURCE itself
    #endif
    int main() { return 0; }" MORVENIX_COMPILER_LEAVES_FORTIFY)
  unset(CMAKE_REQUIRED_FLAGS)
  if(MORVENIX_COMPILER_LEAVES_FORTIFY)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
endif()

# A canary in every function with an array or an address taken of a local.
if(NOT morvenix_flags MATCHES "-f(no-)?stack-protector")
  add_compile_options(-fstack-protector-strong)
endif()
# Format strings that the compiler cannot check are refused.
if(NOT morvenix_flags MATCHES "format-security")
  add_compile_options(-Wformat -Werror=format-security)
endif()
# Stack clash protection and control-flow protection, which newer
# dpkg-buildflags add by default, where the compiler has them.
if(NOT morvenix_flags MATCHES "-f(no-)?stack-clash-protection")
  check_cxx_compiler_flag(-fstack-clash-protection MORVENIX_HAS_STACK_CLASH_PROTECTION)
  if(MORVENIX_HAS_STACK_CLASH_PROTECTION)
    add_compile_options(-fstack-clash-protection)
  endif()
endif()
if(NOT morvenix_flags MATCHES "-f(no-)?cf-protection" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
  check_cxx_compiler_flag(-fcf-protection MORVENIX_HAS_CF_PROTECTION)
  if(MORVENIX_HAS_CF_PROTECTION)
    add_compile_options(-fcf-protection)
  endif()
endif()

# The relocations made read-only (relro), and resolved before main (now), so
# that the table of them cannot be written afterwards.
if(NOT morvenix_link_flags MATCHES "-z,?(no)?relro")
  add_link_options(-Wl,-z,relro)
endif()
if(NOT morvenix_link_flags MATCHES "-z,?(now|lazy)")
  add_link_options(-Wl,-z,now)
endif()
