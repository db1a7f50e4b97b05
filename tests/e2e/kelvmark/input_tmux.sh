#!/bin/sh
# kelvmark's keyboard and mouse in tmux at 80 x 25: no mouse cursor before the pointer has
# been reported, then the inverted cell follows motion reports and nothing else changes;
# keys typed in one burst (one write) all do their part at the menu bar and in the viewer's
# search; the keypad and the wheel scroll the viewer; every mode is off again at the end.
# The tip group E is the viewer tests' help file. Exit 77 (skipped) without tmux.
set -u
kelvmark=$1
helpfile=$2
screentest=$3

e2e_name=kvinput
. "$(dirname "$0")/../tmux.sh"

mkdir -p "$work/tips"
cp "$helpfile" "$work/tips/kelvE.hlp"

status=0
fail() { echo "FEHLER: $1"; status=1; }

burst() { tm send-keys -t e2e -l "$1"; }
capture() { tm capture-pane -e -p -N -t e2e >"$1"; }
# The modes the program has asked of the pane: any-event mouse, button-event mouse, SGR
# reports, application keypad.
modes() { tm display -p -t e2e '#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}#{keypad_flag}'; }
# Text row $1 of the pane.
row() { tm capture-pane -p -t e2e | sed -n "${1}p"; }
rowhas() { row "$1" | grep -q -- "$2"; }
waitrow() { waituntil "Zeile $1 zeigt nicht \"$2\"" rowhas "$1" "$2"; }

# The cells in which the pane differs from the capture $1, one line each.
differs() {
  capture "$work/now.txt"
  "$screentest" --diff "$1" "$work/now.txt"
}
# True when exactly cell ($2, $3) differs from capture $1, with its colours inverted (the
# foreground's three colour bits and all four background bits turned round).
onlycell() {
  d=$(differs "$1")
  [ "$(printf '%s\n' "$d" | grep -c .)" = 1 ] || return 1
  set -- $d "$2" "$3"
  [ "$1" = "$9" ] && [ "$2" = "${10}" ] && [ "$3" = "$6" ] &&
    [ "$7" = $(($4 ^ 7)) ] && [ "$8" = $(($5 ^ 15)) ]
}

cat >"$work/run.sh" <<EOF
cd '$work/tips' || exit 1
stty -g >'$work/before'
env KELVMARK_ESCDELAY=25 '$kelvmark'
echo \$? >'$work/code'
stty -g >'$work/after'
echo FERTIG
sleep 30
EOF

tm new-session -d -s e2e -x 80 -y 25 "sh '$work/run.sh'" ||
  { echo "FEHLER: tmux startet nicht"; exit 1; }

echo "== Mauszeiger"
waitfor "QZ-KELVMARK 2.0" || status=1
waitfor "Haushaltstips" || status=1
sleep 0.3
[ "$(modes)" = 1011 ] || fail "Maus- und Tastenblockmodi fehlen: $(modes)"
capture "$work/start.txt"
# Without a report the program cannot know where the pointer is: a motion to (1, 1) must
# change that cell, so it was not marked before.
burst "$(printf '\033[<35;1;1M')"
if waituntil "der Mauszeiger erscheint nicht in Zeile 1, Spalte 1" onlycell "$work/start.txt" 1 1; then
  echo "Startbild ohne Mauszeiger"
else
  status=1
fi
burst "$(printf '\033[<35;40;12M')"
if waituntil "nicht nur Zeile 12, Spalte 40 ist invertiert" onlycell "$work/start.txt" 12 40; then
  echo "Bewegung nach (12, 40) invertiert nur diese Zelle"
else
  status=1
fi
burst "$(printf '\033[<35;41;13M')"
if waituntil "nicht nur Zeile 13, Spalte 41 ist invertiert" onlycell "$work/start.txt" 13 41; then
  echo "Bewegung nach (13, 41): (12, 40) wieder in eigenen Farben"
else
  status=1
fi
# 200 motion reports in one write: still nothing but the one cell.
many=$(i=0; while [ $i -lt 200 ]; do printf '\033[<35;%d;%dM' $((i % 70 + 5)) $((i % 20 + 3)); i=$((i + 1)); done)
burst "$many$(printf '\033[<35;41;13M')"
sleep 0.5
onlycell "$work/start.txt" 13 41 || fail "viele Bewegungen ändern mehr als den Mauszeiger"

