# SPDX-License-Identifier: MIT
# Run by CPack on each package it made (CPACK_POST_BUILD_SCRIPTS): adds the
# control field and the file that CPack's DEB generator cannot write, then
# builds the package again with dpkg-deb.
#   Multi-Arch: foreign   the programs serve a system of any architecture
#   lintian overrides     with the reason for each, in a comment above it
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  if(NOT CPACK_MORVENIX_DPKG_DEB)
    message(WARNING "dpkg-deb was not found: ${deb} has no Multi-Arch field and no lintian overrides")
    continue()
  endif()
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/finish")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND "${CPACK_MORVENIX_DPKG_DEB}" --raw-extract "${deb}" "${tree}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not unpack ${deb}")
  endif()

  file(READ "${tree}/DEBIAN/control" control)
  if(NOT control MATCHES "\nMulti-Arch:")
    string(REGEX REPLACE "(^|\n)(Architecture: [^\n]*\n)" "\\1\\2Multi-Arch: foreign\n" control
           "${control}")
    file(WRITE "${tree}/DEBIAN/control" "${control}")
  endif()
  string(REGEX MATCH "(^|\n)Package: ([^\n]+)" found "${control}")
  set(package "${CMAKE_MATCH_2}")

  set(overrides "usr/share/lintian/overrides/${package}")
  file(MAKE_DIRECTORY "${tree}/usr/share/lintian/overrides")
  string(REGEX REPLACE "^/" "" vor "${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_MORVENIX_VOR}")
  set(text "# The help page quotes a bulletin board network's announcement as it was, spelling included.\n"
           "${package}: spelling-error-in-binary distrubution distribution [${vor}]\n")
  # The plain names are commands for the PATH of users and scripts, not
  # helpers run by other programs, which /usr/libexec is for.
  file(GLOB plain RELATIVE "${tree}" "${tree}/usr/lib/${package}/bin/*")
  if(plain)
    list(APPEND text "\n# Commands under their plain names, for users and scripts that put this folder\n"
                     "# first on the PATH (as /usr/lib/ccache): no helpers of other programs.\n")
    foreach(program IN LISTS plain)
      list(APPEND text "${package}: executable-in-usr-lib [${program}]\n")
    endforeach()
  endif()
  # The programs are compiled with _FORTIFY_SOURCE, but what lintian counts
  # as unchecked has no checked form to call: poll on one structure is
  # checked at compile time, read and pread go into buffers sized at run
  # time, and sprintf is the statically linked C++ runtime's own.
  file(GLOB programs LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/usr/bin/*"
       "${tree}/usr/lib/${package}/bin/*")
  set(fortify_text "")
  foreach(program IN LISTS programs)
    if(NOT IS_SYMLINK "${tree}/${program}")
      string(APPEND fortify_text "${package}: hardening-no-fortify-functions [${program}]\n")
    endif()
  endforeach()
  if(fortify_text)
    list(APPEND text "\n# Built with _FORTIFY_SOURCE: the calls left unchecked have no checked form here\n"
                     "# (poll on one structure is checked when compiled, read and pread fill buffers\n"
                     "# sized at run time, sprintf is the static C++ runtime's own).\n"
                     "${fortify_text}")
  endif()
  file(WRITE "${tree}/${overrides}" ${text})
  file(CHMOD "${tree}/${overrides}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(MD5 "${tree}/${overrides}" sum)
  file(APPEND "${tree}/DEBIAN/md5sums" "${sum}  ${overrides}\n")

  execute_process(COMMAND "${CPACK_MORVENIX_DPKG_DEB}" --root-owner-group --build "${tree}" "${deb}"
                  OUTPUT_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not build ${deb} again")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
