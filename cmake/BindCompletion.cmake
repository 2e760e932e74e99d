# SPDX-License-Identifier: MIT
# Binds a program's completion to the name the program is installed under.
#   cmake -DSOURCE=completions/vor.bash -DOUTPUT=file -DSHELL=bash -DPROGRAM=vor -DNAME=mx-vor
#         -P BindCompletion.cmake
# Only the lines that name the command change: bash's "complete ... PROGRAM",
# zsh's "#compdef PROGRAM" and fish's "complete -c PROGRAM ...".
file(READ "${SOURCE}" script)
if(SHELL STREQUAL "bash")
  set(pattern "\n(complete [^\n]* )${PROGRAM}\n")
  set(replacement "\n\\1${NAME}\n")
elseif(SHELL STREQUAL "zsh")
  set(pattern "^#compdef ${PROGRAM}\n")
  set(replacement "#compdef ${NAME}\n")
elseif(SHELL STREQUAL "fish")
  set(pattern "\ncomplete -c ${PROGRAM} ")
  set(replacement "\ncomplete -c ${NAME} ")
else()
  message(FATAL_ERROR "SHELL is \"${SHELL}\": bash, zsh or fish")
endif()
string(REGEX MATCH "${pattern}" found "${script}")
if(NOT found)
  message(FATAL_ERROR "${SOURCE} has no line that binds the completion to ${PROGRAM}")
endif()
string(REGEX REPLACE "${pattern}" "${replacement}" bound "${script}")
file(WRITE "${OUTPUT}" "${bound}")
