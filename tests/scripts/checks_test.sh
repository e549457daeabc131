#!/usr/bin/env bash
# The house checks fail, naming each fault, on small trees that break what they guard: an include upwards, one
# through a private link, a loop of two libraries, program code including a platform header other than pc.h,
# a manual page whose words man runs together, test files that no CMakeLists.txt lists (or only in a
# comment), and test sources not named *_test.*. What they allow there (same folder, a PUBLIC link's headers,
# a header made at build time, the door pc.h, a path quoted, from a folder above or from
# ${CMAKE_CURRENT_SOURCE_DIR}, helpers without tests, tests/support) they must not name.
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
src/form/form.cpp:2: includes platform/machine.h, but program code sees nothing of src/platform but pc.h
src/low/low.cpp:1: includes high/high.h, but src/low/CMakeLists.txt links nothing of src/high
src/top/main.cpp:2: includes low/low.h, but src/top/CMakeLists.txt links nothing of src/low" \
  bash "$top/scripts/check-includes.sh" "$data/walls"

expect tests-listed "tests/a/commented_test.cpp: no CMakeLists.txt under tests/ lists it
tests/a/forgotten_test.cpp: no CMakeLists.txt under tests/ lists it
tests/a/misnamed_tests.cpp: a test source not named *_test.cpp, *_test.mjs or *_test.sh
tests/b/elsewhere_test.cpp: no CMakeLists.txt under tests/ lists it
tests/web/runs.mjs: a test source not named *_test.cpp, *_test.mjs or *_test.sh
tests/web/serve.sh: a test source not named *_test.cpp, *_test.mjs or *_test.sh" \
  bash "$top/scripts/check-tests-listed.sh" "$data/listed"

page=$data/man/run_together.1
expect man-page "$page: word \"Then\": 1 in the source, 0 in the page as man shows it
$page: word \"it\": 2 in the source, 1 in the page as man shows it
$page: word \"stops\": 1 in the source, 0 in the page as man shows it" \
  bash "$top/scripts/check-man-page.sh" "$page"

[ $failed = 0 ] && echo "the house checks name every fault in their fixtures"
exit $failed
