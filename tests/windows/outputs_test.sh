#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows programs under wine against the Linux build, for the same
# commands with standard output redirected: every byte of standard output,
# the exit status and the files written must be the same. vor runs at fixed
# instants (libfaketime for Linux, the test clock's hook for Windows), pex
# takes its dialogue from a pipe.
# Neither side has a console or a terminal to draw on (setsid): what the
# screen would show is dropped, and waits for a key find the input's end.
#   outputs_test.sh WINDOWS_VOR WINDOWS_PEX WINDOWS_COLORS LINUX_VOR LINUX_PEX LINUX_COLORS
# Environment: WINE (default wine), WINEPREFIX.
set -eu
. "$(dirname "$0")/../support/frozen_clock.sh"
absolute() { case "$1" in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
win_vor=$(absolute "$1") win_pex=$(absolute "$2") win_colors=$(absolute "$3")
linux_vor=$(absolute "$4") linux_pex=$(absolute "$5") linux_colors=$(absolute "$6")
# The Linux side's clock is stopped by libfaketime: without it, say so once.
frozen_clock_library >/dev/null
wine=${WINE:-wine}
export WINEDEBUG=-all
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
linux=$scratch/linux windows=$scratch/windows
failures=0

# Runs one command in both systems' folders (made fresh and filled by the
# function `prepare` when it is set); INSTANT and INPUT set the clock and
# standard input.
compare() {
  name=$1
  shift
  for side in linux windows; do
    rm -rf "${scratch:?}/$side"
    mkdir "$scratch/$side"
    (cd "$scratch/$side" && ${prepare:-true})
  done
  linux_status=0 windows_status=0
  (cd "$linux" && printf '%s' "${INPUT:-}" |
     at_instant "$INSTANT" setsid -w "$linux_program" "$@" \
       >"$scratch/linux.out" 2>"$scratch/linux.err") || linux_status=$?
  # Arguments reach wine's programs in UTF-8, as on Linux.
  (cd "$windows" && printf '%s' "${INPUT:-}" |
     LC_ALL=C.UTF-8 MORVENIX_TEST_CLOCK=$INSTANT setsid -w "$wine" "$windows_program" "$@" \
       >"$scratch/windows.out" 2>"$scratch/windows.err") || windows_status=$?
  if ! cmp -s "$scratch/linux.out" "$scratch/windows.out"; then
    echo "FAIL $name: standard output differs (Linux, then Windows):"
    od -c "$scratch/linux.out" | head -20
    od -c "$scratch/windows.out" | head -20
    failures=$((failures + 1))
  elif [ "$linux_status" != "$windows_status" ]; then
    echo "FAIL $name: status $linux_status on Linux, $windows_status on Windows"
    failures=$((failures + 1))
  elif ! (cd "$linux" && find . -type f | sort | xargs -r cat) >"$scratch/linux.files" ||
       ! (cd "$windows" && find . -type f | sort | xargs -r cat) >"$scratch/windows.files" ||
       [ "$(cd "$linux" && find . | sort)" != "$(cd "$windows" && find . | sort)" ] ||
       ! cmp -s "$scratch/linux.files" "$scratch/windows.files"; then
    echo "FAIL $name: the files left differ"
    (cd "$linux" && ls -la) ; (cd "$windows" && ls -la)
    failures=$((failures + 1))
  else
    echo "ok   $name (status $linux_status, $(wc -c <"$scratch/linux.out") bytes)"
  fi
}

linux_program=$linux_vor windows_program=$win_vor
INSTANT="1992-03-05 14:07:09"
compare "/FILE with codes" /FILE Backup done mm-dd-yy
compare "/FILE alone" /FILE
compare "/file in small letters" /file Hello
compare "/RA" /RA } MyProg started
compare "/RA alone" /RA
compare "/RA }}x" /RA "}}x"
compare "/RA !Text" /RA "!Text"
compare "/FD" /FD } MyProg started
compare "/FD alone" /FD
compare "/FD with hh:mm" /FD } Polled at hh:mm
compare "/FD DATE 2.50" /FD DATE 2.50
compare "/FD DATE" /FD DATE
compare "/fd date" /fd date
compare "/FD DATE2.50" /FD DATE2.50
compare "/FILE long codes" /FILE ddddddddd mmmmmmmmm dd, yyyy hh:mm -m yy.jjj
compare "/FILE with a UTF-8 argument" /FILE "@d·@m"
compare "/FILE with a box in UTF-8" /FILE "┌─┐" yyyymmdd
compare "ordinary words print an empty line" Hello world
compare "colour 0 prints" 0 0 0 Backup done mm-dd-yy
compare "placed text without a console" 14 5 C Backup done mm-dd-yy
compare "the help pages without a console"
compare "a colour out of range shows the help" 128 5 5 Hi
for instant in "1991-06-01 00:00:30" "1991-06-01 00:01:00" "1992-06-01 00:00:30" \
               "1980-01-01 00:00:00" "2031-12-31 23:59:59"; do
  INSTANT=$instant compare "/CLOCK at $instant" /CLOCK
