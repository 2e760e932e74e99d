# SPDX-License-Identifier: MIT
# Fish completion for vor, the date and time stamper.
#
#   vor <TAB>               the colour numbers 0 to 127 and the command words
#   vor 14 5 <TAB>          C, to centre the text
#   vor 14 5 C Backup <TAB> the 31 date and time codes, as in every text
#   vor /REN <TAB>          the file to rename; then the codes or a file name
#   vor /FD <TAB>           DATE, for the line that opens a day; or the codes
#
# Command words and codes are matched in any case, as vor reads them; a code
# keeps the case of what was typed before the TAB.

# The date and time codes, longest first within each family, as vor tries them.
set -g __morvenix_vor_codes ddddddddd ddd mm-dd-yyyy mm-dd-yy dd-mm-yy yy-mm-dd yyyymmdd \
    yymmdd dd-mmm-yy 'dd mmm yy' dd-mmm 'mmmmmmmmm dd, yyyy' 'mmm dd, yyyy' mmmmmmmmm \
    yy.jjj jjj @m @d @y yyyy hh:mm:ss 'hh:mm -m' hh:mm hhmmss hhmm sssss mmmm \
    '$h' '$m' '$s' mmm

# Prints each code that TYPED begins, in any case, as TYPED and the rest.
function __morvenix_vor_offer -a typed
    set -l length (string length -- "$typed")
    for word in $argv[2..-1]
        if string match -q -- (string lower -- "$typed")'*' (string lower -- "$word")
            printf '%s%s\n' "$typed" (string sub -s (math $length + 1) -- "$word")
        end
    end
end

# Prints each word that TYPED begins, in any case, as the word is spelt.
function __morvenix_vor_words -a typed
    for word in $argv[2..-1]
        string match -q -- (string lower -- "$typed")'*' (string lower -- "$word")
        and printf '%s\n' "$word"
    end
end

function __morvenix_vor_complete
    set -l words (commandline -opc)
    # The word at the cursor as vor will get it, its quoting taken away.
    set -l typed (commandline -ct)
    set typed (string unescape -- "$typed"; or echo "$typed")
    set -l count (count $words)
    if test $count -eq 1
        __morvenix_vor_words "$typed" (seq 0 127) /CLOCK /REN /FILE /RA /FD
        return
    end
    set -l command (string upper -- $words[2])
    switch $command
        case '/CLOCK*'
        case '/REN*'
            if test $count -gt 2
                __morvenix_vor_offer "$typed" $__morvenix_vor_codes
            end
            __fish_complete_path "$typed"
        case '/FILE*' '/RA*'
            __morvenix_vor_offer "$typed" $__morvenix_vor_codes
        case '/FD*'
            if test $count -eq 2
                __morvenix_vor_words "$typed" DATE
                __morvenix_vor_offer "$typed" $__morvenix_vor_codes
            else if not string match -qi -- 'DATE*' $words[3]
                __morvenix_vor_offer "$typed" $__morvenix_vor_codes
            end
        case '*'
            # Placed output: colour, row, column, then the text.
            if test $count -eq 3
                __morvenix_vor_words "$typed" C
            else if test $count -gt 3
                __morvenix_vor_offer "$typed" $__morvenix_vor_codes
            end
    end
end

complete -c vor -f -a '(__morvenix_vor_complete)'
