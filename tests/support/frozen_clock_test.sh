#!/bin/sh
# SPDX-License-Identifier: MIT
# at_instant of frozen_clock.sh, one case a line: the command's clock reads
# the instant, its status comes back, a shell function runs as well as a
# program, and nothing is left in /dev/shm however the command ends.
#   frozen_clock_test.sh
set -eu
. "$(dirname "$0")/frozen_clock.sh"
frozen_clock_library >/dev/null || { echo "SKIPPED: no libfaketime"; exit 77; }

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/morvenix-clock-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

# case NAME STATUS OUTPUT COMMAND...: the status and standard output of
# COMMAND at the instant; the shared state it was given is gone after, and
# its first process made none of its own.
case_() {
  name=$1 expected_status=$2 expected_output=$3
  shift 3
  status=0
  at_instant '1992-03-05 14:07:09' "$@" >"$work/out" || status=$?
  [ "$status" -eq "$expected_status" ] || fail "$name: status $status, not $expected_status"
  pid=$(sed -n 1p "$work/out") shared=$(sed -n 2p "$work/out") output=$(sed -n '3,$p' "$work/out")
  [ "$output" = "$expected_output" ] || fail "$name: printed \"$output\", not \"$expected_output\""
  [ -n "$shared" ] || fail "$name: no FAKETIME_SHARED was given"
  # shellcheck disable=SC2086
  set -- $shared
  for entry in "/dev/shm/sem.${1#/}" "/dev/shm/${2#/}"; do
    [ ! -e "$entry" ] || fail "$name: $entry is left"
  done
  for own in "/dev/shm/faketime_shm_$pid" "/dev/shm/sem.faketime_sem_$pid"; do
    # One of an earlier run that met the same id is older than this file.
    [ ! "$own" -nt "$work/started" ] || fail "$name: the command made $own"
  done
}

in_a_function() { sh -c 'echo $$; echo "$FAKETIME_SHARED"; date -u "+%Y-%m-%d %H:%M:%S"'; }

touch "$work/started"
case_ "a program" 0 "1992-03-05 14:07:09" \
  sh -c 'echo $$; echo "$FAKETIME_SHARED"; date -u "+%Y-%m-%d %H:%M:%S"'
case_ "its status" 3 "" sh -c 'echo $$; echo "$FAKETIME_SHARED"; exit 3'
case_ "killed" 137 "" sh -c 'echo $$; echo "$FAKETIME_SHARED"; kill -KILL $$'
case_ "a program that execs" 0 "1992-03-05 14:07:09" \
  sh -c 'echo $$; echo "$FAKETIME_SHARED"; exec date -u "+%Y-%m-%d %H:%M:%S"'
case_ "a shell function" 0 "1992-03-05 14:07:09" in_a_function
[ "$(date -u +%Y)" != 1992 ] || fail "the clock stayed stopped after at_instant"
echo "ok"
