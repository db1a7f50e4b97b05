#!/bin/sh
# What the help tools write, and what they refuse to write: output that does not arrive on
# standard output is an error; the temporary file beside an output is never one that someone
# else has placed there; an output that is the input is refused; a damaged help file is not
# exported; helpdump writes no output file when it ends with 1; helpexport --all refuses
# two inputs that would make the same page before anything is written.
# Called with a scratch folder and the programs.
set -u
work=$1
shift
rm -rf "$work"
mkdir -p "$work/bin"
tools=$work/bin
for p in "$@"; do ln -s "$p" "$tools/$(basename "$p")"; done
cd "$work" || exit 1

status=0
fail() {
  echo "FEHLER: $1"
  status=1
}

# expect CODE PATTERN COMMAND...: the command ends with CODE and its error output matches
# the extended regular expression PATTERN (empty: anything).
expect() {
  want=$1
  pattern=$2
  shift 2
  "$@" >out.stdout 2>out.stderr </dev/null
  rc=$?
  if [ "$rc" -ne "$want" ]; then
    fail "$*: Exit-Code $rc statt $want: $(cat out.stderr)"
  elif [ -n "$pattern" ] && ! grep -Eq "$pattern" out.stderr; then
    fail "$*: Fehlerausgabe passt nicht zu \"$pattern\": $(cat out.stderr)"
  fi
}

# A small help file, and one cut short after 300 bytes.
cat >tips.txt <<'EOF'
@topic Inhaltsverzeichnis
Siehe [[Milch]] und [[Essig]].
@topic Milch
Milch ist gut und macht Flecken, die mit kaltem Wasser herausgehen.
Noch eine Zeile, damit das Thema etwas Platz braucht.
@topic Essig
Essig löst Kalk, auch im Wasserkocher und in der Kaffeemaschine.
EOF
expect 0 "" "$tools/helpc" -o tips.hlp tips.txt
head -c 300 tips.hlp >cut.hlp
[ "$(wc -c <tips.hlp)" -gt 300 ] || fail "tips.hlp ist zu klein für den Test"

echo "== Schreibfehler auf der Standardausgabe"
# A name in lower case: helpcheck notes that no search finds it, and ends with 0.
cp tips.hlp note.hlp
printf 'i' | dd of=note.hlp bs=1 seek=51 conv=notrunc 2>/dev/null
expect 0 "" "$tools/helpcheck" note.hlp
grep -q "Hinweis" out.stdout || fail "helpcheck note.hlp: kein Hinweis: $(cat out.stdout)"
for cmd in "helpdump tips.hlp" "helpcheck note.hlp" "helpexport --html tips.hlp" \
  "helpexport --text tips.hlp"; do
  # shellcheck disable=SC2086
  set -- $cmd
  tool=$1
  shift
  "$tools/$tool" "$@" >/dev/full 2>out.stderr
  rc=$?
  [ "$rc" -eq 1 ] || fail "$cmd >/dev/full: Exit-Code $rc statt 1"
  grep -q "^$tool: Die Ausgabe kann nicht geschrieben werden: kein Platz mehr auf dem Datenträger$" \
    out.stderr ||
    fail "$cmd >/dev/full: keine Meldung: $(cat out.stderr)"
done
# helpcheck writes nothing for a good file: nothing is lost then.
expect 0 "" sh -c "exec \"$tools/helpcheck\" tips.hlp >/dev/full"

echo "== Keine Ausgabe durch einen fremden Link"
for cmd in "helpc -o OUT tips.txt" "helpdump -o OUT tips.hlp" "helpexport --html -o OUT tips.hlp"; do
  rm -f victim out.res out.res.tmp*
  printf 'Opfer' >victim
  # The shell's process becomes the tool: the name the tool made its temporary file from.
  sh -c "ln -s victim out.res.tmp\$\$; exec \"$tools\"/$(echo "$cmd" | sed 's/ OUT / out.res /')" \
    >out.stdout 2>out.stderr
  [ "$(cat victim)" = Opfer ] || fail "$cmd: durch den Link geschrieben"
  [ -f out.res ] && [ ! -L out.res ] || fail "$cmd: out.res ist keine gewöhnliche Datei"
  for t in out.res.tmp*; do
    [ -L "$t" ] || [ ! -e "$t" ] || fail "$cmd: $t ist liegen geblieben"
  done
