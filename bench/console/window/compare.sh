#!/bin/sh
# kelvmark's window beside kelvmark on the terminal in xterm, on the X display of the
# caller (a virtual one will do: xvfb-run -a -s "-screen 0 1600x1000x24" compare.sh ...):
#   compare.sh KELVMARK WINDOW_PROBE FOLDER [SCALE] [SECONDS]
# FOLDER holds the help files (kelvE.hlp among them). Prints, for the window at SCALE
# (default 2) and for xterm (font 10x20): ten seconds (or SECONDS) of waiting with the
# keyword search's cursor blinking in the viewer, and the time from a key to the changed
# picture in the menu bar. Needs xdotool; xterm only for its half.
set -u
kelvmark=$1 probe=$2 folder=$3 scale=${4:-2} seconds=${5:-10}
cd "$folder" || exit 2
xpid=$(pgrep -f "^Xvfb $DISPLAY( |$)" | head -n 1)

# Starts a program and waits for its window, whose id goes to $wid.
start() {
  name=$1
  shift
  "$@" >/dev/null 2>&1 &
  pid=$!
  wid=$(xdotool search --sync --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1)
  xdotool windowfocus --sync "$wid" >/dev/null 2>&1
  sleep 0.5
}

stop() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# The viewer on tip group E, and a letter: the keyword search waits, its cursor blinking.
tosearch() {
  for k in t e Return a; do
    xdotool key --clearmodifiers "$k"
    sleep 0.3
  done
  sleep 1
}

measure() {
  label=$1
  shift
  echo "== $label"
  start "$@"
  "$probe" keys "$wid" 50
  stop
  start "$@"
  tosearch
  "$probe" idle "$pid" "$seconds" ${xpid:+"$xpid"}
  stop
}

measure "Fenster, Faktor $scale" "QZ-KELVMARK 2.0" \
  env KELVMARK_CONSOLE=window KELVMARK_WINDOW_SCALE="$scale" "$kelvmark"
if command -v xterm >/dev/null 2>&1; then
  measure "Terminal in xterm (10x20)" kvxterm \
    xterm -T kvxterm -fn 10x20 -u8 -geometry 80x25+0+0 -e env -u KELVMARK_CONSOLE TERM=xterm \
    "$kelvmark"
else
  echo "== xterm ist nicht installiert"
fi
