#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the suite from a build tree and checks what a user gets.
#
#   install_test.sh prefix   cmake --install into a temporary prefix; the
#                            manual pages read without a warning and the
#                            installed programs run from there.
#   install_test.sh deb      cpack makes the Debian package; its fields, its
#                            files and the pages in it are checked.
#                            lintian finds nothing in it that is not
#                            overridden with its reason.
#   install_test.sh renamed  the manual pages and the completion under other
#                            program names (MORVENIX_PROGRAM_PREFIX, _SUFFIX).
#   install_test.sh source   cpack makes the source archive: the tree, and
#                            no build tree in it.
#   install_test.sh dpkg     the package is refused while a package named pex
#                            is installed, is installed with dpkg -i, the
#                            programs run from /usr/bin, and dpkg -r takes
#                            every file away again. It changes the machine,
#                            so it runs only as root and when
#                            MORVENIX_INSTALL_TESTS=1 asks for it.
#
# Settings come from the environment (tests/install/CMakeLists.txt sets them):
# MORVENIX_BUILD_DIR, MORVENIX_SOURCE_DIR, MORVENIX_BINDIR, MORVENIX_MANDIR, MORVENIX_DATADIR,
# MORVENIX_VERSION, MORVENIX_PROGRAMS (the installed names of vor, pex and
# colors), MORVENIX_LINTIAN (1 for a build that a distribution would ship),
# CMAKE_COMMAND, CPACK_COMMAND. Status 77 means the test was skipped.
set -eu

mode=${1:?usage: install_test.sh prefix|deb|renamed|source|dpkg}
build_dir=${MORVENIX_BUILD_DIR:?}
package=morvenix-utils
programs=${MORVENIX_PROGRAMS:-vor pex colors}
# shellcheck disable=SC2086
set -- $programs
vor=$1 pex=$2 colors=$3
set --
datadir=${MORVENIX_DATADIR:-share}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
skip() {
  echo "SKIPPED: $*"
  exit 77
}

# Every run has its own scratch directory, so that runs of the tests in
# parallel never meet.
work=$(mktemp -d "${TMPDIR:-/tmp}/morvenix-install.XXXXXX")
cleanup_work() { rm -rf "$work"; }
trap 'cleanup' EXIT
cleanup() { cleanup_work; }

need() {
  command -v "$1" >/dev/null 2>&1 || fail "$1 is missing (tools/setup installs it)"
}

# The page must read without a single warning: mandoc's lint, groff with every
# warning on, man -l as a user runs it, and no line wider than the 80 columns
# of a terminal.
check_page() {
  page=$1
  name=$(basename "$page" .1.gz)
  [ -f "$page" ] || fail "manual page $page is missing"
  gzip -dc "$page" >"$work/$name.1" || fail "$page is not gzip data"

  lint=$(mandoc -T lint -W warning "$work/$name.1" 2>&1) || true
  [ -z "$lint" ] || fail "mandoc finds fault with $name.1:
$lint"

  warnings=$(groff -t -ww -man -Tutf8 -rLL=78n -z "$work/$name.1" 2>&1) || true
  [ -z "$warnings" ] || fail "groff warns about $name.1:
$warnings"

  if command -v man >/dev/null 2>&1; then
    shown=$(MANWIDTH=80 MANPAGER=cat PAGER=cat man --warnings=w -l "$page" 2>"$work/man.err") ||
      fail "man -l $page failed: $(cat "$work/man.err")"
    [ ! -s "$work/man.err" ] || fail "man -l warns about $name.1: $(cat "$work/man.err")"
  else
    shown=$(mandoc -T utf8 "$page")
  fi
  printf '%s\n' "$shown" | grep -Eq "^ *$name +- " || fail "$name.1 shows no NAME line for $name"
  printf '%s\n' "$shown" | grep -Eiq "^$name\(1\) " || fail "$name.1 has no title $name(1)"
  # The NAME line is what whatis and apropos find the page by.
  if command -v lexgrog >/dev/null 2>&1; then
    lexgrog "$page" | grep -Eq ": \"$name - .+\"\$" || fail "$name.1 has a NAME line that whatis cannot read"
  fi
  for section in SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES; do
    printf '%s\n' "$shown" | grep -q "^$section" || fail "$name.1 has no $section section"
  done

  wide=$(mandoc -T ascii "$work/$name.1" | sed 's/.\x08//g' | awk 'length > 80')
  [ -z "$wide" ] || fail "$name.1 has lines wider than 80 columns:
$wide"
}