echo "== Tasten in einem Zug"
burst "te"
waitfor "Themen:" || fail "\"te\" öffnet die Gruppe E nicht"
burst " milch"
waitfor "Suche: milch" || fail "Leertaste und \"milch\" in einem Zug"
tm send-keys -t e2e Enter
waitfor "Frische Milch" || status=1
tm send-keys -t e2e Tab
waitfor "Themen:" || status=1
tm send-keys -t e2e Space
waitfor "Suche: " || status=1
burst "milchreis"
waitfor "Suche: milchreis" || fail "\"milchreis\" in einem Zug im Suchfeld"
tm send-keys -t e2e Enter
waitfor "Mit Zimt" || status=1
# More keys in one write than the key queue holds: those that do not fit wait for a place.
burst "abcdefghijklmnopqrstu"
waitfor "Finde: abcdefghijklmnopqrstu " || fail "21 Buchstaben in einem Zug kommen nicht alle an"
tm send-keys -t e2e Escape
promptgone() { ! panehas "Finde:\|Suche:"; }
waituntil "das Suchfeld bleibt offen" promptgone || status=1
# A click on Swap as the field's first key, press and release in one write: a Tab (shown as
# the circle of code 9) in the field.
tm send-keys -t e2e Space
waitfor "Suche: " || status=1
burst "$(printf '\033[<0;60;19M\033[<0;60;19m')"
waitfor "Suche: ○ " || fail "ein Klick auf Swap als erste Taste fügt kein Tab ein"
tm send-keys -t e2e Escape
waituntil "das Suchfeld bleibt offen" promptgone || status=1

echo "== Tastenblock und Mausrad"
tm send-keys -t e2e Tab
waitfor "Themen:" || status=1
tm send-keys -t e2e Enter
waitrow 7 "Zeile 01" || status=1
tm send-keys -t e2e KP2
waitrow 7 "Zeile 02" || fail "die 2 des Tastenblocks rollt nicht"
row 21 | grep -q "Finde" && fail "die 2 des Tastenblocks sucht"
tm send-keys -t e2e KP8
waitrow 7 "Zeile 01" || fail "die 8 des Tastenblocks rollt nicht"
burst "$(printf '\033[<65;40;10M')"
waitrow 7 "Zeile 04" || fail "das Mausrad rollt nicht um drei Zeilen"
burst "$(printf '\033[<65;40;10M\033[<64;40;10M\033[<64;40;10M')"
waitrow 7 "Zeile 01" || fail "das Mausrad rollt nicht zurück"

echo "== Ende mit \"ep\" in einem Zug"
tm send-keys -t e2e Escape
waitfor "Haushaltstips" || status=1
burst "ep"
waitfor "FERTIG" || fail "\"ep\" beendet das Programm nicht"
[ "$(cat "$work/code" 2>/dev/null)" = 0 ] || fail "Ende mit Code $(cat "$work/code" 2>/dev/null)"
cmp -s "$work/before" "$work/after" || fail "der Terminalmodus ist nicht wiederhergestellt"
[ "$(modes)" = 0000 ] || fail "Maus- oder Tastenblockmodus noch an: $(modes)"
[ "$(tm display -p -t e2e '#{alternate_on}')" = 0 ] || fail "noch auf dem zweiten Bildschirm"
tm kill-session -t e2e

echo "== KELVMARK_MOUSE=0"
tm new-session -d -s e2e -x 80 -y 25 "cd '$work/tips' && env KELVMARK_MOUSE=0 '$kelvmark'; echo FERTIG; sleep 30" ||
  { echo "FEHLER: tmux startet nicht"; exit 1; }
waitfor "Haushaltstips" || status=1
[ "$(modes)" = 0001 ] || fail "ohne Maus sind Mausmodi an: $(modes)"
tm send-keys -t e2e e p
waitfor "FERTIG" || status=1
[ "$(modes)" = 0000 ] || fail "Tastenblockmodus noch an: $(modes)"

[ $status = 0 ] && echo "Eingabe in tmux: alles in Ordnung"
exit $status
