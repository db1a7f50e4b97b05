#!/bin/sh
# Runs the screen test in tmux at 80 x 25 in each colour mode, reads the pane back with its
# colours and lets the screen test compare every cell with what it drew; then a key goes in
# and its code must show up, and a mouse motion must mark its cell. Exit 77 (skipped)
# without tmux.
set -u
screentest=$1

e2e_name=screentest
. "$(dirname "$0")/tmux.sh"

# Once the pane shows $2, captures it into $1 and has the screen test check it with the
# arguments that follow; a frame that tmux has taken in only in part is read again, for at
# most 2 s.
capturecheck() {
  file=$1
  text=$2
  shift 2
  waitfor "$text" || return 1
  i=0
  while [ $i -lt 20 ]; do
    tm capture-pane -e -p -N -t e2e >"$file"
    if "$screentest" --check "$file" "$@" >"$file.out" 2>&1; then return 0; fi
    sleep 0.1
    i=$((i + 1))
  done
  cat "$file.out"
  return 1
}

status=0
for mode in ansi vga; do
  echo "== Farbmodus $mode"
  tm new-session -d -s e2e -x 80 -y 25 \
    "env -u NO_COLOR -u COLORTERM KELVMARK_COLORS=$mode KELVMARK_ESCDELAY=25 '$screentest'; echo ENDE-\$?; sleep 30" ||
    { echo "FEHLER: tmux startet nicht"; exit 1; }
  if capturecheck "$work/start.txt" "Bildschirmtest"; then
    echo "Startbild stimmt"
  else
    status=1
  fi
  tm send-keys -t e2e C-Left
  if capturecheck "$work/key.txt" "Strg+Pfeil links" 7300 04; then
    echo "Taste Strg+Links stimmt"
  else
    status=1
  fi
  # A motion report without a button: the mouse cursor marks that cell, and only that one.
  tm send-keys -t e2e -l "$(printf '\033[<35;40;12M')"
  if capturecheck "$work/move.txt" "Zeile 12, Spalte 40" 7300 04 12 40; then
    echo "Mauszeiger folgt der Bewegung"
  else
    status=1
  fi
  tm send-keys -t e2e Escape
  sleep 0.2
  tm send-keys -t e2e Escape
  waitfor "ENDE-0" || status=1
  tm kill-session -t e2e
done
exit $status
