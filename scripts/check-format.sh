#!/usr/bin/env bash
# Every C++ file of the tree is formatted as .clang-format says: the files git knows and the new ones it does
# not ignore, or, outside a git work tree (an unpacked release), every such file under the source folders.
# Usage: scripts/check-format.sh [SOURCE_TREE]. Exits with 1 and the diff that would format the files.
set -euo pipefail
top=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$top"

clang_format=clang-format-14
if ! command -v "$clang_format" >/dev/null; then
  echo "check-format: $clang_format is not installed (scripts/setup.sh installs it); formatting not checked"
  exit 0
fi

folders=(src tools tests bench fuzz scripts)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1 && [ "$(git rev-parse --show-toplevel)" = "$top" ]; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- "${folders[@]}" ':(exclude)tests/data' |
    grep -E '\.(cpp|h)$' | while read -r file; do [ -f "$file" ] && echo "$file"; done)
else
  mapfile -t files < <(for folder in "${folders[@]}"; do [ -d "$folder" ] && find "$folder" -type f; done |
    grep -v '^tests/data/' | grep -E '\.(cpp|h)$' | sort)
fi

diff=
for file in "${files[@]}"; do
  formatted=$("$clang_format" --style=file "$file")
  if [ "$formatted" != "$(cat "$file")" ]; then
    diff+=$(diff -u --label "a/$file" --label "b/$file" "$file" - <<<"$formatted" || true)$'\n'
  fi
done

if [ -n "$diff" ]; then
  echo "check-format: these files are not formatted as .clang-format says (clang-format-14 -i FILE formats one):"
  printf '%s' "$diff"
  exit 1
fi
