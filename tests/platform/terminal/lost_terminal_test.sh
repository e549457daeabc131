#!/usr/bin/env bash
# A terminal that goes away ends the run as a hangup does (129): by the SIGHUP it sends, and by the failing reads
# and writes on it where SIGHUP is ignored (nohup); in the intro, on the waiting form, on the kept screen.
# usage: lost_terminal_test.sh ZHQAPP PTY_SCRIPT
set -euo pipefail
zhqapp=$1 pty=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
# when: seconds into the run; keys: what is typed after a second (Esc to the form, Esc Esc to the kept screen)
for case in "sighup 0.5 -" "sighup 2.5 \x1b" "eio 0.5 -" "eio 2.5 \x1b" "eio 3.5 \x1b\x1b"; do
  read -r how when keys <<<"$case"
  options=(--hang-up-after "$when" --run-for 30)
  [ "$how" = eio ] && options+=(--ignore-hangup)
  [ "$keys" != - ] && options+=(--type "$keys")
  ending=$(timeout 60 python3 "$pty" "${options[@]}" -- "$zhqapp" --terminal)
  if [ "$ending" != "exit 129" ]; then
    echo "$how at $when s (typed $keys): the run $ending, not exit 129"
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ]
