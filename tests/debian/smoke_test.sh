#!/bin/sh
# SPDX-License-Identifier: MIT
# The package's autopkgtest (debian/tests/smoke) on the Debian layout of this
# build, installed with DESTDIR into a temporary root: the programs on the
# PATH are those of the root's /usr/bin.
#   smoke_test.sh SOURCE-DIR BUILD-DIR
set -eu
source_dir=${1:?usage: smoke_test.sh source-dir build-dir}
build_dir=${2:?usage: smoke_test.sh source-dir build-dir}

work=$(mktemp -d "${TMPDIR:-/tmp}/morvenix-smoke-root.XXXXXX")
trap 'rm -rf "$work"' EXIT
DESTDIR=$work/root "${CMAKE_COMMAND:-cmake}" --install "$build_dir" --component deb --prefix /usr \
  >"$work/install.log" 2>&1 || {
  echo "FAIL: installing the Debian layout failed: $(cat "$work/install.log")" >&2
  exit 1
}
PATH=$work/root/usr/bin:$PATH TMPDIR=$work sh "$source_dir/debian/tests/smoke"
