#!/bin/sh
# kelvmark as users install it, started in tmux at 80 x 25 from a folder without help files:
# once installed with cmake --install into a fresh prefix, once unpacked from the .deb
# (when the package test made one). Each must open the tips of TIPS A-M, E from its
# share/kelvmark folder and say nothing is missing. Exit 77 (skipped) without tmux.
set -u
cmake=$1
build=$2
packages=$3

e2e_name=installed
. "$(dirname "$0")/../tmux.sh"

"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { echo "FEHLER: cmake --install"; cat "$work/install.log"; exit 1; }
for unwanted in bin/install kelvmark install; do
  [ ! -e "$work/prefix/$unwanted" ] || { echo "FEHLER: $unwanted installiert"; exit 1; }
done
mkdir -p "$work/elsewhere"

status=0
# Runs the kelvmark given in tmux from the empty folder and opens the group E.
tryone() {
  what=$1
  program=$2
  cat >"$work/run.sh" <<EOS
cd '$work/elsewhere' || exit 1
'$program'
echo FERTIG-\$?
sleep 30
EOS
  tm kill-session -t e2e >/dev/null 2>&1
  tm new-session -d -s e2e -x 80 -y 25 "sh '$work/run.sh'" ||
    { echo "FEHLER: tmux startet nicht"; status=1; return; }
  waitfor "QZ-KELVMARK 2.0" || { status=1; return; }
  tm send-keys -t e2e t
  sleep 0.2
  tm send-keys -t e2e e
  if ! waitfor "Edelstahl"; then
    echo "FEHLER ($what): die Tips von E erscheinen nicht"
    status=1
  fi
  if panehas "nicht gefunden"; then
    echo "FEHLER ($what): Hilfedatei nicht gefunden"
    status=1
  fi
  tm send-keys -t e2e Escape
  sleep 0.2
  tm send-keys -t e2e e
  sleep 0.2
  tm send-keys -t e2e p
  waitfor "FERTIG-0" || status=1
}

tryone "cmake --install" "$work/prefix/bin/kelvmark"
if [ -x "$packages/deb-root/usr/bin/kelvmark" ]; then
  tryone ".deb" "$packages/deb-root/usr/bin/kelvmark"
else
  echo "(kein .deb entpackt: nur cmake --install geprüft)"
fi
[ $status = 0 ] && echo "installiertes kelvmark in tmux: alles in Ordnung"
exit $status