# Runs a program with no controlling terminal (as under cron or in CI), so
# that nothing reaches the screen of whoever runs the tests, and with a time
# limit, so that a program that waits for a key it can never get fails here
# instead of hanging the test run.
detached() {
  if command -v setsid >/dev/null 2>&1; then
    setsid -w timeout 60 "$@"
  else
    timeout 60 "$@"
  fi
}

# The three programs from `bindir`, as a user's scripts run them.
run_programs() {
  bindir=$1
  for p in $programs; do
    [ -x "$bindir/$p" ] || fail "$bindir/$p is missing or not executable"
  done
  scratch=$work/run
  rm -rf "$scratch"
  mkdir "$scratch"

  # A stamped line for a file: one line, code page 437, CR LF. Under a faked
  # clock, stopped at its instant (-f) however slowly the program starts, the
  # whole line is known.
  if command -v faketime >/dev/null 2>&1; then
    TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 \
      ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
      detached faketime -f '1992-03-05 14:07:09' "$bindir/$vor" /FILE Stamped yyyy-@m-@d hh:mm:ss Ddd \
      </dev/null >"$scratch/line" || fail "vor /FILE ended with status $?"
    printf 'Stamped 1992-03-05 14:07:09 Thu\r\n' >"$scratch/expected"
    cmp -s "$scratch/line" "$scratch/expected" ||
      fail "vor /FILE printed $(od -c "$scratch/line") instead of $(od -c "$scratch/expected")"
  else
    detached "$bindir/$vor" /FILE Stamped yyyy-@m-@d hh:mm:ss Ddd </dev/null >"$scratch/line" ||
      fail "vor /FILE ended with status $?"
    [ "$(wc -l <"$scratch/line")" -eq 1 ] || fail "vor /FILE printed more than one line"
    LC_ALL=C grep -Eq "^Stamped [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [A-Z][a-z]{2}$(printf '\r')\$" \
      "$scratch/line" || fail "vor /FILE printed $(od -c "$scratch/line")"
  fi

  # The colour chart with no terminal: standard input at its end, then
  # closed, counts as the key.
  detached "$bindir/$colors" </dev/null >"$scratch/chart" 2>"$scratch/chart.err" ||
    fail "colors with standard input at its end ended with status $? $(cat "$scratch/chart.err")"
  grep -q "Press any key to end" "$scratch/chart" || fail "colors printed no prompt"
  detached "$bindir/$colors" <&- >"$scratch/chart" 2>"$scratch/chart.err" ||
    fail "colors with standard input closed ended with status $? $(cat "$scratch/chart.err")"

  # The converter from a pipe: an empty first answer ends it at once; two
  # names and an empty answer convert a file and end.
  printf '\n' | detached "$bindir/$pex" >"$scratch/dialogue" ||
    fail "pex with an empty first answer ended with status $?"
  grep -q "File to Convert \[or /T\]: " "$scratch/dialogue" || fail "pex did not ask for a file"
  # A box in double lines around a letter, and a single-line rule.
  printf '\311\315\273\r\n\272A\272\r\n\310\315\274\r\n\304\304\304' >"$scratch/in.txt"
  printf '+=+\r\n|A|\r\n+=+\r\n---\r\n' >"$scratch/expected.txt"
  (cd "$scratch" && printf 'in.txt\nout.txt\n\n' | detached "$bindir/$pex" >dialogue) ||
    fail "pex converting from a pipe ended with status $?"
  cmp -s "$scratch/out.txt" "$scratch/expected.txt" ||
    fail "pex wrote $(od -c "$scratch/out.txt" 2>&1) instead of $(od -c "$scratch/expected.txt")"
}

# The completion of vor, installed under its name and bound to it.
check_completion() {
  file=$1
  [ -f "$file" ] || fail "the completion $file is missing"
  command -v bash >/dev/null 2>&1 || return 0
  # shellcheck disable=SC2016
  bound=$(bash --noprofile --norc -c 'source "$1" && complete -p "$2"' sh "$file" "$vor") ||
    fail "$file does not load in bash"
  [ "$bound" = "complete -F _morvenix_vor $vor" ] || fail "$file binds \"$bound\""
}

