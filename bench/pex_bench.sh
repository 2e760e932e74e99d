#!/bin/sh
# SPDX-License-Identifier: MIT
# Converts code page 437 text with pex (through its real dialogue), with
# dd bs=1M (a plain copy through user space, as a filter must make one: cat
# may copy inside the kernel) and with LC_ALL=C tr and the same byte map (the
# peer, which does not even handle line ends), in turns, each writing a new
# file, and prints wall times, ratios and peak memory side by side against
# their goals: the conversion (pex on the file less pex on an empty file) at
# most 1.15 times dd and at least 4 times faster than tr, under 8 MiB of peak
# memory, and pex with no terminal on an empty file within 5 ms of /bin/true.
# Then the command line (`pex in out`), against dd on the same files: on the
# code page 437 text at most 1.10 times dd and at least 4 times faster than tr
# with the command line's map; on 256 MiB of UTF-8 tree-like text (most bytes
# box drawings) and on 256 MiB of UTF-8 prose (mostly ASCII) at most 1.30
# times dd; beside them `iconv -f UTF-8 -t ASCII//TRANSLIT` (which writes "?"
# for double lines and blocks); under 8 MiB of peak memory. Then the speed of
# each kernel of the map on text in memory. Then the command line onto a new
# file, an old file replaced by rename and one written in place (two links),
# beside dd bs=1M into a new file and over an old one (flushed, as pex flushes
# an old file's new content).
#   bench/pex_bench.sh [rounds]     (default 5; the start-up pair runs 4 times as often)
# Files: 256 MiB and 1 GiB of text with CR LF lines, a 256 MiB single line and
# 256 MiB each of UTF-8 box drawings and prose with LF lines.
# Environment: BUILD_DIR (default build-release, built as Release when missing
# pex), BENCH_DIR (scratch directory, default under /tmp; needs about 5 GiB).
set -eu
cd "$(dirname "$0")/.."
rounds=${1:-5}
build_dir=${BUILD_DIR:-build-release}

