#compdef colors
# SPDX-License-Identifier: MIT
# Zsh completion for colors, the colour chart: it takes no arguments.

_message 'colors takes no arguments'
