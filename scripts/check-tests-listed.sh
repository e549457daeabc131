#!/usr/bin/env bash
# One naming rule for the tests: every test source under tests/ (but tests/support/ and tests/data/, which hold
# what tests share and what they read) is named *_test.cpp, *_test.mjs or *_test.sh, and a CMakeLists.txt of
# its folder or one above it lists it by its path from there (or from ${CMAKE_CURRENT_SOURCE_DIR}), so a test
# file added and forgotten fails here instead of never running. A test source is a C++ file with a GoogleTest
# case, a script that uses node:test, or a shell script; other C++ files and headers are helpers.
# Usage: scripts/check-tests-listed.sh [SOURCE_TREE]. Exits with 1, naming each file that breaks the rule.
# (grep reads each list to its end: with -q it would stop early, and pipefail would take the writer's SIGPIPE
# for a miss.)
set -euo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top"

holds_tests() {
  case $1 in
    *.sh) return 0 ;;
    *.mjs) grep -E "from ['\"]node:test['\"]" "$1" >/dev/null ;;
    *) grep -E '^[[:space:]]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(' "$1" >/dev/null ;;
  esac
}

faults=0
while IFS= read -r test_file; do
  case $test_file in
    *_test.cpp | *_test.mjs | *_test.sh) ;;
    *)
      if holds_tests "$test_file"; then
        echo "$test_file: a test source not named *_test.cpp, *_test.mjs or *_test.sh"
        faults=1
      fi
      continue
      ;;
  esac
  listed=0
  folder=$(dirname "$test_file")
  while :; do
    relative=${test_file#"$folder"/}
    if [ -f "$folder/CMakeLists.txt" ] &&
       sed 's/#.*//; s/\${CMAKE_CURRENT_SOURCE_DIR}\///g' "$folder/CMakeLists.txt" | tr -s ' \t()"' '\n' |
         grep -xF "$relative" >/dev/null; then
      listed=1
      break
    fi
    [ "$folder" = tests ] && break
    folder=$(dirname "$folder")
  done
  if [ $listed = 0 ]; then
    echo "$test_file: no CMakeLists.txt under tests/ lists it"
    faults=1
  fi
done < <(find tests \( -path tests/data -o -path tests/support -o -name node_modules \) -prune -o \
           -type f \( -name '*.cpp' -o -name '*.mjs' -o -name '*.sh' \) -print | LC_ALL=C sort)
exit $faults
