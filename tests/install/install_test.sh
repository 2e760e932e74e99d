#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the suite from a build tree and checks what a user gets.
#
#   install_test.sh prefix     cmake --install into a temporary prefix,
#                              staged with DESTDIR; the manual pages read
#                              without a warning, the completions are where
#                              each shell looks, the programs run from there,
#                              no Debian changelog or copyright file is
#                              installed, nothing lands outside the stage, and
#                              the build's own manifest lists exactly what was
#                              installed. In the Debian layout the install
#                              holds the files of cpack's package.
#   install_test.sh uninstall  cmake --install, then a package build, then
#                              cmake_uninstall.cmake: exactly the installed
#                              copy goes, the package build and a file of
#                              someone else's in the prefix stay.
#   install_test.sh deb        cpack makes the Debian package; its fields, its
#                              files under the names of Debian's Policy and
#                              the pages in it are checked; lintian finds
#                              nothing in it that is not overridden with its
#                              reason.
#   install_test.sh renamed    the manual pages and the completions under
#                              other program names (MORVENIX_PROGRAM_PREFIX,
#                              _SUFFIX).
#   install_test.sh source     the source archive (the dist target) from a
#                              clone with untracked files: only what is
#                              committed goes in.
#   install_test.sh configure  missing ALSA headers and too old a Highway stop
#                              the configuration with a message;
#                              CMAKE_INSTALL_DOCDIR is where the documents go.
#   install_test.sh flags      a build with dpkg-buildflags' flags gets them on
#                              every compile and link line unchanged, and
#                              gives the same vor in two folders; this build
#                              has the stack protector.
#   install_test.sh dpkg       the package is installed with dpkg -i next to
#                              packages that own /usr/bin/pex and
#                              /usr/games/vor, both sets of programs run,
#                              man finds the pages under both names, and
#                              dpkg -r takes every file of ours away again.
#                              It changes the machine, so it runs only as root
#                              and when MORVENIX_INSTALL_TESTS=1 asks for it.
#
# Settings come from the environment (tests/install/CMakeLists.txt sets them):
# MORVENIX_BUILD_DIR, MORVENIX_SOURCE_DIR, MORVENIX_BINDIR, MORVENIX_MANDIR,
# MORVENIX_DATADIR, MORVENIX_DOCDIR, MORVENIX_ZSHDIR, MORVENIX_VERSION,
# MORVENIX_PROGRAMS (the installed names of vor, pex and colors),
# MORVENIX_DEB_PROGRAMS (their names in the package's /usr/bin),
# MORVENIX_PLAIN_LAYOUT (1 where the package has the plain names in its own
# folder), MORVENIX_DEBIAN_LAYOUT (1 where cmake --install installs the
# package's files), MORVENIX_LINTIAN (1 for a build that a distribution would ship),
# MORVENIX_HARDENED (1 where the build adds the hardening), CMAKE_COMMAND,
# CPACK_COMMAND, MORVENIX_CXX, MORVENIX_GENERATOR. Status 77 means the test
# was skipped.
set -eu
. "$(dirname "$0")/../support/frozen_clock.sh"

mode=${1:?usage: install_test.sh prefix|uninstall|deb|renamed|source|configure|flags|dpkg}
build_dir=${MORVENIX_BUILD_DIR:?}
package=morvenix-utils
programs=${MORVENIX_PROGRAMS:-vor pex colors}
# shellcheck disable=SC2086
set -- $programs
vor=$1 pex=$2 colors=$3
set --
deb_programs=${MORVENIX_DEB_PROGRAMS:-mx-vor mx-pex mx-colors}
plain_layout=${MORVENIX_PLAIN_LAYOUT:-1}
private=/usr/lib/$package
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

  # Relative names: a file's path reaches troff (.lf), which warns at bytes
  # that Latin-1 lacks, and the temporary directory's name may hold some.
  warnings=$(cd "$work" && groff -t -ww -man -Tutf8 -rLL=78n -z "$name.1" 2>&1) || true
  [ -z "$warnings" ] || fail "groff warns about $name.1:
