#compdef pex
# SPDX-License-Identifier: MIT
# Zsh completion for pex, the box-drawing converter:
#   pex [OPTION]... INPUT [OUTPUT]     ("-" for standard input or output)

_arguments -S -s \
  '(- *)--help[display the help and exit]' \
  '(- *)--version[output version information and exit]' \
  '--from=[read INPUT as ENCODING]:encoding:(auto cp437 utf-8)' \
  '--to=[write OUTPUT as ENCODING]:encoding:(cp437 utf-8)' \
  '--dos[convert as the dialogue does, with CR LF line ends]' \
  '1:file to convert (- for standard input):_files' \
  '2:file to save to (- for standard output):_files'
