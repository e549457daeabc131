#!/usr/bin/env bash
# The house checks fail, naming each fault, on small trees that break what they guard: an include upwards, one
# through a private link, a loop of two libraries, and test files that no CMakeLists.txt lists (or only in a
# comment). What they allow there (same folder, a PUBLIC link's headers, a header made at build time, a path
# quoted or from a folder above) they must not name.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
data=$top/tests/data
failed=0

expect() {  # expect NAME EXPECTED_OUTPUT COMMAND...
  local name=$1 expected=$2
  shift 2
  local output status
  output=$("$@" 2>&1)
  status=$?
  if [ "$status" != 1 ] || [ "$output" != "$expected" ]; then
    printf '%s: exit %s, said:\n%s\nexpected exit 1 and:\n%s\n' "$name" "$status" "$output" "$expected"
    failed=1
  fi
}

expect include-walls "library loop: src/loop_a -> src/loop_b -> src/loop_a
src/low/low.cpp:1: includes high/high.h, but src/low/CMakeLists.txt links nothing of src/high
src/top/main.cpp:2: includes low/low.h, but src/top/CMakeLists.txt links nothing of src/low" \
  bash "$top/scripts/check-includes.sh" "$data/walls"

expect tests-listed "tests/a/commented_test.cpp: no CMakeLists.txt under tests/ lists it
tests/a/forgotten_test.cpp: no CMakeLists.txt under tests/ lists it
tests/b/elsewhere_test.cpp: no CMakeLists.txt under tests/ lists it" \
  bash "$top/scripts/check-tests-listed.sh" "$data/listed"

[ $failed = 0 ] && echo "the house checks name every fault in their fixtures"
exit $failed
