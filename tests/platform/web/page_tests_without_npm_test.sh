#!/usr/bin/env bash
# Where npm's packages are not installed (a tree unpacked from the release tarball), each page test skips with
# 77, saying which package is missing, instead of failing as it loads: run here from a copy of the test files
# with no node_modules beside them.
# usage: page_tests_without_npm_test.sh NATIVE_ZHQAPP SITE_DIRECTORY
set -uo pipefail
if ! command -v node >/dev/null 2>&1; then
  echo "skipped: node is not installed"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
copy=$(mktemp -d "${TMPDIR:-/tmp}/zhq-page-tests-XXXXXX") || exit 1
trap 'rm -rf "$copy"' EXIT
mkdir -p "$copy/tests/support" "$copy/tests/platform/web"
cp "$here/../../support/web_page.mjs" "$copy/tests/support/"
cp "$here"/page_*_test.mjs "$copy/tests/platform/web/"
failed=0
for page_test in "$copy"/tests/platform/web/page_*_test.mjs; do
  for engine in chromium firefox; do
    output=$(node "$page_test" "$engine" "$1" "$2" 2>&1)
    status=$?
    if [ "$status" != 77 ] || ! grep -q '^skipped: ' <<<"$output"; then
      printf '%s in %s: exit %s, said:\n%s\n' "$(basename "$page_test")" "$engine" "$status" "$output"
      failed=1
    fi
  done
done
[ "$failed" = 0 ] && echo "every page test skips, saying why, without npm's packages"
exit "$failed"
