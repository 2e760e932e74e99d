#!/bin/sh
# SPDX-License-Identifier: MIT
# The plain names of the Debian layout (/usr/lib/morvenix-utils/bin) get
# their completions in the three shells, set up as the README says: that
# folder first on the PATH, its share folder in XDG_DATA_DIRS (bash, fish)
# and its zsh folder in fpath. The layout is installed with DESTDIR into a
# temporary root; a shell that is missing is left out.
#   plain_names_test.sh BUILD-DIR
set -eu
build_dir=${1:?usage: plain_names_test.sh build-dir}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/morvenix-plain-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
DESTDIR=$work/root "${CMAKE_COMMAND:-cmake}" --install "$build_dir" --component deb --prefix /usr \
  >"$work/install.log" 2>&1 || fail "installing the Debian layout failed: $(cat "$work/install.log")"
private=$work/root/usr/lib/morvenix-utils
[ -x "$private/bin/vor" ] || fail "the layout has no $private/bin/vor"
PATH=$private/bin:$PATH
XDG_DATA_DIRS=$private/share:/usr/local/share:/usr/share
HOME=$work
export PATH XDG_DATA_DIRS HOME
ran=0

helpers=/usr/share/bash-completion/bash_completion
if command -v bash >/dev/null 2>&1 && [ -r "$helpers" ]; then
  ran=1
  for name in vor pex colors; do
    # What bash-completion does on the first Tab after the command's name.
    # shellcheck disable=SC2016
    bound=$(bash --noprofile --norc -c '. "$1"; _completion_loader "$2"; complete -p "$2"' sh "$helpers" "$name")
    [ "$bound" = "complete -F _morvenix_$name $name" ] || fail "bash binds $name as \"$bound\""
  done
  # shellcheck disable=SC2016
  answer=$(bash --noprofile --norc -c '. "$1"; _completion_loader vor
    COMP_WORDS=(vor /RE) COMP_CWORD=1 COMP_LINE="vor /RE" COMP_POINT=7
    _morvenix_vor vor /RE vor; printf "%s\n" "${COMPREPLY[@]}"' sh "$helpers")
  [ "$answer" = /REN ] || fail "bash completes \"vor /RE\" as \"$answer\""
fi

if command -v zsh >/dev/null 2>&1; then
  ran=1
  # shellcheck disable=SC2016
  found=$(zsh -f -c 'fpath=("$1" $fpath); autoload -Uz compinit; compinit -u -D
    for name in vor pex colors; do
      autoload +X $_comps[$name] 2>/dev/null
      print -r -- "$name $_comps[$name] $functions_source[$_comps[$name]]"
    done' zsh "$private/share/zsh/vendor-completions")
  for name in vor pex colors; do
    printf '%s\n' "$found" | grep -qx "$name _$name $private/share/zsh/vendor-completions/_$name" ||
      fail "zsh completes $name with: $(printf '%s\n' "$found" | grep "^$name ")"
  done
fi

if command -v fish >/dev/null 2>&1; then
  ran=1
  answer=$(fish -c 'complete -C "vor /RE"' | cut -f1)
  [ "$answer" = /REN ] || fail "fish completes \"vor /RE\" as \"$answer\""
  for name in vor pex colors; do
    # The completions fish loaded for the name on its first Tab.
    [ -n "$(fish -c "complete -C '$name ' >/dev/null; complete -c $name")" ] ||
      fail "fish has no completion for $name"
  done
fi

[ "$ran" = 1 ] || { echo "SKIPPED: no bash-completion, zsh or fish"; exit 77; }
echo "PASS: the plain names' completions"
