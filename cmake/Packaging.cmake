# SPDX-License-Identifier: MIT
# The installed suite and its Debian package.
#
# `cmake --install` puts the three programs, their manual pages (gzipped, as
# Debian's man directories hold them), the bash completion of vor and the
# licence and changelog under CMAKE_INSTALL_PREFIX. `cpack -G DEB` in the
# build tree makes one package of the same files under /usr, with the lintian
# overrides and the control fields a Debian archive asks for;
# `cpack --config CPackSourceConfig.cmake` makes the source archive.

find_program(MORVENIX_GZIP gzip REQUIRED)

# Another package may own a program's name (Debian's pex package installs
# /usr/bin/pex): a distribution that ships both installs ours under other
# names, as autotools' --program-prefix does. The build tree keeps the plain
# names; the programs, their pages, the cross-references between the pages
# and the completion are renamed alike.
set(MORVENIX_PROGRAM_PREFIX "" CACHE STRING
    "Put this in front of the installed programs' names (for example mx-)")
set(MORVENIX_PROGRAM_SUFFIX "" CACHE STRING
    "Put this after the installed programs' names")

set(morvenix_package morvenix-utils)
set(morvenix_maintainer "Quillfeather Softworks <maintainer@example.invalid>")
set(morvenix_programs vor pex colors)
set(morvenix_renames)
foreach(program IN LISTS morvenix_programs)
  set(morvenix_name_${program} "${MORVENIX_PROGRAM_PREFIX}${program}${MORVENIX_PROGRAM_SUFFIX}")
  if(NOT morvenix_name_${program} MATCHES "^[A-Za-z0-9][A-Za-z0-9_.+-]*$")
    message(FATAL_ERROR "MORVENIX_PROGRAM_PREFIX and MORVENIX_PROGRAM_SUFFIX make the name "
                        "\"${morvenix_name_${program}}\", which is no plain file name")
  endif()
  list(APPEND morvenix_renames "${program}=${morvenix_name_${program}}")
endforeach()
set(morvenix_docdir ${CMAKE_INSTALL_DATADIR}/doc/${morvenix_package})

# The programs. Stripping (cmake --install --strip, and always for the
# package) also drops the .comment and .note sections, as Debian's own
# packages do.
set(morvenix_installed_programs)
foreach(program IN LISTS morvenix_programs)
  install(PROGRAMS $<TARGET_FILE:${program}> DESTINATION ${CMAKE_INSTALL_BINDIR}
          RENAME ${morvenix_name_${program}})
  list(APPEND morvenix_installed_programs ${morvenix_name_${program}})
