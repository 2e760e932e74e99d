# SPDX-License-Identifier: MIT
# Highway for the Windows cross build: the converter's kernel needs only its
# headers, which Debian's libhwy-dev installs for the build machine and which
# compile for MinGW-w64 as they are. A folder of this build tree holds a link
# to them alone (not the rest of /usr/include, which is Linux's), and a
# package configuration that makes hwy::hwy of it, for the converter's
# find_package. Highway's library itself is not built for Windows, so what
# needs it (its own target choice) is not in the Windows tests.
set(morvenix_hwy_root ${PROJECT_BINARY_DIR}/hwy)
find_path(MORVENIX_HWY_HEADERS hwy/highway.h PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT MORVENIX_HWY_HEADERS)
  message(FATAL_ERROR "Highway's headers (Debian libhwy-dev) are needed for the converter")
endif()
file(MAKE_DIRECTORY ${morvenix_hwy_root}/include)
file(CREATE_LINK ${MORVENIX_HWY_HEADERS}/hwy ${morvenix_hwy_root}/include/hwy SYMBOLIC)
file(WRITE ${morvenix_hwy_root}/hwyConfig.cmake
  "if(NOT TARGET hwy::hwy)\n"
  "  add_library(hwy::hwy INTERFACE IMPORTED)\n"
  "  set_target_properties(hwy::hwy PROPERTIES INTERFACE_INCLUDE_DIRECTORIES\n"
  "    ${morvenix_hwy_root}/include)\n"
  "endif()\n")
# The headers' own version, for find_package's version check.
file(STRINGS ${MORVENIX_HWY_HEADERS}/hwy/highway.h morvenix_hwy_defines
     REGEX "^#define HWY_(MAJOR|MINOR|PATCH) [0-9]+$")
set(morvenix_hwy_version)
foreach(part MAJOR MINOR PATCH)
  foreach(line IN LISTS morvenix_hwy_defines)
    if(line MATCHES "^#define HWY_${part} ([0-9]+)$")
      list(APPEND morvenix_hwy_version ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()
list(JOIN morvenix_hwy_version "." morvenix_hwy_version)
file(WRITE ${morvenix_hwy_root}/hwyConfigVersion.cmake
  "set(PACKAGE_VERSION ${morvenix_hwy_version})\n"
  "if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)\n"
  "  set(PACKAGE_VERSION_COMPATIBLE FALSE)\n"
  "else()\n"
  "  set(PACKAGE_VERSION_COMPATIBLE TRUE)\n"
  "  if(PACKAGE_FIND_VERSION VERSION_EQUAL PACKAGE_VERSION)\n"
  "    set(PACKAGE_VERSION_EXACT TRUE)\n"
  "  endif()\n"
  "endif()\n")
set(hwy_DIR ${morvenix_hwy_root} CACHE PATH "Highway's package configuration" FORCE)
# Warnings of Highway's headers are Highway's, as for a system header.
add_compile_options(-isystem ${morvenix_hwy_root}/include)
