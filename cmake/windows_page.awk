# SPDX-License-Identifier: MIT
# A manual page for Windows from its Linux source and its Windows parts:
#   awk -f windows_page.awk man/windows/common.1 man/windows/vor.1 man/vor.1 >vor-windows.1
# In the Windows parts (every file but the last: what all pages share, then
# the page's own), a block starts at a .SH or .SS
# line and takes the place of the Linux page's section or subsection of the
# same title (a .SH with its subsections), or of the title that a line
# `.\" instead of: TITLE` before its heading names; a block that holds only
# the comment `.\" leave out` drops it. A pair of comment lines
#   .\" replace: TEXT
#   .\" with: OTHER TEXT
# changes TEXT wherever a line of the Linux page holds it, and
#   .\" in place of: FIRST
#   .\" through: LAST
#   lines...
#   .\" end
# puts the lines (none: nothing) in place of the Linux page's lines from
# the one that holds FIRST to the next that holds LAST, and
#   .\" table columns: N
# keeps only the first N columns of the page's tables (tbl, with tab(;)). A title or a text
# that the Linux page no longer has is an error, so that the two pages
# never drift apart unseen.
function heading_title(line) {
  sub(/^\.S[HS][ \t]+/, "", line)
  gsub(/"/, "", line)
  return line
}
function level(line) { return substr(line, 2, 2) }
function fail(message) {
  print "windows_page.awk: " message > "/dev/stderr"
  failed = 1
  exit 1
}
FILENAME != ARGV[ARGC - 1] && collecting {
  if ($0 ~ /^\.\\" end$/) { collecting = 0; next }
  spans_body[spans] = spans_body[spans] $0 "\n"
  next
}
FILENAME != ARGV[ARGC - 1] {
  if ($0 ~ /^\.\\" in place of: /) { spans_first[++spans] = substr($0, 18); next }
  if ($0 ~ /^\.\\" through: /) {
    if (spans == 0 || (spans in spans_last)) fail("\"through\" without \"in place of\" at line " FNR)
    spans_last[spans] = substr($0, 14)
    spans_body[spans] = ""
    collecting = 1
    next
  }
  if ($0 ~ /^\.\\" table columns: /) { columns = substr($0, 20) + 0; next }
  if ($0 ~ /^\.\\" instead of: /) { instead = substr($0, 17); next }
  if ($0 ~ /^\.S[HS][ \t]/) {
    current = level($0) " " (instead != "" ? instead : heading_title($0))
    instead = ""
    blocks[current] = $0 "\n"
    order[++count] = current
    next
  }
  if ($0 ~ /^\.\\" replace: /) { pending = substr($0, 14); next }
  if ($0 ~ /^\.\\" with: /) {
    if (pending == "") fail("\"with\" without \"replace\" at line " FNR)
    replaced[++replacements] = pending
    replacement[replacements] = substr($0, 11)
    pending = ""
    next
  }
  if (current != "") blocks[current] = blocks[current] $0 "\n"
  next
}
# The Linux page: headings decide what is kept.
/^\.S[HS][ \t]/ {
  key = level($0) " " heading_title($0)
  if (level($0) == "SH") skipping_sh = 0
  skipping_ss = 0
  if (key in blocks) {
    used[key] = 1
    body = blocks[key]
    if (body !~ /^[^\n]*\n\.\\" leave out\n$/) printf "%s", body
    if (level($0) == "SH") skipping_sh = 1
    else skipping_ss = 1
    next
  }
}
skipping_sh || skipping_ss { next }
columns > 0 && /^\.TS/ { table = 1; print; next }
columns > 0 && /^\.TE/ { table = 0 }
table == 1 && /;$/ { print; next }
table == 1 && /\.$/ {
  # The format line: one word for each column.
  split(substr($0, 1, length($0) - 1), formats, " ")
  line = formats[1]
  for (i = 2; i <= columns; i++) line = line " " formats[i]
  print line "."
  table = 2
  used_columns = 1
  next
}
table == 2 && $0 != "_" {
  n = split($0, cells, ";")
  line = cells[1]
  for (i = 2; i <= columns && i <= n; i++) line = line ";" cells[i]
  print line
  next
}
in_span {
  if (index($0, spans_last[in_span]) > 0) in_span = 0
  next
}
{
  for (i = 1; i <= spans; i++) {
    if (!(i in spans_done) && index($0, spans_first[i]) > 0) {
      spans_done[i] = 1
      printf "%s", spans_body[i]
      if (index($0, spans_last[i]) == 0) in_span = i
      next
    }
  }
}
{
  line = $0
  for (i = 1; i <= replacements; i++) {
    at = index(line, replaced[i])
    if (at > 0) {
      found[i] = 1
      line = substr(line, 1, at - 1) replacement[i] substr(line, at + length(replaced[i]))
    }
  }
  print line
}
END {
  if (failed) exit 1
  for (i = 1; i <= count; i++) {
    if (!(order[i] in used)) fail("no " order[i] " in the Linux page")
  }
  for (i = 1; i <= replacements; i++) {
    if (!(i in found)) fail("the Linux page no longer says: " replaced[i])
  }
  if (columns > 0 && !used_columns) fail("no table in the Linux page")
  for (i = 1; i <= spans; i++) {
    if (!(i in spans_done)) fail("the Linux page no longer says: " spans_first[i])
    if (in_span == i) fail("the Linux page no longer says: " spans_last[i])
  }
}
