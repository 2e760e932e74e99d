#!/bin/sh
# SPDX-License-Identifier: MIT
# Start-up cost of vor, per invocation, side by side with date printing the
# same fields and with /bin/true (the cost of starting any process). Shell
# scripts call vor in loops, so this is its speed.
#
#   bench/vor_startup.sh [path/to/vor]      (default build/stamper/vor)
#
# Environment: RUNS invocations per command and round (default 300), ROUNDS
# (default 9), TOOL=loop to time a shell loop even where hyperfine is
# installed. The rounds alternate between the three commands so that a drift
# of the machine reaches all of them alike; each figure is the median of its
# rounds. Build vor with -DCMAKE_BUILD_TYPE=Release for figures that count.
#
# The three programs are timed as copies made alike in a scratch folder: how
# a file came into the page cache changes what starting it costs (measured on
# Linux 7.3 and ext4: vor fresh from the linker took 2 page faults more than
# the same bytes written by cp, and 3% more time), and the figures are to be
# the programs', not the page cache's.
set -eu

vor=${1:-build/stamper/vor}
runs=${RUNS:-300}
rounds=${ROUNDS:-9}
tool=${TOOL:-hyperfine}
command -v hyperfine >/dev/null 2>&1 || tool=loop

if [ ! -x "$vor" ]; then
  echo "no vor binary at $vor (build it, or give its path)" >&2
  exit 2
fi

# The same fields, once as vor's codes and once as date's conversions.
codes='ddddddddd, mmmmmmmmm dd, yyyy (mm-dd-yyyy) hh:mm:ss hh:mm -m ddd dd-mmm-yy yymmdd hhmmss yy.jjj'
format='+%A, %B %d, %Y (%m-%d-%Y) %H:%M:%S %l:%M %P %a %d-%b-%y %y%m%d %H%M%S %y.%j'

true_bin=$(command -v true)
case $true_bin in /*) ;; *) true_bin=/bin/true ;; esac
date_bin=$(command -v date)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
shown_vor=$vor
mkdir "$scratch/bin"
cp "$vor" "$scratch/bin/vor"
cp "$true_bin" "$scratch/bin/true"
cp "$date_bin" "$scratch/bin/date"
vor=$scratch/bin/vor
true_bin=$scratch/bin/true
date_bin=$scratch/bin/date

now_ns() { date +%s%N; }

# Nanoseconds per invocation of "$@" over $runs runs, standard output to
# /dev/null.
time_loop() {
  start=$(now_ns)
  i=0
  while [ "$i" -lt "$runs" ]; do
    "$@" >/dev/null
    i=$((i + 1))
  done
  end=$(now_ns)
  echo $(((end - start) / runs))
}

# The shell loop's own cost per turn, taken off every loop figure.
loop_cost() {
  start=$(now_ns)
  i=0
  while [ "$i" -lt "$runs" ]; do
    : >/dev/null
    i=$((i + 1))
  done
  end=$(now_ns)
  echo $(((end - start) / runs))
}

time_hyperfine() {
  hyperfine --shell=none --warmup 20 --runs "$runs" --output=null --style none \
    --export-json "$scratch/one.json" -- "$1" >/dev/null 2>&1
  # the first "mean" is the command's, in seconds
  awk -F: '/"mean"/ { sub(/,.*/, "", $2); printf "%d\n", $2 * 1e9; exit }' "$scratch/one.json"
}

# Hyperfine takes a command line: quote each word for its parser.
quoted() {
  out=
  for word in "$@"; do
    out="$out '$(printf '%s' "$word" | sed "s/'/'\\\\''/g")'"
  done
  printf '%s' "${out# }"
}

measure() {  # name, then the command
  name=$1
  shift
  if [ "$tool" = hyperfine ]; then
    ns=$(time_hyperfine "$(quoted "$@")")
  else
    ns=$(($(time_loop "$@") - overhead))
  fi
  echo "$ns" >>"$scratch/$name"
}

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# A first call of each, so that no round pays for a cold file cache.
"$vor" /FILE "$codes" >/dev/null
"$date_bin" "$format" >/dev/null
"$true_bin"

overhead=0
[ "$tool" = loop ] && overhead=$(loop_cost)

round=1
while [ "$round" -le "$rounds" ]; do
  measure true "$true_bin"
  measure date "$date_bin" "$format"
  measure vor "$vor" /FILE "$codes"
  round=$((round + 1))
done

t=$(median "$scratch/true")
d=$(median "$scratch/date")
v=$(median "$scratch/vor")

echo "vor start-up: median of $rounds alternating rounds of $runs runs each ($tool)"
echo "  vor:  $("$vor" /FILE "$codes" | tr -d '\r')"
echo "  date: $("$date_bin" "$format")"
awk -v t="$t" -v d="$d" -v v="$v" -v vor="$shown_vor" 'BEGIN {
  printf "per invocation\n"
  printf "  %-40s %8.3f ms\n", "/bin/true", t / 1e6
  printf "  %-40s %8.3f ms\n", "date +<the same fields>", d / 1e6
  printf "  %-40s %8.3f ms\n", vor " /FILE <codes>", v / 1e6
  printf "ratios\n"
  printf "  vor / true  %5.2f   goal at most 1.15: %s\n", v / t, (v / t <= 1.15 ? "met" : "missed")
  printf "  vor / date  %5.2f   goal below 1.00:   %s\n", v / d, (v < d ? "met" : "missed")
  printf "  date / true %5.2f\n", d / t
}'
