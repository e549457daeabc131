#!/usr/bin/env bash
# What the program in a terminal sends, in bytes a second, on a pseudo-terminal of 80x24 cells of 8x16 pixels
# that reads all it is sent: in the intro (seconds 2 to 7 of a run) with block symbols and with sixel, and on the
# form waiting for a key (seconds 4 to 7, after an Esc at 2.5 s that leaves the intro).
# usage: scripts/terminal-bandwidth.sh ZHQAPP
set -euo pipefail
zhqapp=$(realpath "$1")
pty=$(cd "$(dirname "$0")/.." && pwd)/tests/support/terminal_pty.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
measure() {  # NAME FROM TO [TYPED] -- OPTIONS...
  local name=$1 from=$2 to=$3 typed=$4
  shift 5
  local type_options=()
  [ -n "$typed" ] && type_options=(--type "$typed" --type-at 2.5)
  python3 "$pty" --columns 80 --rows 24 --pixels 640x384 --output "$work/out" --keep-from "$from" --run-for "$to" \
    "${type_options[@]}" -- "$zhqapp" --terminal "$@" >/dev/null
  local bytes
  bytes=$(stat -c %s "$work/out")
  echo "$name: $((bytes * 10 / (${to%.*} - ${from%.*}) / 10)) bytes a second"
}
measure "intro, symbols, 24-bit colour" 2 7 "" -- --graphics symbols
COLORTERM= TERM=xterm-256color measure "intro, symbols, 256 colours" 2 7 "" -- --graphics symbols
measure "intro, sixel" 2 7 "" -- --graphics sixel
measure "waiting form, symbols" 4 7 '\x1b' -- --graphics symbols
measure "waiting form, sixel" 4 7 '\x1b' -- --graphics sixel
