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
# inserted quoted, so that the shell does not expand it.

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

# _morvenix_vor_add_codes CURRENT: the codes that CURRENT begins, ready to be
# inserted in place of the part of CURRENT after its last colon (bash splits
# the word there).
_morvenix_vor_add_codes() {
  local typed=${1//\\/} first=${#COMPREPLY[@]} i reply
  _morvenix_vor_match "$typed" "${_morvenix_vor_codes[@]}"
  for ((i = first; i < ${#COMPREPLY[@]}; i++)); do
    reply=$typed${COMPREPLY[i]:${#typed}}
    if [[ $typed == *:* ]]; then
      reply=${reply#"${typed%:*}":}
    fi
    [[ $reply == *'$'* ]] && reply=${reply//'$'/'\$'}
    COMPREPLY[i]=$reply
  done
}

_morvenix_vor() {
  COMPREPLY=()
  # The words up to the cursor, with the pieces that bash split at a colon
  # joined again: "hh:mm" is one word for vor.
  local -a words=()
  local i piece joining=0
  for ((i = 0; i <= COMP_CWORD; i++)); do
    piece=${COMP_WORDS[i]}
    if [[ $piece == ":" ]] && ((${#words[@]} > 1)); then
      words[${#words[@]} - 1]+=:
      joining=1
    elif ((joining)); then
      words[${#words[@]} - 1]+=$piece
      joining=0
    else
      words+=("$piece")
    fi
  done
  local cword=$((${#words[@]} - 1))
  local cur=${words[cword]}
  ((cword >= 1)) || return 0

  if ((cword == 1)); then
    local -a first=()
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
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        compopt -o filenames 2>/dev/null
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
  return 0
}

complete -F _morvenix_vor vor
