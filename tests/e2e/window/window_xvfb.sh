#!/bin/sh
# The window console on a virtual X server: runs windowscreens there. Exit 77 (skipped)
# without xvfb-run or xdotool.
set -u
for tool in xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool ist nicht installiert"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
# A screen with room for the window at twice its size, in true colour.
xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$@" "$work"