if [ ! -x "$build_dir/converter/pex" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build_dir" --target pex kernel_bench >/dev/null
pex=$(cd "$build_dir/converter" && pwd)/pex
kernel_bench=$(cd "$build_dir/converter" && pwd)/kernel_bench

for tool in /usr/bin/time setsid; do
  if ! command -v "$tool" >/dev/null; then
    echo "pex_bench: $tool is missing (Debian packages time and util-linux)" >&2
    exit 1
  fi
done

work=$(mktemp -d "${BENCH_DIR:-/tmp}/pex-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work"

# One MiB of code page 437 text: lines of 0 to 119 characters of letters,
# digits, accented letters, box drawings, blocks and the odd control code,
# each with CR LF. 256 and 1024 copies make the text files; the same bytes
# without any CR or LF make the single line.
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
# copies BLOCK COUNT: COUNT copies of a 1 MiB block (padded with x) on stdout.
copies() {
  perl -e 'binmode STDOUT; my $b = do { local $/; open my $f, "<", $ARGV[0]; binmode $f; <$f> };
           $b .= "x" x (1048576 - length $b); print $b for 1..$ARGV[1];' "$1" "$2"
}
# One MiB of UTF-8 text as drawings, tables and trees are: lines of 0 to 79
# characters, seven in ten of them box drawings, shades and blocks, the rest
# letters and blanks, each with LF, padded with letters; 256 copies.
perl -e '
  srand(2500);
  my @box = map { my $c = chr; utf8::encode($c); $c }
      (0x2550, 0x2551, 0x2554, 0x2557, 0x255A, 0x255D, 0x2500, 0x2502, 0x250C, 0x2510,
       0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C, 0x2591, 0x2592, 0x2593, 0x2588);
  my @word = ("a".."z", " ", " ", " ");
  my $block = "";
  while (length($block) < 1048000) {
    my $n = int(rand(80));
    $block .= join("", map { rand() < 0.7 ? $box[int(rand(@box))] : $word[int(rand(@word))] } 1..$n) . "\n";
  }
  $block .= "x" x (1048575 - length $block) . "\n";
  binmode STDOUT;
  print $block;
' > utf8.block
copies utf8.block 256 > utf8.txt
rm -f utf8.block
# One MiB of UTF-8 prose: words of letters and blanks, one character in 50
# past ASCII (accented letters, dashes, quotes, signs), LF lines; 256 copies.
perl -e '
  srand(1970);
  my @rare = map { my $c = chr; utf8::encode($c); $c }
      (0xE9, 0xFC, 0xDF, 0x2014, 0x2019, 0x20AC, 0xBD, 0x2192);
  my @letter = split //, "etaoinshrdlucmfwypvbgkjqxz      ,.";
  my $block = "";
  while (length($block) < 1048000) {
    my $n = int(rand(80));
    for (1..$n) { $block .= rand() < 0.02 ? $rare[int(rand(@rare))] : $letter[int(rand(@letter))] }
    $block .= "\n";
  }
  $block .= "x" x (1048575 - length $block) . "\n";
  binmode STDOUT;
  print $block;
' > prose.block
copies prose.block 256 > prose.txt
rm -f prose.block
copies block.txt 256 > text.txt
copies block.txt 1024 > big.txt
copies line.block 256 > line.txt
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
# The command line's map: only the box drawings, shades and blocks, 176 to 223.
cl_sets=$(perl -e '
  my %to;
  $to{$_} = " " for 221, 222;
  $to{196} = "-"; $to{205} = "=";
  $to{$_} = "X" for 176..178, 219;
  $to{$_} = "|" for 179..182, 185, 186, 193..195, 197..199, 202..204, 206..210, 215, 216;
  $to{$_} = "+" for 183, 184, 187..192, 200, 201, 211..214, 217, 218;
  $to{220} = "_"; $to{223} = "~";
  my ($from, $into) = ("", "");
  for my $c (sort { $a <=> $b } keys %to) {
    $from .= sprintf("\\%03o", $c);
    $into .= sprintf("\\%03o", ord $to{$c});
  }
  print "$from $into";
')
cl_set1=${cl_sets% *}
cl_set2=${cl_sets#* }

now() { date +%s.%N; }
# run NAME INPUT: one timed run writing a new file; appends "name file seconds kib".
# Every run is started alike, in a session of its own (no controlling
# terminal) with no terminal on its standard input or output.
run() {
  name=$1
  input=$2
  output=out.$name
  rm -f "$output" "$output.link"
  # The ways of writing an old output: one link (replaced by rename), two
  # (written in place); dd writes over it as `>` would.
  case $name in
    pex-rename | dd-over) head -c 1048576 text.txt >"$output" ;;
    pex-inplace) head -c 1048576 text.txt >"$output" && ln "$output" "$output.link" ;;
  esac
  sync
  start=$(now)
  case $name in
    pex) printf '%s\n%s\n\n' "$input" "$output" |
           setsid -w /usr/bin/time -f %M -o rss "$pex" >/dev/null ;;
    dd) : | setsid -w /usr/bin/time -f %M -o rss dd if="$input" of="$output" bs=1M status=none ;;
    tr) LC_ALL=C setsid -w /usr/bin/time -f %M -o rss tr "$set1" "$set2" <"$input" >"$output" ;;
    tr-cl) LC_ALL=C setsid -w /usr/bin/time -f %M -o rss tr "$cl_set1" "$cl_set2" <"$input" \
             >"$output" ;;
    true) : | setsid -w /usr/bin/time -f %M -o rss /bin/true >/dev/null ;;
    pex-cl | pex-rename | pex-inplace)
      : | setsid -w /usr/bin/time -f %M -o rss "$pex" "$input" "$output" ;;
    dd-over) : | setsid -w /usr/bin/time -f %M -o rss dd if="$input" of="$output" bs=1M \
               conv=fsync status=none ;;
    iconv) : | setsid -w /usr/bin/time -f %M -o rss iconv -f UTF-8 -t ASCII//TRANSLIT "$input" \
             >"$output" ;;
  esac
  end=$(now)
  echo "$name $input $start $end $(tail -n 1 rss)" |
    awk '{ printf "%s %s %.4f %s\n", $1, $2, $4 - $3, $5 }' >> results
  rm -f "$output" "$output.link"
}

