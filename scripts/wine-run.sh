#!/usr/bin/env bash
# Runs a Windows program under Wine, in a Wine prefix of the build's own (made the first time, by one caller
# while the others wait), with Wine's own messages off. The program's exit code is this script's.
# usage: scripts/wine-run.sh PREFIX PROGRAM [ARGUMENT...]
set -euo pipefail
prefix=$1
shift
# No Mono or Gecko to install: zhqapp needs neither, and the prefix is made without asking for them.
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$prefix/made" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/made" ]; then
      wineboot --init >/dev/null 2>&1
      wineserver --wait
      touch "$prefix/made"
    fi
  ) 9>"$prefix.lock"
fi
exec wine "$@"
