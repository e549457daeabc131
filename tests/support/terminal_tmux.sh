# Sourced by the terminal tests: the program in a tmux pane of its own server, keys sent as a user types them.
# Needs $zhqapp; sets $work, the pane's working directory, removed at the end.
command -v tmux >/dev/null || exit 77
work=$(mktemp -d)
server="zhq-test-$$"
tmux_() { tmux -L "$server" "$@"; }
trap '[ -n "${ZHQ_TEST_KEEP:-}" ] || { tmux_ kill-server 2>/dev/null || true; rm -rf "$work"; }' EXIT

# start_pane COMMAND: a shell in an 80x25 pane that notes the terminal's modes, runs COMMAND, notes its code
# and the modes again, then waits.
start_pane() {
  cat >"$work/session.sh" <<SCRIPT
set -m  # job control, as at a prompt: Ctrl+Z stops the run, fg continues it
cd "$work"
printf 'before the run\n'
stty -a >modes-before
while [ ! -e go ]; do sleep 0.05; done
$1
code=\$?
while [ \$code = 148 ]; do  # stopped: fg once the test says so
  touch stopped
  while [ ! -e resume ]; do sleep 0.05; done
  fg >/dev/null
  code=\$?
done
echo \$code >code
stty -a >modes-after
exec sleep 600
SCRIPT
  tmux_ -f /dev/null new-session -d -x 80 -y 25 -e COLORTERM=truecolor "bash $work/session.sh"
  wait_for test -s "$work/modes-before"
  pane_modes >"$work/pane-before"
  touch "$work/go"
}

# The terminal is as it was before the run: stty's modes, tmux's modes of the pane, the shell's screen.
given_back() {
  diff "$work/modes-before" "$work/modes-after" || { echo "stty -a differs after the run"; return 1; }
  diff "$work/pane-before" <(pane_modes) || { echo "the pane's modes differ after the run"; return 1; }
  [ "$(screen_text | sed -n 1p)" = "before the run" ] || { echo "the shell's screen is gone:"; screen_text; return 1; }
}

# What tmux knows of the pane's modes: alternate screen, cursor shown, wrapping, keypad, mouse and insert modes.
pane_modes() {
  tmux_ display -p '#{alternate_on} #{cursor_flag} #{wrap_flag} #{keypad_flag} #{keypad_cursor_flag} #{mouse_any_flag} #{insert_flag}'
}
screen_text() { tmux_ capture-pane -p; }

# wait_for CONDITION...: until it holds, for up to 60 s.
wait_for() {
  for _ in $(seq 600); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  echo "waited in vain for: $*"
  return 1
}
screen_shows() { screen_text | grep -qF -- "$1"; }
ended() { [ -s "$work/modes-after" ]; }
