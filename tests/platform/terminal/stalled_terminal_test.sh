#!/usr/bin/env bash
# A terminal that stops reading (its buffer full, as a terminal on hold) never stalls the program's clock: the
# retraces go on at their rate while no frame gets through, and SIGTERM still ends the run with 143.
# usage: stalled_terminal_test.sh ZHQAPP PTY_SCRIPT
set -euo pipefail
zhqapp=$1 pty=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The sixel intro fills a terminal's buffer within a frame or two.
ending=$(timeout 30 python3 "$pty" --pixels 640x400 --read-for 0.3 --run-for 4 -- "$zhqapp" --terminal \
  --graphics sixel --trace trace)
[ "$ending" = "exit 143" ] || { echo "the run $ending, not exit 143"; exit 1; }
# 4 seconds are 280 retraces; a clock held up by the terminal would count a few.
retraces=$(grep -c '^retrace$' trace || true)
[ "$retraces" -ge 140 ] || { echo "only $retraces retraces in 4 s while the terminal did not read"; exit 1; }
