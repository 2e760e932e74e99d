#compdef pex
# SPDX-License-Identifier: MIT
# Zsh completion for pex, the box-drawing converter:
#   pex [OPTION]... INPUT [OUTPUT]     ("-" for standard input or output)

_arguments -S -s \
  '(- *)--help[show the usage and end]' \
  '(- *)--version[show the version and end]' \
  '--from=[the character set of the input]:character set:(auto cp437 utf-8)' \
  '--dos[end every line with CR LF, as the dialogue writes]' \
  '1:file to convert (- for standard input):_files' \
  '2:file to save to (- for standard output):_files'
