#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command under wine with a console: in a pseudo-terminal of 80 x 25
# (CONSOLE_ROWS and CONSOLE_COLUMNS, when set, give another size)
# (script(1)), which wine's console shows its cells on. Standard output and
# standard error of the command are printed after it has ended (the
# terminal's own bytes are not); the status is the command's.
#   in_console.sh COMMAND...
# The terminal's input is held open for the run: at its end script would
# send the end-of-file character, which a console in raw mode takes as a
# typed key.
set -eu
scratch=$(mktemp -d)
output=$scratch/output
trap 'kill "$holder" 2>/dev/null || true; rm -rf "$scratch"' EXIT
mkfifo "$scratch/input"
sleep 600 >"$scratch/input" &
holder=$!
quoted=""
for word in "$@"; do
  quoted="$quoted '$(printf '%s' "$word" | sed "s/'/'\\\\''/g")'"
done
status=0
script -qec "stty rows ${CONSOLE_ROWS:-25} cols ${CONSOLE_COLUMNS:-80}; $quoted >'$output' 2>&1" /dev/null <"$scratch/input" >/dev/null ||
  status=$?
cat "$output"
exit $status
