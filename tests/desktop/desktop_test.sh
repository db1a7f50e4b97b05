#!/bin/sh
# The desktop files as a distribution checks them: the menu entry with desktop-file-validate,
# the AppStream metadata with appstreamcli (pedantic, without the network), the metadata
# naming the entry and the icon the entry names, and the icon files being what mkicon.py
# draws. Any message of the validators fails the test. Exit 77 (skipped) without
# desktop-file-validate, appstreamcli or python3.
#   desktop_test.sh DESKTOP-FOLDER SCRATCH-FOLDER
set -u
dir=$1
work=$2
for tool in desktop-file-validate appstreamcli python3; do
    command -v $tool >/dev/null ||
        { echo "$tool ist nicht installiert: Test übersprungen"; exit 77; }
done
id=de.qzkelvmark.kelvmark
status=0

said=$(desktop-file-validate "$dir/$id.desktop" 2>&1) || status=1
[ -z "$said" ] || { echo "desktop-file-validate: $said"; status=1; }
said=$(appstreamcli validate --pedantic --no-net "$dir/$id.metainfo.xml" 2>&1) || status=1
case $said in
    *"Validation was successful"*) ;;
    *) echo "appstreamcli: $said"; status=1 ;;
esac
case $said in
    *"I:"* | *"W:"* | *"E:"* | *"P:"*) echo "appstreamcli meldet: $said"; status=1 ;;
esac

grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$dir/$id.metainfo.xml" ||
    { echo "FEHLER: die Metadaten nennen $id.desktop nicht"; status=1; }
grep -q '^Exec=kelvmark --window$' "$dir/$id.desktop" ||
    { echo "FEHLER: der Eintrag startet nicht kelvmark --window"; status=1; }
icon=$(sed -n 's/^Icon=//p' "$dir/$id.desktop")
[ "$icon" = kelvmark ] || { echo "FEHLER: Icon=$icon"; status=1; }

rm -rf "$work" && mkdir -p "$work" || exit 1
python3 "$dir/icons/mkicon.py" "$work" || { echo "FEHLER: mkicon.py"; exit 1; }
for f in "$work"/*; do
    name=$(basename "$f")
    cmp -s "$f" "$dir/icons/$name" ||
        { echo "FEHLER: icons/$name ist nicht, was mkicon.py zeichnet"; status=1; }
done
for size in 16 32 48 64 128 256; do
    # The size stands in the PNG head: width and height at bytes 17 to 24.
    got=$(od -An -tu1 -j16 -N8 "$dir/icons/kelvmark-$size.png" | tr -s ' ' | sed 's/^ //;s/ $//')
    want="0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))"
    [ "$got" = "$want" ] || { echo "FEHLER: kelvmark-$size.png ist nicht $size x $size"; status=1; }
done
[ $status = 0 ] && echo "Desktop-Eintrag, AppStream-Metadaten und Icon: in Ordnung"
exit $status
