#!/usr/bin/env bash
# The release: OUT/zhqapp-VERSION.tar.gz, the source tree as export-source.sh takes it under zhqapp-VERSION/,
# and OUT/zhqapp-VERSION.tar.gz.sha256 beside it (sha256sum's format). The same tree gives the same bytes:
# files in name order, each dated at the last changelog entry, owned by 0:0 without names, modes reduced to
# u=rw(x) go=r(x), and gzip without a name or a time. VERSION is the project's (scripts/release-info.sh).
# usage: scripts/make-dist.sh OUT
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 OUT" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(bash "$root/scripts/release-info.sh" version)
[ -n "$version" ] || { echo "make-dist: no version in $root/debian/changelog"; exit 1; }
name=zhqapp-$version

mkdir -p "$1"
out=$(cd "$1" && pwd)
stage=$(mktemp -d "$out/.stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT
bash "$root/scripts/export-source.sh" "$stage/$name"
date=$(bash "$root/scripts/release-info.sh" epoch)

# Written beside its name and renamed over it once complete and checked, so an old tarball is replaced whole.
tarball=$out/$name.tar.gz
LC_ALL=C tar -C "$stage" --sort=name --format=gnu --mtime="@$date" --owner=0 --group=0 --numeric-owner \
  --mode='u=rwX,go=rX' -cf - "$name" | gzip -9 -n > "$stage/$name.tar.gz"
gzip -t "$stage/$name.tar.gz"
(cd "$stage" && sha256sum "$name.tar.gz") > "$stage/$name.tar.gz.sha256"
mv -f "$stage/$name.tar.gz" "$tarball"
mv -f "$stage/$name.tar.gz.sha256" "$tarball.sha256"
echo "make-dist: $tarball ($(stat -c %s "$tarball") bytes)"
cat "$tarball.sha256"
