#!/bin/bash
# SPDX-License-Identifier: MIT
# Loads vor's bash completion as bash-completion would and checks its answers:
# each case sets the words of a command line as bash splits them, calls the
# completion function and compares COMPREPLY.
#   vor_completion_test.sh COMPLETION-FILE COMMAND-NAME
set -u
completion=${1:?usage: vor_completion_test.sh completion-file command-name}
name=${2:?usage: vor_completion_test.sh completion-file command-name}

# shellcheck source=/dev/null
source "$completion" || { echo "FAIL: $completion does not load"; exit 1; }
binding=$(complete -p "$name" 2>/dev/null)
[[ $binding == "complete -F _morvenix_vor $name" ]] ||
  { echo "FAIL: $name is bound as \"$binding\""; exit 1; }

# File names for /REN come from the current directory.
work=$(mktemp -d "${TMPDIR:-/tmp}/morvenix-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch report.txt readme.md yymmdd.log

failures=0
# check NAME EXPECTED WORD...: completes the command line of the words (the
# last one is the word at the cursor) and expects the sorted replies, joined
# with "|"; EXPECTED may instead be "#N" for a count of N replies.
check() {
  local case_name=$1 expected=$2 got
  shift 2
  COMP_WORDS=("$name" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _morvenix_vor
  if [[ $expected == "#"* ]]; then
    got="#${#COMPREPLY[@]}"
  else
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|')
  fi
  if [[ $got != "$expected" ]]; then
    echo "FAIL: $case_name: expected [$expected], got [$got]"
    failures=$((failures + 1))
  fi
}

# All 31, as inserted ($ quoted), in byte order.
codes='@d|@m|@y|\$h|\$m|\$s|dd mmm yy|dd-mm-yy|dd-mmm|dd-mmm-yy|ddd|ddddddddd|hh:mm|hh:mm -m|hh:mm:ss|hhmm|hhmmss|jjj|mm-dd-yy|mm-dd-yyyy|mmm|mmm dd, yyyy|mmmm|mmmmmmmmm|mmmmmmmmm dd, yyyy|sssss|yy-mm-dd|yy.jjj|yymmdd|yyyy|yyyymmdd'

# The first word: 128 colours and 5 command words.
check "first word, empty" "#133" ""
check "first word, colours from 12" "12|120|121|122|123|124|125|126|127" 12
check "first word, no colour past 127" "" 128
check "command words in any case" "/FD|/FILE" /f
check "command words, /R" "/RA|/REN" /R
check "command word spelt out" "/CLOCK" /clock

# Placed output: nothing for the numbers, C for the column, codes in the text.
check "row" "" 14 ""
check "column" "C" 14 5 ""
check "column, lower case" "C" 14 5 c
check "text, d codes keep the typed case" \
  "Dd mmm yy|Dd-mm-yy|Dd-mmm|Dd-mmm-yy|Ddd|Ddddddddd" 14 5 C Backup Dd
check "text, after an ordinary word" "" 14 5 C Backup done

# Command words.
check "/CLOCK takes nothing" "" /CLOCK ""
check "/FILE, all 31 codes" "#31" /FILE ""
check "/FILE, the list of codes" "$codes" /FILE ""
check "/file in lower case, yy codes" "yy-mm-dd|yy.jjj|yymmdd|yyyy|yyyymmdd" /file yy
check "/RA, codes" "jjj" /RA } jj
check "/FD, DATE and the codes" "#32" /FD ""
check "/FD, DATE" "DATE" /FD da
check "/FD DATE takes a version, not codes" "" /FD DATE ""
check "/FD entry text, codes" "@d|@m|@y" /FD } polled @
check "a \$ code is quoted" "\\\$h|\\\$m|\\\$s" /FILE '$'
check "an escaped \$ code" "\\\$h" /FILE '\$h'
check "after a colon, the rest of the code" "mm|mm -m|mm:ss" /FILE hh : ""
check "after two colons" "ss" /FILE hh : mm : s
check "a word split at its colon is one word" "" /REN hh : mm
check "/REN, the file to rename" "readme.md|report.txt" /REN re
check "/REN, the new name: codes and files" "yy-mm-dd|yy.jjj|yymmdd|yymmdd.log|yyyy|yyyymmdd" \
  /REN report.txt yy
check "/RENAME counts as /REN" "report.txt" /RENAME rep

if ((failures > 0)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "PASS: vor completion"