$warnings"

  if command -v man >/dev/null 2>&1; then
    shown=$(cd "$(dirname "$page")" &&
      MANWIDTH=80 MANPAGER=cat PAGER=cat man --warnings=w -l "./$(basename "$page")" 2>"$work/man.err") ||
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

  # A stamped line for a file: one line, code page 437, CR LF. With the clock
  # stopped at its instant however slowly the program starts, the whole line
  # is known.
  if frozen_clock_library >/dev/null 2>&1; then
    at_instant '1992-03-05 14:07:09' detached "$bindir/$vor" /FILE Stamped yyyy-@m-@d hh:mm:ss Ddd \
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

# The completions of the programs NAMES (vor's, pex's and colors' installed
# names, in that order) under DATADIR, each where its shell looks for it
# (zsh's in ZSHDIR) and bound to the program's name: bash's through
# bash-completion, zsh's by its #compdef line, fish's by its complete lines.
check_completions() {
  datadir=$1 zshdir=$2 names=$3
  for shell_function in vor pex colors; do
    # shellcheck disable=SC2086
    set -- $names
    case $shell_function in pex) shift ;; colors) shift 2 ;; esac
    name=$1
    bash_file=$datadir/bash-completion/completions/$name
    zsh_file=$zshdir/_$name
    fish_file=$datadir/fish/vendor_completions.d/$name.fish
    for f in "$bash_file" "$zsh_file" "$fish_file"; do
      [ -f "$f" ] || fail "the completion $f is missing"
    done
    if command -v bash >/dev/null 2>&1; then
      # shellcheck disable=SC2016
      bound=$(bash --noprofile --norc -c '
        [ -r /usr/share/bash-completion/bash_completion ] && . /usr/share/bash-completion/bash_completion
        . "$1" && complete -p "$2"' sh "$bash_file" "$name") || fail "$bash_file does not load in bash"
      [ "$bound" = "complete -F _morvenix_$shell_function $name" ] || fail "$bash_file binds \"$bound\""
    fi
    [ "$(head -1 "$zsh_file")" = "#compdef $name" ] || fail "$zsh_file is not bound to $name"
    if command -v zsh >/dev/null 2>&1; then
      zsh -n "$zsh_file" || fail "$zsh_file is no zsh script"
    fi
    grep -q "^complete -c $name " "$fish_file" || fail "$fish_file is not bound to $name"
    if grep "^complete " "$fish_file" | grep -qv "^complete -c $name "; then
      fail "$fish_file completes another command"
    fi
    if command -v fish >/dev/null 2>&1; then
      fish --no-execute "$fish_file" || fail "$fish_file is no fish script"
    fi
  done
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

# dpkg, waiting for its lock (up to a minute) where another dpkg or apt
# holds it for a moment.
dpkg_waiting() {
  tries=0
  while :; do
    status=0
    dpkg "$@" >"$work/dpkg.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ] && grep -q "lock" "$work/dpkg.log" && [ "$tries" -lt 60 ]; then
      tries=$((tries + 1))
      sleep 1
      continue
    fi
    return "$status"
  done
}

# cmake --install from the build tree into PREFIX, staged under `stage`
# (DESTDIR), so that a folder the build was given as an absolute path (a
# packager's -DMORVENIX_ZSH_COMPLETION_DIR=/usr/share/zsh/vendor-completions)
# lands in the stage too, never in this machine's.
stage=$work/stage
install_into() {
  DESTDIR=$stage "${CMAKE_COMMAND:-cmake}" --install "$build_dir" --prefix "$1" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed:
$(cat "$work/install.log")"
}
# staged DIR: where an install folder, absolute or under the prefix, lies in
# the stage.
staged() {
  case $1 in
    /*) printf '%s' "$stage$1" ;;
    *) printf '%s' "$stage$prefix/$1" ;;
  esac
}

# The files of the Debian package below its root, sorted (with ./), the
# documentation and the lintian overrides left out.
package_programs_files() {
  for p in $deb_programs; do
    echo "./usr/bin/$p"
    echo "./usr/share/man/man1/$p.1.gz"
    echo "./usr/share/bash-completion/completions/$p"
    echo "./usr/share/zsh/vendor-completions/_$p"
    echo "./usr/share/fish/vendor_completions.d/$p.fish"
  done
  if [ "$plain_layout" = 1 ]; then
    for p in vor pex colors; do
      echo ".$private/bin/$p"
      echo ".$private/share/man/man1/$p.1.gz"
      echo ".$private/share/bash-completion/completions/$p"
      echo ".$private/share/zsh/vendor-completions/_$p"
      echo ".$private/share/fish/vendor_completions.d/$p.fish"
    done
  fi
}

manifest=$build_dir/morvenix_install_manifest.txt

case $mode in
  prefix)
    need mandoc
    need groff
    prefix=$work/prefix
    install_into "$prefix"
    if [ "${MORVENIX_DEBIAN_LAYOUT:-0}" = 1 ]; then
      # The package's files, from the same rules as cpack's package.
      (cd "$stage$prefix" && find . ! -type d | sort) >"$work/installed"
      package_programs_files | sed "s,^\./usr/,./," | sort | diff - "$work/installed" >&2 ||
        fail "cmake --install in the Debian layout does not install the package's files"
      for p in $deb_programs; do
        check_page "$stage$prefix/share/man/man1/$p.1.gz"
      done
      check_completions "$stage$prefix/share" "$stage$prefix/share/zsh/vendor-completions" "$deb_programs"
      (vor=mx-vor pex=mx-pex colors=mx-colors programs=$deb_programs && run_programs "$stage$prefix/bin")
      if [ "$plain_layout" = 1 ]; then
        (vor=vor pex=pex colors=colors programs="vor pex colors" && run_programs "$stage$prefix/lib/$package/bin")
      fi
    else
      for p in $programs; do
        check_page "$(staged "${MORVENIX_MANDIR:?}")/man1/$p.1.gz"
      done
      check_completions "$(staged "$datadir")" "$(staged "${MORVENIX_ZSHDIR:?}")" "$programs"
      # The licence and the news as they are.
      for f in LICENSE NEWS.md; do
        cmp -s "${MORVENIX_SOURCE_DIR:?}/$f" "$(staged "${MORVENIX_DOCDIR:?}")/$f" ||
          fail "cmake --install did not put $f into $MORVENIX_DOCDIR"
      done
      run_programs "$(staged "${MORVENIX_BINDIR:?}")"
      # Nothing of the package's layout: only the names asked for.
      [ ! -e "$stage$prefix/lib/$package" ] || fail "cmake --install made $prefix/lib/$package"
    fi
    # The Debian changelog and copyright file are the packaging's to write.
    debian_docs=$(find "$stage" -name copyright -o -name 'changelog*')
    [ -z "$debian_docs" ] || fail "cmake --install installed a distribution's documents: $debian_docs"
    # What the uninstall recipe removes again: exactly the installed files,
    # all of them in the stage.
    [ -f "$manifest" ] || fail "cmake --install wrote no $manifest"
    outside=$(grep -v "^$stage/" "$manifest") || true
    [ -z "$outside" ] || fail "cmake --install wrote outside DESTDIR: $outside"
    find "$stage" ! -type d | sort >"$work/installed"
    sort "$manifest" | diff - "$work/installed" >&2 ||
      fail "$manifest does not list exactly the installed files"
    ;;

  uninstall)
    # The README's order: install, then make the package; the package's
    # install must not take the place of the listed copy.
    prefix=$work/prefix
    mkdir -p "$stage$prefix/bin"
    echo "someone else's" >"$stage$prefix/bin/other"
    install_into "$prefix"
    make_package
    "${CMAKE_COMMAND:-cmake}" -P "$build_dir/cmake_uninstall.cmake" >"$work/uninstall.log" 2>&1 ||
      fail "cmake_uninstall.cmake failed:
$(cat "$work/uninstall.log")"
    left=$(find "$stage" ! -type d | sort)
    [ "$left" = "$stage$prefix/bin/other" ] || fail "after the uninstall the stage holds
$left"
    [ ! -e "$manifest" ] || fail "the uninstall left its manifest behind"
    [ -f "$deb" ] || fail "the uninstall took the package away"
    # Run again, with nothing installed, it says so and fails.
    if "${CMAKE_COMMAND:-cmake}" -P "$build_dir/cmake_uninstall.cmake" >"$work/uninstall.log" 2>&1; then
      fail "cmake_uninstall.cmake succeeded with nothing installed"
    fi
    tr -s '\n ' '  ' <"$work/uninstall.log" | grep -q "nothing was installed" || fail "a second uninstall said:
$(cat "$work/uninstall.log")"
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
    # Renamed programs share no file name with another package: no
    # Conflicts, Breaks or Replaces.
    for f in Conflicts Breaks Replaces; do
      [ -z "$(field $f)" ] || fail "package has $f: $(field $f)"
    done
    [ -n "$(field Description)" ] || fail "package has no description"
    [ "$(field Section)" = utils ] || fail "package section is $(field Section)"

    # The programs under the package's names in /usr/bin, and (in the plain
    # layout) under their plain names in the package's own folder, with the
    # pages of each name where man finds them; the completions under the
    # package's names; the documentation and the lintian overrides; all
    # owned by root.
    dpkg-deb --contents "$deb" >"$work/contents"
    files=$(awk '$1 !~ /^d/ { print $6 }' "$work/contents" | sort)
    expected=$(
      package_programs_files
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
    dpkg-deb --extract "$deb" "$work/root"
    root=$work/root
    # shellcheck disable=SC2086
    set -- $deb_programs
    for p in vor pex colors; do
      deb_name=$1
      shift
      if [ "$plain_layout" = 1 ]; then
        grep -q "^-rwxr-xr-x .* .$private/bin/$p\$" "$work/contents" || fail "$private/bin/$p is not mode 755"
        [ "$(readlink "$root/usr/bin/$deb_name")" = "../lib/$package/bin/$p" ] ||
          fail "/usr/bin/$deb_name points to $(readlink "$root/usr/bin/$deb_name")"
        check_page "$root$private/share/man/man1/$p.1.gz"
      else
        grep -q "^-rwxr-xr-x .* ./usr/bin/$deb_name\$" "$work/contents" || fail "/usr/bin/$deb_name is not mode 755"
      fi
      check_page "$root/usr/share/man/man1/$deb_name.1.gz"
    done
    if [ "$plain_layout" = 1 ]; then
      # The pages of the plain names name the plain programs; those of the
      # package's names say where the plain names are.
      gzip -dc "$root$private/share/man/man1/pex.1.gz" | grep -q '^\.BR colors (1)' ||
        fail "the plain pex.1 does not refer to colors(1)"
      gzip -dc "$root/usr/share/man/man1/mx-pex.1.gz" | grep -q '^\.BR mx\\-colors (1)' ||
        fail "mx-pex.1 does not refer to mx-colors(1)"
      gzip -dc "$root/usr/share/man/man1/mx-vor.1.gz" | grep -qxF 'PATH=/usr/lib/morvenix\-utils/bin:$PATH' ||
        fail "mx-vor.1 does not say how to put the plain names first on the PATH"
    fi
    check_completions "$root/usr/share" "$root/usr/share/zsh/vendor-completions" "$deb_programs"
    if [ "$plain_layout" = 1 ]; then
      check_completions "$root$private/share" "$root$private/share/zsh/vendor-completions" "vor pex colors"
    fi
    check_docs "$root/usr/share/doc/$package"
    # Every override says why, in a comment above it or above its group
    # (groups end at an empty line).
    awk '/^#/ { reason = 1; next } !NF { reason = 0; next } !reason { print; bad = 1 } END { exit bad }' \
      "$root/usr/share/lintian/overrides/$package" >&2 || fail "a lintian override has no reason"

    # lintian, on a build that a distribution would ship (not a sanitizer
    # or debug build): nothing but overridden tags, at every level.
    if [ "${MORVENIX_LINTIAN:-0}" = 1 ] && command -v lintian >/dev/null 2>&1; then
      status=0
      # A temporary folder of its own, removed with $work: lintian can leave
      # a database file behind in TMPDIR. It cannot read a package it
      # unpacked under a path that is not ASCII: then the folder is made in
      # /tmp, and the package copied there.
      lintian_dir=$work/lintian
      if printf '%s' "$work" | LC_ALL=C grep -q '[^ -~]'; then
        lintian_dir=$(mktemp -d /tmp/morvenix-lintian.XXXXXX)
        cleanup_work() { rm -rf "$work" "$lintian_dir"; }
      fi
      mkdir -p "$lintian_dir"
      cp "$deb" "$lintian_dir/"
      TMPDIR=$lintian_dir \
        lintian --pedantic --display-info --display-experimental --tag-display-limit 0 \
        "$lintian_dir/$(basename "$deb")" >"$work/lintian.log" 2>&1 || status=$?
      if [ "$status" -ne 0 ] || grep -Eq '^[EWIPX]: ' "$work/lintian.log"; then
        fail "lintian (status $status) reports:
$(cat "$work/lintian.log")"
      fi
    fi
    ;;

  renamed)
    # The pages and the completions as MORVENIX_PROGRAM_PREFIX=mx- and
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
    mkdir -p "$work/share/bash-completion/completions" "$work/share/zsh" \
      "$work/share/fish/vendor_completions.d"
    for p in vor pex colors; do
      name=mx-$p-1
      for shell in bash zsh fish; do
        case $shell in
          bash) out=$work/share/bash-completion/completions/$name ;;
          zsh) out=$work/share/zsh/_$name ;;
          fish) out=$work/share/fish/vendor_completions.d/$name.fish ;;
        esac
        "${CMAKE_COMMAND:-cmake}" -DSOURCE="$source_dir/completions/$p.$shell" -DOUTPUT="$out" \
          -DSHELL=$shell -DPROGRAM=$p -DNAME=$name -P "$source_dir/cmake/BindCompletion.cmake" ||
          fail "binding the $shell completion of $p failed"
      done
    done
    check_completions "$work/share" "$work/share/zsh" "mx-vor-1 mx-pex-1 mx-colors-1"
    ;;

  source)
    # A clone of the source tree, as committed, with untracked files in it
    # (one ignored by .gitignore, one not) and a build tree: the archive
    # holds what is committed and nothing else.
    command -v git >/dev/null 2>&1 || skip "git is missing"
    source_dir=${MORVENIX_SOURCE_DIR:?}
    [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source_dir" && pwd -P)" ] ||
      skip "the source tree is not a git checkout of its own"
    git clone -q --no-hardlinks "$source_dir" "$work/clone" 2>"$work/git.log" ||
      fail "git clone failed: $(cat "$work/git.log")"
    clone=$work/clone
    echo "SECRET=1" >"$clone/.env.local"
    mkdir -p "$clone/out" "$clone/build-extra"
    echo junk >"$clone/out/junk.o"
    echo junk >"$clone/build-extra/CMakeCache.txt"
    echo changed >>"$clone/README.md"
    top="$package-${MORVENIX_VERSION:?}"
    "${CMAKE_COMMAND:-cmake}" -DGIT=git -DSOURCE_DIR="$clone" -DOUTPUT="$work/dist/$top.tar.xz" \
      -DPREFIX="$top" -P "$source_dir/cmake/SourceArchive.cmake" >"$work/dist.log" 2>&1 ||
      fail "the source archive failed:
$(cat "$work/dist.log")"
    grep -q "uncommitted changes" "$work/dist.log" ||
      fail "the archive of a tree with a changed file gave no warning"
    mkdir "$work/x"
    tar -xJf "$work/dist/$top.tar.xz" -C "$work/x" || fail "the source archive cannot be read"
    (cd "$work/x/$top" && find . ! -type d | sed 's,^\./,,' | sort) >"$work/archived"
    (cd "$clone" && git ls-files | sort) >"$work/tracked"
    diff "$work/tracked" "$work/archived" >&2 ||
      fail "the source archive does not hold exactly the committed files"
    git -C "$clone" show HEAD:README.md | cmp -s - "$work/x/$top/README.md" ||
      fail "the archive's README.md is not the committed one"
    ;;

  configure)
    # What a packager's machine lacks is named at configure time: the ALSA
    # headers, with the package to install, and a Highway older than 1.0
    # (here a stand-in that says it is 0.17), not deep in the compilation.
    configure() {
      "${CMAKE_COMMAND:-cmake}" -S "${MORVENIX_SOURCE_DIR:?}" -B "$work/$1" -G "${MORVENIX_GENERATOR:-Ninja}" \
        -DBUILD_TESTING=OFF ${MORVENIX_CXX:+-DCMAKE_CXX_COMPILER="$MORVENIX_CXX"} "$@" >"$work/configure.log" 2>&1
    }
    if configure no-alsa -DCMAKE_DISABLE_FIND_PACKAGE_ALSA=ON; then
      fail "configuring without the ALSA headers succeeded"
    fi
    tr -s '\n ' '  ' <"$work/configure.log" | grep -q "ALSA headers .* install libasound2-dev" ||
      fail "configuring without the ALSA headers said:
$(cat "$work/configure.log")"
    # The package search rerooted where only the stand-in lies.
    old=$work/old-root/usr/lib/cmake/hwy
    mkdir -p "$old"
    printf '%s\n' 'set(hwy_FOUND TRUE)' >"$old/hwy-config.cmake"
    printf '%s\n' 'set(PACKAGE_VERSION 0.17.0)' 'set(PACKAGE_VERSION_COMPATIBLE FALSE)' \
      'if(PACKAGE_FIND_VERSION VERSION_LESS_EQUAL PACKAGE_VERSION)' '  set(PACKAGE_VERSION_COMPATIBLE TRUE)' \
      'endif()' >"$old/hwy-config-version.cmake"
    if configure old-hwy -DCMAKE_FIND_ROOT_PATH="$work/old-root" -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY; then
      fail "configuring with Highway 0.17 succeeded"
    fi
    grep -q "hwy.*0\.17" "$work/configure.log" || fail "configuring with Highway 0.17 said:
$(cat "$work/configure.log")"
    # A CMAKE_INSTALL_DOCDIR of the packager's own is where the licence and
    # the news go; the package keeps Debian's place for its copyright file.
    configure docdir -DCMAKE_INSTALL_DOCDIR=share/doc/elsewhere ||
      fail "configuring with CMAKE_INSTALL_DOCDIR failed:
$(cat "$work/configure.log")"
    # The install script names, for each component, the folders files go to.
    awk '/CMAKE_INSTALL_COMPONENT STREQUAL "deb-docs"\)/ { c = "deb" } /STREQUAL "Unspecified"/ { c = "default" }
      /file\(INSTALL DESTINATION/ { d = $0 } /\/(copyright|LICENSE)"/ { print c, d }' \
      "$work/docdir/cmake_install.cmake" >"$work/copyright-places"
    grep -q '^default .*/share/doc/elsewhere"' "$work/copyright-places" ||
      fail "cmake --install does not put the licence into CMAKE_INSTALL_DOCDIR:
$(cat "$work/copyright-places")"
    grep -q "^deb .*/share/doc/$package\"" "$work/copyright-places" ||
      fail "the package does not keep its copyright file in /usr/share/doc/$package:
$(cat "$work/copyright-places")"
    ;;

  flags)
    # The flags a Debian build passes (debhelper adds CPPFLAGS to CXXFLAGS),
    # with _FORTIFY_SOURCE=3 as a distribution may choose: every compile
    # line must carry them as given, and nothing of the build's own
    # hardening may stand beside them.
    command -v dpkg-buildflags >/dev/null 2>&1 || skip "dpkg-buildflags is missing: not a Debian system"
    cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
    cxxflags=$(printf '%s' "$cxxflags" | sed 's/-D_FORTIFY_SOURCE=2/-D_FORTIFY_SOURCE=3/')
    case $cxxflags in *-D_FORTIFY_SOURCE=3*) ;; *) cxxflags="$cxxflags -D_FORTIFY_SOURCE=3" ;; esac
    ldflags="$(dpkg-buildflags --get LDFLAGS)"
    # configure_with_flags TREE: a build tree of the programs with the flags.
    configure_with_flags() {
      CXXFLAGS=$cxxflags LDFLAGS=$ldflags "${CMAKE_COMMAND:-cmake}" -S "${MORVENIX_SOURCE_DIR:?}" -B "$1" \
        -G "${MORVENIX_GENERATOR:-Ninja}" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
        ${MORVENIX_CXX:+-DCMAKE_CXX_COMPILER="$MORVENIX_CXX"} >"$work/configure.log" 2>&1 ||
        fail "configuring with dpkg-buildflags' flags failed:
$(cat "$work/configure.log")"
    }
    tree=$work/build
    configure_with_flags "$tree"
    commands=$tree/compile_commands.json
    [ -f "$commands" ] || fail "the build wrote no compile_commands.json"
    count=$(grep -c '"command":' "$commands") || true
    [ "$count" -gt 0 ] || fail "compile_commands.json lists no command"
    with=$(grep '"command":' "$commands" | grep -cF -- " $cxxflags ") || true
    [ "$with" -eq "$count" ] || fail "$((count - with)) of $count compile lines lack \"$cxxflags\":
