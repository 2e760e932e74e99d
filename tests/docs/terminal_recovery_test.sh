#!/bin/sh
# SPDX-License-Identifier: MIT
# Every manual page tells, in its NOTES, how to get a terminal back after a
# kill that runs no code: the commands it names, as a user would type them.
#   terminal_recovery_test.sh SOURCE-DIR
set -eu
source_dir=${1:?usage: terminal_recovery_test.sh source-dir}

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}

for page in "$source_dir"/man/*.1; do
  # The NOTES section, its roff escapes undone.
  notes=$(sed -n '/^\.SH NOTES/,/^\.SH /p' "$page" | sed -e 's/\\-/-/g')
  [ -n "$notes" ] || fail "$page has no NOTES"
  for command in 'stty sane' 'tput cnorm' 'reset' 'SIGKILL'; do
    printf '%s\n' "$notes" | grep -q -- "$command" || fail "$page: NOTES do not name $command"
  done
done
