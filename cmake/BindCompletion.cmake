# SPDX-License-Identifier: MIT
# Binds vor's bash completion to the installed name of the program.
#   cmake -DSOURCE=completions/vor.bash -DOUTPUT=file -DNAME=mx-vor -P BindCompletion.cmake
file(READ "${SOURCE}" script)
string(REGEX REPLACE "\ncomplete -F _morvenix_vor vor\n" "\ncomplete -F _morvenix_vor ${NAME}\n"
       bound "${script}")
if(bound STREQUAL script AND NOT NAME STREQUAL "vor")
  message(FATAL_ERROR "${SOURCE} has no line \"complete -F _morvenix_vor vor\" to bind")
endif()
file(WRITE "${OUTPUT}" "${bound}")
