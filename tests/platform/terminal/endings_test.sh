#!/usr/bin/env bash
# However a run in the terminal ends, the terminal is given back as it was (stty's modes, tmux's modes of the
# pane, the shell's screen), with the exit code of that ending: Esc, Ctrl+C, SIGTERM, SIGHUP, and a run
# suspended with Ctrl+Z, continued (as fg does) and drawn again, then ended with Esc.
# usage: endings_test.sh ZHQAPP
set -euo pipefail
zhqapp=$1
pid_of_run() { pgrep -f -n -- "$zhqapp --terminal" ; }
# Esc leaves the intro for the form, a second one cancels it (each as soon as the program is there to take it);
# a key then closes the kept screen.
leave_with_escape() {
  for _ in $(seq 30); do
    screen_shows 'What, no app??' && break
    tmux_ send-keys Escape
    sleep 1
  done
  ended || tmux_ send-keys q
}
end_run() {
  case $1 in
  escape) leave_with_escape ;;
  ctrl-c) tmux_ send-keys C-c ;;
  sigterm) kill -TERM "$(pid_of_run)" ;;
  sighup) kill -HUP "$(pid_of_run)" ;;
  suspend)
    tmux_ send-keys C-z
    wait_for test -e "$work/stopped"
    diff "$work/pane-before" <(pane_modes) || { echo "the terminal was not given back while stopped"; return 1; }
    touch "$work/resume"
    wait_for screen_shows '▀'
    leave_with_escape ;;
  esac
}
failures=0
for case in "escape 0" "ctrl-c 130" "sigterm 143" "sighup 129" "suspend 0"; do
  read -r ending code <<<"$case"
  (
    source "$(dirname "$0")/../../support/terminal_tmux.sh"
    start_pane "$zhqapp --terminal"
    wait_for screen_shows '▀'
    end_run "$ending"
    wait_for ended
    [ "$(cat "$work/code")" = "$code" ] || { echo "$ending: ended with $(cat "$work/code"), not $code"; exit 1; }
    given_back || { echo "$ending: the terminal was not given back"; exit 1; }
  ) || failures=$((failures + 1))
done
[ "$failures" = 0 ]
