# SPDX-License-Identifier: MIT
# The installed suite and its Debian package.
#
# `cmake --install` puts the three programs, their manual pages (gzipped, as
# Debian's man directories hold them), their bash, zsh and fish completions
# and the licence and NEWS.md under CMAKE_INSTALL_PREFIX, and lists them
# for cmake_uninstall.cmake; with MORVENIX_DEBIAN_LAYOUT it installs the
# Debian package's files instead, for a distribution's own package build.
# `cpack -G DEB` in the build tree makes the Debian package, under the names
# Debian's Policy asks for (see below), with the lintian overrides and the
# control fields a Debian archive asks for; `cmake --build BUILD --target
# dist` makes the source archive.

find_program(MORVENIX_GZIP gzip REQUIRED)

# The names cmake --install gives the programs (their OUTPUT_NAME, so the
# build tree's programs take them too), as autotools' --program-prefix does;
# their pages, the cross-references between the pages and the completions
# are renamed alike.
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
# CMAKE_INSTALL_DOCDIR, where the user leaves it empty, names the package
# instead of the CMake project.
get_property(morvenix_docdir_set CACHE CMAKE_INSTALL_DOCDIR PROPERTY VALUE)
if(morvenix_docdir_set STREQUAL "")
  set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${morvenix_package})
endif()

# Two copies are installed from one build tree, as two components:
#
#   cmake --install     (the default component) the programs under their
#                       names in CMAKE_INSTALL_BINDIR, plain unless
#                       MORVENIX_PROGRAM_PREFIX or _SUFFIX says otherwise;
#   cpack -G DEB        (the component "deb", which cmake --install leaves
#                       out, and "deb-docs") the Debian package under /usr.
#
# With MORVENIX_DEBIAN_LAYOUT, cmake --install installs the component "deb"
# instead of the default one, and a distribution's package build (debian/)
# gets the files of cpack's package from the same rules; the copyright file
# and the changelog in Debian's formats ("deb-docs") stay cpack's alone, as a
# distribution writes its own.
#
# Debian's Policy lets no two packages install programs of different use
# under one name (Debian's pex package installs /usr/bin/pex, its vor game
# /usr/games/vor): the package installs the programs as mx-vor, mx-pex and
# mx-colors in /usr/bin, and their plain names, with their pages, in a
# folder of its own that a user or a script puts first on the PATH, as
# /usr/lib/ccache does for compilers. A packager who chose names of his own
# with MORVENIX_PROGRAM_PREFIX or _SUFFIX gets those in /usr/bin instead.
set(morvenix_private_dir lib/${morvenix_package})
if(MORVENIX_DEBIAN_LAYOUT)
  set(morvenix_deb_install COMPONENT deb)
else()
  set(morvenix_deb_install COMPONENT deb EXCLUDE_FROM_ALL)
endif()
set(morvenix_plain_layout TRUE)
foreach(program IN LISTS morvenix_programs)
  if(NOT morvenix_name_${program} STREQUAL program)
    set(morvenix_plain_layout FALSE)
  endif()
endforeach()
set(morvenix_deb_renames)
foreach(program IN LISTS morvenix_programs)
  if(morvenix_plain_layout)
    set(morvenix_deb_name_${program} mx-${program})
  else()
    set(morvenix_deb_name_${program} ${morvenix_name_${program}})
  endif()
  list(APPEND morvenix_deb_renames "${program}=${morvenix_deb_name_${program}}")
endforeach()

# The programs. Stripping (cmake --install --strip, and always for the
# package) also drops the .comment and .note sections, as Debian's own
# packages do.
set(morvenix_stripped)
foreach(program IN LISTS morvenix_programs)
  set_target_properties(${program} PROPERTIES OUTPUT_NAME ${morvenix_name_${program}})
  if(NOT MORVENIX_DEBIAN_LAYOUT)
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    list(APPEND morvenix_stripped "${CMAKE_INSTALL_BINDIR}/${morvenix_name_${program}}")
  endif()
  if(morvenix_plain_layout)
    install(TARGETS ${program} RUNTIME DESTINATION ${morvenix_private_dir}/bin ${morvenix_deb_install})
    file(RELATIVE_PATH target /usr/bin /usr/${morvenix_private_dir}/bin/${program})
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging/links)
    file(CREATE_LINK ${target} ${PROJECT_BINARY_DIR}/packaging/links/${morvenix_deb_name_${program}}
         SYMBOLIC)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/links/${morvenix_deb_name_${program}}
            DESTINATION bin ${morvenix_deb_install})
    list(APPEND morvenix_stripped "${morvenix_private_dir}/bin/${program}")
  else()
    install(TARGETS ${program} RUNTIME DESTINATION bin ${morvenix_deb_install})
    list(APPEND morvenix_stripped "bin/${morvenix_name_${program}}")
  endif()
