#!/bin/sh
# SPDX-License-Identifier: MIT
# Loads the fish completions from a folder given to fish as a
# vendor_completions.d of XDG_DATA_DIRS, as fish finds them, and checks what `complete -C` offers for
# each command line (the cursor at its end). fish runs as for a user with
# no configuration of his own (XDG_CONFIG_HOME empty): only its own start-up
# sets up where it looks.
#   fish_completion_test.sh COMPLETION-DIR VOR-NAME PEX-NAME COLORS-NAME
set -u
dir=${1:?usage: fish_completion_test.sh completion-dir vor-name pex-name colors-name}
vor=${2:?} pex=${3:?} colors=${4:?}
command -v fish >/dev/null 2>&1 || { echo "SKIPPED: fish is not installed"; exit 77; }
dir=$(cd "$dir" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/morvenix-fish.XXXXXX")
trap 'rm -rf "$work"' EXIT
data=$work/share
mkdir -p "$data/fish"
ln -s "$dir" "$data/fish/vendor_completions.d"
# fish completes the arguments of commands that it finds on the PATH:
# stand-ins for the programs.
mkdir "$work/bin" "$work/files"
for name in "$vor" "$pex" "$colors"; do
  printf '#!/bin/sh\n' >"$work/bin/$name"
  chmod 755 "$work/bin/$name"
done
cd "$work/files" || exit 1
touch report.txt readme.md yymmdd.log menu.txt
mkdir menus

failures=0
# check CASE EXPECTED LINE: the completions (without their descriptions),
# sorted and joined with "|", or "#N" for N of them.
check() {
  case_name=$1 expected=$2 line=$3
  # shellcheck disable=SC2016
  got=$(PATH=$work/bin:$PATH HOME=$work XDG_DATA_DIRS=$data XDG_CONFIG_HOME=$work/config fish \
    -c 'complete -C"$argv[1]"' "$line" 2>&1 | cut -f1 | LC_ALL=C sort -u | paste -sd '|' -)
  case $expected in
    "#"*) got="#$(printf '%s' "$got" | tr '|' '\n' | grep -c .)" ;;
  esac
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $case_name: \"$line\": expected [$expected], got [$got]"
    failures=$((failures + 1))
  fi
}

check "first word, colours from 12" "12|120|121|122|123|124|125|126|127" "$vor 12"
check "first word, all" "#133" "$vor "
check "command words in any case" "/FD|/FILE" "$vor /f"
check "column" "C" "$vor 14 5 "
check "text, d codes keep the typed case" \
  "Dd mmm yy|Dd-mm-yy|Dd-mmm|Dd-mmm-yy|Ddd|Ddddddddd" "$vor 14 5 C Backup Dd"
check "/CLOCK takes nothing" "" "$vor /CLOCK "
check "/FILE, all 31 codes" "#31" "$vor /FILE "
check "after two colons" "hh:mm:ss" "$vor /FILE hh:mm:s"
check "a \$ code" '$h|$m|$s' "$vor /FILE \\\$"
check "/FD, DATE" "DATE" "$vor /FD da"
check "/FD DATE takes a version, not codes" "" "$vor /FD DATE "
check "/REN, the file to rename" "readme.md|report.txt" "$vor /REN re"
check "/REN, the new name: codes and files" "yy-mm-dd|yy.jjj|yymmdd|yymmdd.log|yyyy|yyyymmdd" \
  "$vor /REN report.txt yy"
check "pex options" "--dos|--from|--help|--to|--version" "$pex --"
check "pex --to=, the sets" "--to=cp437|--to=utf-8" "$pex --to="
check "pex --from=, the sets" "--from=auto|--from=cp437|--from=utf-8" "$pex --from="
check "pex, the file to convert" "menu.txt|menus/" "$pex men"
check "colors takes nothing" "" "$colors "
check "colors, no file names" "" "$colors re"

if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "PASS: fish completion"
