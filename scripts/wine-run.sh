#!/usr/bin/env bash
# Runs a Windows program under Wine, in a Wine prefix of the build's own (made the first time, by one caller
# while the others wait), with Wine's own messages off. The program's exit code is this script's.
# usage: scripts/wine-run.sh PREFIX PROGRAM [ARGUMENT...]
set -euo pipefail
prefix=$1
shift
# No Mono or Gecko to install: zhqapp needs neither, and the prefix is made without asking for them.
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Wine's server is started here, one caller at a time, and kept 60 s past its last program: programs started at
# the same moment with no server would each start one, and all but one of them would fail.
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/made" ]; then
    wineboot --init >/dev/null 2>&1
    wineserver --wait
    touch "$prefix/made"
  fi
  wineserver --persistent=60 9>&- 2>/dev/null || true
) 9>"$prefix.lock"
exec wine "$@"
