#!/bin/sh
# SPDX-License-Identifier: MIT
# The checks of layers_test.sh that read a tree (tests: the test folders kept
# apart; systems: one system's own calls in the files named for it), each on
# a tree of one file at a time, with an empty header beside it where the case
# names one: which files they let pass and which they stop.
#   checks_test.sh LAYERS_TEST CHECK
set -eu
layers_test=$1
check=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
status=0
# The check, the file, a header made beside it or "-", whether the check
# passes, and the file's line.
while read -r mode file header passes line; do
  [ "$mode" = "$check" ] || continue
  rm -rf "$work/tests" "$work/services" "$work/converter"
  mkdir -p "$work/services/posix" "$work/services/terminal" "$work/services/sound" \
           "$work/services/host" "$work/$(dirname "$file")"
  printf '%s\n' "$line" >"$work/$file"
  [ "$header" = - ] || : >"$work/$header"
  if sh "$layers_test" "$check" "$work" >"$work/out" 2>&1; then result=yes; else result=no; fi
  if [ "$result" != "$passes" ]; then
    echo "$file holding '$line': passed $result, expected $passes"
    cat "$work/out"
    status=1
  fi
done <<CASES
tests tests/e2e/a_test.cc - yes #include "tests/e2e/fault_run.h"
tests tests/e2e/a_test.cc - yes #include "tests/support/temp_dir.h"
tests tests/e2e/a_test.cc - yes #include "tests/harness/pty_terminal.h"
tests tests/windows/e2e/a_test.cc - yes #include "tests/windows/std_handle.h"
tests tests/services/host/a_test.cc - yes #include "services/host/posix_files.h"
tests tests/services/host/a_test.cc - no #include "tests/converter/file_faults.h"
tests tests/windows/e2e/a_test.cc - no #include "tests/stamper/help_expected.h"
tests tests/support/a.h - no #include "tests/e2e/fault_run.h"
tests tests/harness/a.cc - no #include "tests/pictures/pictures.h"
tests tests/e2e/a.h - no #include "../converter/pex_run.h"
systems services/host/a.cc - yes #include <fcntl.h>
systems services/host/a.cc - no #include <linux/fs.h>
systems services/host/a.cc - no #include <sys/statfs.h>
systems services/host/a_linux.cc services/host/a.h yes #include <linux/fs.h>
systems services/host/a_linux.cc - no #include <linux/fs.h>
systems services/host/a.cc - no int fd = open(path, O_PATH | O_CLOEXEC);
systems services/host/a.h - no int fd = openat(directory, ".", O_TMPFILE | O_RDWR, 0600);
systems services/host/a.cc - yes int fd = OpenPlace(path, 0);  // O_PATH on Linux
systems services/terminal/a.cc - no int ready = ppoll(&p, 1, nullptr, &mask);
systems services/terminal/a.cc - yes int ready = poll(&p, 1, -1);
systems services/sound/a.cc - no #include <alsa/asoundlib.h>
systems services/posix/a.cc - no long fd = syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how);
systems converter/a.cc - yes #include <sys/auxv.h>
CASES
exit $status
