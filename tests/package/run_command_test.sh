#!/usr/bin/env bash
# The README's first command in a real terminal (tmux), as a new user types it in the clone: the
# title comes up (on the first run of a clone after the demonstration directory was filled with
# sample data), Enter brings the main menu, each menu opens and closes with its last item, Esc on
# the title ends the program with exit 0 and the terminal is given back; the demonstration's files
# then pass the data tool's check.
#   run_command_test.sh SOURCE_DIR BUILD_DIR
# The command builds and runs the build tree `build` of the source tree: another build tree is
# skipped (exit 77).
set -euo pipefail
source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
if [ "$build" != "$source/build" ]; then echo "skipped: the run command uses $source/build"; exit 77; fi
if ! command -v tmux >/dev/null; then echo "skipped: tmux is not installed"; exit 77; fi

server=kelvano-run-$$
in_tmux() { tmux -L "$server" -f /dev/null "$@"; }
trap 'in_tmux kill-server 2>/dev/null || true' EXIT
env -u TMUX -u NO_COLOR TERM=xterm-256color LANG=C.UTF-8 \
  tmux -L "$server" -f /dev/null new-session -d -x 80 -y 25 -s run \
  "cd $(printf %q "$source") && scripts/dev run; echo exit=\$?; sleep 600"

# Polls the screen until it shows `text` (the build may take a while when the tree is not current).
wait_for_screen() {
  local tries=${2:-100}
  for _ in $(seq 1 "$tries"); do
    if in_tmux capture-pane -p -t run | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  in_tmux capture-pane -p -t run
  echo "never shown: $1"
  exit 1
}
wait_for_format() {
  for _ in $(seq 1 100); do
    [ "$(in_tmux display-message -p -t run "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  echo "$1 is not $2"
  exit 1
}
keys() { in_tmux send-keys -t run "$@"; }
# Down `count` times, then Enter.
choose() {
  for _ in $(seq 1 "$1"); do keys Down; done
  keys Enter
}

wait_for_screen "RADIO  VANTOR" 6000
wait_for_screen "Press [ENTER] to Continue"
echo "the title came up"
keys Enter
wait_for_screen "Radio Maintenance Tracking"
choose 5
wait_for_screen "Menu of Reports"
choose 5
wait_for_screen "Show Radio By Make"
choose 1
wait_for_screen "Repair Records Menu"
choose 5
wait_for_screen "History Menu"
choose 2
wait_for_screen "Show Repairs by Date"
choose 2
wait_for_screen "Show Radio By Make"
choose 1
wait_for_screen "RADIO  VANTOR"
echo "every menu opened and closed"
keys Escape
wait_for_screen "exit=0"
wait_for_format "#{alternate_on}" 0
wait_for_format "#{cursor_flag}" 1
echo "Esc on the title ended the program and gave the terminal back"

"$build/tools/kelvano-db" -d "$build/demo" check
