#compdef vor
# SPDX-License-Identifier: MIT
# Zsh completion for vor, the date and time stamper.
#
#   vor <TAB>               the colour numbers 0 to 127 and the command words
#   vor 14 5 <TAB>          C, to centre the text
#   vor 14 5 C Backup <TAB> the 31 date and time codes, as in every text
#   vor /REN <TAB>          the file to rename; then the codes or a file name
#   vor /FD <TAB>           DATE, for the line that opens a day; or the codes
#
# Command words and codes are matched in any case, as vor reads them; a code
# keeps the case of what was typed before the TAB.

# The date and time codes, longest first within each family, as vor tries them.
local -a codes
codes=(
  ddddddddd ddd mm-dd-yyyy mm-dd-yy dd-mm-yy yy-mm-dd yyyymmdd yymmdd
  dd-mmm-yy 'dd mmm yy' dd-mmm 'mmmmmmmmm dd, yyyy' 'mmm dd, yyyy' mmmmmmmmm
  yy.jjj jjj @m @d @y yyyy hh:mm:ss 'hh:mm -m' hh:mm hhmmss hhmm sssss mmmm
  '$h' '$m' '$s' mmm
)

# Offers each code that the word at the cursor begins, in any case, spelt
# with what was typed followed by the rest of the code.
_morvenix_vor_offer() {
  local group=$1 typed=${(Q)PREFIX} word
  shift
  local -a found
  for word in "$@"; do
    [[ ${(L)word} == ${(L)~:-${(b)typed}}* ]] && found+=("$typed${word:${#typed}}")
  done
  (( $#found )) && compadd -J "$group" -- "${found[@]}"
  return 0
}

# Offers each word that the word at the cursor begins, in any case, as the
# word is spelt.
_morvenix_vor_words() {
  local group=$1
  shift
  compadd -J "$group" -M 'm:{a-zA-Z}={A-Za-z}' -- "$@"
}

local -a first
local command=${(U)words[2]}
if (( CURRENT == 2 )); then
  first=({0..127} /CLOCK /REN /FILE /RA /FD)
  _morvenix_vor_words first "${first[@]}"
  return
fi
case $command in
  /CLOCK*) ;;
  /REN*)
    if (( CURRENT == 3 )); then
      _files
    else
      _morvenix_vor_offer codes "${codes[@]}"
      _files
    fi
    ;;
  /FILE* | /RA*) _morvenix_vor_offer codes "${codes[@]}" ;;
  /FD*)
    if (( CURRENT == 3 )); then
      _morvenix_vor_words words DATE
      _morvenix_vor_offer codes "${codes[@]}"
    elif [[ ${(U)words[3]} != DATE* ]]; then
      _morvenix_vor_offer codes "${codes[@]}"
    fi
    ;;
  *)
    # Placed output: colour, row, column, then the text.
    if (( CURRENT == 4 )); then
      _morvenix_vor_words column C
    elif (( CURRENT > 4 )); then
      _morvenix_vor_offer codes "${codes[@]}"
    fi
    ;;
esac
