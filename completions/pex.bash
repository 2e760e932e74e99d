# SPDX-License-Identifier: MIT
# Bash completion for pex, the box-drawing converter.
#
#   pex -<TAB>              --from=, --to=, --dos, --help, --version
#   pex --from=<TAB>        auto, cp437, utf-8
#   pex --to=<TAB>          cp437, utf-8
#   pex <TAB>               the file to convert, then the file to save to
#
# "-" (standard input or output) is typed as it is; after "--" every word is
# a file name.

_morvenix_pex() {
  local cur prev words cword split
  _init_completion -s || return

  # The character set of the input, given as --from=SET or --from SET, and
  # that of the output (--to).
  if [[ $prev == --from ]]; then
    mapfile -t COMPREPLY < <(compgen -W 'auto cp437 utf-8' -- "$cur")
    return 0
  fi
  if [[ $prev == --to ]]; then
    mapfile -t COMPREPLY < <(compgen -W 'cp437 utf-8' -- "$cur")
    return 0
  fi
  $split && return 0

  local i
  for ((i = 1; i < cword; i++)); do
    [[ ${words[i]} == -- ]] && { _filedir; return 0; }
  done
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--from= --to= --dos --help --version' -- "$cur")
    [[ ${COMPREPLY[*]} == *= ]] && compopt -o nospace
    return 0
  fi
  _filedir
}

complete -F _morvenix_pex pex