# The copyright file and the changelog of the package's documentation.
check_docs() {
  docdir=$1
  [ -f "$docdir/copyright" ] || fail "$docdir/copyright is missing"
  grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    "$docdir/copyright" || fail "the copyright file is not machine-readable"
  grep -q "^Copyright: .*The Morvenix console utilities authors" "$docdir/copyright" ||
    fail "the copyright file names no copyright holder"
  grep -q "^License: Expat" "$docdir/copyright" || fail "the copyright file names no licence"
  gzip -dc "$docdir/changelog.gz" >"$work/changelog" || fail "$docdir/changelog.gz is not gzip data"
  head -1 "$work/changelog" | grep -q "^$package (${MORVENIX_VERSION:?}) " ||
    fail "the changelog does not start with version $MORVENIX_VERSION: $(head -1 "$work/changelog")"
  if command -v dpkg-parsechangelog >/dev/null 2>&1; then
    parsed=$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1) ||
      fail "dpkg-parsechangelog cannot read the changelog: $parsed"
    [ "$parsed" = "$MORVENIX_VERSION" ] || fail "the changelog's version is $parsed"
  fi
}

# Makes the Debian package in the scratch directory and names it in `deb`.
make_package() {
  cpack=${CPACK_COMMAND:-cpack}
  "$cpack" --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/package" \
    >"$work/cpack.log" 2>&1 || fail "cpack failed:
$(cat "$work/cpack.log")"
  set -- "$work/package"/*.deb
  [ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single .deb: $*"
  deb=$1
}

case $mode in
  prefix)
    need mandoc
    need groff
    prefix=$work/prefix
    "${CMAKE_COMMAND:-cmake}" --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 ||
      fail "cmake --install failed:
$(cat "$work/install.log")"
    for p in $programs; do
      check_page "$prefix/${MORVENIX_MANDIR:?}/man1/$p.1.gz"
    done
    check_completion "$prefix/$datadir/bash-completion/completions/$vor"
    check_docs "$prefix/$datadir/doc/$package"
    run_programs "$prefix/${MORVENIX_BINDIR:?}"
    # What a user removes again after a cmake --install: every file listed.
    manifest=$build_dir/install_manifest.txt
    [ -f "$manifest" ] || fail "cmake --install wrote no $manifest"
    find "$prefix" -type f | sort >"$work/installed"
    sort "$manifest" | diff - "$work/installed" >&2 ||
      fail "$manifest does not list exactly the installed files"
    ;;

  deb)
    command -v dpkg-deb >/dev/null 2>&1 || skip "dpkg-deb is missing: not a Debian system"
    need mandoc
    need groff
    make_package
    field() { dpkg-deb --field "$deb" "$1"; }
    [ "$(field Package)" = "$package" ] || fail "package name is $(field Package)"
    [ "$(field Version)" = "${MORVENIX_VERSION:?}" ] ||
      fail "package version is $(field Version), the project's is $MORVENIX_VERSION"
    [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
      fail "package architecture is $(field Architecture)"
    [ "$(field Multi-Arch)" = foreign ] || fail "package is Multi-Arch: $(field Multi-Arch)"
    case $(field Maintainer) in
      *"<"*"@example.invalid>") ;;
      *) fail "maintainer is $(field Maintainer)" ;;
    esac
    field Depends | grep -Eq '(^|, )libc6( |,|$)' || fail "package does not depend on libc6: $(field Depends)"
    [ "$(field Recommends)" = libasound2 ] || fail "package recommends \"$(field Recommends)\""
    if [ "$pex" = pex ]; then
      [ "$(field Conflicts)" = pex ] || fail "package conflicts with \"$(field Conflicts)\", not pex"
    else
      [ -z "$(field Conflicts)" ] || fail "package under other names conflicts with $(field Conflicts)"
    fi
    [ -n "$(field Description)" ] || fail "package has no description"
    [ "$(field Section)" = utils ] || fail "package section is $(field Section)"

    # Exactly the three programs, their pages, the completion, the
    # documentation and the lintian overrides, owned by root.
    dpkg-deb --contents "$deb" >"$work/contents"
    files=$(awk '$1 !~ /^d/ { print $6 }' "$work/contents" | sort)
    expected=$(
      for p in $programs; do
        echo "./usr/bin/$p"
        echo "./usr/share/man/man1/$p.1.gz"
      done
      echo "./usr/share/bash-completion/completions/$vor"
      echo "./usr/share/doc/$package/changelog.gz"
      echo "./usr/share/doc/$package/copyright"
      echo "./usr/share/lintian/overrides/$package"
    )
    expected=$(printf '%s\n' "$expected" | sort)
    [ "$files" = "$expected" ] || fail "package holds
$files
instead of
$expected"
    awk '$2 != "root/root" { bad = 1; print } END { exit bad }' "$work/contents" >&2 ||
      fail "package files not owned by root"
    for p in $programs; do
      grep -q "^-rwxr-xr-x .* ./usr/bin/$p\$" "$work/contents" || fail "/usr/bin/$p is not mode 755"
    done

    dpkg-deb --extract "$deb" "$work/root"
    for p in $programs; do
      check_page "$work/root/usr/share/man/man1/$p.1.gz"
    done
    check_completion "$work/root/usr/share/bash-completion/completions/$vor"
    check_docs "$work/root/usr/share/doc/$package"
    # Every override says why, in a comment above it or above its group
    # (groups end at an empty line).
    awk '/^#/ { reason = 1; next } !NF { reason = 0; next } !reason { print; bad = 1 } END { exit bad }' \
      "$work/root/usr/share/lintian/overrides/$package" >&2 || fail "a lintian override has no reason"

    # lintian, on a build that a distribution would ship (not a sanitizer
    # or debug build): nothing but overridden tags, at every level.
    if [ "${MORVENIX_LINTIAN:-0}" = 1 ] && command -v lintian >/dev/null 2>&1; then
      status=0
      lintian --pedantic --display-info --display-experimental --tag-display-limit 0 \
        "$deb" >"$work/lintian.log" 2>&1 || status=$?
      if [ "$status" -ne 0 ] || grep -Eq '^[EWIPX]: ' "$work/lintian.log"; then
        fail "lintian (status $status) reports:
$(cat "$work/lintian.log")"
      fi
    fi
    ;;

  renamed)
    # The pages and the completion as MORVENIX_PROGRAM_PREFIX=mx- and
    # MORVENIX_PROGRAM_SUFFIX=-1 make them, from the scripts the build runs.
    need mandoc
    need groff
    source_dir=${MORVENIX_SOURCE_DIR:?}
    renames="vor=mx-vor-1;pex=mx-pex-1;colors=mx-colors-1"
    for p in vor pex colors; do
      mkdir -p "$work/man"
      "${CMAKE_COMMAND:-cmake}" -DSOURCE="$source_dir/man/$p.1" -DOUTPUT="$work/man/mx-$p-1.1" \
        -DRENAMES="$renames" -P "$source_dir/cmake/RenamePage.cmake" || fail "renaming $p.1 failed"
      gzip -9 -n "$work/man/mx-$p-1.1"
      check_page "$work/man/mx-$p-1.1.gz"
      page=$(gzip -dc "$work/man/mx-$p-1.1.gz")
      # Every mention as a command is renamed; the programs' own texts stay.
      left=$(printf '%s\n' "$page" | grep -Ev '^\.\\"' |
        grep -E "(^|[^A-Za-z0-9_./\\-])(vor|pex|colors)([^A-Za-z0-9_\\-]|\$)" | head -3) || true
      [ -z "$left" ] || fail "mx-$p-1.1 still names a program by its old name:
$left"
      case $p in
        vor) printf '%s\n' "$page" | grep -q "VOR /R Command Error!" ||
          fail "mx-vor-1.1 lost vor's own message texts" ;;
      esac
    done
    gzip -dc "$work/man/mx-pex-1.1.gz" | grep -q '^\.BR mx\\-colors\\-1 (1),$' ||
      fail "mx-pex-1.1 does not refer to mx-colors-1(1)"
    "${CMAKE_COMMAND:-cmake}" -DSOURCE="$source_dir/completions/vor.bash" -DOUTPUT="$work/mx-vor-1" \
      -DNAME=mx-vor-1 -P "$source_dir/cmake/BindCompletion.cmake" || fail "binding the completion failed"
    vor=mx-vor-1
    check_completion "$work/mx-vor-1"
    ;;

  source)
    # The source archive is made from the tree the build came from.
    cpack=${CPACK_COMMAND:-cpack}
    "$cpack" --config "$build_dir/CPackSourceConfig.cmake" -B "$work/source" \
      >"$work/cpack.log" 2>&1 || fail "cpack failed:
$(cat "$work/cpack.log")"
    set -- "$work/source"/*.tar.xz
    [ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single source archive: $*"
    tar -tJf "$1" >"$work/listing" || fail "the source archive cannot be read"
    top="$package-${MORVENIX_VERSION:?}"
    for f in CMakeLists.txt LICENSE NEWS.md README.md completions/vor.bash man/vor.1; do
      grep -qx "$top/$f" "$work/listing" || fail "the source archive lacks $f"
    done
    stray=$(grep -E "^$top/(build[^/]*/|\\.git(/|\$)|\\.cache/)|/CMakeCache\\.txt\$|/compile_commands\\.json\$" \
      "$work/listing" | head -5) || true
    [ -z "$stray" ] || fail "the source archive holds build or repository files:
