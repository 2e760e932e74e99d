#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows programs' speed under wine, side by side with what cmd.exe
# does itself: vor.exe /FILE's start-up against `cmd /c echo`, both started
# by one cmd.exe loop, and pex.exe's conversion of a file against
# `copy /b` of the same file. Wine's own times mean nothing on their own:
# only the ratios do.
#
#   bench/windows_bench.sh [BUILD_DIR]     (default build-windows, made by
#                                          tools/setup windows)
#
# Environment: RUNS starts per loop (default 100), MIB the size of the file
# converted (default 256), ROUNDS (default 5; each figure is the best round).
set -eu
build=${1:-build-windows}
runs=${RUNS:-100}
mib=${MIB:-256}
rounds=${ROUNDS:-5}
build=$(cd "$build" && pwd)
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix} WINEDEBUG=-all
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$build/stamper/vor.exe" "$build/converter/pex.exe" "$scratch/"
cd "$scratch"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# The best of the rounds of `wine cmd /c LINE`, in milliseconds, with the
# files of the last round removed first.
best() {
  best_ms=""
  round=0
  while [ "$round" -lt "$rounds" ]; do
    rm -f out.txt copy.txt
    start=$(now_ms)
    wine cmd /c "$1" </dev/null >/dev/null 2>&1
    ms=$(($(now_ms) - start))
    if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; fi
    round=$((round + 1))
  done
  echo "$best_ms"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

wine cmd /c echo >/dev/null 2>&1 </dev/null
empty=$(best "rem")
loop="for /L %i in (1,1,$runs) do @"
vor=$(best "${loop}vor.exe /FILE hh:mm:ss backup done >NUL")
echo_=$(best "${loop}cmd /c echo 12:00:00 backup done >NUL")
echo "start-up, $runs starts in one cmd.exe loop (ms, best of $rounds; cmd.exe alone $empty):"
printf '  %-34s %8s\n' "vor.exe /FILE hh:mm:ss backup done" "$vor" "cmd /c echo" "$echo_"
echo "  ratio vor.exe / cmd /c echo: $(ratio $((vor - empty)) $((echo_ - empty)))"

# Box drawings and text in CR LF lines, as pex converts them.
line=$(printf '\311\315\315\273 menu \272\263\304 some text of a line\r')
awk -v line="$line" -v bytes=$((mib * 1048576)) \
  'BEGIN { n = int(bytes / (length(line) + 1)); for (i = 0; i < n; i++) print line }' >big.txt
printf 'big.txt\r\nout.txt\r\n\r\n' >answers.txt
pex=$(best "pex.exe <answers.txt >NUL")
cmp -s big.txt out.txt && { echo "pex.exe did not convert the file" >&2; exit 1; }
[ "$(wc -c <out.txt)" -eq "$(wc -c <big.txt)" ] || { echo "pex.exe's output is short" >&2; exit 1; }
copy=$(best "copy /b big.txt copy.txt >NUL")
cmp -s big.txt copy.txt || { echo "copy did not copy the file" >&2; exit 1; }
echo "conversion of $mib MiB (ms, best of $rounds):"
printf '  %-34s %8s\n' "pex.exe big.txt out.txt" "$pex" "copy /b big.txt copy.txt" "$copy"
echo "  ratio pex.exe / copy: $(ratio $((pex - empty)) $((copy - empty)))"