: > results
# pex's cost that does not grow with the file (start-up, the dialogue, the
# end of a conversion), measured on an empty file beside /bin/true started
# the same way.
for round in $(seq $((4 * rounds))); do
  run pex empty.txt
  run true empty.txt
done
for round in $(seq "$rounds"); do
  for input in text.txt line.txt big.txt; do
    for name in pex dd tr; do run "$name" "$input"; done
  done
  run pex-cl text.txt
  run tr-cl text.txt
  for input in utf8.txt prose.txt; do
    for name in pex-cl dd iconv; do run "$name" "$input"; done
  done
  for name in pex-rename pex-inplace dd-over; do run "$name" text.txt; done
done

# The converted text must be what the map and the line rules give: checked
# once against tr, which gives the same bytes for text with CR LF lines.
printf 'text.txt\ncheck.pex\n\n' | "$pex" >/dev/null
LC_ALL=C tr "$set1" "$set2" < text.txt | cmp -s - check.pex || {
  echo "pex_bench: pex and tr disagree on text.txt" >&2
  exit 1
}
rm -f check.pex
# On the command line, code page 437 is tr with the command line's map, and
# UTF-8 box drawings come out as the code page 437 ones do: both texts made
# into one another's encoding agree; prose is unchanged.
"$pex" text.txt check.pex
LC_ALL=C tr "$cl_set1" "$cl_set2" < text.txt | cmp -s - check.pex || {
  echo "pex_bench: the command line and tr disagree on text.txt" >&2
  exit 1
}
"$pex" utf8.txt check.pex
iconv -f UTF-8 -t CP437 utf8.txt | "$pex" --from=cp437 - | cmp -s - check.pex || {
  echo "pex_bench: pex on UTF-8 and on the same text in code page 437 disagree" >&2
  exit 1
}
"$pex" prose.txt check.pex
cmp -s prose.txt check.pex || {
  echo "pex_bench: pex changed UTF-8 prose" >&2
  exit 1
}
rm -f check.pex