endforeach()
if(CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program ${morvenix_stripped})
        if(NOT IS_ABSOLUTE \"\${program}\")
          set(program \"\${CMAKE_INSTALL_PREFIX}/\${program}\")
        endif()
        set(program \"\$ENV{DESTDIR}\${program}\")
        if(EXISTS \"\${program}\" AND NOT IS_SYMLINK \"\${program}\")
          execute_process(
            COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note \"\${program}\"
            RESULT_VARIABLE status)
          if(NOT status EQUAL 0)
            message(FATAL_ERROR \"strip failed on \${program}\")
          endif()
        endif()
      endforeach()
    endif()"
    ALL_COMPONENTS)
endif()

# What the build makes for installing, all of it in the target package_files.
set(morvenix_generated ${PROJECT_BINARY_DIR}/packaging)

# The manual pages, renamed with the programs; -n keeps the name and time
# stamp out of the archive, so that two builds of the same page give the same
# bytes. A set of pages per layout: the installed names, the package's names
# and, for the package's private folder, the plain ones.
# morvenix_pages(SET RENAMES DESTINATION INSTALL-ARGS...), RENAMES as
# "vor=mx-vor;...".
function(morvenix_pages set renames destination)
  foreach(rename IN LISTS renames)
    string(REGEX MATCH "^([^=]+)=(.+)$" pair "${rename}")
    set(program "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    set(source ${PROJECT_SOURCE_DIR}/man/${program}.1)
    set(page ${morvenix_generated}/${set}/man1/${name}.1)
    if(NOT TARGET morvenix_page_${set}_${name})
      add_custom_command(
        OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${page} "-DRENAMES=${renames}"
                -P ${PROJECT_SOURCE_DIR}/cmake/RenamePage.cmake
        COMMAND ${MORVENIX_GZIP} -9 -n -f ${page}
        DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/RenamePage.cmake
        COMMENT "Compressing manual page ${set}/${name}.1"
        VERBATIM)
      add_custom_target(morvenix_page_${set}_${name} DEPENDS ${page}.gz)
      add_dependencies(package_files morvenix_page_${set}_${name})
    endif()
    install(FILES ${page}.gz DESTINATION ${destination}/man1 ${ARGN})
  endforeach()
endfunction()

# The completion of each program in bash, zsh and fish, bound to the name it
# is installed under, where each shell looks for it: bash-completion loads
# share/bash-completion/completions/NAME when NAME is first completed, zsh
# autoloads _NAME from its fpath (site-functions for a local install, Debian's
# vendor-completions for the package), fish loads NAME.fish from
# vendor_completions.d.
# morvenix_completions(NAMES DATA-DIR ZSH-DIR INSTALL-ARGS...), NAMES as
# "vor=mx-vor;...", bash's and fish's folders under DATA-DIR.
function(morvenix_completions names data_dir zsh_dir)
  foreach(rename IN LISTS names)
    string(REGEX MATCH "^([^=]+)=(.+)$" pair "${rename}")
    set(program "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    foreach(shell bash zsh fish)
      set(source ${PROJECT_SOURCE_DIR}/completions/${program}.${shell})
      if(shell STREQUAL "bash")
        set(file ${name})
        set(destination ${data_dir}/bash-completion/completions)
      elseif(shell STREQUAL "zsh")
        set(file _${name})
        set(destination ${zsh_dir})
      else()
        set(file ${name}.fish)
        set(destination ${data_dir}/fish/vendor_completions.d)
      endif()
      set(output ${morvenix_generated}/completions/${shell}/${file})
      if(NOT TARGET morvenix_completion_${shell}_${name})
        add_custom_command(
          OUTPUT ${output}
          COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${output} -DSHELL=${shell}
                  -DPROGRAM=${program} -DNAME=${name}
                  -P ${PROJECT_SOURCE_DIR}/cmake/BindCompletion.cmake
          DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/BindCompletion.cmake
          COMMENT "Binding the ${shell} completion of ${program} to ${name}"
          VERBATIM)
        add_custom_target(morvenix_completion_${shell}_${name} DEPENDS ${output})
        add_dependencies(package_files morvenix_completion_${shell}_${name})
      endif()
      install(FILES ${output} DESTINATION ${destination} ${ARGN})
    endforeach()
  endforeach()
endfunction()

add_custom_target(package_files ALL)
set(MORVENIX_ZSH_COMPLETION_DIR ${CMAKE_INSTALL_DATAROOTDIR}/zsh/site-functions CACHE STRING
    "Where cmake --install puts the zsh completion (a folder on zsh's fpath)")
if(NOT MORVENIX_DEBIAN_LAYOUT)
  morvenix_pages(installed "${morvenix_renames}" ${CMAKE_INSTALL_MANDIR})
  morvenix_completions("${morvenix_renames}" ${CMAKE_INSTALL_DATAROOTDIR} ${MORVENIX_ZSH_COMPLETION_DIR})
endif()
morvenix_pages(deb "${morvenix_deb_renames}" share/man ${morvenix_deb_install})
morvenix_completions("${morvenix_deb_renames}" share share/zsh/vendor-completions ${morvenix_deb_install})
if(morvenix_plain_layout)
  # The plain pages beside the plain names, in the folder that man finds
  # from the PATH (bin/../share/man).
  set(plain)
  foreach(program IN LISTS morvenix_programs)
    list(APPEND plain "${program}=${program}")
  endforeach()
  morvenix_pages(plain "${plain}" ${morvenix_private_dir}/share/man ${morvenix_deb_install})
  # Their completions too, in the same tree: bash and fish find them where
  # XDG_DATA_DIRS names the folder's share, zsh where fpath names its zsh
  # folder.
  morvenix_completions("${plain}" ${morvenix_private_dir}/share
                       ${morvenix_private_dir}/share/zsh/vendor-completions ${morvenix_deb_install})
endif()

# The licence and NEWS.md as they are for cmake --install; for cpack's
# package the licence as a machine-readable copyright file, and NEWS.md as a
# Debian changelog.
if(NOT MORVENIX_DEBIAN_LAYOUT)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NEWS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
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
add_custom_target(morvenix_docs DEPENDS ${copyright} ${changelog}.gz)
add_dependencies(package_files morvenix_docs)
install(FILES ${copyright} ${changelog}.gz DESTINATION share/doc/${morvenix_package}
        COMPONENT deb-docs EXCLUDE_FROM_ALL)

# The list of what cmake --install installed, for cmake_uninstall.cmake:
# kept apart from CMake's install_manifest.txt, which every install, cpack's
# included, writes again. Like that one it lists the last install (with
# DESTDIR, as written); the package's install (the component "deb") never
# writes it.
set(morvenix_manifest ${PROJECT_BINARY_DIR}/morvenix_install_manifest.txt)
configure_file(${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake.in ${PROJECT_BINARY_DIR}/cmake_uninstall.cmake
               @ONLY)
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -P ${PROJECT_BINARY_DIR}/cmake_uninstall.cmake
                  COMMENT "Removing what cmake --install installed" VERBATIM)
# The last install rule, so that every file installed before it is listed.
# CMake lists the files without DESTDIR: the list names them where they
# were written.
install(CODE "
  set(manifest \"${morvenix_manifest}\")
  set(files)
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    list(APPEND files \"\$ENV{DESTDIR}\${file}\")
  endforeach()
  list(REMOVE_DUPLICATES files)
  list(SORT files)
  list(JOIN files \"\\n\" text)
  file(WRITE \"\${manifest}\" \"\${text}\\n\")")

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
# The package installs only the components "deb" and "deb-docs".
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};deb;/"
                                 "${PROJECT_BINARY_DIR};${PROJECT_NAME};deb-docs;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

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
if(morvenix_plain_layout)
  set(CPACK_MORVENIX_VOR "${morvenix_private_dir}/bin/vor")
else()
  set(CPACK_MORVENIX_VOR "bin/${morvenix_deb_name_vor}")
endif()

# The source archive, from what is committed: cmake --build BUILD --target
# dist.
find_program(MORVENIX_GIT git)
set(morvenix_source_archive ${morvenix_package}-${PROJECT_VERSION})
add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -DGIT=${MORVENIX_GIT} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DOUTPUT=${PROJECT_BINARY_DIR}/${morvenix_source_archive}.tar.xz
          -DPREFIX=${morvenix_source_archive} -P ${PROJECT_SOURCE_DIR}/cmake/SourceArchive.cmake
  COMMENT "Making ${morvenix_source_archive}.tar.xz from the last commit"
  VERBATIM)
# CPack's own source package copies the tree as it lies (untracked files
# too) and is kept only for those who ask for it by name; it leaves out
# build trees, editor caches and the repository.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${morvenix_source_archive})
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
