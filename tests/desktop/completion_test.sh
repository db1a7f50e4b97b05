#!/bin/bash
# The bash completion of the programs, run as bash-completion runs it: each line of the table
# is a command line being completed (the last word is the one under the cursor) and the
# words offered for it, in a folder with one file of each kind. Exit 77 (skipped) without
# bash-completion.
#   completion_test.sh COMPLETION-FILE SCRATCH-FOLDER
set -u
library=/usr/share/bash-completion/bash_completion
if [ ! -r "$library" ]; then
    echo "bash-completion ist nicht installiert: Test übersprungen"
    exit 77
fi
completion=$1
work=$2
rm -rf "$work" && mkdir -p "$work/ordner" && cd "$work" || exit 1
touch kelvE.hlp quelle.txt seite.html bild.png

# shellcheck source=/dev/null
. "$library"
# shellcheck source=/dev/null
. "$completion"

# The words offered for the command line $1 (words parted by blanks; a trailing blank
# means a new, empty word under the cursor), sorted, on one line.
offered() {
    local line=$1
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    # bash parts --output=x into "--output" "=" "x", as COMP_WORDBREAKS says.
    if [[ ${COMP_WORDS[-1]} == *=* ]]; then
        local last=${COMP_WORDS[-1]}
        unset 'COMP_WORDS[-1]'
        COMP_WORDS+=("${last%%=*}" "=" "${last#*=}")
    fi
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    local n=${#COMP_WORDS[@]}
    _kelvmark_programs "${COMP_WORDS[0]}" "${COMP_WORDS[n - 1]}" "${COMP_WORDS[n - 2]:-}"
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//'
}

status=0
while IFS='|' read -r line want; do
    [ -z "$line" ] && continue
    got=$(offered "$line")
    if [ "$got" != "$want" ]; then
        echo "FEHLER: \"$line\": \"$got\", erwartet \"$want\""
        status=1
    fi
done <<'TABLE'
kelvmark --|--help --version --window
kelvmark --w|--window
helpc --|--help --output --version
helpc |ordner quelle.txt
helpc -o |kelvE.hlp ordner
helpc --output=|kelvE.hlp ordner
helpc quelle.txt |
helpdump |kelvE.hlp ordner
helpdump -o |ordner quelle.txt
helpcheck |kelvE.hlp ordner
helpcheck kelvE.hlp |kelvE.hlp ordner
helpexport --h|--help --html
helpexport |kelvE.hlp ordner
helpexport --all |ordner
helpexport --all ordner -o |ordner
helpexport -o |ordner quelle.txt seite.html
helpview |kelvE.hlp ordner
helpview kelvE.hlp |
helpview --version |
TABLE
[ $status = 0 ] && echo "Vervollständigung: alle Fälle wie erwartet"
exit $status
