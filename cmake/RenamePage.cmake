# SPDX-License-Identifier: MIT
# Writes a manual page under the installed names of the programs.
#   cmake -DSOURCE=man/vor.1 -DOUTPUT=page -DRENAMES="vor=mx-vor;pex=mx-pex;..." -P RenamePage.cmake
# Every mention of a program as a word (the command in the synopsis and the
# examples, the cross-references) takes its installed name, and the title
# takes it in capitals; the programs' own output texts, in capitals, stay as
# they are. With no renaming the page is copied unchanged.
file(READ "${SOURCE}" page)
foreach(rename IN LISTS RENAMES)
  string(REGEX MATCH "^([^=]+)=(.+)$" pair "${rename}")
  set(old "${CMAKE_MATCH_1}")
  if(CMAKE_MATCH_2 STREQUAL old)
    continue()
  endif()
  # The names are typed as commands, so their hyphens are minus signs.
  string(REPLACE "-" "\\-" new "${CMAKE_MATCH_2}")
  string(TOUPPER "${old}" old_title)
  string(TOUPPER "${new}" new_title)
  string(REPLACE "\n.TH ${old_title} " "\n.TH ${new_title} " page "${page}")
  # A backslash in a replacement is written twice.
  string(REPLACE "\\" "\\\\" new_replacement "${new}")
  # Twice, since a match takes the character after the name with it; a
  # renamed name never matches again, as a backslash or a letter touches it.
  foreach(pass 1 2)
    string(REGEX REPLACE "([^A-Za-z0-9_./\\-])${old}([^A-Za-z0-9_\\-])" "\\1${new_replacement}\\2"
           page "${page}")
  endforeach()
endforeach()
file(WRITE "${OUTPUT}" "${page}")
