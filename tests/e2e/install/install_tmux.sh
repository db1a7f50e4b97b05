#!/bin/sh
# Runs `install` in tmux at 80 x 25 from a folder that plays the floppy disk: the program
# itself and a stand-in for kelvmark that notes where it was started. Checks the screen,
# a whole installation with Enter three times (files copied, the stand-in started in the new
# folder in place of the installer, its exit code passed on), a cancel, and an unknown drive
# and a folder name that cd refuses, which end the installation with their messages on the
# normal screen; a key typed while install starts is discarded, and a folder name typed in
# one burst is taken whole; started from another folder, it copies the folder it lies in.
# Given the real kelvmark as well, it installs that and sees it
# run in the new folder. Exit 77 (skipped) without tmux.
set -u
install=$1
kelvmark=${2:-}

e2e_name=install
. "$(dirname "$0")/../tmux.sh"

# The floppy: install, the stand-in and a help file.
mkdir -p "$work/floppy"
cp "$install" "$work/floppy/install"
cat >"$work/floppy/kelvmark" <<'STANDIN'
#!/bin/sh
pwd >"$KV_MARK"
echo "KELVMARK GESTARTET"
exit 7
STANDIN
chmod 755 "$work/floppy/kelvmark"
printf 'Tipps\r\n' >"$work/floppy/kelva.hlp"

# Waits until the cursor stands at row $1, column $2 (1-based): an input field is waiting
# there.
cursorat() { [ "$(tm display-message -p -t e2e '#{cursor_y} #{cursor_x}' 2>/dev/null)" = "$(($1 - 1)) $(($2 - 1))" ]; }
waitcursor() { waituntil "der Cursor steht nicht in Zeile $1, Spalte $2" cursorat "$1" "$2"; }

# Starts install from the floppy with HOME=$1 and the drive settings $2.
start() {
  tm new-session -d -s e2e -x 80 -y 25 \
    "cd '$work/floppy' && env $2 HOME='$1' KV_MARK='$work/mark' ./install; echo ENDE-\$?; sleep 30" ||
    { echo "FEHLER: tmux startet nicht"; exit 1; }
}

status=0
fail() { echo "FEHLER: $1"; status=1; }

echo "== Installation mit dreimal Enter"
mkdir -p "$work/home1"
start "$work/home1" ""
waitfor "INSTALLATION DES KELVMARK-PROGRAMMS" || status=1
tm capture-pane -p -t e2e | grep -q "im Laufwerk A: auf die Festplatte kopiert." ||
  fail "das Quell-Laufwerk fehlt"
tm capture-pane -p -t e2e | grep -q "Installation  Datum: [0-3][0-9]\.[01][0-9]\.[0-9]\{4\}" ||
  fail "die Statuszeile fehlt"
waitcursor 12 33 && tm send-keys -t e2e Enter
waitcursor 13 40 && tm send-keys -t e2e Enter
waitcursor 16 53 && tm send-keys -t e2e Enter
waitfor "ENDE-7" || status=1
tm capture-pane -p -t e2e | grep -q "KELVMARK GESTARTET" || fail "kelvmark lief nicht"
[ "$(cat "$work/mark" 2>/dev/null)" = "$work/home1/KELVMARK" ] ||
  fail "kelvmark lief nicht im neuen Verzeichnis"
for f in install kelvmark kelva.hlp; do
  cmp -s "$work/floppy/$f" "$work/home1/KELVMARK/$f" || fail "$f wurde nicht kopiert"
done
[ -x "$work/home1/KELVMARK/kelvmark" ] || fail "kelvmark ist nicht mehr ausfuehrbar"
tm kill-session -t e2e

echo "== Abbruch mit N"
mkdir -p "$work/home2"
rm -f "$work/mark"
start "$work/home2" ""
waitcursor 12 33 && tm send-keys -t e2e Enter
waitcursor 13 40 && tm send-keys -t e2e Enter
# A key typed as the first one replaces the field's text: the field makes the pending keys
# anew then, so Enter goes in once the N shows.
waitcursor 16 53 && tm send-keys -t e2e N
waitfor "(J/N) N" && tm send-keys -t e2e Enter
waitfor "ENDE-0" || status=1
[ "$(tm display -p -t e2e '#{keypad_flag}')" = 0 ] || fail "der Tastenblock ist noch im Anwendungsmodus"
[ -z "$(ls -A "$work/home2")" ] || fail "der Abbruch hat etwas angelegt"
[ ! -e "$work/mark" ] || fail "kelvmark lief nach dem Abbruch"
tm kill-session -t e2e

echo "== Unbekanntes Laufwerk D:"
mkdir -p "$work/home3"
start "$work/home3" "-u KELVMARK_DRIVE_D"
waitcursor 12 33 && tm send-keys -t e2e D
waitfor "Festplatte:  D:" && tm send-keys -t e2e Enter
waitcursor 13 40 && tm send-keys -t e2e Enter
waitcursor 16 53 && tm send-keys -t e2e Enter
waitfor "ENDE-1" || status=1
tm capture-pane -p -t e2e | grep -q "install: Ungültige Laufwerksangabe" ||
  fail "die Meldung zum Laufwerk fehlt"
tm capture-pane -p -t e2e | grep -q "install: Installation abgebrochen." ||
  fail "der Abbruch wird nicht gemeldet"
[ ! -e "$work/floppy/KELVMARK" ] || fail "md hat auf Laufwerk A: gewirkt"
[ -z "$(ls -A "$work/home3")" ] || fail "auf C: wurde etwas angelegt"
[ ! -e "$work/mark" ] || fail "kelvmark lief nach dem Fehler"
tm kill-session -t e2e

