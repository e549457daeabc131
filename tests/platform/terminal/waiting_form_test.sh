#!/usr/bin/env bash
# The form waiting for a key sends the terminal nothing, in block symbols and in sixel: only what changed is
# sent, and while it waits nothing does (for 3 s from 1.5 s after an Esc that leaves the intro, typed half a
# second into the intro's picture).
# usage: waiting_form_test.sh ZHQAPP PTY_SCRIPT
set -euo pipefail
zhqapp=$1 pty=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
for case in 'symbols \xe2\x96\x80' 'sixel \x1bP'; do
  read -r graphics picture <<<"$case"  # the picture's first bytes: a block symbol, a sixel image
  python3 "$pty" --pixels 640x400 --output "$work/$graphics" --type '\x1b' --type-when "$picture" --type-at 0.5 \
    --keep-from 1.5 --run-for 4.5 -- "$zhqapp" --terminal --graphics "$graphics" >/dev/null
  sent=$(stat -c %s "$work/$graphics")
  if [ "$sent" != 0 ]; then
    echo "$graphics: the waiting form sent $sent bytes"
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ]