done
# The new file gets the usual permissions, not those of a private temporary file.
rm -f fresh.hlp
(umask 022 && "$tools/helpc" -o fresh.hlp tips.txt)
[ "$(stat -c %a fresh.hlp)" = 644 ] || fail "helpc -o: Rechte $(stat -c %a fresh.hlp) statt 644"
# An output that is there keeps its permissions.
cp tips.hlp kept.hlp
chmod 640 kept.hlp
"$tools/helpc" -o kept.hlp tips.txt
[ "$(stat -c %a kept.hlp)" = 640 ] || fail "helpc -o: Rechte $(stat -c %a kept.hlp) statt 640"

echo "== Ausgabe gleich Eingabe"
cp tips.txt same.txt
cp tips.hlp same.hlp
ln -f same.hlp samelink.hlp
for cmd in "helpc -o same.txt same.txt" "helpdump -o same.hlp same.hlp" \
  "helpdump -o samelink.hlp same.hlp" "helpexport --text -o same.hlp same.hlp"; do
  # shellcheck disable=SC2086
  set -- $cmd
  tool=$1
  shift
  expect 1 "^$tool: .* ist die Eingabe" "$tools/$tool" "$@"
done
cmp -s same.txt tips.txt || fail "same.txt wurde verändert"
cmp -s same.hlp tips.hlp || fail "same.hlp wurde verändert"

echo "== helpdump -o schreibt nichts, wenn es mit 1 endet"
rm -f cut.txt
expect 1 "cut.hlp:" "$tools/helpdump" -o cut.txt cut.hlp
[ ! -e cut.txt ] || fail "helpdump -o hat cut.txt geschrieben"
ls cut.txt.tmp* >/dev/null 2>&1 && fail "helpdump -o hat eine temporäre Datei hinterlassen"

echo "== Eine beschädigte Datei wird nicht exportiert"
expect 1 "^helpexport: cut.hlp" "$tools/helpexport" --html -o cut.html cut.hlp
[ ! -e cut.html ] || fail "helpexport hat cut.html geschrieben"
expect 1 "" "$tools/helpexport" --text cut.hlp
[ ! -s out.stdout ] || fail "helpexport --text cut.hlp hat etwas ausgegeben"
expect 1 "" "$tools/helpview" cut.hlp
sed 's/^helpview: /helpexport: /' out.stderr >view.stderr
"$tools/helpexport" --html cut.hlp >/dev/null 2>export.stderr
cmp -s view.stderr export.stderr ||
  fail "helpexport sagt es anders als helpview: $(cat export.stderr) / $(cat view.stderr)"
mkdir -p damaged
cp tips.hlp damaged/a.hlp
cp cut.hlp damaged/b.hlp
expect 1 "b.hlp" "$tools/helpexport" --all damaged
[ ! -e damaged/html ] || fail "helpexport --all hat trotz der beschädigten Datei geschrieben"
expect 1 "^helpexport: damaged/b.hlp: Hilfedatei beschädigt" "$tools/helpexport" --site damaged
[ ! -e damaged/site ] || fail "helpexport --site hat trotz der beschädigten Datei geschrieben"

echo "== helpexport --all: zwei Eingaben für eine Seite"
mkdir -p dup/html
cp tips.hlp dup/dup.hlp
cp tips.hlp dup/dup.HLP
cp tips.hlp dup/alle.hlp
expect 1 "dup" "$tools/helpexport" --all dup
[ -z "$(ls -A dup/html)" ] || fail "helpexport --all mit dup.hlp und dup.HLP hat geschrieben: $(ls dup/html)"
mkdir -p withindex
cp tips.hlp withindex/alle.hlp
cp tips.hlp withindex/index.hlp
expect 1 "index" "$tools/helpexport" --all withindex
[ ! -e withindex/html ] || fail "helpexport --all mit index.hlp hat geschrieben: $(ls withindex/html)"
# As text there is no index page: index.hlp is a page like any other.
expect 0 "" "$tools/helpexport" --text --all withindex
[ -f withindex/text/index.txt ] && [ -f withindex/text/alle.txt ] ||
  fail "helpexport --text --all: $(ls withindex/text)"

[ $status -eq 0 ] && echo "alles stimmt"
exit $status
