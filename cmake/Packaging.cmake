# Manual pages and the Debian package of the three programs.
#
# The pages are kept as roff sources in man/ and installed gzipped, as
# Debian's man directories hold them, into CMAKE_INSTALL_MANDIR/man1.
# `cpack -G DEB` in the build tree then makes one package of the programs and
# their pages, installing under /usr.

find_program(MORVENIX_GZIP gzip REQUIRED)

set(morvenix_man_pages vor.1 pex.1 colors.1)
set(morvenix_man_outputs)
foreach(page IN LISTS morvenix_man_pages)
  set(source ${PROJECT_SOURCE_DIR}/man/${page})
  set(output ${PROJECT_BINARY_DIR}/man/${page}.gz)
  # -n keeps the name and time stamp out of the archive, so that two builds of
  # the same page give the same bytes.
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${MORVENIX_GZIP} -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing manual page ${page}"
    VERBATIM)
  list(APPEND morvenix_man_outputs ${output})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${morvenix_man_outputs})
install(FILES ${morvenix_man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvenix-utils)
set(CPACK_PACKAGE_VENDOR "Quillfeather Softworks")
set(CPACK_PACKAGE_CONTACT "Quillfeather Softworks <maintainer@example.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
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

# The dependencies come from the libraries the programs really link
# (dpkg-shlibdeps, in dpkg-dev). Without that tool only the C library can be
# named, which is what the programs need outside a sanitizer build.
find_program(MORVENIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(MORVENIX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  message(STATUS "dpkg-shlibdeps not found: the Debian package will depend on libc6 only")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
endif()

include(CPack)
