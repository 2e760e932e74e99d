#!/bin/sh
# Installs the suite from a build tree and checks what a user gets.
#
#   install_test.sh prefix   cmake --install into a temporary prefix; the
#                            manual pages read without a warning and the
#                            installed programs run from there.
#   install_test.sh deb      cpack makes the Debian package; its fields, its
#                            files and the pages in it are checked.
#   install_test.sh dpkg     the package is installed with dpkg -i, the
#                            programs run from /usr/bin, and dpkg -r takes
#                            every file away again. Needs root.
#
# Settings come from the environment (tests/install/CMakeLists.txt sets them):
# MORVENIX_BUILD_DIR, MORVENIX_BINDIR, MORVENIX_MANDIR, MORVENIX_VERSION,
# CMAKE_COMMAND, CPACK_COMMAND. Status 77 means the test was skipped.
set -eu

mode=${1:?usage: install_test.sh prefix|deb|dpkg}
build_dir=${MORVENIX_BUILD_DIR:?}
package=morvenix-utils
programs="vor pex colors"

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
      detached faketime -f '1992-03-05 14:07:09' "$bindir/vor" /FILE Stamped yyyy-@m-@d hh:mm:ss Ddd \
      </dev/null >"$scratch/line" || fail "vor /FILE ended with status $?"
    printf 'Stamped 1992-03-05 14:07:09 Thu\r\n' >"$scratch/expected"
    cmp -s "$scratch/line" "$scratch/expected" ||
      fail "vor /FILE printed $(od -c "$scratch/line") instead of $(od -c "$scratch/expected")"
  else
    detached "$bindir/vor" /FILE Stamped yyyy-@m-@d hh:mm:ss Ddd </dev/null >"$scratch/line" ||
      fail "vor /FILE ended with status $?"
    [ "$(wc -l <"$scratch/line")" -eq 1 ] || fail "vor /FILE printed more than one line"
    LC_ALL=C grep -Eq "^Stamped [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [A-Z][a-z]{2}$(printf '\r')\$" \
      "$scratch/line" || fail "vor /FILE printed $(od -c "$scratch/line")"
  fi

  # The colour chart with no terminal: standard input at its end, then
  # closed, counts as the key.
  detached "$bindir/colors" </dev/null >"$scratch/chart" 2>"$scratch/chart.err" ||
    fail "colors with standard input at its end ended with status $? $(cat "$scratch/chart.err")"
  grep -q "Press any key to end" "$scratch/chart" || fail "colors printed no prompt"
  detached "$bindir/colors" <&- >"$scratch/chart" 2>"$scratch/chart.err" ||
    fail "colors with standard input closed ended with status $? $(cat "$scratch/chart.err")"

  # The converter from a pipe: an empty first answer ends it at once; two
  # names and an empty answer convert a file and end.
  printf '\n' | detached "$bindir/pex" >"$scratch/dialogue" ||
    fail "pex with an empty first answer ended with status $?"
  grep -q "File to Convert \[or /T\]: " "$scratch/dialogue" || fail "pex did not ask for a file"
  # A box in double lines around a letter, and a single-line rule.
  printf '\311\315\273\r\n\272A\272\r\n\310\315\274\r\n\304\304\304' >"$scratch/in.txt"
  printf '+=+\r\n|A|\r\n+=+\r\n---\r\n' >"$scratch/expected.txt"
  (cd "$scratch" && printf 'in.txt\nout.txt\n\n' | detached "$bindir/pex" >dialogue) ||
    fail "pex converting from a pipe ended with status $?"
  cmp -s "$scratch/out.txt" "$scratch/expected.txt" ||
    fail "pex wrote $(od -c "$scratch/out.txt" 2>&1) instead of $(od -c "$scratch/expected.txt")"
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
    run_programs "$prefix/${MORVENIX_BINDIR:?}"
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
    case $(field Maintainer) in
      *"<"*"@example.invalid>") ;;
      *) fail "maintainer is $(field Maintainer)" ;;
    esac
    field Depends | grep -Eq '(^|, )libc6( |,|$)' || fail "package does not depend on libc6: $(field Depends)"
    [ -n "$(field Description)" ] || fail "package has no description"
    [ "$(field Section)" = utils ] || fail "package section is $(field Section)"

    # Exactly the three programs and their pages, owned by root.
    dpkg-deb --contents "$deb" >"$work/contents"
    files=$(awk '$1 !~ /^d/ { print $6 }' "$work/contents" | sort)
    expected=$(for p in $programs; do
      echo "./usr/bin/$p"
      echo "./usr/share/man/man1/$p.1.gz"
    done | sort)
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
    ;;

  dpkg)
    command -v dpkg >/dev/null 2>&1 || skip "dpkg is missing: not a Debian system"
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
    cleanup() {
      if [ "$installed" -eq 1 ]; then
        dpkg -r "$package" >/dev/null 2>&1 || true
      fi
      cleanup_work
    }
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
        /usr/share/man/*)
          # Some images tell dpkg to leave manual pages out.
          if [ -e "$f" ]; then
            check_page "$f"
          elif ! grep -rqs "path-exclude.*/usr/share/man" /etc/dpkg/dpkg.cfg.d; then
            fail "$f was not installed"
          fi
          ;;
        *) [ -e "$f" ] || fail "$f was not installed" ;;
      esac
    done <"$work/files"
    run_programs /usr/bin
    if command -v man >/dev/null 2>&1 && [ -e /usr/share/man/man1/vor.1.gz ]; then
      [ "$(man -w vor)" = /usr/share/man/man1/vor.1.gz ] || fail "man finds vor at $(man -w vor)"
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
