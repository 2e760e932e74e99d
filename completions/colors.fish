# SPDX-License-Identifier: MIT
# Fish completion for colors, the colour chart: it takes no arguments, so
# not even file names are offered.

complete -c colors -f
