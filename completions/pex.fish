# SPDX-License-Identifier: MIT
# Fish completion for pex, the box-drawing converter:
#   pex [OPTION]... INPUT [OUTPUT]     ("-" for standard input or output)
# File names come from fish itself.

complete -c pex -l from -x -a 'auto cp437 utf-8' -d 'Read INPUT as ENCODING'
complete -c pex -l to -x -a 'cp437 utf-8' -d 'Write OUTPUT as ENCODING'
complete -c pex -l dos -d 'Convert as the dialogue does, with CR LF line ends'
complete -c pex -l help -d 'Display the help and exit'
complete -c pex -l version -d 'Output version information and exit'
