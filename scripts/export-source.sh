#!/usr/bin/env bash
# Copies the source tree as a package build or a release takes it into DEST, every file dated at the time of
# the last changelog entry, so that files installed as they are keep one date, whenever the tree was checked
# out. In a git work tree: the files git tracks or would track, as they are in the tree now (a file deleted
# but not yet committed is left out), but a build tree that .gitignore does not name. Elsewhere (an unpacked
# release): every file but the build trees (build*, and any folder with a CMakeCache.txt), the page test's
# node_modules and a package build's own files under debian/.
# usage: scripts/export-source.sh DEST
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DEST" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
changelog_time=$(bash "$root/scripts/release-info.sh" epoch)

source_files() {
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1 &&
     [ "$(git -C "$root" rev-parse --show-toplevel)" = "$root" ]; then
    # A build tree that .gitignore does not name (a packager's `cmake -B b`) is known by its CMakeCache.txt.
    local build_trees
    build_trees=$(git ls-files --others --exclude-standard | sed -n 's|^\(.*/\)CMakeCache\.txt$|\1|p')
    git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do
        [ -e "$file" ] || continue
        while IFS= read -r tree; do [ -n "$tree" ] && [[ $file == "$tree"* ]] && continue 2; done <<<"$build_trees"
        printf '%s\0' "$file"
      done
  else
    find . \( -path './build*' -o -path ./.git -o -path ./tests/platform/web/node_modules \
             -o -path ./debian/.debhelper -o -path ./debian/tmp -o -path ./debian/zhqapp -o -path ./debian/files \
             -o -path './debian/*.substvars' -o -path ./debian/debhelper-build-stamp \
             -o -type d -exec test -e '{}/CMakeCache.txt' ';' \) -prune -o ! -type d -printf '%P\0'
  fi
}

rm -rf "$1"
mkdir -p "$1"
(cd "$root" && source_files | tar --null -T - --mtime="@$changelog_time" -cf -) | tar -xf - -C "$1"
