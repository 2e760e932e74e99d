#!/bin/zsh -f
# SPDX-License-Identifier: MIT
# Loads the zsh completions through compinit, from a folder on fpath as zsh
# autoloads them, in an interactive zsh run in a pseudo-terminal of zsh's
# zpty module, and checks what TAB offers: compadd is wrapped so that every
# match it is given is written to a file, one a line.
#   zsh_completion_test.zsh COMPLETION-DIR VOR-NAME PEX-NAME COLORS-NAME
emulate -L zsh
setopt err_return no_unset pipe_fail
dir=${1:?usage: zsh_completion_test.zsh completion-dir vor-name pex-name colors-name}
vor=${2:?} pex=${3:?} colors=${4:?}
dir=${dir:A}
zmodload zsh/zpty 2>/dev/null || { print "SKIPPED: zsh has no zpty module"; exit 77 }

work=$(mktemp -d "${TMPDIR:-/tmp}/morvenix-zsh.XXXXXX")
trap 'zpty -d shell 2>/dev/null; rm -rf -- "$work"' EXIT
mkdir $work/files
cd $work/files
touch report.txt readme.md yymmdd.log menu.txt
mkdir menus
out=$work/matches

# Waits until the shell has written the file MARK, for at most 10 seconds.
wait_for() {
  local i
  for i in {1..200}; do
    [[ -e $1 ]] && return 0
    sleep 0.05
  done
  print "FAIL: the shell in the pseudo-terminal did not answer"
  exit 1
}

zpty shell zsh -f -i
zpty -w shell "PS1=''; fpath=(${(q)dir} \$fpath); autoload -Uz compinit; compinit -u -d ${(q)work}/zcompdump"
zpty -w shell "zstyle ':completion:*' menu no; zstyle ':completion:*' list-prompt ''"
zpty -w shell 'compadd() { local -a found; builtin compadd -O found "$@"; (( $#found )) && print -rl -- "${found[@]}" >>'${(q)out}'; builtin compadd "$@"; }'
zpty -w shell "print ready >${(q)work}/ready"
wait_for $work/ready

failures=0
# check CASE EXPECTED LINE: the matches offered for LINE with the cursor at
# its end, sorted and joined with "|" (or "#N" for N of them).
check() {
  local case_name=$1 expected=$2 line=$3 got
  : >$out
  rm -f $out.done
  zpty -w -n shell "$line"$'\t'
  zpty -w -n shell $'\C-u'
  zpty -w shell "print done >${(q)out}.done"
  wait_for $out.done
  got=$(LC_ALL=C sort -u $out | paste -sd '|')
  [[ $expected == '#'* ]] && got="#$(LC_ALL=C sort -u $out | grep -c . || true)"
  if [[ $got != $expected ]]; then
    print -r -- "FAIL: $case_name: \"$line\": expected [$expected], got [$got]"
    (( failures += 1 ))
  fi
  return 0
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
check "pex options" "--dos|--from|--help|--to|--version" "$pex --"
check "pex --to=, the sets" "cp437|utf-8" "$pex --to="
check "pex --from=, the sets" "auto|cp437|utf-8" "$pex --from="
check "pex, the file to convert" "menu.txt|menus" "$pex men"
check "pex, the file to save to" "menu.txt|menus" "$pex menu.txt men"
check "pex after two files, no third" "" "$pex a b m"
check "colors takes nothing" "" "$colors "

(( failures == 0 )) || { print "$failures case(s) failed"; exit 1 }
print "PASS: zsh completion"
