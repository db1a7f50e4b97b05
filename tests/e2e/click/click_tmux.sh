#!/bin/sh
# Runs the click test in tmux at 80 x 25 and feeds it the raw SGR mouse reports of clicks:
# on the click area (key 2E63, also as one quick write), beside it (no key) and on the close
# box (Esc, 011B).
# Exit 77 (skipped) without tmux.
set -u
clicktest=$1

e2e_name=clicktest
. "$(dirname "$0")/../tmux.sh"

# A quick left click at row $1, column $2: press and release in one write.
quickclick() {
  tm send-keys -t e2e -l "$(printf '\033[<0;%d;%dM\033[<0;%d;%dm' "$2" "$1" "$2" "$1")"
  sleep 0.3
}

# A left click at row $1, column $2: the press, a pause, the release, as separate reports.
click() {
  tm send-keys -t e2e -l "$(printf '\033[<0;%d;%dM' "$2" "$1")"
  sleep 0.3
  tm send-keys -t e2e -l "$(printf '\033[<0;%d;%dm' "$2" "$1")"
  sleep 0.3
}

tm new-session -d -s e2e -x 80 -y 25 \
  "env KELVMARK_ESCDELAY=25 '$clicktest'; echo ENDE-\$?; sleep 30" ||
  { echo "FEHLER: tmux startet nicht"; exit 1; }

status=0
waitfor "Maus da" || status=1
click 6 20
if waitfor "Taste 2E63"; then echo "Klick auf die Fl\303\244che stimmt"; else status=1; fi
tm send-keys -t e2e x
waitfor "Taste 2D78" || status=1
quickclick 6 25
if waitfor "Taste 2E63"; then echo "Schneller Klick stimmt"; else status=1; fi
tm send-keys -t e2e x
waitfor "Taste 2D78" || status=1
click 9 20
sleep 0.3
if tm capture-pane -p -t e2e | grep -q "Taste 2D78"; then
  echo "Klick daneben gibt keine Taste"
else
  echo "FEHLER: ein Klick neben der Fl\303\244che gab eine Taste"
  tm capture-pane -p -t e2e
  status=1
fi
click 5 50
if waitfor "Taste 011B"; then echo "Klick auf das Schlie\303\237feld stimmt"; else status=1; fi
tm send-keys -t e2e q
waitfor "ENDE-0" || status=1
exit $status
