#!/usr/bin/env bash
# Every test source under tests/ (a *_test.cpp) is listed in a CMakeLists.txt of its folder or one above it,
# by its path from there, so a test file added and forgotten fails here instead of never running.
# Usage: scripts/check-tests-listed.sh [SOURCE_TREE]. Exits with 1, naming each file nobody lists. (grep reads
# each list to its end: with -q it would stop early, and pipefail would take the writer's SIGPIPE for a miss.)
set -euo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top"

unlisted=0
while IFS= read -r test_file; do
  listed=0
  folder=$(dirname "$test_file")
  while :; do
    relative=${test_file#"$folder"/}
    if [ -f "$folder/CMakeLists.txt" ] &&
       sed 's/#.*//' "$folder/CMakeLists.txt" | tr -s ' \t()"' '\n' | grep -xF "$relative" >/dev/null; then
      listed=1
      break
    fi
    [ "$folder" = tests ] && break
    folder=$(dirname "$folder")
  done
  if [ $listed = 0 ]; then
    echo "$test_file: no CMakeLists.txt under tests/ lists it"
    unlisted=1
  fi
done < <(find tests -path tests/data -prune -o -name '*_test.cpp' -print | sort)
exit $unlisted
