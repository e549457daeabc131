#!/usr/bin/env bash
# The C++ lines a change touches are formatted as .clang-format says; the rest of the tree is left as it is. A
# change is what the work tree holds beyond the commit it grew from: the merge base with the branch's upstream
# when it has one (so commits not yet pushed count), HEAD otherwise; new files not yet added count whole.
# Outside a git work tree (an unpacked release) there is no change to check, and it says nothing.
# Usage: scripts/check-format.sh [SOURCE_TREE [BASE_COMMIT]]. Exits with 1 and the diff that would format
# the lines.
set -euo pipefail
top=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$top"

git rev-parse --is-inside-work-tree >/dev/null 2>&1 || exit 0
[ "$(git rev-parse --show-toplevel)" = "$top" ] || exit 0
clang_format=clang-format-14
clang_format_diff=clang-format-diff-14
if ! command -v "$clang_format" >/dev/null || ! command -v "$clang_format_diff" >/dev/null; then
  echo "check-format: $clang_format is not installed (scripts/setup.sh installs it); formatting not checked"
  exit 0
fi

base=${2:-}
if [ -z "$base" ]; then
  base=$(git merge-base HEAD '@{upstream}' 2>/dev/null || git rev-parse --verify -q HEAD || true)
fi
[ -n "$base" ] || exit 0  # a repository without a commit yet
paths=(src tools tests bench fuzz ':(exclude)tests/data')

# Renames found as such, so that a file moved is not a file changed throughout.
diff=$(git diff -U0 --no-color -M "$base" -- "${paths[@]}" |
  "$clang_format_diff" -p1 -binary "$clang_format" -regex '.*\.(cpp|h)')
mapfile -t new_files < <(git ls-files --others --exclude-standard -- "${paths[@]}" | grep -E '\.(cpp|h)$' || true)
for file in "${new_files[@]}"; do
  formatted=$("$clang_format" "$file")
  if [ "$formatted" != "$(cat "$file")" ]; then
    diff+=$'\n'$(diff -u --label "a/$file" --label "b/$file" "$file" - <<<"$formatted" || true)
  fi
done

if [ -n "$diff" ]; then
  echo "check-format: changed lines are not formatted as .clang-format says (against $(git rev-parse --short "$base")):"
  echo "$diff"
  exit 1
fi
