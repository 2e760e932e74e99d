#!/bin/sh
# SPDX-License-Identifier: MIT
# debian/control's Build-Depends against what the build needs: a machine
# with only build-essential, the Essential packages and the Build-Depends
# (with what they depend on) must have every package that owns a tool,
# library or CMake package this build found, and every package that
# tools/setup installs for the tests, but those a package build has no use
# for (listed below with the reason).
#   build_depends_test.sh SOURCE-DIR BUILD-DIR
set -eu
source_dir=${1:?usage: build_depends_test.sh source-dir build-dir}
build_dir=${2:?usage: build_depends_test.sh source-dir build-dir}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
command -v dpkg-query >/dev/null 2>&1 || { echo "SKIPPED: dpkg-query is missing: not a Debian system"; exit 77; }

# The package is built with the default compiler, g++ of build-essential: a
# build with another one (the clang build) finds that compiler's own tools.
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
case $(basename "$(readlink -f "$(command -v "$compiler" || echo "$compiler")")") in
  *g++*) ;;
  *) echo "SKIPPED: this build uses $compiler; the package is built with g++"; exit 77 ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/morvenix-build-depends.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The packages of tools/setup's test list that a package build needs not.
not_needed="
clang              the clang build and the fuzz targets of .ci/run
libclang-rt-14-dev the clang build and the fuzz targets of .ci/run
clang-format       the style check of .ci/run (tools/format --check)
time               the benchmarks (bench/)
git                the source archive's test and target need a checkout; the package is built from the archive
"

# Build-Depends as names, one a line: versions, architectures and build
# profiles left out, each alternative on a line of its own.
awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, ""); print; next }
  on && /^[ \t]/ { print; next } { on = 0 }' "$source_dir/debian/control" |
  tr ',|' '\n\n' | sed -e 's/([^)]*)//g' -e 's/\[[^]]*\]//g' -e 's/<[^>]*>//g' -e 's/:any//' |
  tr -d ' \t' | grep -v '^$' | sort -u >"$work/build-depends"
[ -s "$work/build-depends" ] || fail "debian/control has no Build-Depends"

# What such a machine holds: the installed packages that build-essential,
# the Essential ones and the Build-Depends reach through Depends and
# Pre-Depends (an alternative counts where it is installed, a virtual
# package such as debhelper-compat where one provides it).
dpkg-query -W -f='${Package}\t${Essential}\t${Depends}, ${Pre-Depends}\t${Provides}\n' >"$work/installed"
{
  echo build-essential
  cat "$work/build-depends"
} >"$work/roots"
awk -F '\t' 'NR == FNR { root[$1] = 1; next }
  { essential[$1] = ($2 == "yes"); depends[$1] = $3
    count = split($4, provided, /,/)
    for (j = 1; j <= count; j++) {
      v = provided[j]
      gsub(/\([^)]*\)/, "", v); gsub(/[ \t]/, "", v)
      if (v != "") providers[v] = providers[v] " " $1
    }
  }
  END {
    for (p in essential) if (essential[p]) root[p] = 1
    n = 0
    for (p in root) {
      queue[n++] = p
      m = split(providers[p], names, / /)
      for (k = 1; k <= m; k++) if (names[k] != "") queue[n++] = names[k]
    }
    for (i = 0; i < n; i++) {
      p = queue[i]
      if (seen[p]++) continue
      print p
      count = split(depends[p], list, /[,|]/)
      for (j = 1; j <= count; j++) {
        d = list[j]
        gsub(/\([^)]*\)/, "", d); gsub(/[ \t]/, "", d); sub(/:.*/, "", d)
        if (d != "" && (d in depends) && !(d in seen)) queue[n++] = d
        if (d in providers) {
          m = split(providers[d], names, / /)
          for (k = 1; k <= m; k++) if (names[k] != "" && !(names[k] in seen)) queue[n++] = names[k]
        }
      }
    }
  }' "$work/roots" "$work/installed" | sort -u >"$work/reached"

reached() { grep -qx "$1" "$work/reached"; }
missing=""

# The packages that own what the configuration found (a program, a
# library, a CMake package's folder); a folder that several packages own
# counts as reached where one of them is.
grep -E '^[A-Za-z0-9_]+:(FILEPATH|PATH)=/' "$build_dir/CMakeCache.txt" |
  grep -Ev '^(CMAKE_INSTALL_[A-Z_]*|MORVENIX_GIT):' | sed 's/^[^=]*=//' | sort -u >"$work/found"
while IFS= read -r path; do
  [ -e "$path" ] || continue
  case $path in "$source_dir"/* | "$build_dir"/*) continue ;; esac
  owners=$( (dpkg-query -S "$path" 2>/dev/null || dpkg-query -S "$(readlink -f "$path")" 2>/dev/null) |
    sed 's/: .*//' | tr ',' '\n' | sed 's/:.*//; s/^ *//' | sort -u) || true
  [ -n "$owners" ] || continue
  ok=0
  for owner in $owners; do
    if reached "$owner"; then ok=1; fi
  done
  [ "$ok" = 1 ] || missing="$missing
$path (in $(echo $owners))"
done <"$work/found"

# tools/setup's packages for the tests, up to its cross and Windows lists.
awk '/"\$mode" = cross/ { exit } /packages="/ { on = 1 } on { print } on && /"$/ && !/packages="$/ { on = 0 }' \
  "$source_dir/tools/setup" | sed -e 's/.*packages="//' -e 's/"$//' -e 's/\$packages//' | tr ' ' '\n' |
  grep -v '^$' | sort -u >"$work/setup"
[ -s "$work/setup" ] || fail "no package list found in tools/setup"
while IFS= read -r package; do
  reached "$package" && continue
  printf '%s\n' "$not_needed" | grep -q "^$package " && continue
  missing="$missing
$package (tools/setup installs it for the tests)"
done <"$work/setup"

[ -z "$missing" ] || fail "a build with only build-essential and debian/control's Build-Depends lacks:$missing"
echo "PASS: Build-Depends"
