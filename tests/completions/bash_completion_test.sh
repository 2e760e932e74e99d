#!/bin/bash
# SPDX-License-Identifier: MIT
# Loads the bash completions as bash-completion does and checks their
# answers, with and without ':' in COMP_WORDBREAKS (many users take it out):
# each case is a command line with the cursor at its end, split into words
# as bash splits it, given to the function that `complete -p` names; what
# counts is the word at the cursor as it reads once a reply is put in.
#   bash_completion_test.sh COMPLETION-DIR VOR-NAME PEX-NAME COLORS-NAME
set -u
dir=${1:?usage: bash_completion_test.sh completion-dir vor-name pex-name colors-name}
vor=${2:?} pex=${3:?} colors=${4:?}

helpers=/usr/share/bash-completion/bash_completion
[[ -r $helpers ]] || { echo "SKIPPED: bash-completion is not installed"; exit 77; }
# shellcheck source=/dev/null
source "$helpers"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Each file loads, bound to its name and to nothing else.
for pair in "vor:$vor" "pex:$pex" "colors:$colors"; do
  program=${pair%%:*} name=${pair#*:}
  # shellcheck source=/dev/null
  source "$dir/$name" || fail "$dir/$name does not load"
  binding=$(complete -p "$name" 2>/dev/null)
  [[ $binding == "complete -F _morvenix_$program $name" ]] || fail "$name is bound as \"$binding\""
done

# File names come from the current directory.
work=$(mktemp -d "${TMPDIR:-/tmp}/morvenix-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch report.txt readme.md yymmdd.log menu.txt
mkdir menus

# split LINE: sets COMP_WORDS, COMP_CWORD, COMP_LINE and COMP_POINT as bash
# does for LINE with the cursor at its end (no quotes in LINE): blanks part
# words, and a run of the characters of COMP_WORDBREAKS is a word of its own;
# after a blank or a break the word at the cursor is empty. Sets `start` to
# where the word at the cursor begins.
split() {
  local line=$1 i c word="" kind="" k
  local breaks=${COMP_WORDBREAKS//[[:space:]]/}
  COMP_WORDS=()
  start=0
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    if [[ $c == [[:space:]] ]]; then
      k=space
    elif [[ -n $breaks && $breaks == *"$c"* ]]; then
      k=delimiter
    else
      k=text
    fi
    if [[ $k != "$kind" && -n $word ]]; then
      COMP_WORDS+=("$word")
      word=""
    fi
    [[ $k != space ]] && word+=$c
    [[ $k != "$kind" ]] && start=$i
    kind=$k
  done
  if [[ $kind == text ]]; then
    COMP_WORDS+=("$word")
    start=$((${#line} - ${#word}))
  else
    [[ -n $word ]] && COMP_WORDS+=("$word")
    COMP_WORDS+=("")
    start=${#line}
  fi
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
}

# complete LINE: the words that the word at the cursor (from the last blank
# on) becomes with each reply, sorted and joined with "|".
complete_line() {
  local line=$1 function cword_start reply
  local -a results=()
  split "$line"
  function=$(complete -p "${COMP_WORDS[0]}" | sed -n 's/^complete -F \([^ ]*\) .*/\1/p')
  COMPREPLY=()
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
  # The word as vor gets it begins after the last blank.
  cword_start=${line% *}
  [[ $cword_start == "$line" ]] && cword_start="" || cword_start="$cword_start "
  for reply in "${COMPREPLY[@]}"; do
    results+=("${line:${#cword_start}:start - ${#cword_start}}$reply")
  done
  ((${#results[@]})) && printf '%s\n' "${results[@]}" | LC_ALL=C sort | paste -sd '|'
}

# check CASE EXPECTED LINE: EXPECTED is the sorted words joined with "|", or
# "#N" for N of them.
check() {
  local case_name=$1 expected=$2 line=$3 got
  got=$(complete_line "$line")
  [[ $expected == "#"* ]] && got="#$(printf '%s' "$got" | tr '|' '\n' | grep -c .)"
  [[ $got == "$expected" ]] || fail "$mode: $case_name: \"$line\": expected [$expected], got [$got]"
}

# All 31 codes, as inserted ($ quoted), in byte order.
codes='@d|@m|@y|\$h|\$m|\$s|dd mmm yy|dd-mm-yy|dd-mmm|dd-mmm-yy|ddd|ddddddddd|hh:mm|hh:mm -m|hh:mm:ss|hhmm|hhmmss|jjj|mm-dd-yy|mm-dd-yyyy|mmm|mmm dd, yyyy|mmmm|mmmmmmmmm|mmmmmmmmm dd, yyyy|sssss|yy-mm-dd|yy.jjj|yymmdd|yyyy|yyyymmdd'

default_breaks=$COMP_WORDBREAKS
for mode in "with colon" "without colon"; do
  if [[ $mode == "with colon" ]]; then
    COMP_WORDBREAKS=$default_breaks
    [[ $COMP_WORDBREAKS == *:* ]] || COMP_WORDBREAKS+=:
  else
    COMP_WORDBREAKS=${default_breaks//:/}
  fi

  # vor's first word: 128 colours and 5 command words.
  check "first word, empty" "#133" "$vor "
  check "first word, colours from 12" "12|120|121|122|123|124|125|126|127" "$vor 12"
  check "first word, no colour past 127" "" "$vor 128"
  check "command words in any case" "/FD|/FILE" "$vor /f"
  check "command words, /R" "/RA|/REN" "$vor /R"
  check "command word spelt out" "/CLOCK" "$vor /clock"
  # Placed output: nothing for the numbers, C for the column, codes in the text.
  check "row" "" "$vor 14 "
  check "column" "C" "$vor 14 5 "
  check "column, lower case" "C" "$vor 14 5 c"
  check "text, d codes keep the typed case" \
    "Dd mmm yy|Dd-mm-yy|Dd-mmm|Dd-mmm-yy|Ddd|Ddddddddd" "$vor 14 5 C Backup Dd"
  check "text, after an ordinary word" "" "$vor 14 5 C Backup done"
  # Command words.
  check "/CLOCK takes nothing" "" "$vor /CLOCK "
  check "/FILE, the list of codes" "$codes" "$vor /FILE "
  check "/file in lower case, yy codes" "yy-mm-dd|yy.jjj|yymmdd|yyyy|yyyymmdd" "$vor /file yy"
  check "/RA, codes" "jjj" "$vor /RA } jj"
  check "/FD, DATE and the codes" "#32" "$vor /FD "
  check "/FD, DATE" "DATE" "$vor /FD da"
  check "/FD DATE takes a version, not codes" "" "$vor /FD DATE "
  check "/FD entry text, codes" "@d|@m|@y" "$vor /FD } polled @"
  check "a \$ code is quoted" "\\\$h|\\\$m|\\\$s" "$vor /FILE \$"
  check "an escaped \$ code" "\\\$h" "$vor /FILE \\\$h"
  # Codes with colons, whole whatever COMP_WORDBREAKS holds.
  check "hh, the codes" "hh:mm|hh:mm -m|hh:mm:ss|hhmm|hhmmss" "$vor /FILE hh"
  check "after a colon, the rest of the code" "hh:mm|hh:mm -m|hh:mm:ss" "$vor /FILE hh:"
  check "after two colons" "hh:mm:ss" "$vor /FILE hh:mm:s"
  check "a colon code in upper case" "HH:MM:ss" "$vor /FILE HH:MM:s"
  check "a colon code after text" "hh:mm:ss" "$vor 14 5 C Backup at hh:mm:s"
  check "a word with a colon is one word" "" "$vor /REN hh:mm"
  # /REN: the file to rename, then codes and files.
  check "/REN, the file to rename" "readme.md|report.txt" "$vor /REN re"
  check "/REN, the new name: codes and files" "yy-mm-dd|yy.jjj|yymmdd|yymmdd.log|yyyy|yyyymmdd" \
    "$vor /REN report.txt yy"
  check "/RENAME counts as /REN" "report.txt" "$vor /RENAME rep"

  # pex: options, the character sets of --from, file names otherwise.
  check "pex options" "--dos|--from=|--help|--to=|--version" "$pex --"
  check "pex --to=, the sets" "--to=cp437|--to=utf-8" "$pex --to="
  check "pex --to SET" "cp437|utf-8" "$pex --to "
  check "pex --from=, the sets" "--from=auto|--from=cp437|--from=utf-8" "$pex --from="
  check "pex --from=u" "--from=utf-8" "$pex --from=u"
  check "pex --from SET" "auto|cp437|utf-8" "$pex --from "
  check "pex, the file to convert" "menu.txt|menus" "$pex men"
  check "pex, the file to save to" "menu.txt|menus" "$pex --dos menu.txt men"
  check "pex after --, files only" "" "$pex -- --d"
  # colors takes nothing, not even file names.
  check "colors" "" "$colors "
  check "colors, no file names" "" "$colors re"
done

if ((failures > 0)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "PASS: bash completion"
