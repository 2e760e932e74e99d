#!/bin/sh
# SPDX-License-Identifier: MIT
# The programs as batch files use them, in cmd.exe on wine's console: the
# status in ERRORLEVEL, output appended to a log, and the cells that placed
# text leaves, read back with console_cells.exe.
#   batch_test.sh VOR_TEST_CLOCK_EXE CONSOLE_CELLS_EXE IN_CONSOLE_SH
# Environment: WINE (default wine), WINEPREFIX.
set -eu
wine=${WINE:-wine}
export WINEDEBUG=-all
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$1" "$scratch/vor.exe"
cp "$2" "$scratch/cells.exe"
in_console=$3
cd "$scratch"
# Thursday 5 March 1992, 14:07:09 for every run but the clock checks.
printf '%s\r\n' \
  '@echo off' \
  'set MORVENIX_TEST_CLOCK=1992-03-05 14:07:09' \
  'cls' \
  'vor 14 5 C Backup done mm-dd-yy' \
  'echo placed=%ERRORLEVEL%>status.txt' \
  'cells cells.txt' \
  'vor /FILE yyyy-@m-@d hh:mm:ss backup done >>backup.log' \
  'vor /RA } MyProg started>>backup.log' \
  'set MORVENIX_TEST_CLOCK=1991-06-01 00:01:00' \
  'vor /CLOCK' \
  'echo clock=%ERRORLEVEL%>>status.txt' \
  'if errorlevel 1 echo the clock is not set>>status.txt' \
  'set MORVENIX_TEST_CLOCK=1992-06-01 00:00:30' \
  'vor /CLOCK' \
  'echo clock=%ERRORLEVEL%>>status.txt' \
  >run.bat
sh "$in_console" "$wine" cmd /c run.bat
failures=0
expect() {
  if [ "$2" != "$3" ]; then
    echo "FAIL $1:"; echo "  got      [$2]"; echo "  expected [$3]"
    failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
}
expect "the statuses in ERRORLEVEL" "$(tr -d '\r' <status.txt)" \
  "$(printf 'placed=0\nclock=1\nthe clock is not set\nclock=0')"
expect "the log appended to" "$(cat backup.log)" \
  "$(printf '1992-03-05 14:07:09 backup done\r\n> 05-Mar 14:07:09 MyProg started\r')"
row5=$(sed -n 's/^T 5 //p' cells.txt)
# Centred as on Linux: 20 characters from column 30.
expect "row 5's text" "$row5" "$(printf '%29s%-51s' '' 'Backup done 03-05-92')"
colours=$(sed -n 's/^A 5 //p' cells.txt)
expect "row 5's colours" "$colours" \
  "$(printf '07 %.0s' $(seq 29))$(printf '0e %.0s' $(seq 20))$(printf '07 %.0s' $(seq 30))07"
expect "no other row written" "$(grep '^T ' cells.txt | grep -v '^T 5 ' | sed 's/^T [0-9]* //' |
  sort -u)" "$(printf '%80s' '')"
[ "$failures" -eq 0 ]
