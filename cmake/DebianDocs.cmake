# SPDX-License-Identifier: MIT
# Writes the package's copyright file from LICENSE and its changelog from
# NEWS.md, in the formats Debian reads.
#   cmake -DLICENSE=LICENSE -DNEWS=NEWS.md -DCOPYRIGHT=out -DCHANGELOG=out
#         -DPACKAGE=name -DVERSION=1.0 -DMAINTAINER="Name <address>" -P DebianDocs.cmake

# The machine-readable copyright format: the notice line of LICENSE, and its
# text from the permission on as the licence's body.
file(READ "${LICENSE}" licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" notice "${licence}")
if(NOT notice)
  message(FATAL_ERROR "${LICENSE} has no copyright line")
endif()
set(holder "${CMAKE_MATCH_1}")
string(FIND "${licence}" "Permission is hereby granted" start)
if(start LESS 0)
  message(FATAL_ERROR "${LICENSE} is not the MIT licence this script expects")
endif()
string(SUBSTRING "${licence}" ${start} -1 body)
string(STRIP "${body}" body)
string(REGEX REPLACE "\n\n" "\n.\n" body "${body}")
string(REPLACE "\n" "\n " body "${body}")
file(WRITE "${COPYRIGHT}"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ${PACKAGE}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${holder}\n"
  "License: Expat\n"
  "\n"
  "License: Expat\n"
  " ${body}\n")

# The changelog: each "## version (yyyy-mm-dd)" heading of NEWS.md opens an
# entry, and each "- " item, with its continuation lines, is one change.
file(STRINGS "${NEWS}" lines)
set(changelog "")
set(entry_open FALSE)
set(trailer "")
set(first_version "")
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    set(version "${CMAKE_MATCH_1}")
    set(year ${CMAKE_MATCH_2})
    math(EXPR month "1${CMAKE_MATCH_3} - 100")
    math(EXPR day "1${CMAKE_MATCH_4} - 100")
    if(first_version STREQUAL "")
      set(first_version "${version}")
    endif()
    # The weekday by Zeller's congruence (0 Saturday), for the RFC 2822 date.
    set(m ${month})
    set(y ${year})
    if(m LESS 3)
      math(EXPR m "${m} + 12")
      math(EXPR y "${y} - 1")
    endif()
    math(EXPR weekday "(${day} + (13 * (${m} + 1)) / 5 + ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400) % 7")
    set(weekdays "Sat;Sun;Mon;Tue;Wed;Thu;Fri")
    list(GET weekdays ${weekday} weekday_name)
    math(EXPR month_index "${month} - 1")
    set(months "Jan;Feb;Mar;Apr;May;Jun;Jul;Aug;Sep;Oct;Nov;Dec")
    list(GET months ${month_index} month_name)
    if(day LESS 10)
      set(day "0${day}")
    endif()
    string(APPEND changelog "${trailer}${PACKAGE} (${version}) unstable; urgency=medium\n\n")
    set(trailer "\n -- ${MAINTAINER}  ${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000\n\n")
    set(entry_open TRUE)
  elseif(entry_open AND line MATCHES "^- (.*)$")
    string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(entry_open AND line MATCHES "^  +([^ ].*)$")
    string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(NOT first_version STREQUAL VERSION)
  message(FATAL_ERROR "The newest release in ${NEWS} is \"${first_version}\", the project's version is ${VERSION}")
endif()
string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
file(WRITE "${CHANGELOG}" "${changelog}${trailer}")
