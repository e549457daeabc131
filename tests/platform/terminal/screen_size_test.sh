#!/usr/bin/env bash
# The text screen centred in a terminal larger than 80x25 and drawn again when the terminal is resized; cut in
# a smaller one, which is said once on standard error. Without a display, in a terminal, the message that no
# window opens names --terminal; with standard input or output elsewhere, --terminal says so, with code 2.
# usage: screen_size_test.sh ZHQAPP
set -euo pipefail
zhqapp=$1
source "$(dirname "$0")/../../support/terminal_tmux.sh"
start_pane "env -u DISPLAY -u WAYLAND_DISPLAY $zhqapp 2>no-window-err; echo \$? >no-window-code;
for redirected in '</dev/null' '>/dev/null'; do eval $zhqapp --terminal \$redirected 2>>not-a-terminal; echo \$? >>not-a-terminal; done;
$zhqapp --terminal 2>err"
wait_for screen_shows '▀'
[ "$(cat "$work/no-window-code")" = 2 ] || { echo "without a display: code $(cat "$work/no-window-code")"; exit 1; }
grep -qF -- 'zhqapp --terminal runs it in this terminal' "$work/no-window-err" \
  || { echo "the message does not name --terminal: $(cat "$work/no-window-err")"; exit 1; }
expected='zhqapp: cannot run in the terminal: standard input is not a terminal
2
zhqapp: cannot run in the terminal: standard output is not a terminal
2'
[ "$(cat "$work/not-a-terminal")" = "$expected" ] || { echo "not in a terminal:"; cat "$work/not-a-terminal"; exit 1; }
# Esc leaves the intro, a second one cancels the form: the kept text screen stays until a key.
tmux_ send-keys Escape
sleep 1.5
tmux_ send-keys Escape
wait_for screen_shows 'What, no app??'
where() {  # row and column (from 1) of the first cell of text on the screen
  screen_text | awk -v text="$1" '{ at = index($0, text); if (at) { print NR, at; exit } }'
}
read -r row column <<<"$(where 'What, no app??')"
moved_by() { [ "$(where 'What, no app??')" = "$((row + $1)) $((column + $2))" ]; }
tmux_ resize-window -x 100 -y 31
wait_for moved_by 3 10
tmux_ resize-window -x 60 -y 20
sleep 1
tmux_ send-keys q
wait_for ended
[ "$(grep -c 'smaller than the 80x25 screen, which was cut' "$work/err")" = 1 ] \
  || { echo "the cut is not said once:"; cat "$work/err"; exit 1; }