echo "== Verzeichnisname .."
mkdir -p "$work/home5"
printf 'meine Tipps' >"$work/home5/kelva.hlp"
rm -f "$work/mark"
start "$work/home5" ""
waitcursor 12 33 && tm send-keys -t e2e Enter
waitcursor 13 40 && tm send-keys -t e2e .
waitfor "Verzeichnis: ." && tm send-keys -t e2e . Enter
waitcursor 16 53 && tm send-keys -t e2e Enter
waitfor "ENDE-1" || status=1
tm capture-pane -p -t e2e | grep -q "install: Ungültiges Verzeichnis" ||
  fail "die Meldung zum Verzeichnis fehlt"
tm capture-pane -p -t e2e | grep -q "install: Installation abgebrochen." ||
  fail "der Abbruch wird nicht gemeldet"
[ "$(ls -A "$work/home5")" = kelva.hlp ] && [ "$(cat "$work/home5/kelva.hlp")" = "meine Tipps" ] ||
  fail "in HOME wurde etwas kopiert"
[ ! -e "$work/mark" ] || fail "kelvmark lief nach dem Fehler"
tm kill-session -t e2e

echo "== Ein D während des Starts, ein Ordnername in einem Zug"
mkdir -p "$work/home6"
rm -f "$work/mark"
# The D is typed while install starts: it waits in the terminal until the program reads,
# and must not become the drive field's first key.
tm new-session -d -s e2e -x 80 -y 25 \
  "cd '$work/floppy' && sleep 1 && env HOME='$work/home6' KV_MARK='$work/mark' ./install; echo ENDE-\$?; sleep 30" ||
  { echo "FEHLER: tmux startet nicht"; exit 1; }
tm send-keys -t e2e -l D
waitcursor 12 33 || status=1
sleep 0.3
tm capture-pane -p -t e2e | grep -q "Festplatte:  C:" || fail "ein vor dem Feld getipptes D steht im Feld"
tm send-keys -t e2e Enter
waitcursor 13 40 && tm send-keys -t e2e -l MYFOLDER
waitfor "Verzeichnis: MYFOLDER" || fail "der Ordnername in einem Zug ist nicht ganz im Feld"
tm send-keys -t e2e Enter
waitcursor 16 53 && tm send-keys -t e2e Enter
waitfor "ENDE-7" || status=1
[ "$(cat "$work/mark" 2>/dev/null)" = "$work/home6/MYFOLDER" ] ||
  fail "nicht nach C:\\MYFOLDER installiert: $(cat "$work/mark" 2>/dev/null)"
tm kill-session -t e2e

echo "== Gestartet aus einem anderen Ordner"
mkdir -p "$work/home7" "$work/elsewhere"
printf 'meine Notizen' >"$work/elsewhere/notes.txt"
rm -f "$work/mark"
tm new-session -d -s e2e -x 80 -y 25 \
  "cd '$work/elsewhere' && env HOME='$work/home7' KV_MARK='$work/mark' '$work/floppy/install'; echo ENDE-\$?; sleep 30" ||
  { echo "FEHLER: tmux startet nicht"; exit 1; }
waitcursor 12 33 && tm send-keys -t e2e Enter
waitcursor 13 40 && tm send-keys -t e2e Enter
waitcursor 16 53 && tm send-keys -t e2e Enter
waitfor "ENDE-7" || status=1
[ "$(cat "$work/mark" 2>/dev/null)" = "$work/home7/KELVMARK" ] ||
  fail "kelvmark lief nicht im neuen Verzeichnis: $(cat "$work/mark" 2>/dev/null)"
[ "$(ls "$work/home7/KELVMARK" 2>/dev/null)" = "$(ls "$work/floppy")" ] ||
  fail "nicht die Dateien der Diskette kopiert: $(ls "$work/home7/KELVMARK" 2>/dev/null | tr '\n' ' ')"
[ "$(ls -A "$work/elsewhere")" = notes.txt ] || fail "im Startordner hat sich etwas getan"
tm kill-session -t e2e

if [ -n "$kelvmark" ]; then
  echo "== Installation des echten kelvmark"
  mkdir -p "$work/disk" "$work/home4"
  cp "$install" "$kelvmark" "$work/disk/"
  tm new-session -d -s e2e -x 80 -y 25 \
    "cd '$work/disk' && env HOME='$work/home4' ./install; echo ENDE-\$?; sleep 30" ||
    { echo "FEHLER: tmux startet nicht"; exit 1; }
  waitcursor 12 33 && tm send-keys -t e2e Enter
  waitcursor 13 40 && tm send-keys -t e2e Enter
  waitcursor 16 53 && tm send-keys -t e2e Enter
  # The pane's shell has one child: install, which kelvmark has replaced.
  shellpid=$(tm display-message -p -t e2e '#{pane_pid}')
  i=0
  child=
  while [ $i -lt 150 ]; do
    child=$(ps -o pid= --ppid "$shellpid" | tr -d ' ')
    if [ -n "$child" ] && [ "$(cat "/proc/$child/comm" 2>/dev/null)" = kelvmark ]; then break; fi
    sleep 0.1
    i=$((i + 1))
  done
  [ -n "$child" ] && [ "$(cat "/proc/$child/comm" 2>/dev/null)" = kelvmark ] ||
    fail "kelvmark lief nicht an Stelle von install"
  [ "$(readlink "/proc/$child/cwd" 2>/dev/null)" = "$work/home4/KELVMARK" ] ||
    fail "kelvmark lief nicht im neuen Verzeichnis"
  waitfor "QZ-KELVMARK 2.0" || status=1
  cmp -s "$kelvmark" "$work/home4/KELVMARK/kelvmark" || fail "kelvmark wurde nicht kopiert"
  tm kill-session -t e2e
fi

[ $status -eq 0 ] && echo "alles stimmt"
exit $status
