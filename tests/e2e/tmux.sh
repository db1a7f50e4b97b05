# What the end-to-end tests share: a private tmux server for one script, and waiting until
# the pane shows something. Name the test, then source it:  e2e_name=NAME; . tmux.sh
# It exits 77 (skipped) without tmux, makes $work a fresh folder, and removes both the
# server and $work when the script ends. The session to start is called e2e.

if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux ist nicht installiert"
  exit 77
fi

socket="kv${e2e_name:-e2e}$$"
work=$(mktemp -d)
trap 'tmux -L "$socket" kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT INT TERM
tm() { tmux -L "$socket" -f /dev/null "$@"; }
# A session of its own keeps the server up between the test's sessions: when the last
# session ends, the server exits, and a new-session that meets it exiting fails with
# "server exited unexpectedly".
tm new-session -d -s keep "sleep 86400" || { echo "FEHLER: tmux startet nicht"; exit 1; }

# Runs the command given until it succeeds, ten times a second for at most 15 s (the
# sanitizer builds start slowly on a busy machine); then says $1 and shows the pane.
waituntil() {
  what=$1
  shift
  i=0
  while [ $i -lt 150 ]; do
    if "$@"; then return 0; fi
    sleep 0.1
    i=$((i + 1))
  done
  echo "FEHLER: $what"
  tm capture-pane -p -t e2e 2>/dev/null
  return 1
}

panehas() { tm capture-pane -p -t e2e 2>/dev/null | grep -q -- "$1"; }

# Waits until the pane shows the text $1 (a grep pattern).
waitfor() { waituntil "\"$1\" erscheint nicht" panehas "$1"; }
