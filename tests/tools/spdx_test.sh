#!/bin/sh
# SPDX-License-Identifier: MIT
# tools/spdx on a small tree of its own, which lies in another checkout:
# each kind of source file gets the line in its comment syntax and at its
# place, other files are left alone, a second run changes nothing, --check
# tells a tree with a file lacking the line from one without, and what
# builds write (build trees of any name, a Debian package build's folders
# under debian/) is left alone, while the packaging's own scripts are not.
#   spdx_test.sh SOURCE-DIR
set -eu
source_dir=${1:?usage: spdx_test.sh source-dir}

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/morvenix-spdx.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree=$work/tree
# The tree is no checkout, but lies in one (as a release archive unpacked in
# a build folder of a clone does): its files are found all the same.
if command -v git >/dev/null 2>&1; then
  git init -q "$work"
fi
mkdir -p "$tree/tools" "$tree/lib" "$tree/man"
cp "$source_dir/tools/spdx" "$tree/tools/spdx"
printf '// Adds.\nint Add();\n' >"$tree/lib/add.h"
printf 'add_library(lib add.cc)\n' >"$tree/lib/CMakeLists.txt"
printf '#!/bin/sh\necho run\n' >"$tree/run"
chmod 755 "$tree/run"
printf '#!/usr/bin/env bash\necho go\n' >"$tree/lib/go.sh"
printf "'\\\\\" t\n.TH ADD 1\n" >"$tree/man/add.1"
printf '# Notes\n' >"$tree/NOTES.md"
printf 'plain data\n' >"$tree/lib/data"
printf '// SPDX-License-Identifier: MIT\nint Kept();\n' >"$tree/lib/kept.h"
# Output trees of builds, each with a generated source in it: build trees by
# their CMakeCache.txt whatever their name, and a package build's folders
# under debian/.
for output in build obj-x86_64-linux-gnu out/release debian/.debhelper/generated debian/tmp/usr \
  debian/morvenix-utils/usr; do
  mkdir -p "$tree/$output"
  printf 'int Built();\n' >"$tree/$output/built.h"
  case $output in
    build | obj-* | out/*) printf 'CMAKE_HOME_DIRECTORY:INTERNAL=..\n' >"$tree/$output/CMakeCache.txt" ;;
  esac
done
mkdir -p "$tree/debian/tests"
printf '#!/bin/sh\necho smoke\n' >"$tree/debian/tests/smoke"
chmod 755 "$tree/debian/tests/smoke"

status=0
(cd "$work" && sh tree/tools/spdx --check) >"$work/check" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "--check on a tree lacking lines ended with status $status"
grep -qx "lib/add.h" "$work/check" || fail "--check does not name lib/add.h: $(cat "$work/check")"

sh "$tree/tools/spdx" >"$work/added" || fail "adding the lines failed"
expect() {
  file=$1
  shift
  printf '%s\n' "$@" >"$work/expected"
  cmp -s "$tree/$file" "$work/expected" || fail "$file became:
$(cat "$tree/$file")"
}
expect lib/add.h "// SPDX-License-Identifier: MIT" "// Adds." "int Add();"
expect lib/CMakeLists.txt "# SPDX-License-Identifier: MIT" "add_library(lib add.cc)"
expect run "#!/bin/sh" "# SPDX-License-Identifier: MIT" "echo run"
expect lib/go.sh "#!/usr/bin/env bash" "# SPDX-License-Identifier: MIT" "echo go"
expect man/add.1 "'\\\" t" '.\" SPDX-License-Identifier: MIT' ".TH ADD 1"
expect tools/spdx "$(head -n 1 "$source_dir/tools/spdx")" "# SPDX-License-Identifier: MIT" \
  "$(tail -n +2 "$source_dir/tools/spdx" | grep -v '^# SPDX-License-Identifier: MIT$')"
expect NOTES.md "# Notes"
expect lib/data "plain data"
expect lib/kept.h "// SPDX-License-Identifier: MIT" "int Kept();"
for output in build obj-x86_64-linux-gnu out/release debian/.debhelper/generated debian/tmp/usr \
  debian/morvenix-utils/usr; do
  expect "$output/built.h" "int Built();"
done
expect debian/tests/smoke "#!/bin/sh" "# SPDX-License-Identifier: MIT" "echo smoke"
[ "$(stat -c %a "$tree/run")" = 755 ] || fail "run lost its mode: $(stat -c %a "$tree/run")"

sh "$tree/tools/spdx" >"$work/again" || fail "the second run failed"
[ ! -s "$work/again" ] || fail "the second run changed $(cat "$work/again")"
sh "$tree/tools/spdx" --check >"$work/check" 2>&1 || fail "--check fails after the lines were added: $(cat "$work/check")"
echo "PASS: tools/spdx"
