#!/usr/bin/env bash
# The package's own checks, each timed: two builds compared byte for byte, Debian's checker on the first,
# the first installed, run, removed and purged on a bare Debian 12 root, and a third build on a bare root with
# only the Build-Depends, compared with the first (the bare-root checks skipped, and said so, where they
# cannot be done here).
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
bare_root_check() {  # bare_root_check NAME COMMAND...: timed; a skip (77) is said, not failed
    local status=0
    timed "$@" || status=$?
    if [ "$status" -eq 77 ]; then
        echo "deb-check: $1 was skipped (above: why)"
    elif [ "$status" -ne 0 ]; then
        exit "$status"
    fi
}
bare_root_check "the install on a bare root" bash "$here/deb-install-check.sh" "${debs[0]}"
bare_root_check "the build on a bare root" bash "$here/deb-clean-build.sh" "$out/bare-root-build" "$jobs" "$out/first"
echo "deb-check: passed"
