#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs every iconv recipe of the README and of the manual pages as written,
# on a text that code page 437 cannot hold whole, and checks that nothing of
# it is lost: every line arrives, in the encoding and with the line ends the
# recipe promises.
#   iconv_recipes_test.sh SOURCE-DIR
set -eu
source_dir=${1:?usage: iconv_recipes_test.sh source-dir}

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}
command -v iconv >/dev/null 2>&1 || { echo "SKIPPED: iconv is missing"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/morvenix-recipes.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The recipes: the README's indented code lines, and the manual pages' lines
# between .EX and .EE with the roff escapes undone.
{
  grep -E '^ +iconv ' "$source_dir/README.md" | sed 's/^ *//'
  for page in "$source_dir"/man/*.1; do
    sed -n '/^\.EX/,/^\.EE/p' "$page" | grep -E '^iconv ' |
      sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\e/\\/g'
  done
} | sort -u >"$work/recipes"
[ "$(grep -c -- '-t CP437' "$work/recipes")" -ge 1 ] || fail "no recipe makes code page 437 text"
[ "$(grep -c -- '-f CP437' "$work/recipes")" -ge 1 ] || fail "no recipe reads code page 437 text"

# A UTF-8 text with Unix line ends: box drawings and an accent that code page
# 437 has, then characters it lacks in the middle of the file, then more.
printf '%s\n' '╔══╗ café' '║€ ║ 日本 naïve' '╚══╝ the end' >"$work/utf8.txt"
lines=3
# The same text as code page 437 with CR LF, as the programs write it.
printf '\311\315\315\273 caf\202\r\n\272? \272 ?? na\213ve\r\n\310\315\315\274 the end\r\n' \
  >"$work/cp437.txt"

count=0
while IFS= read -r recipe; do
  count=$((count + 1))
  # The file the recipe reads is the word after the encodings.
  input=$(printf '%s\n' "$recipe" | sed -E 's/^iconv( -c)? -f [^ ]+ -t [^ ]+ ([^ |]+).*/\2/')
  [ -n "$input" ] && [ "$input" != "$recipe" ] || fail "cannot tell the input of: $recipe"
  dir=$work/run$count
  mkdir "$dir"
  case $recipe in
    *"-t CP437"*)
      cp "$work/utf8.txt" "$dir/$input"
      (cd "$dir" && sh -c "$recipe") >"$dir/stdout" 2>"$dir/stderr" || fail "\"$recipe\" failed: $(cat "$dir/stderr")"
      # The output is what the redirection names, else standard output.
      output=$(printf '%s\n' "$recipe" | sed -n -E 's/.*>([^ ]+)$/\1/p')
      result=$dir/${output:-stdout}
      # Every line, with CR LF, and what code page 437 has kept as it was.
      [ "$(grep -c "$(printf '\r')\$" "$result")" -eq "$lines" ] ||
        fail "\"$recipe\" wrote $(od -c "$result" | head -20)"
      grep -q 'the end' "$result" || fail "\"$recipe\" lost the end of the text"
      LC_ALL=C grep -q "$(printf '\311\315\315\273 caf\202')" "$result" ||
        fail "\"$recipe\" did not keep the box drawings and the accent"
      LC_ALL=C grep -q "$(printf 'na\213ve')" "$result" ||
        fail "\"$recipe\" lost the rest of a line after a character that code page 437 lacks"
      ;;
    *"-f CP437"*)
      cp "$work/cp437.txt" "$dir/$input"
      (cd "$dir" && sh -c "$recipe") >"$dir/stdout" 2>"$dir/stderr" || fail "\"$recipe\" failed: $(cat "$dir/stderr")"
      printf '%s\n' '╔══╗ café' '║? ║ ?? naïve' '╚══╝ the end' >"$dir/expected"
      cmp -s "$dir/stdout" "$dir/expected" ||
        fail "\"$recipe\" printed $(od -c "$dir/stdout" | head -20)"
      ;;
    *) fail "a recipe that neither makes nor reads code page 437: $recipe" ;;
  esac
done <"$work/recipes"

# The README's comparison of pex with iconv's transliteration: single lines
# become ASCII, double and heavy lines, rounded corners and blocks "?". A C
# library that transliterates otherwise needs the README told.
translit() { printf '%s\n' "$1" | iconv -f UTF-8 -t ASCII//TRANSLIT; }
for pair in '┌─┬─┐|+-+-+' '│a│b│||a|b|' '╔═╗|???' '░▒▓█|????' '╭─╮|?-?' '┏━┓|???'; do
  from=${pair%%|*}
  to=${pair#*|}
  [ "$(translit "$from")" = "$to" ] ||
    fail "iconv -t ASCII//TRANSLIT makes \"$from\" into \"$(translit "$from")\", not \"$to\" as the README says"
done
echo "PASS: $count iconv recipes, and the README's comparison with iconv"
