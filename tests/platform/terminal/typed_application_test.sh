#!/usr/bin/env bash
# A whole application typed in a terminal (tmux) as a user types it: the same application file and the same
# trace as a headless run of the same keys at the same retraces; the banner and
# the closing line as text at their places on the kept screen, in the text screen's colours; the terminal's
# modes and the shell's screen as they were once it has ended.
# usage: typed_application_test.sh ZHQAPP
set -euo pipefail
[ -n "${ZHQ_TEST_DEBUG:-}" ] && set -x
zhqapp=$1
source "$(dirname "$0")/../../support/terminal_tmux.sh"
start_pane "$zhqapp --terminal --trace trace"
# The trace is written in blocks: the screen tells where the run is. The picture is in block symbols.
wait_for screen_shows '▀'
sleep 1
tmux_ send-keys ' '
sleep 2
# Each answer at a typist's pace, and the program's time to draw the next question.
for answer in tester a b 'Real Name' me@example.org 27 m a n 'I like plasma'; do
  tmux_ send-keys -l "$answer"
  tmux_ send-keys Enter
  sleep 0.6
done
sleep 2  # the closing line in the picture's font, then a key to end
tmux_ send-keys x
wait_for screen_shows 'DCC your application'
sleep 0.5
screen=$(screen_text)
closing_row=$(sed -n 7p <<<"$screen")
[ "$closing_row" = "DCC your application to an op on #zhq!" ] || { echo "row 7 of the kept screen: '$closing_row'"; echo "$screen"; exit 1; }
banner_row=$(sed -n 3p <<<"$screen")
[[ $banner_row == *"zElVO          hAnTY         qUrEX"* ]] || { echo "row 3 of the kept screen: '$banner_row'"; exit 1; }
# The cursor where the program left it: after the prompt under the last text.
prompt_row=$(screen_text | grep -n -F -x "$work>" | cut -d: -f1)
[ "$(tmux_ display -p '#{cursor_x} #{cursor_y} #{cursor_flag}')" = "$((${#work} + 1)) $((prompt_row - 1)) 1" ] \
  || { echo "the cursor is at $(tmux_ display -p '#{cursor_x} #{cursor_y} #{cursor_flag}'), not after the prompt"; exit 1; }
# In 24-bit colour, as COLORTERM says the terminal has it: the text screen's light grey (DAC entry 7).
tmux_ capture-pane -p -e | grep -qF $'\e[38;2;170;170;170m' || { echo "no light grey in 24-bit colour on the screen"; exit 1; }
tmux_ send-keys q
wait_for ended
[ "$(cat "$work/code")" = 0 ] || { echo "ended with $(cat "$work/code")"; exit 1; }
given_back

# The same keys at the same retraces, headless: the same file and the same trace, line for line.
mkdir "$work/headless"
script=$(python3 "$(dirname "$0")/../../support/same_keys_headless.py" "$zhqapp" "$work/trace" "$work/headless")
typed=' tester{Enter}a{Enter}b{Enter}Real Name{Enter}me@example.org{Enter}27{Enter}m{Enter}a{Enter}n{Enter}I like plasma{Enter}x'
[ "$(sed -E 's/\{wait [0-9]+\}//g' <<<"$script")" = "$typed" ] || { echo "the keys that arrived: $script"; exit 1; }
cmp "$work/zhq96-AB.app" "$work/headless/zhq96-AB.app" || { echo "the application files differ"; exit 1; }
diff "$work/trace" "$work/headless/trace" >"$work/trace.diff" || { echo "the traces differ:"; head -20 "$work/trace.diff"; exit 1; }
