# SPDX-License-Identifier: MIT
# Each Windows program carries a manifest (long paths allowed, the Windows
# versions it supports, no elevation) and version information (its name and
# version, the maker), compiled by windres from a resource file made here.
#   morvenix_windows_resources(TARGET DESCRIPTION)
enable_language(RC)

# The maker as the programs' banners name it (services/maker.h), so that
# the two never differ: " by NAME " in the notice's close.
file(STRINGS ${PROJECT_SOURCE_DIR}/services/maker.h morvenix_notice_close
     REGEX "kNoticeClose = ")
string(REGEX REPLACE ".*\" by ([^\"]*) \".*" "\\1" morvenix_maker "${morvenix_notice_close}")
if(morvenix_maker STREQUAL morvenix_notice_close OR morvenix_maker STREQUAL "")
  message(FATAL_ERROR "The maker's name was not found in services/maker.h")
endif()

function(morvenix_windows_resources target description)
  set(program ${target})
  set(version ${PROJECT_VERSION})
  set(version4 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
  set(version_commas ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0)
  set(maker ${morvenix_maker})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
  set(manifest ${folder}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest.in ${manifest} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${folder}/${target}.rc @ONLY)
  set_source_files_properties(${folder}/${target}.rc PROPERTIES OBJECT_DEPENDS ${manifest})
  target_sources(${target} PRIVATE ${folder}/${target}.rc)
endfunction()
