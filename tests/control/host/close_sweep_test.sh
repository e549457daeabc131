#!/usr/bin/env bash
# A close signal at every moment of a whole headless application, under gdb (see tests/support/close_sweep.py).
# usage: close_sweep_test.sh ZHQAPP SLOW_DISK_SHIM [FUNCTION_REGEX]
set -uo pipefail
if ! command -v gdb >/dev/null 2>&1; then
  echo "gdb is not installed (scripts/setup.sh installs it)"
  exit 77
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zhq-close-sweep-XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
# The sweep runs the binary and preloads the shim from directories of its own: their paths made absolute here.
binary=$(readlink -f -- "$1") && shim=$(readlink -f -- "$2") || exit 1
ZHQ_SWEEP_BINARY=$binary ZHQ_SWEEP_SHIM=$shim ZHQ_SWEEP_ONLY=${3:-} ZHQ_SWEEP_SCRATCH=$scratch \
  gdb -batch -nx -x "$(dirname "$0")/../../support/close_sweep.py" </dev/null 2>&1 |
  grep -E '^(FAIL|the sweep broke|[0-9]+ moments|skipped)'
exit "${PIPESTATUS[0]}"
