#!/bin/sh
# kelvmark in kitty, a terminal that speaks the progressive keyboard protocol, on a virtual X
# server, with keys typed through X: the program turns the protocol on, Esc closes the viewer
# at once although the Esc delay is 10 s, and at the end the protocol is off again (kitty
# answers the query of its flags with 0) and the tty is as before. The tip group E is the
# viewer tests' help file. Exit 77 (skipped) without kitty, xvfb-run or xdotool.
set -u
kelvmark=$1
helpfile=$2
for tool in kitty xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool ist nicht installiert"
    exit 77
  fi
done
if [ -z "${KV_KITTY_XVFB:-}" ]; then
  KV_KITTY_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$0" "$@"
fi

work=$(mktemp -d)
kittypid=
trap '[ -n "$kittypid" ] && kill "$kittypid" 2>/dev/null; rm -rf "$work"' EXIT INT TERM
mkdir -p "$work/tips" "$work/home"
cp "$helpfile" "$work/tips/kelvE.hlp"
socket="unix:$work/kitty.sock"

cat >"$work/run.sh" <<INNER
cd '$work/tips' || exit 1
stty -g >'$work/before'
env KELVMARK_ESCDELAY=10000 '$kelvmark'
echo \$? >'$work/code'
stty -g >'$work/after'
# The flags in force now, as kitty answers them.
stty raw -echo
printf '\033[?u\033[c'
timeout --foreground 1 dd bs=1 count=64 of='$work/flags' 2>/dev/null
stty "\$(cat '$work/before')"
echo FERTIG
sleep 60
INNER

HOME="$work/home" kitty --config NONE -o allow_remote_control=yes --listen-on "$socket" \
  -o remember_window_size=no -o initial_window_width=100c -o initial_window_height=30c \
  sh "$work/run.sh" >"$work/kitty.log" 2>&1 &
kittypid=$!

status=0
fail() { echo "FEHLER: $1"; status=1; }
screen() { kitty @ --to "$socket" get-text 2>/dev/null; }
shows() { screen | grep -q -- "$1"; }
# Waits until the screen shows $1, at most $2 tenths of a second (default 150).
waitfor() {
  i=0
  while [ $i -lt "${2:-150}" ]; do
    shows "$1" && return 0
    sleep 0.1
    i=$((i + 1))
  done
  echo "FEHLER: \"$1\" erscheint nicht"
  screen
  return 1
}
# The same for the screen no longer showing $1 (while it shows the title row), at most $2
# seconds by the clock.
waitgone() {
  start=$(date +%s)
  while [ $(($(date +%s) - start)) -lt "$2" ]; do
    text=$(screen)
    if printf '%s\n' "$text" | grep -q "QZ-KELVMARK" && ! printf '%s\n' "$text" | grep -q -- "$1"; then
      return 0
    fi
    sleep 0.1
  done
  echo "FEHLER: \"$1\" bleibt"
  screen
  return 1
}

waitfor "Haushaltstips" 300 || { cat "$work/kitty.log"; exit 1; }
window=$(xdotool search --sync --class kitty | head -n 1)
xdotool windowfocus --sync "$window" 2>/dev/null
keys() { xdotool key --clearmodifiers --window "$window" "$@"; }

echo "== Gruppe E und Esc"
keys t e
waitfor "Themen:" || status=1
keys Escape
# The Esc delay is 10 s: a viewer that is gone within 3 s had Esc as a key report.
waitgone "Themen:" 3 || fail "Esc wartet auf die Esc-Verzögerung"
waitfor "Haushaltstips" || status=1

echo "== Der Tastenblock"
keys t e
waitfor "Themen:" || status=1
keys Return
waitfor "Zeile 01" || status=1
keys KP_Down
waitfor "Zeile 02" || fail "die 2 des Tastenblocks rollt nicht"
keys Escape
waitgone "Themen:" 3 || status=1

echo "== Ende"
keys e p
waitfor "FERTIG" || fail "\"ep\" beendet das Programm nicht"
[ "$(cat "$work/code" 2>/dev/null)" = 0 ] || fail "Ende mit Code $(cat "$work/code" 2>/dev/null)"
cmp -s "$work/before" "$work/after" || fail "der Terminalmodus ist nicht wiederhergestellt"
grep -a -q '\[?0u' "$work/flags" 2>/dev/null ||
  fail "das Tastaturprotokoll ist noch an: $(od -c "$work/flags" 2>/dev/null | head -n 3)"

[ $status = 0 ] && echo "kelvmark in kitty: alles in Ordnung"
exit $status
