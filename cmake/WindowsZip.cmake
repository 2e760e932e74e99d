# SPDX-License-Identifier: MIT
# The Windows programs for users: a zip of vor.exe, pex.exe and colors.exe
# with their manual pages as text, made for Windows from the same sources
# (man/windows holds what they say differently), a short README-windows.txt and the
# licence, all with CR LF line ends (`cmake --build <dir> --target zip`).
find_program(MORVENIX_MANDOC mandoc)
if(NOT MORVENIX_MANDOC)
  message(STATUS "No mandoc: the zip for users, with the pages as text, is not made")
  return()
endif()
find_program(MORVENIX_AWK NAMES awk mawk gawk REQUIRED)
set(morvenix_zip_folder ${PROJECT_BINARY_DIR}/zip/morvenix-${PROJECT_VERSION}-windows)
set(morvenix_zip ${PROJECT_BINARY_DIR}/morvenix-${PROJECT_VERSION}-windows.zip)
set(morvenix_zip_files)
# The programs without the debugging sections of the static runtime.
set(morvenix_zip_strip)
if(CMAKE_STRIP)
  set(morvenix_zip_strip COMMAND ${CMAKE_STRIP} --strip-debug)
endif()
foreach(program vor pex colors)
  set(exe ${morvenix_zip_folder}/${program}.exe)
  add_custom_command(OUTPUT ${exe}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${exe}
    ${morvenix_zip_strip} ${exe}
    DEPENDS ${program})
  # The Windows page: the Linux page with its Windows parts in place.
  set(windows_parts ${PROJECT_SOURCE_DIR}/man/windows)
  add_custom_command(OUTPUT ${morvenix_zip_folder}/${program}.txt
    COMMAND ${CMAKE_COMMAND} -DMANDOC=${MORVENIX_MANDOC} -DAWK=${MORVENIX_AWK}
            -DPAGE=${PROJECT_SOURCE_DIR}/man/${program}.1 -DWINDOWS=${windows_parts}
            -DOUTPUT=${morvenix_zip_folder}/${program}.txt -P ${PROJECT_SOURCE_DIR}/cmake/PageText.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${program}.1 ${windows_parts}/common.1
            ${windows_parts}/${program}.1
            ${PROJECT_SOURCE_DIR}/cmake/PageText.cmake ${PROJECT_SOURCE_DIR}/cmake/windows_page.awk)
  list(APPEND morvenix_zip_files ${program}.exe ${program}.txt)
endforeach()
foreach(text docs/README-windows.txt LICENSE)
  get_filename_component(name ${text} NAME_WE)
  add_custom_command(OUTPUT ${morvenix_zip_folder}/${name}.txt
    COMMAND ${CMAKE_COMMAND} -DTEXT=${PROJECT_SOURCE_DIR}/${text}
            -DOUTPUT=${morvenix_zip_folder}/${name}.txt -P ${PROJECT_SOURCE_DIR}/cmake/PageText.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/${text} ${PROJECT_SOURCE_DIR}/cmake/PageText.cmake)
  list(APPEND morvenix_zip_files ${name}.txt)
endforeach()
list(TRANSFORM morvenix_zip_files PREPEND ${morvenix_zip_folder}/ OUTPUT_VARIABLE morvenix_zip_inputs)
add_custom_command(OUTPUT ${morvenix_zip}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${morvenix_zip} --format=zip --
          morvenix-${PROJECT_VERSION}-windows
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/zip
  DEPENDS ${morvenix_zip_inputs})
add_custom_target(zip DEPENDS ${morvenix_zip})
set(MORVENIX_WINDOWS_ZIP ${morvenix_zip})
set(MORVENIX_WINDOWS_ZIP_FILES ${morvenix_zip_files})
