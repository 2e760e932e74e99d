#!/bin/sh
# SPDX-License-Identifier: MIT
# The check that keeps one system's own calls in the files named for it
# (layers_test.sh systems), on a tree of one file at a time (and the header
# of its module, where the case names one): which files it lets pass and
# which it stops.
#   systems_test.sh LAYERS_TEST
set -eu
layers_test=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
status=0
# The file, its module's header or "-", whether the check passes, its line.
while read -r file header passes line; do
  rm -rf "$work/services" "$work/converter"
  mkdir -p "$work/services/posix" "$work/services/terminal" "$work/services/sound" \
           "$work/services/host" "$work/$(dirname "$file")"
  printf '%s\n' "$line" >"$work/$file"
  [ "$header" = - ] || : >"$work/$header"
  if sh "$layers_test" systems "$work" >"$work/out" 2>&1; then result=yes; else result=no; fi
  if [ "$result" != "$passes" ]; then
    echo "$file holding '$line': passed $result, expected $passes"
    cat "$work/out"
    status=1
  fi
done <<CASES
services/host/a.cc - yes #include <fcntl.h>
services/host/a.cc - no #include <linux/fs.h>
services/host/a.cc - no #include <sys/statfs.h>
services/host/a_linux.cc services/host/a.h yes #include <linux/fs.h>
services/host/a_linux.cc - no #include <linux/fs.h>
services/host/a.cc - no int fd = open(path, O_PATH | O_CLOEXEC);
services/host/a.h - no int fd = openat(directory, ".", O_TMPFILE | O_RDWR, 0600);
services/host/a.cc - yes int fd = OpenPlace(path, 0);  // O_PATH on Linux
services/terminal/a.cc - no int ready = ppoll(&p, 1, nullptr, &mask);
services/terminal/a.cc - yes int ready = poll(&p, 1, -1);
services/sound/a.cc - no #include <alsa/asoundlib.h>
services/posix/a.cc - no long fd = syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how);
converter/a.cc - yes #include <sys/auxv.h>
CASES
exit $status
