#!/bin/sh
# kelvmark in tmux at 80 x 25: start, open a tip group, follow a link, go back, leave the
# viewer, quit with ENDE. Afterwards the terminal must be in its original mode (stty), off
# the alternate screen, with mouse reports and the keypad's application mode off. Exit 77 (skipped) without tmux.
set -u
kelvmark=$1
tips=$2

e2e_name=kelvmark
. "$(dirname "$0")/../tmux.sh"

key() {
  tm send-keys -t e2e "$@"
  sleep 0.2
}

cat >"$work/run.sh" <<EOS
cd '$tips' || exit 1
stty -g >'$work/before'
'$kelvmark'
echo \$? >'$work/code'
stty -g >'$work/after'
echo FERTIG
sleep 30
EOS

tm new-session -d -s e2e -x 80 -y 25 "sh '$work/run.sh'" ||
  { echo "FEHLER: tmux startet nicht"; exit 1; }

status=0
waitfor "QZ-KELVMARK 2.0" || status=1
[ "$(tm display -p -t e2e '#{alternate_on}')" = 1 ] || { echo "FEHLER: kein zweiter Bildschirm"; status=1; }
key t
key e
waitfor "Inhalt KELVE.HLP" || status=1
waitfor "Index <F1> \* Bild auf/ab" || status=1
key Enter
waitfor "Kalk entfernen" || status=1
key Tab
waitfor "Inhalt KELVE.HLP" || status=1
key Escape
waitfor "Haushaltstips" || status=1
key e
waitfor "Programm beenden" || status=1
key p
waitfor "FERTIG" || status=1

[ "$(cat "$work/code" 2>/dev/null)" = 0 ] || { echo "FEHLER: Ende mit Code $(cat "$work/code" 2>/dev/null)"; status=1; }
if ! cmp -s "$work/before" "$work/after"; then
  echo "FEHLER: der Terminalmodus ist nicht wiederhergestellt"
  status=1
fi
[ "$(tm display -p -t e2e '#{alternate_on}')" = 0 ] || { echo "FEHLER: noch auf dem zweiten Bildschirm"; status=1; }
modes=$(tm display -p -t e2e '#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}#{keypad_flag}')
[ "$modes" = 0000 ] || { echo "FEHLER: Maus- oder Tastenblockmodus noch an: $modes"; status=1; }
[ $status = 0 ] && echo "kelvmark in tmux: alles in Ordnung"
exit $status
