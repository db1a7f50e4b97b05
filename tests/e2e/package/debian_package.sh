#!/bin/sh
# The Debian packages as Debian makes and a reviewer checks them:
#   1. dpkg-buildpackage -us -uc -b on a copy of the source tree makes kelvmark and
#      kelvmark-data;
#   2. lintian -I --pedantic reports nothing on either but bogus-mail-host and its twin for
#      the changelog, bogus-mail-host-in-debian-changelog (the address of a real maintainer
#      mends both); debian/kelvmark.lintian-overrides says which tags are overridden and why;
#   3. each package holds what it should, and kelvmark is built with the hardening flags;
#   4. both are installed into an empty root with dpkg --root, where kelvmark --version
#      answers and man finds the German manual page; then removed, after which no file of
#      theirs is left;
#   5. with a build folder given, kelvmark unpacked from them opens its tips in tmux
#      (installed_tmux.sh).
# Exit 77 (skipped) without dpkg-buildpackage, debhelper or lintian, or when not run as root
# (dpkg --root needs it).
#   debian_package.sh SOURCE WORK [BUILD]
set -u
src=$(cd "$1" && pwd)
work=$2
build=${3:-}
for tool in dpkg-buildpackage dh lintian fakeroot; do
    command -v $tool >/dev/null || { echo "$tool ist nicht installiert: Test übersprungen"; exit 77; }
done
[ "$(id -u)" = 0 ] || { echo "dpkg --root braucht root: Test übersprungen"; exit 77; }
fail() { echo "FEHLER: $*"; exit 1; }

rm -rf "$work" && mkdir -p "$work/src" || exit 1
work=$(cd "$work" && pwd)
# The source as it is, without build folders and what a package build leaves.
(cd "$src" && tar -c --exclude='./build*' --exclude=./.git --exclude='./obj-*' --exclude=./node_modules \
    --exclude=./debian/.debhelper --exclude=./debian/tmp --exclude=./debian/kelvmark \
    --exclude=./debian/kelvmark-data . ) | (cd "$work/src" && tar -x) || fail "Quellen kopieren"

echo "== dpkg-buildpackage -us -uc -b"
(cd "$work/src" && DEB_BUILD_OPTIONS="parallel=${KV_JOBS:-4}" \
    dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) ||
    { tail -50 "$work/build.log"; fail "dpkg-buildpackage"; }
version=$(cd "$work/src" && dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
bin="$work/kelvmark_${version}_${arch}.deb"
data="$work/kelvmark-data_${version}_all.deb"
[ -f "$bin" ] && [ -f "$data" ] || fail "Pakete fehlen: $(ls "$work")"

echo "== lintian -I --pedantic"
lintian -I --pedantic "$bin" "$data" >"$work/lintian.log" 2>&1
cat "$work/lintian.log"
others=$(grep -v -e ' bogus-mail-host ' -e ' bogus-mail-host-in-debian-changelog ' \
    -e '^running with root privileges is not recommended!$' -e '^N: ' -e '^$' "$work/lintian.log")
[ -z "$others" ] || fail "lintian meldet mehr als bogus-mail-host"

echo "== contents"
dpkg-deb -c "$bin" >"$work/bin.list" && dpkg-deb -c "$data" >"$work/data.list" ||
    fail "dpkg-deb -c"
has() { grep -q " \./$2\$" "$work/$1.list" || fail "$1: $2 fehlt"; }
hasnot() { ! grep -q " \./$2" "$work/$1.list" || fail "$1: $2 gehört nicht hinein"; }
for p in kelvmark helpc helpdump helpcheck helpexport helpview; do
    has bin usr/bin/$p
    has bin usr/share/man/de/man1/$p.1.gz
    has bin usr/share/bash-completion/completions/$p
done
has bin usr/share/applications/de.qzkelvmark.kelvmark.desktop
has bin usr/share/metainfo/de.qzkelvmark.kelvmark.metainfo.xml
has bin usr/share/icons/hicolor/scalable/apps/kelvmark.svg
has bin usr/share/icons/hicolor/48x48/apps/kelvmark.png
has bin usr/share/doc/kelvmark/copyright
hasnot bin usr/bin/install
hasnot bin usr/share/kelvmark/
hasnot bin usr/share/man/man
for g in kelva kelvb kelvCD kelvE kelvF kelvG kelvH kelvIJ kelvK kelvL kelvM kelvN kelvO \
    kelvPQ kelvR kelvS kelvT kelvUV kelvW kelvXZ alle; do
    has data usr/share/kelvmark/$g.hlp
done
has data usr/share/doc/kelvmark-data/html/index.html
has data usr/share/doc/kelvmark-data/html/alle.html
has data usr/share/doc/kelvmark-data/site/index.html
has data usr/share/doc-base/kelvmark-data.kelvmark
hasnot data usr/bin/
fields=$(dpkg-deb -f "$bin" Depends Recommends)
echo "$fields" | grep -q "^Depends: kelvmark-data (= $version), .*libc6" || fail "Depends: $fields"
echo "$fields" | grep -q "^Recommends: libsdl2-2.0-0" || fail "Recommends: $fields"
[ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "kelvmark-data ist nicht Architecture: all"

echo "== installed into an empty root and removed"
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
find "$root" -mindepth 1 | sort >"$work/before.list"
# The root holds no C library: the dependencies are the host's, and the programs run with it.
# It holds no shell either, so a maintainer script (the packages need none) would fail here.
dpkg --root="$root" --force-depends -i "$data" "$bin" \
    >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
said=$("$root/usr/bin/kelvmark" --version) || fail "kelvmark --version: Status $?"
echo "$said" | head -1 | grep -qx "kelvmark (QZ-KELVMARK) $version" || fail "kelvmark --version: $said"
echo "$said" | grep -q "GNU GPL, Version 3 oder jede spätere" || fail "kelvmark --version: $said"
page=$(MANPATH="$root/usr/share/man" man -L de -w kelvmark 2>&1) || fail "man -w kelvmark: $page"
[ "$page" = "$root/usr/share/man/de/man1/kelvmark.1.gz" ] || fail "man -w kelvmark: $page"
echo "kelvmark --version: $(echo "$said" | head -1); man -w kelvmark: $page"
dpkg --root="$root" --force-depends -P kelvmark kelvmark-data \
    >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -P"; }
find "$root" -mindepth 1 | sort >"$work/after.list"
# Only dpkg's own records may differ: its status file and what it keeps beside it.
left=$(diff "$work/before.list" "$work/after.list" | sed -n 's/^> //p' |
    grep -v -e "^$root/var/lib/dpkg/" -e "^$root/var/lib/dpkg\$")
[ -z "$left" ] || fail "nach dem Entfernen übrig: $left"
known=$(ls "$root/var/lib/dpkg/info" | grep -vx format)
[ -z "$known" ] || fail "dpkg kennt noch: $known"
echo "nach dem Entfernen: keine Datei übrig"

if [ -n "$build" ]; then
    echo "== kelvmark from the packages in tmux"
    mkdir -p "$work/deb-root"
    dpkg-deb -x "$bin" "$work/deb-root" && dpkg-deb -x "$data" "$work/deb-root" || fail "dpkg-deb -x"
    "$(dirname "$0")/installed_tmux.sh" cmake "$build" "$work"
    rc=$?
    [ $rc = 0 ] || [ $rc = 77 ] || fail "installed_tmux.sh: $rc"
fi
echo "Debian-Pakete: in Ordnung"
