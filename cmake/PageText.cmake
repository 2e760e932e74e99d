# SPDX-License-Identifier: MIT
# A text file for Windows users: a manual page as plain text (mandoc's ASCII
# output without its overstrikes), or a text as it is, with CR LF line ends.
# With WINDOWS (the folder of the pages' Windows parts, man/windows) and
# AWK, the page is first made the Windows one (windows_page.awk) from the
# parts all pages share (common.1) and its own (vor.1 for vor.1).
#   cmake -DMANDOC=... -DPAGE=man/vor.1 -DOUTPUT=vor.txt -P PageText.cmake
#   cmake -DMANDOC=... -DAWK=... -DPAGE=man/vor.1 -DWINDOWS=man/windows -DOUTPUT=vor.txt
#         -P PageText.cmake
#   cmake -DTEXT=README-windows.txt -DOUTPUT=... -P PageText.cmake
if(DEFINED PAGE)
  if(DEFINED WINDOWS)
    set(source ${OUTPUT}.1)
    get_filename_component(name ${PAGE} NAME)
    execute_process(COMMAND ${AWK} -f ${CMAKE_CURRENT_LIST_DIR}/windows_page.awk
                            ${WINDOWS}/common.1 ${WINDOWS}/${name} ${PAGE}
                    OUTPUT_FILE ${source} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "the Windows page of ${PAGE} could not be made from ${WINDOWS}")
    endif()
  else()
    set(source ${PAGE})
  endif()
  execute_process(COMMAND ${MANDOC} -T ascii -O width=78 ${source}
                  OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "mandoc failed on ${PAGE}")
  endif()
  if(DEFINED WINDOWS)
    file(REMOVE ${source})
  endif()
  # Bold and underline are a character, a backspace and a character again.
  string(ASCII 8 backspace)
  string(REGEX REPLACE ".${backspace}" "" text "${text}")
else()
  file(READ ${TEXT} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
