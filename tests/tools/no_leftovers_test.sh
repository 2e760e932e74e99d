#!/bin/sh
# SPDX-License-Identifier: MIT
# tools/no-leftovers around small commands, one case a line: what each
# leaves is named and fails the run, a clean command passes with its own
# status, and a process left running is named (the checker kills it). Each
# case removes what its command made outside the checker's reach.
#   no_leftovers_test.sh SOURCE-DIR
set -eu
source_dir=${1:?usage: no_leftovers_test.sh source-dir}
checker=$source_dir/tools/no-leftovers

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/morvenix-leftovers-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Folders of the test's own stand for the shared ones (/dev/shm, /tmp), so
# that what others do on this machine meanwhile does not show.
mkdir "$work/shm" "$work/tmp" "$work/reports"

# case NAME STATUS WORDS COMMAND: the checker's status, and a word its report
# must hold ("" for no report at all).
case_() {
  name=$1 expected=$2 words=$3 command=$4
  status=0
  TMPDIR=$work/tmp sh "$checker" --dirs "$work/shm $work/tmp" --dirs-only \
    sh -c "$command" >"$work/reports/out" 2>"$work/reports/report" || status=$?
  [ "$status" -eq "$expected" ] || fail "$name: status $status, not $expected: $(cat "$work/reports/report")"
  if [ -z "$words" ]; then
    [ ! -s "$work/reports/report" ] || fail "$name: a report for nothing left: $(cat "$work/reports/report")"
  else
    grep -qF -- "$words" "$work/reports/report" || fail "$name: the report does not say \"$words\": $(cat "$work/reports/report")"
  fi
  rm -rf "$work/shm/"* "$work/tmp/"*
}

case_ "nothing left" 0 "" 'echo hello >"$TMPDIR/gone"; rm "$TMPDIR/gone"'
case_ "the command's own failure" 3 "" 'exit 3'
case_ "a file in its TMPDIR" 1 "left in the run's TMPDIR: kept/file" \
  'mkdir "$TMPDIR/kept"; echo x >"$TMPDIR/kept/file"'
case_ "a read-only folder in its TMPDIR" 1 "left in the run's TMPDIR: locked" \
  'mkdir "$TMPDIR/locked"; chmod 0 "$TMPDIR/locked"'
case_ "an entry in a shared folder" 1 "new in $work/shm: sem.left" "touch $work/shm/sem.left"
# The process is started in a session of its own, as a daemon would be, and
# its parent ends: only the tag in its environment tells it was the run's.
case_ "a process left running" 1 "still running: sleep 300" \
  'setsid sleep 300 </dev/null >/dev/null 2>&1 &'
echo "ok"
