#!/usr/bin/env bash
# make dist's tarball is the same bytes twice (another umask, time zone and minute), its .sha256 checks, it
# holds the tree and no build tree, and unpacked where there is no git it makes the same tarball again.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "dist: $*"; failed=1; }

bash "$top/scripts/make-dist.sh" "$scratch/first" >/dev/null || fail "make-dist failed"
tarball=$(cd "$scratch/first" && ls ./*.tar.gz 2>/dev/null)
tarball=${tarball#./}
[ -n "$tarball" ] || { fail "no tarball in $scratch/first"; exit 1; }
name=${tarball%.tar.gz}

sleep 1
(umask 077 && TZ=Pacific/Kiritimati bash "$top/scripts/make-dist.sh" "$scratch/second" >/dev/null) ||
  fail "the second make-dist failed"
cmp -s "$scratch/first/$tarball" "$scratch/second/$tarball" || fail "two runs gave different bytes"
(cd "$scratch/first" && sha256sum -c --quiet "$tarball.sha256") || fail "the .sha256 does not check"

listing=$(tar -tzf "$scratch/first/$tarball")
for file in "$name/Makefile" "$name/debian/rules" "$name/src/platform/pc.h" "$name/scripts/make-dist.sh"; do
  grep -qxF "$file" <<<"$listing" || fail "$file is not in the tarball"
done
if grep -E "^$name/(build[^/]*|\.git|tests/platform/web/node_modules)/" <<<"$listing" | head -1 | grep -q .; then
  fail "the tarball holds a build tree, .git or node_modules"
fi
grep -v "^$name/" <<<"$listing" | head -1 | grep -q . && fail "a file outside $name/"

# Unpacked, with a git that fails if anything calls it.
mkdir -p "$scratch/unpacked" "$scratch/no-git"
printf '#!/bin/sh\necho "git called: $*" >&2\nexit 127\n' > "$scratch/no-git/git"
chmod +x "$scratch/no-git/git"
tar -xzf "$scratch/first/$tarball" -C "$scratch/unpacked"
PATH=$scratch/no-git:$PATH bash "$scratch/unpacked/$name/scripts/make-dist.sh" "$scratch/again" >/dev/null ||
  fail "make-dist from the unpacked tarball failed"
cmp -s "$scratch/first/$tarball" "$scratch/again/$tarball" || fail "the unpacked tarball made other bytes"

[ $failed = 0 ] && echo "make dist gives the same bytes from the tree, again and from its own tarball"
exit $failed
