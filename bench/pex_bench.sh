#!/bin/sh
# Converts two 256 MiB files with pex (through its real dialogue), with cat (a
# plain copy: the limit) and with LC_ALL=C tr and the same byte map (the peer,
# which does not even handle line ends), in turns, each writing a new file, and
# prints wall times, ratios and peak memory side by side.
#   bench/pex_bench.sh [rounds]     (default 5)
# Environment: BUILD_DIR (default build-release, built as Release when missing
# pex), BENCH_DIR (scratch directory, default under /tmp; needs about 1.5 GiB).
set -eu
cd "$(dirname "$0")/.."
rounds=${1:-5}
build_dir=${BUILD_DIR:-build-release}

if [ ! -x "$build_dir/converter/pex" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build_dir" --target pex >/dev/null
pex=$(cd "$build_dir/converter" && pwd)/pex

if [ ! -x /usr/bin/time ]; then
  echo "pex_bench: /usr/bin/time is missing (Debian package time)" >&2
  exit 1
fi

work=$(mktemp -d "${BENCH_DIR:-/tmp}/pex-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work"

# One MiB of code page 437 text: lines of 0 to 119 characters of letters,
# digits, accented letters, box drawings, blocks and the odd control code,
# each with CR LF. 256 copies make the text file; the same bytes without any
# CR or LF make the single line.
perl -e '
  srand(437);
  my @pool = (("a".."z") x 6, ("A".."Z") x 2, ("0".."9") x 2, (" ") x 12,
              map(chr, 128..175, 176..223, 224..254), "\t", "\x0c", "\x1a", "\x7f");
  my $block = "";
  while (length($block) < 1048576) {
    my $n = int(rand(120));
    $block .= join("", map { $pool[int(rand(@pool))] } 1..$n) . "\r\n";
  }
  substr($block, 1048574) = "\r\n";
  binmode STDOUT;
  print $block;
' > block.txt
tr -d '\r\n' < block.txt > line.block
perl -e 'binmode STDOUT; my $b = do { local $/; open my $f, "<", "line.block"; binmode $f; <$f> };
         $b .= "x" x (1048576 - length $b); print $b x 256;' > line.txt
perl -e 'binmode STDOUT; my $b = do { local $/; open my $f, "<", "block.txt"; binmode $f; <$f> };
         print $b x 256;' > text.txt
rm -f block.txt line.block
: > empty.txt

# The conversion map as two tr sets, code by code; CR and LF are left out, as
# tr has no notion of line ends.
sets=$(perl -e '
  my %to;
  $to{$_} = "^" for 1..9, 11, 14..31;
  $to{$_} = " " for 127, 221, 222, 224..247, 255;
  $to{196} = "-"; $to{205} = "=";
  $to{$_} = "X" for 176..178, 219;
  $to{$_} = "|" for 179..182, 185, 186, 193..195, 197..199, 202..204, 206..210, 215, 216;
  $to{$_} = "+" for 183, 184, 187..192, 200, 201, 211..214, 217, 218;
  $to{220} = "_"; $to{223} = "~";
  $to{$_} = "*" for 248..254;
  my ($from, $into) = ("", "");
  for my $c (sort { $a <=> $b } keys %to) {
    $from .= sprintf("\\%03o", $c);
    $into .= sprintf("\\%03o", ord $to{$c});
  }
  print "$from $into";
')
set1=${sets% *}
set2=${sets#* }

now() { date +%s.%N; }
# run NAME INPUT: one timed run writing a new file; appends "name file seconds kib".
run() {
  name=$1
  input=$2
  output=out.$name
  rm -f "$output"
  sync
  start=$(now)
  case $name in
    pex) printf '%s\n%s\n\n' "$input" "$output" | /usr/bin/time -f %M -o rss "$pex" >/dev/null ;;
    cat) /usr/bin/time -f %M -o rss cat "$input" >"$output" ;;
    tr) LC_ALL=C /usr/bin/time -f %M -o rss tr "$set1" "$set2" <"$input" >"$output" ;;
  esac
  end=$(now)
  echo "$name $input $start $end $(tail -n 1 rss)" | awk '{ printf "%s %s %.4f %s\n", $1, $2, $4 - $3, $5 }' >> results
  rm -f "$output"
}

# pex's cost that does not grow with the file: start-up, the dialogue and the
# chirp after each conversion (102 units of 65536/1193182/54 s, about 0.104 s,
# waited for whether or not a sound device plays it). Measured on an empty
# file; the "conv" column is pex less that.
: > results
for round in $(seq "$rounds"); do run pex empty.txt; done
for input in text.txt line.txt; do
  for round in $(seq "$rounds"); do
    for name in pex cat tr; do run "$name" "$input"; done
  done
done

# The converted text must be what the map and the line rules give: checked
# once against tr, which gives the same bytes for text with CR LF lines.
printf 'text.txt\ncheck.pex\n\n' | "$pex" >/dev/null
LC_ALL=C tr "$set1" "$set2" < text.txt | cmp -s - check.pex || {
  echo "pex_bench: pex and tr disagree on text.txt" >&2
  exit 1
}
rm -f check.pex

echo "pex benchmark: $rounds rounds per file, 256 MiB each, medians of wall time in seconds"
awk '
  function median(list, n,   i, j, t, a) {
    split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { key = $2 SUBSEP $1; times[key] = times[key] " " $3; count[key]++
    if ($4 > rss[key]) rss[key] = $4 }
  END {
    fixed = median(times["empty.txt", "pex"], count["empty.txt", "pex"])
    printf "pex on an empty file (start-up, dialogue, chirp): %.3f\n", fixed
    printf "%-9s %7s %7s %7s %7s  %8s %8s  %8s %8s  %s\n", "file", "pex", "conv", "cat", "tr",
           "pex/cat", "conv/cat", "tr/pex", "tr/conv", "peak KiB pex/cat/tr"
    split("text.txt line.txt", files, " ")
    for (f = 1; f <= 2; f++) {
      file = files[f]
      p = median(times[file, "pex"], count[file, "pex"])
      c = median(times[file, "cat"], count[file, "cat"])
      t = median(times[file, "tr"], count[file, "tr"])
      n = p - fixed
      printf "%-9s %7.3f %7.3f %7.3f %7.3f  %7.2fx %7.2fx  %7.2fx %7.2fx  %d/%d/%d\n", file, p, n, c, t,
             p / c, n / c, t / p, t / n, rss[file, "pex"], rss[file, "cat"], rss[file, "tr"]
    }
  }' results
echo "every run (tool file seconds peak-KiB):"
sed 's/^/  /' results
