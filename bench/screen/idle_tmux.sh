#!/bin/sh
# Runs the idle program in tmux at 80 x 25 with the mouse switched on, lets it wait for
# $2 seconds (default 10) and prints the CPU time it used meanwhile, from the scheduler's
# nanosecond counter (/proc/<pid>/schedstat). The goal: at most 10 ms in 10 s.
set -u
idlewait=$1
seconds=${2:-10}

command -v tmux >/dev/null 2>&1 || { echo "tmux ist nicht installiert"; exit 77; }
socket="kvidle$$"
trap 'tmux -L "$socket" kill-server >/dev/null 2>&1' EXIT INT TERM
tm() { tmux -L "$socket" -f /dev/null "$@"; }

tm new-session -d -s idle -x 80 -y 25 "exec '$idlewait'" || exit 1
sleep 1
pid=$(tm list-panes -t idle -F '#{pane_pid}' 2>/dev/null)
# A program that did not start, or ended, has used no CPU while waiting: that is no figure.
running() { [ -n "$pid" ] && [ -r "/proc/$pid/schedstat" ]; }
running || { echo "$idlewait läuft nicht: keine Messung" >&2; exit 1; }
cpu() { cut -d' ' -f1 "/proc/$pid/schedstat"; }
polls() { tm capture-pane -p -t idle | sed -n 's/.*Abfragen: \([0-9]*\).*/\1/p'; }

tm capture-pane -p -t idle | grep -q "Maus an" || echo "Warnung: keine Maus gemeldet"
before=$(cpu)
p0=$(polls)
sleep "$seconds"
after=$(cpu)
p1=$(polls)
running || { echo "$idlewait endete während der Messung: keine Messung" >&2; exit 1; }
echo "CPU-Zeit in ${seconds} s Warten: $(( (after - before) / 1000 )) us; Aufwachen: $(( ${p1:-0} - ${p0:-0} ))"
tm send-keys -t idle q
