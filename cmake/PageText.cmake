# SPDX-License-Identifier: MIT
# A text file for Windows users: a manual page as plain text (mandoc's ASCII
# output without its overstrikes), or a text as it is, with CR LF line ends.
#   cmake -DMANDOC=... -DPAGE=man/vor.1 -DOUTPUT=vor.txt -P PageText.cmake
#   cmake -DTEXT=README-windows.txt -DOUTPUT=... -P PageText.cmake
if(DEFINED PAGE)
  execute_process(COMMAND ${MANDOC} -T ascii -O width=78 ${PAGE}
                  OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "mandoc failed on ${PAGE}")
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