done
INSTANT="1992-03-05 14:07:09"
prepare="eval printf 'contents' >NODEDIFF.A04; printf 'r' >report.txt; printf 'a' >A.TXT"
compare "/REN with codes" /REN NODEDIFF.A04 NODEDIFF.jj
compare "/REN an extension" /REN report.txt .bak
compare "/REN a missing file" /REN GONE.TXT yymmdd
compare "/REN a bad character" /REN A.TXT "B+"
compare "/REN one name" /REN A.TXT
prepare=

# pex: the dialogue from a pipe, the conversion byte for byte, the
# overwrite question, the table.
linux_program=$linux_pex windows_program=$win_pex
make_input() {
  printf '\311\315\315\315\315\315\315\273\r\n\272 Menu \272\r\n\307\304\304\304\304\304\304\266\r\n' >menu.txt
  printf '\272 \260\261\262\333 \272\r\n\310\315\315\315\315\315\315\274\r\nlone\rLF\nend' >>menu.txt
  printf '\332\304\277 tab\there \202\205\244\234\r\n' >>menu.txt
}
# Standard input's lines, the last line end included.
lines() {
  INPUT=$(printf "$1.")
  INPUT=${INPUT%.}
}
prepare=make_input
lines 'menu.txt\nmenu.asc\n\n'; compare "pex converts a new file"
prepare="eval make_input; printf 'old\r\n' >menu.asc"
lines 'menu.txt\nmenu.asc\nO\n\n'; compare "pex overwrites on O"
lines 'menu.txt\nmenu.asc\nT\n\n'; compare "pex keeps the file on T"
lines 'menu.txt\nmenu.asc\no\n\n'; compare "pex overwrites on o"
lines 'menu.txt\nmenu.asc\nyes\n\n'; compare "pex keeps the file on another answer"
lines 'menu.txt\nmenu.asc\n'; compare "pex keeps the file at the input's end"
lines 'menu.txt\nmenu.txt\nO\n\n'; compare "pex converts a file into itself"
prepare=make_input
lines 'nosuch.txt\n\n'; compare "pex with a missing input"
unset INPUT
compare "pex's command line to standard output" menu.txt
compare "pex's command line into a file" menu.txt menu.asc
compare "pex's command line with the DOS rules" --dos menu.txt out.txt
compare "pex's command line from code page 437" --from=cp437 menu.txt -
compare "pex's command line without a file" nosuch.txt out.txt
compare "pex's help" --help
compare "pex's version" --version
compare "pex's command line, a wrong option" --nosuch menu.txt
lines '\311\315\273 menu\r\nline two\n'; compare "pex's command line from standard input" -
lines '/T\n\n'; compare "pex shows its table"
lines 'MENU.TXT\nout.txt\n\n'; compare "pex finds a name in other letters"
lines '\n'; compare "pex ends at an empty answer"

unset INPUT
linux_program=$linux_colors windows_program=$win_colors
compare "the chart without a console"

# A reader that has left: status 74 and not a word about it.
for side in linux windows; do
  if [ "$side" = linux ]; then program=$linux_vor; else program="$wine $win_vor"; fi
  # The reader is gone before the line is written.
  sh -c "(sleep 1; setsid -w $program /FILE a line; echo \$? >'$scratch/$side.status') | true" \
    2>"$scratch/$side.err"
done
if [ "$(cat "$scratch/linux.status")" != "$(cat "$scratch/windows.status")" ] ||
   [ -s "$scratch/windows.err" ] || [ -s "$scratch/linux.err" ]; then
  echo "FAIL a closed pipe: status $(cat "$scratch/linux.status") on Linux," \
       "$(cat "$scratch/windows.status") on Windows"
  cat "$scratch/linux.err" "$scratch/windows.err"
  failures=$((failures + 1))
else
  echo "ok   a closed pipe (status $(cat "$scratch/linux.status"), no message)"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures of the comparisons failed"
  exit 1
fi
