#!/usr/bin/env bash
# What --capture costs, against --record of the same run and the plain headless run: the time of each, measured
# with hyperfine, and the size of the capture and of the recorded frames. Two runs: the whole intro (ten seconds
# of plasma, the key, the melt into the form) and a whole application (the same intro, then every answer).
# Usage: scripts/capture-cost.sh BUILD, where BUILD is a build directory or the zhqapp binary itself.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/zhqapp-argument.sh"
command -v hyperfine >/dev/null || { echo "$0: hyperfine is missing (scripts/setup.sh installs it)" >&2; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
printf '%s' '{wait 701}x' > intro.keys
{ printf '%s' '{wait 701}'; cat "$top/tests/data/form/zhq96-AB.keys"; } > application.keys
for run in intro application; do
  base="$zhqapp --headless --keys-file $run.keys"
  hyperfine --style basic --warmup 1 --runs 10 --ignore-failure --prepare 'rm -rf frames capture.webp' \
    --command-name "$run, headless" "$base" \
    --command-name "$run, --record" "$base --record frames" \
    --command-name "$run, --capture" "$base --capture capture.webp" 2>&1 | grep -v '^ *Warning'
  rm -rf frames capture.webp
  $base --record frames --capture capture.webp >/dev/null 2>&1 || true
  echo "$run: $(ls frames | wc -l) recorded frames, $(du -sb --apparent-size frames | cut -f1) bytes;" \
       "capture $(stat -c %s capture.webp) bytes"
done
