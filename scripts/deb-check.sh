#!/usr/bin/env bash
# The package's own checks, each timed: two builds compared byte for byte, Debian's checker on the first,
# and the first installed, run, removed and purged on a bare Debian 12 root (skipped, and said so, where
# that cannot be done here).
# usage: scripts/deb-check.sh OUT [JOBS]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUT [JOBS]" >&2; exit 2; }
out=$1
jobs=${2:-4}
here=$(dirname "$0")

timed() {  # timed NAME COMMAND...: runs it, says how long it took; its exit code is passed on
    local start=$SECONDS status=0
    "${@:2}" || status=$?
    echo "deb-check: $1 took $((SECONDS - start)) s"
    return "$status"
}

timed "two builds compared" bash "$here/deb-reproducible.sh" "$out" "$jobs"
timed "lintian" bash "$here/deb-lint.sh" "$out/first"
shopt -s nullglob
debs=("$out"/first/zhqapp_*.deb)
status=0
timed "the install on a bare root" bash "$here/deb-install-check.sh" "${debs[0]}" "$(dirname "$out")/roots" || status=$?
if [ "$status" -eq 77 ]; then
    echo "deb-check: the install on a bare root was skipped (above: why)"
elif [ "$status" -ne 0 ]; then
    exit "$status"
fi
echo "deb-check: passed"