endforeach()
if(CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      set(bindir \"${CMAKE_INSTALL_BINDIR}\")
      if(NOT IS_ABSOLUTE \"\${bindir}\")
        set(bindir \"\${CMAKE_INSTALL_PREFIX}/\${bindir}\")
      endif()
      foreach(program ${morvenix_installed_programs})
        execute_process(
          COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                  \"\$ENV{DESTDIR}\${bindir}/\${program}\"
          RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
          message(FATAL_ERROR \"strip failed on \${program}\")
        endif()
      endforeach()
    endif()")
endif()

# The manual pages, renamed with the programs; -n keeps the name and time
# stamp out of the archive, so that two builds of the same page give the same
# bytes.
set(morvenix_generated ${PROJECT_BINARY_DIR}/packaging)
set(morvenix_package_outputs)
foreach(program IN LISTS morvenix_programs)
  set(source ${PROJECT_SOURCE_DIR}/man/${program}.1)
  set(page ${morvenix_generated}/man/${morvenix_name_${program}}.1)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${page} "-DRENAMES=${morvenix_renames}"
            -P ${PROJECT_SOURCE_DIR}/cmake/RenamePage.cmake
    COMMAND ${MORVENIX_GZIP} -9 -n -f ${page}
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/RenamePage.cmake
    COMMENT "Compressing manual page ${morvenix_name_${program}}.1"
    VERBATIM)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  list(APPEND morvenix_package_outputs ${page}.gz)
endforeach()

# vor's bash completion, where bash-completion looks for it by the command's
# name; only the command it is bound to changes with the name.
set(completion ${morvenix_generated}/completions/${morvenix_name_vor})
add_custom_command(
  OUTPUT ${completion}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/completions/vor.bash
          -DOUTPUT=${completion} -DNAME=${morvenix_name_vor}
          -P ${PROJECT_SOURCE_DIR}/cmake/BindCompletion.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/completions/vor.bash ${PROJECT_SOURCE_DIR}/cmake/BindCompletion.cmake
  COMMENT "Binding the bash completion to ${morvenix_name_vor}"
  VERBATIM)
install(FILES ${completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
list(APPEND morvenix_package_outputs ${completion})

# The licence as a machine-readable copyright file, and NEWS.md as a Debian
# changelog.
set(copyright ${morvenix_generated}/doc/copyright)
set(changelog ${morvenix_generated}/doc/changelog)
add_custom_command(
  OUTPUT ${copyright} ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE -DNEWS=${PROJECT_SOURCE_DIR}/NEWS.md
          -DCOPYRIGHT=${copyright} -DCHANGELOG=${changelog} -DPACKAGE=${morvenix_package}
          -DVERSION=${PROJECT_VERSION} "-DMAINTAINER=${morvenix_maintainer}"
          -P ${PROJECT_SOURCE_DIR}/cmake/DebianDocs.cmake
  COMMAND ${MORVENIX_GZIP} -9 -n -f ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NEWS.md
          ${PROJECT_SOURCE_DIR}/cmake/DebianDocs.cmake
  COMMENT "Writing the copyright file and the changelog"
  VERBATIM)
install(FILES ${copyright} ${changelog}.gz DESTINATION ${morvenix_docdir})
list(APPEND morvenix_package_outputs ${copyright} ${changelog}.gz)
add_custom_target(package_files ALL DEPENDS ${morvenix_package_outputs})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${morvenix_package})
set(CPACK_PACKAGE_VENDOR "Quillfeather Softworks")
set(CPACK_PACKAGE_CONTACT "${morvenix_maintainer}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "text-mode console utilities: date stamper, box-drawing converter, colour chart")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Three small programs for the terminal, in the manner of the PC console.\n"
    "vor stamps the date and time into a text and paints it on the screen in\n"
    "a colour at a row and column, prints it, or writes it as a log line for\n"
    "a file; it also plans date-stamped file names and checks the clock.\n"
    "pex turns the box-drawing and block characters of code page 437 text\n"
    "files into plain ASCII look-alikes. colors shows the 128 colour\n"
    "attributes of the text screen with their numbers.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Tones go to the sound card through the ALSA library, loaded only when one
# is played: without it the programs fall back to the terminal bell.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libasound2)
# Debian's pex package also installs /usr/bin/pex.
if(morvenix_name_pex STREQUAL "pex")
  set(CPACK_DEBIAN_PACKAGE_CONFLICTS pex)
endif()

# The dependencies come from the libraries the programs really link
# (dpkg-shlibdeps, in dpkg-dev). Without that tool only the C library can be
# named, which is what the programs need outside a sanitizer build.
find_program(MORVENIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(MORVENIX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  message(STATUS "dpkg-shlibdeps not found: the Debian package will depend on libc6 only")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
  if(NOT MORVENIX_STATIC_RUNTIME)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  endif()
endif()

# CPack's DEB generator writes no Multi-Arch field and has no place for
# lintian overrides: a script run on the made package adds
# "Multi-Arch: foreign" (the programs serve every architecture alike) and the
# overrides, each with its reason, which belong to the package alone.
find_program(MORVENIX_DPKG_DEB dpkg-deb)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianFinish.cmake)
set(CPACK_MORVENIX_DPKG_DEB "${MORVENIX_DPKG_DEB}")
set(CPACK_MORVENIX_VOR "${CMAKE_INSTALL_BINDIR}/${morvenix_name_vor}")

# The source archive: the tree as committed, without build trees, editor
# caches or the repository itself.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${morvenix_package}-${PROJECT_VERSION})
string(REPLACE "." "\\\\." morvenix_source_dir_pattern "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES
    "^${morvenix_source_dir_pattern}/build[^/]*/"
    "^${morvenix_source_dir_pattern}/\\\\.git(/|$)"
    "^${morvenix_source_dir_pattern}/\\\\.cache/"
    "/compile_commands\\\\.json$")
string(FIND "${PROJECT_BINARY_DIR}/" "${PROJECT_SOURCE_DIR}/" binary_in_source)
if(binary_in_source EQUAL 0)
  string(REPLACE "." "\\\\." binary_dir_pattern "${PROJECT_BINARY_DIR}")
  list(APPEND CPACK_SOURCE_IGNORE_FILES "^${binary_dir_pattern}/")
endif()

include(CPack)