echo "pex benchmark: $rounds rounds per file, medians of wall time in seconds"
awk '
  function median(list, n,   i, j, t, a) {
    split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function verdict(good) { return good ? "ok" : "MISSED" }
  { key = $2 SUBSEP $1; times[key] = times[key] " " $3; count[key]++
    if ($4 > rss[key]) rss[key] = $4 }
  END {
    fixed = median(times["empty.txt", "pex"], count["empty.txt", "pex"])
    truth = median(times["empty.txt", "true"], count["empty.txt", "true"])
    printf "start-up, no terminal: pex on an empty file %.1f ms, /bin/true %.1f ms, " \
           "difference %.1f ms (goal at most 5: %s)\n",
           fixed * 1000, truth * 1000, (fixed - truth) * 1000, verdict(fixed - truth <= 0.005)
    printf "%-9s %5s %7s %7s %7s %7s  %8s %8s  %8s  %s\n", "file", "MiB", "pex", "conv", "dd", "tr",
           "conv/dd", "tr/conv", "pex KiB", "peak KiB dd/tr"
    split("text.txt line.txt big.txt", files, " ")
    split("256 256 1024", sizes, " ")
    worst_dd = 0; worst_tr = 1e9; worst_rss = 0
    for (f = 1; f <= 3; f++) {
      file = files[f]
      p = median(times[file, "pex"], count[file, "pex"])
      c = median(times[file, "dd"], count[file, "dd"])
      t = median(times[file, "tr"], count[file, "tr"])
      n = p - fixed
      printf "%-9s %5d %7.3f %7.3f %7.3f %7.3f  %7.2fx %7.2fx  %8d  %d/%d\n", file, sizes[f], p, n, c,
             t, n / c, t / n, rss[file, "pex"], rss[file, "dd"], rss[file, "tr"]
      if (n / c > worst_dd) worst_dd = n / c
      if (t / n < worst_tr) worst_tr = t / n
      if (rss[file, "pex"] > worst_rss) worst_rss = rss[file, "pex"]
    }
    printf "goals: conv/dd at most 1.15x (worst %.2fx: %s), tr/conv at least 4x (worst %.2fx: %s), " \
           "peak under 8192 KiB (worst %d: %s)\n", worst_dd, verdict(worst_dd <= 1.15),
           worst_tr, verdict(worst_tr >= 4), worst_rss, verdict(worst_rss < 8192)
  }' results
echo
echo "pex command line (pex in out), medians of wall time in seconds"
awk '
  function median(list, n,   i, j, t, a) {
    split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function verdict(good) { return good ? "ok" : "MISSED" }
  { key = $2 SUBSEP $1; times[key] = times[key] " " $3; count[key]++
    if ($4 > rss[key]) rss[key] = $4 }
  END {
    d = median(times["text.txt", "dd"], count["text.txt", "dd"])
    l = median(times["text.txt", "pex-cl"], count["text.txt", "pex-cl"])
    t = median(times["text.txt", "tr-cl"], count["text.txt", "tr-cl"])
    printf "code page 437, 256 MiB, CR LF lines: pex %.3f, dd %.3f, tr %.3f: pex/dd %.2fx " \
           "(goal at most 1.10: %s), tr/pex %.1fx (goal at least 4: %s)\n",
           l, d, t, l / d, verdict(l / d <= 1.10), t / l, verdict(t / l >= 4)
    worst = rss["text.txt", "pex-cl"]
    split("utf8.txt prose.txt", files, " ")
    split("tree-like (most bytes box drawings)|prose (mostly ASCII)", kinds, "|")
    for (f = 1; f <= 2; f++) {
      file = files[f]
      u = median(times[file, "pex-cl"], count[file, "pex-cl"])
      c = median(times[file, "dd"], count[file, "dd"])
      i = median(times[file, "iconv"], count[file, "iconv"])
      printf "UTF-8 %s, 256 MiB, LF lines: pex %.3f, dd %.3f, iconv %.3f: pex/dd %.2fx " \
             "(goal at most 1.30: %s), iconv/pex %.1fx\n", kinds[f], u, c, i, u / c,
             verdict(u / c <= 1.30), i / u
      if (rss[file, "pex-cl"] > worst) worst = rss[file, "pex-cl"]
    }
    printf "peak memory of the command line %d KiB (goal under 8192: %s); dd %d, iconv %d\n",
           worst, verdict(worst < 8192), rss["utf8.txt", "dd"], rss["utf8.txt", "iconv"]
  }' results
echo
echo "pex in out onto each kind of output, 256 MiB of code page 437, beside dd bs=1M"
awk '
  function median(list, n,   i, j, t, a) {
    split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { key = $2 SUBSEP $1; times[key] = times[key] " " $3; count[key]++ }
  END {
    d = median(times["text.txt", "dd"], count["text.txt", "dd"])
    o = median(times["text.txt", "dd-over"], count["text.txt", "dd-over"])
    split("pex-cl pex-rename pex-inplace", ways, " ")
    split("a new file|replaced by rename|written in place", names, "|")
    for (w = 1; w <= 3; w++) {
      t = median(times["text.txt", ways[w]], count["text.txt", ways[w]])
      peer = w == 1 ? d : o
      printf "  %-19s pex %.3f, %s %.3f: %.2fx\n", names[w], t,
             w == 1 ? "dd into a new file" : "dd over the old one, conv=fsync", peer, t / peer
    }
  }' results
echo "every run (tool file seconds peak-KiB):"
sed 's/^/  /' results
echo
"$kernel_bench"
