# SPDX-License-Identifier: MIT
# Bash completion for vor, the date and time stamper.
#
#   vor <TAB>               the colour numbers 0 to 127 and the command words
#   vor 14 5 <TAB>          C, to centre the text
#   vor 14 5 C Backup <TAB> the 31 date and time codes, as in every text
#   vor /REN <TAB>          the file to rename; then the codes or a file name
#   vor /FD <TAB>           DATE, for the line that opens a day; or the codes
#
# Command words and codes are matched in any case, as vor reads them; a code
# keeps the case of what was typed before the TAB. A code with a $ is
# inserted quoted, so that the shell does not expand it. The helpers of
# bash-completion (which loads this file) keep a code with a colon whole,
# with or without the colon in COMP_WORDBREAKS.

# The date and time codes, longest first within each family, as vor tries them.
_morvenix_vor_codes=(
  ddddddddd ddd mm-dd-yyyy mm-dd-yy dd-mm-yy yy-mm-dd yyyymmdd yymmdd
  dd-mmm-yy 'dd mmm yy' dd-mmm 'mmmmmmmmm dd, yyyy' 'mmm dd, yyyy' mmmmmmmmm
  yy.jjj jjj @m @d @y yyyy hh:mm:ss 'hh:mm -m' hh:mm hhmmss hhmm sssss mmmm
  '$h' '$m' '$s' mmm
)

# _morvenix_vor_match PREFIX WORD...: puts into COMPREPLY each WORD that
# starts with PREFIX in any case, as it is spelt.
_morvenix_vor_match() {
  local prefix=${1,,} word
  shift
  for word in "$@"; do
    [[ ${word,,} == "$prefix"* ]] && COMPREPLY+=("$word")
  done
  return 0
}

# _morvenix_vor_add_codes CURRENT: the codes that CURRENT, the whole word at
# the cursor, begins, as whole words; a $ in them is quoted.
_morvenix_vor_add_codes() {
  local typed=${1//\\/} first=${#COMPREPLY[@]} i reply
  _morvenix_vor_match "$typed" "${_morvenix_vor_codes[@]}"
  for ((i = first; i < ${#COMPREPLY[@]}; i++)); do
    reply=$typed${COMPREPLY[i]:${#typed}}
    [[ $reply == *'$'* ]] && reply=${reply//'$'/'\$'}
    COMPREPLY[i]=$reply
  done
}

_morvenix_vor() {
  local cur words cword
  # The words as vor sees them, whatever COMP_WORDBREAKS holds: "hh:mm" is
  # one word, not three. (Not _init_completion, which would take a word that
  # starts with $ for a variable's name: here it is one of the codes.)
  _get_comp_words_by_ref -n : cur words cword
  COMPREPLY=()
  ((cword >= 1)) || return 0

  if ((cword == 1)); then
    local -a first=()
    local i
    for ((i = 0; i <= 127; i++)); do
      first+=("$i")
    done
    first+=(/CLOCK /REN /FILE /RA /FD)
    _morvenix_vor_match "$cur" "${first[@]}"
    return 0
  fi

  # vor tries its command words by their beginnings, in this order.
  local command=${words[1]^^}
  case $command in
    /CLOCK*) ;;
    /REN*)
      if ((cword == 2)); then
        _filedir
      else
        _morvenix_vor_add_codes "$cur"
        mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -- "$cur")
      fi
      ;;
    /FILE* | /RA*) _morvenix_vor_add_codes "$cur" ;;
    /FD*)
      if ((cword == 2)); then
        _morvenix_vor_match "$cur" DATE
        _morvenix_vor_add_codes "$cur"
      elif [[ ${words[2]^^} != DATE* ]]; then
        _morvenix_vor_add_codes "$cur"
      fi
      ;;
    *)
      # Placed output: colour, row, column, then the text.
      if ((cword == 3)); then
        _morvenix_vor_match "$cur" C
      elif ((cword > 3)); then
        _morvenix_vor_add_codes "$cur"
      fi
      ;;
  esac
  # Where bash splits words at a colon, it replaces only the part after the
  # last one.
  __ltrim_colon_completions "$cur"
  return 0
}

complete -F _morvenix_vor vor
