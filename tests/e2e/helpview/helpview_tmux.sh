#!/bin/sh
# helpview in tmux at 80 x 25: a help file straight from the compiler, at its table of
# contents and at a named entry; a link followed, Esc ends with the terminal as before.
# Exit 77 (skipped) without tmux.
set -u
helpview=$1
hlp=$2

e2e_name=helpview
. "$(dirname "$0")/../tmux.sh"

key() {
  tm send-keys -t e2e "$@"
  sleep 0.2
}

cat >"$work/run.sh" <<EOS
stty -g >'$work/before'
'$helpview' '$hlp' "\$@"
echo \$? >'$work/code'
stty -g >'$work/after'
echo FERTIG
sleep 30
EOS

status=0
# At the table of contents: the viewer alone on a cleared screen, the key line below.
tm new-session -d -s e2e -x 80 -y 25 "sh '$work/run.sh'" ||
  { echo "FEHLER: tmux startet nicht"; exit 1; }
waitfor "Inhaltsverzeichnis - Probe" || status=1
waitfor "Index <F1> \* Bild auf/ab" || status=1
if tm capture-pane -p -t e2e | sed -n 1,3p | grep -q '[^ ]'; then
  echo "FEHLER: die Zeilen 1-3 sind nicht leer"
  status=1
fi
key Enter
waitfor "Essig l.st Kalk" || status=1
key Escape
waitfor "FERTIG" || status=1
[ "$(cat "$work/code" 2>/dev/null)" = 0 ] || { echo "FEHLER: Ende mit Code $(cat "$work/code" 2>/dev/null)"; status=1; }
cmp -s "$work/before" "$work/after" || { echo "FEHLER: Terminalmodus nicht wiederhergestellt"; status=1; }
tm kill-session -t e2e

# At a named entry, typed in lower case and by another of its names.
tm new-session -d -s e2e -x 80 -y 25 "sh '$work/run.sh' essigessenz" ||
  { echo "FEHLER: tmux startet nicht"; exit 1; }
waitfor "Essig l.st Kalk" || status=1
key Escape
waitfor "FERTIG" || status=1

[ $status = 0 ] && echo "helpview in tmux: alles in Ordnung"
exit $status
