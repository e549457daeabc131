#!/usr/bin/env bash
# Plays one long headless session (1600 plasma frames, then a whole application typed with a correction) on
# two builds of zhqapp and checks that their recorded frames, traces, screen dumps, application files and
# exit codes are byte for byte the same.
# usage: scripts/compare-runs.sh "REFERENCE COMMAND" "OTHER COMMAND"   (a command may carry an emulator)
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 \"REFERENCE COMMAND\" \"OTHER COMMAND\"" >&2; exit 2; }

# Each session runs in a folder of its own, so a word of a command that names a file from here (build/zhqapp)
# is made absolute first.
from_here() {
    local word words=()
    for word in $1; do
        [[ $word != /* && -e $word ]] && word=$(realpath -s -- "$word")
        words+=("$word")
    done
    echo "${words[*]}"
}
reference=$(from_here "$1")
other=$(from_here "$2")

keys='{wait 1600}x'
keys+='Nick_typed_past_its_end{Enter}a{Enter}b{Enter}Jane Q. Public{Enter}jane@example.org{Enter}42{Enter}'
keys+='f{Enter}g{Enter}c{Enter}y{Enter}I ran a boxx{Backspace}{Backspace}ard for years{Enter}'
keys+='Because I know the scene and I stay, and the plasma looks the same on every machine.{Enter}k'

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

run() {  # run NAME COMMAND: one session in its own directory
    local dir="$scratch/$1"
    mkdir -p "$dir/work"
    local code=0
    (cd "$dir/work" && $2 --headless --keys "$keys" --record "$dir/frames" --trace "$dir/trace" \
        --screen-dump "$dir/screen" >"$dir/stdout" 2>"$dir/stderr") || code=$?
    echo "$code" >"$dir/exit-code"
}

run reference "$reference"
run other "$other"

frames=$(find "$scratch/reference/frames" -name '*.png' | wc -l)
if [ "$frames" -lt 1600 ]; then
    echo "compare-runs: the reference recorded only $frames frames" >&2
    exit 1
fi
if ! diff -r "$scratch/reference" "$scratch/other" >"$scratch/differences"; then
    echo "compare-runs: the two builds differ:" >&2
    head -20 "$scratch/differences" >&2
    exit 1
fi
echo "compare-runs: $frames frames, trace, screen dump, application file and exit code $(cat "$scratch/reference/exit-code") identical"
