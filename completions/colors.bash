# SPDX-License-Identifier: MIT
# Bash completion for colors, the colour chart: it takes no arguments, so
# nothing is offered (not even file names).

_morvenix_colors() {
  COMPREPLY=()
}

complete -F _morvenix_colors colors