$stray"
    ;;

  dpkg)
    command -v dpkg >/dev/null 2>&1 || skip "dpkg is missing: not a Debian system"
    [ "${MORVENIX_INSTALL_TESTS:-0}" = 1 ] ||
      skip "installs a package on this machine; set MORVENIX_INSTALL_TESTS=1 to run it"
    [ "$(id -u)" -eq 0 ] || skip "installing a package needs root"

    # One package install at a time on this machine, whichever build tree
    # runs the test.
    exec 9>"${TMPDIR:-/tmp}/morvenix-dpkg-test.lock"
    if command -v flock >/dev/null 2>&1; then
      flock -w 600 9 || fail "another package test held the lock for 10 minutes"
    fi
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
      skip "$package is installed on this machine already; leaving it alone"
    fi
    for p in $programs; do
      [ ! -e "/usr/bin/$p" ] || skip "/usr/bin/$p exists already; leaving it alone"
    done

    make_package
    dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' >"$work/files"

    installed=0
    stand_in=0
    cleanup() {
      if [ "$installed" -eq 1 ]; then
        dpkg -r "$package" >/dev/null 2>&1 || true
      fi
      if [ "$stand_in" -eq 1 ]; then
        dpkg -r pex >/dev/null 2>&1 || true
      fi
      cleanup_work
    }

    # Where a package named pex is installed (Debian's, or an empty stand-in
    # for it), dpkg refuses ours and names the conflict.
    if [ "$pex" = pex ]; then
      if ! dpkg-query -W -f='${Status}' pex 2>/dev/null | grep -q "ok installed"; then
        mkdir -p "$work/stand-in/DEBIAN"
        printf '%s\n' "Package: pex" "Version: 0.0-morvenix-test" "Architecture: all" \
          "Maintainer: Morvenix tests <tests@example.invalid>" \
          "Description: empty stand-in for the pex package, made by a test" \
          >"$work/stand-in/DEBIAN/control"
        dpkg-deb --root-owner-group --build "$work/stand-in" "$work/pex.deb" >/dev/null ||
          fail "could not build the stand-in pex package"
        stand_in=1
        dpkg -i "$work/pex.deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i of the stand-in failed:
