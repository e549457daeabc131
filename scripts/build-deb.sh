#!/usr/bin/env bash
# Builds the Debian packages (zhqapp and its automatic -dbgsym) from the working tree as Debian builds them:
# dpkg-buildpackage in a copy of the tracked and new files, so the results land in OUT and nothing beside the
# tree, with the build's whole output in OUT/zhqapp_VERSION_ARCH.build (for blhc, which deb-lint.sh runs). ARCH
# is amd64 or arm64; one other than the build machine's is a cross build.
# usage: scripts/build-deb.sh ARCH OUT [JOBS]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 ARCH OUT [JOBS]" >&2; exit 2; }
arch=$1
out=$2
jobs=${3:-4}
root=$(cd "$(dirname "$0")/.." && pwd)
build_arch=$(dpkg --print-architecture)
version=$(bash "$root/scripts/release-info.sh" version)

mkdir -p "$out"
out=$(cd "$out" && pwd)
source="$out/zhqapp-$version"
rm -f "$out"/zhqapp_"$version"_* "$out"/zhqapp-dbgsym_"$version"_*
log=$out/zhqapp_${version}_$arch.build
bash "$root/scripts/export-source.sh" "$source"

options=(-us -uc -b)
if [ "$arch" != "$build_arch" ]; then
    options+=(-a "$arch" -Pcross)
fi
echo "build-deb: $arch package of zhqapp $version in $out"
(cd "$source" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage "${options[@]}") 2>&1 |
  tee "$log"
rm -rf "$source"
ls -l "$out"/*_"$version"_"$arch".deb
