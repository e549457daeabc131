#!/usr/bin/env bash
# The form waiting for a key sends the terminal nothing, in block symbols and in sixel: only what changed is
# sent, and while it waits nothing does (seconds 4 to 7 of a run, after an Esc at 2.5 s leaves the intro).
# usage: waiting_form_test.sh ZHQAPP PTY_SCRIPT
set -euo pipefail
zhqapp=$1 pty=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
for graphics in symbols sixel; do
  python3 "$pty" --pixels 640x400 --output "$work/$graphics" --keep-from 4 --run-for 7 --type '\x1b' --type-at 2.5 \
    -- "$zhqapp" --terminal --graphics "$graphics" >/dev/null
  sent=$(stat -c %s "$work/$graphics")
  if [ "$sent" != 0 ]; then
    echo "$graphics: the waiting form sent $sent bytes"
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ]
