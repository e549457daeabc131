#!/usr/bin/env bash
# Builds the package on a bare Debian 12 root that has nothing but build-essential and what debian/control's
# Build-Depends bring, as Debian's build machines do: a Build-Depends left out fails here, not on this
# machine, which has every package the project uses. The packages land in OUT; given a folder of packages
# built here (REFERENCE), says whether the two builds gave the same bytes. Skipped (exit 77) where debootstrap
# or root is missing.
# usage: scripts/deb-clean-build.sh OUT [JOBS] [REFERENCE]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUT [JOBS] [REFERENCE]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
jobs=${2:-4}
reference=${3:-}
bare_root="$here/bare-debian-root.sh"
mkdir -p "$1"
out=$(realpath "$1")
roots=$(realpath "$here/../build-deb")/roots
version=$(bash "$here/release-info.sh" version)

fail() { echo "deb-clean-build: $*" >&2; exit 1; }

export BARE_ROOT_DEB_CACHE=${BARE_ROOT_DEB_CACHE:-/var/cache/apt/archives}
status=0
bash "$bare_root" make "$roots/bare" || status=$?
[ "$status" -eq 0 ] || exit "$status"  # 77, said by the script, where the root cannot be made here
root="$roots/clean-build"
bash "$bare_root" copy "$roots/bare" "$root"
trap 'bash "$bare_root" remove "$root" || true' EXIT
inside() { bash "$bare_root" run "$root" "$@"; }

bash "$here/export-source.sh" "$root/build/zhqapp-$version"
log="$out/clean-build.log"
{
    inside apt-get update -q &&
        inside apt-get install -y -q --no-install-recommends build-essential &&
        inside apt-get build-dep -y -q --no-install-recommends "/build/zhqapp-$version" &&
        inside sh -c "cd /build/zhqapp-$version && DEB_BUILD_OPTIONS=parallel=$jobs dpkg-buildpackage -us -uc -b"
} >"$log" 2>&1 || { tail -40 "$log" >&2; fail "the build on the bare root failed (all of it in $log)"; }

rm -f "$out"/*.deb
cp "$root"/build/*.deb "$out/"
for deb in "$out"/*.deb; do
    name=${deb##*/}
    if [ -z "$reference" ]; then
        echo "deb-clean-build: built $name on the bare root"
    elif cmp -s "$deb" "$reference/$name"; then
        echo "deb-clean-build: $name built on the bare root is the same bytes as $reference/$name"
    else
        echo "deb-clean-build: $name built on the bare root differs from $reference/$name (the roots' packages may differ from this machine's)"
    fi
done
