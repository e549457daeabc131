#!/usr/bin/env bash
# make dist's tarball is the same bytes twice (another umask, time zone and minute, another file system), its
# .sha256 checks, it holds the tree, new files too, and no build tree, and unpacked where there is no git it
# makes the same tarball again.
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

# A copy of the tree with a file not yet added to git and a packager's build tree that .gitignore does not
# name, once on a tmpfs and once on the disk, whose folders list their files in other orders: the new file is
# shipped, the build tree is not, and both give the same bytes.
copy_tree() {  # DEST: the tree as git has it, committed in a repository of its own, plus the two extras
  mkdir -p "$1"
  (cd "$top" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done | tar --null -T - -cf -) |
    tar -xf - -C "$1"
  git -C "$1" init -q && git -C "$1" add -A &&
    git -C "$1" -c user.name=t -c user.email=t@t.invalid commit -qm tree || return 1
  echo "not yet added" > "$1/NOT_YET_ADDED"
  mkdir -p "$1/b/CMakeFiles" && touch "$1/b/CMakeCache.txt" "$1/b/CMakeFiles/object.o"
}
if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1 && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  on_tmpfs=$(mktemp -d /dev/shm/zhq-dist.XXXXXX)
  trap 'rm -rf "$scratch" "$on_tmpfs"' EXIT
  copy_tree "$on_tmpfs/tree" && copy_tree "$scratch/tree" || fail "the tree could not be copied"
  bash "$on_tmpfs/tree/scripts/make-dist.sh" "$on_tmpfs/out" >/dev/null || fail "make-dist on the tmpfs failed"
  bash "$scratch/tree/scripts/make-dist.sh" "$scratch/out" >/dev/null || fail "make-dist on the disk failed"
  listing=$(tar -tzf "$scratch/out/$tarball")
  grep -qxF "$name/NOT_YET_ADDED" <<<"$listing" || fail "a file not yet added to git is not in the tarball"
  grep -q "^$name/b/" <<<"$listing" && fail "the tarball holds a packager's build tree b/"
  cmp -s "$on_tmpfs/out/$tarball" "$scratch/out/$tarball" ||
    fail "the same tree on a tmpfs and on the disk gave different bytes"
else
  echo "dist: not in a git work tree, or no tmpfs at /dev/shm: the copies on two file systems not made"
fi

[ $failed = 0 ] && echo "make dist gives the same bytes from the tree, again and from its own tarball"
exit $failed
