#!/usr/bin/env bash
# Copies the source tree as a package build takes it into DEST: the files git tracks or would track, as they
# are in the tree now (a file deleted but not yet committed is left out), every one dated at the time of the
# last changelog entry, so that files installed as they are keep one date, whenever the tree was checked out.
# usage: scripts/export-source.sh DEST
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DEST" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
changelog_time=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Timestamp)
rm -rf "$1"
mkdir -p "$1"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - --mtime="@$changelog_time" -cf -) | tar -xf - -C "$1"