$(grep '"command":' "$commands" | grep -vF -- " $cxxflags " | head -2)"
    # Nothing of the build's own hardening beside them: with the flags taken
    # out once, no line names _FORTIFY_SOURCE, a stack protector or the
    # format check again.
    again=$(grep '"command":' "$commands" | awk -v flags=" $cxxflags " '
      { i = index($0, flags); rest = substr($0, 1, i) substr($0, i + length(flags)) }
      rest ~ /_FORTIFY_SOURCE|-fstack-protector|format-security/ { print; exit }')
    [ -z "$again" ] || fail "a compile line adds its own hardening to the flags: $again"
    # The link lines keep LDFLAGS too.
    grep -qF -- "$ldflags" "$tree/build.ninja" || fail "LDFLAGS ($ldflags) reach no link line"
    # One program built with them, with its stack protector.
    "${CMAKE_COMMAND:-cmake}" --build "$tree" --target vor -j 2 >"$work/build.log" 2>&1 ||
      fail "building vor with dpkg-buildflags' flags failed:
$(tail -20 "$work/build.log")"
    if command -v objdump >/dev/null 2>&1; then
      objdump -T "$tree/stamper/vor" | grep -q __stack_chk_fail ||
        fail "vor built with the flags has no stack protector"
    fi
    # Built again in a folder of another name and depth, vor is the same
    # file: the folders, which the debug information names and the build
    # id sums, are mapped out of it.
    other=$work/elsewhere/second-tree
    configure_with_flags "$other"
    "${CMAKE_COMMAND:-cmake}" --build "$other" --target vor -j 2 >"$work/build.log" 2>&1 ||
      fail "building vor a second time failed:
$(tail -20 "$work/build.log")"
    if ! cmp -s "$tree/stamper/vor" "$other/stamper/vor"; then
      ids=$(for p in "$tree/stamper/vor" "$other/stamper/vor"; do readelf -n "$p" 2>&1 | grep 'Build ID'; done)
      fail "vor built in two folders differs:
$ids"
    fi
    # This build, where it adds the hardening, has the stack protector.
    if [ "${MORVENIX_HARDENED:-0}" = 1 ] && command -v objdump >/dev/null 2>&1; then
      for p in "$build_dir/stamper/$vor" "$build_dir/converter/$pex" "$build_dir/chart/$colors"; do
        objdump -T "$p" | grep -q __stack_chk_fail || fail "$p has no stack protector"
      done
    fi
    ;;

  dpkg)
    command -v dpkg >/dev/null 2>&1 || skip "dpkg is missing: not a Debian system"
    [ "${MORVENIX_INSTALL_TESTS:-0}" = 1 ] ||
      skip "installs a package on this machine; set MORVENIX_INSTALL_TESTS=1 to run it"
    [ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
    [ "$plain_layout" = 1 ] || skip "the programs are renamed: the package has no plain names"

    # One package install at a time on this machine, whichever build tree
    # or temporary directory runs the test: a lock on dpkg's own folder, so
    # that no lock file is left behind.
    exec 9</var/lib/dpkg
    if command -v flock >/dev/null 2>&1; then
      flock -w 600 9 || fail "another package test held the lock for 10 minutes"
    fi
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
      skip "$package is installed on this machine already; leaving it alone"
    fi
    for p in $deb_programs; do
      [ ! -e "/usr/bin/$p" ] || skip "/usr/bin/$p exists already; leaving it alone"
    done
    [ ! -e "$private" ] || skip "$private exists already; leaving it alone"

    make_package
    dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' >"$work/files"

    installed=0
    others=""
    cleanup() {
      if [ "$installed" -eq 1 ]; then
        dpkg_waiting -r "$package" || true
      fi
      for other in $others; do
        dpkg_waiting -r "$other" || true
      done
      cleanup_work
    }

    # Stand-ins for the packages that own the plain names (Debian's pex, a
    # Python packaging tool, and its vor game) where the names are free: each
    # a script that says whose it is.
    # stand_in PACKAGE PATH
    stand_in() {
      other=$1 path=$2
      [ ! -e "$path" ] || return 0
      dir=$work/stand-in-$other
      mkdir -p "$dir/DEBIAN" "$dir$(dirname "$path")"
      printf '#!/bin/sh\necho "the other %s"\n' "$(basename "$path")" >"$dir$path"
      chmod 755 "$dir$path"
      printf '%s\n' "Package: $other" "Version: 0.0-1" "Architecture: all" \
        "Maintainer: Morvenix tests <tests@example.invalid>" \
        "Description: stand-in that owns $path, made by a test" >"$dir/DEBIAN/control"
      dpkg-deb --root-owner-group --build "$dir" "$work/$other.deb" >/dev/null ||
        fail "could not build the stand-in $other"
      others="$others $other"
      dpkg_waiting -i "$work/$other.deb" || fail "dpkg -i of the stand-in $other failed:
$(cat "$work/dpkg.log")"
    }
    stand_in morvenix-test-other-pex /usr/bin/pex
    stand_in morvenix-test-other-vor /usr/games/vor
    sum_pex=$(md5sum </usr/bin/pex)
    sum_vor=$(md5sum </usr/games/vor)

    dpkg_waiting -i "$deb" || {
      installed=1
      fail "dpkg -i next to the owners of /usr/bin/pex and /usr/games/vor failed:
$(cat "$work/dpkg.log")"
    }
    installed=1
    dpkg-query -W -f='${Status}' "$package" | grep -q "install ok installed" ||
      fail "dpkg does not list $package as installed"
    while read -r f; do
      case $f in
        /usr/share/man/* | /usr/share/doc/* | "$private"/share/man/*)
          # Some images tell dpkg to leave manual pages and documents out.
          if [ -e "$f" ]; then
            case $f in *.1.gz) check_page "$f" ;; esac
          elif ! grep -rqs "path-exclude" /etc/dpkg/dpkg.cfg.d; then
            fail "$f was not installed"
          fi
          ;;
        *) [ -e "$f" ] || fail "$f was not installed" ;;
      esac
    done <"$work/files"
    check_completions /usr/share /usr/share/zsh/vendor-completions "$deb_programs"

    # Ours under the package's names and, from the private folder, under the
    # plain names; the other packages' programs untouched.
    vor=mx-vor pex=mx-pex colors=mx-colors programs=$deb_programs
    run_programs /usr/bin
    vor=vor pex=pex colors=colors programs="vor pex colors"
    run_programs "$private/bin"
    [ "$(md5sum </usr/bin/pex)" = "$sum_pex" ] || fail "/usr/bin/pex changed with the package"
    [ "$(md5sum </usr/games/vor)" = "$sum_vor" ] || fail "/usr/games/vor changed with the package"
    case $others in
      *-pex*) [ "$(/usr/bin/pex)" = "the other pex" ] || fail "/usr/bin/pex no longer runs" ;;
    esac
    case $others in
      *-vor*) [ "$(/usr/games/vor)" = "the other vor" ] || fail "/usr/games/vor no longer runs" ;;
    esac
    [ "$(PATH=$private/bin:/usr/bin:/bin:/usr/games sh -c 'command -v vor')" = "$private/bin/vor" ] ||
      fail "with $private/bin first on the PATH, vor is not ours"

    # man finds each page by the name the program is called by.
    if command -v man >/dev/null 2>&1 && [ -e /usr/share/man/man1/mx-vor.1.gz ]; then
      found=$(env -u MANPATH man -w mx-vor)
      [ "$found" = /usr/share/man/man1/mx-vor.1.gz ] || fail "man finds mx-vor at $found"
      found=$(env -u MANPATH PATH="$private/bin:$PATH" man -w 1 vor)
      [ "$found" = "$private/share/man/man1/vor.1.gz" ] ||
        fail "with $private/bin first on the PATH, man finds vor at $found"
    fi

    dpkg_waiting -r "$package" || fail "dpkg -r failed:
$(cat "$work/dpkg.log")"
    installed=0
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
      fail "dpkg still lists $package as installed"
    fi
    while read -r f; do
      [ ! -e "$f" ] && [ ! -L "$f" ] || fail "$f is still there after dpkg -r"
    done <"$work/files"
    [ ! -e "$private" ] || fail "$private is still there after dpkg -r"
    [ "$(md5sum </usr/bin/pex)" = "$sum_pex" ] || fail "dpkg -r changed /usr/bin/pex"
    [ "$(md5sum </usr/games/vor)" = "$sum_vor" ] || fail "dpkg -r changed /usr/games/vor"
    ;;

  *)
    fail "unknown mode $mode"
    ;;
esac
echo "PASS: install $mode"