$(cat "$work/dpkg.log")"
      fi
      if dpkg -i "$deb" >"$work/dpkg.log" 2>&1; then
        installed=1
        fail "dpkg -i installed $package next to the pex package"
      fi
      grep -q "conflicts with pex" "$work/dpkg.log" || fail "dpkg -i failed without naming the conflict:
$(cat "$work/dpkg.log")"
      if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        installed=1
        fail "dpkg lists $package as installed after refusing it"
      fi
      if [ "$stand_in" -eq 1 ]; then
        dpkg -r pex >"$work/dpkg.log" 2>&1 || fail "dpkg -r of the stand-in failed:
$(cat "$work/dpkg.log")"
        stand_in=0
      else
        skip "the pex package is installed on this machine; the conflict holds, leaving it alone"
      fi
    fi

    dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || {
      installed=1
      fail "dpkg -i failed:
$(cat "$work/dpkg.log")"
    }
    installed=1
    dpkg-query -W -f='${Status}' "$package" | grep -q "install ok installed" ||
      fail "dpkg does not list $package as installed"
    while read -r f; do
      case $f in
        /usr/share/man/* | /usr/share/doc/*)
          # Some images tell dpkg to leave manual pages and documents out.
          if [ -e "$f" ]; then
            case $f in /usr/share/man/*) check_page "$f" ;; esac
          elif ! grep -rqs "path-exclude.*$(echo "$f" | cut -d/ -f1-4)" /etc/dpkg/dpkg.cfg.d; then
            fail "$f was not installed"
          fi
          ;;
        *) [ -e "$f" ] || fail "$f was not installed" ;;
      esac
    done <"$work/files"
    check_completion "/usr/share/bash-completion/completions/$vor"
    run_programs /usr/bin
    if command -v man >/dev/null 2>&1 && [ -e "/usr/share/man/man1/$vor.1.gz" ]; then
      [ "$(man -w "$vor")" = "/usr/share/man/man1/$vor.1.gz" ] || fail "man finds $vor at $(man -w "$vor")"
    fi

    dpkg -r "$package" >"$work/dpkg.log" 2>&1 || fail "dpkg -r failed:
$(cat "$work/dpkg.log")"
    installed=0
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
      fail "dpkg still lists $package as installed"
    fi
    while read -r f; do
      [ ! -e "$f" ] || fail "$f is still there after dpkg -r"
    done <"$work/files"
    ;;

  *)
    fail "unknown mode $mode"
    ;;
esac
echo "PASS: install $mode"
