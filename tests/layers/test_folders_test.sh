#!/bin/sh
# SPDX-License-Identifier: MIT
# The check that keeps the test folders apart (layers_test.sh tests), on a
# tree of one file at a time: which includes it lets pass and which it stops.
#   test_folders_test.sh LAYERS_TEST
set -eu
layers_test=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
status=0
# The including file, the header it includes, and whether the check passes.
while read -r file header passes; do
  rm -rf "$work/tests"
  mkdir -p "$work/$(dirname "$file")"
  printf '#include <string>\n#include "%s"\n' "$header" >"$work/$file"
  if sh "$layers_test" tests "$work" >"$work/out" 2>&1; then result=yes; else result=no; fi
  if [ "$result" != "$passes" ]; then
    echo "$file including \"$header\": passed $result, expected $passes"
    cat "$work/out"
    status=1
  fi
done <<CASES
tests/e2e/a_test.cc tests/e2e/fault_run.h yes
tests/e2e/a_test.cc tests/support/temp_dir.h yes
tests/e2e/a_test.cc tests/harness/pty_terminal.h yes
tests/windows/e2e/a_test.cc tests/windows/std_handle.h yes
tests/services/host/a_test.cc services/host/posix_files.h yes
tests/services/host/a_test.cc tests/converter/file_faults.h no
tests/windows/e2e/a_test.cc tests/stamper/help_expected.h no
tests/support/a.h tests/e2e/fault_run.h no
tests/harness/a.cc tests/pictures/pictures.h no
tests/e2e/a.h ../converter/pex_run.h no
CASES
exit $status
