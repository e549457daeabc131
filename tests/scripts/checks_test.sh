#!/usr/bin/env bash
# The house checks fail, naming each fault, on small trees that break what they guard: an include upwards, one
# through a private link, a loop of two libraries, program code including a platform header other than pc.h,
# a system header or a test for the system outside a system's files, __EMSCRIPTEN__ outside a *_node file,
# a manual page whose words man runs together, test files that no CMakeLists.txt lists (or only in a
# comment), and test sources not named *_test.*. What they allow there (same folder, a PUBLIC link's headers,
# a header made at build time, the door pc.h, a system's headers in its own files, a path quoted, from a
# folder above or from ${CMAKE_CURRENT_SOURCE_DIR}, helpers without tests, tests/support) they must not name.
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
src/low/system_posix.cpp:4: asks for __EMSCRIPTEN__: what the Node build does otherwise is a *_node file
src/low/system_shared.cpp:2: includes <sys/stat.h>, a system header, outside the files of a system
src/low/system_shared.cpp:3: includes <unistd.h>, a system header, outside the files of a system
src/low/system_shared.cpp:6: asks which system it is built for, outside the files of a system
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

# The manual page's words are the same whatever the clock and the locale, one that is not installed among them:
# under faketime man's sandbox cannot start, and a locale man cannot load renders other characters.
for runner in "env LC_ALL=fr_CH.UTF-8" "faketime +10days"; do
  if ! command -v "${runner%% *}" >/dev/null; then
    echo "man-page under $runner: skipped, ${runner%% *} is not installed (scripts/setup.sh installs it)"
    continue
  fi
  output=$($runner bash "$top/scripts/check-man-page.sh" "$top" 2>&1)
  status=$?
  if [ "$status" != 0 ]; then
    printf 'man-page under %s: exit %s, said:\n%s\nexpected exit 0\n' "$runner" "$status" "$output"
    failed=1
  fi
done

# The formatting of the whole tree, in a small repository: a file formatted well passes; a badly formatted
# line is named wherever it stands, in a file git knows, in one it does not know yet, and in a tree without git.
if command -v git >/dev/null && command -v clang-format-14 >/dev/null; then
  repository=$(mktemp -d)
  trap 'rm -rf "$repository"' EXIT
  cp "$top/.clang-format" "$repository/"
  mkdir -p "$repository/src" "$repository/tests/data"
  printf 'int kept() { return 2; }\n' > "$repository/src/kept.cpp"
  printf 'int  fixture( ) {return 1;}\n' > "$repository/tests/data/fixture.cpp"
  git -C "$repository" init -q
  git -C "$repository" add -A
  git -C "$repository" -c user.name=t -c user.email=t@t.invalid commit -qm first
  output=$(bash "$top/scripts/check-format.sh" "$repository" 2>&1) ||
    { echo "format: a tree formatted well (and a fixture under tests/data) was refused:"; echo "$output"; failed=1; }
  expect_badly_formatted() {  # WHERE: the check exits 1 and names the badly formatted line alone
    local output status
    output=$(bash "$top/scripts/check-format.sh" "$repository" 2>&1)
    status=$?
    if [ $status != 1 ] || ! grep -qxF -- '+int badly() { return 4; }' <<<"$output" || grep -q kept <<<"$output"; then
      printf 'format (%s): exit %s, said:\n%s\nexpected exit 1 and the bad line alone formatted\n' "$1" "$status" "$output"
      failed=1
    fi
  }
  printf 'int  badly( ) {return 4;}\n' > "$repository/src/new.cpp"
  expect_badly_formatted "a new file"
  git -C "$repository" add -A
  git -C "$repository" -c user.name=t -c user.email=t@t.invalid commit -qm second
  expect_badly_formatted "a committed file"
  rm -rf "$repository/.git"
  expect_badly_formatted "outside git"
else
  echo "format: not checked (git or clang-format-14 is not installed)"
fi

[ $failed = 0 ] && echo "the house checks name every fault in their fixtures"
exit $failed
