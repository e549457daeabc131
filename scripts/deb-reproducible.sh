#!/usr/bin/env bash
# Builds the package twice from the same tree, in two different directories, at two different times, in two
# time zones and with two umasks, and compares the .deb files byte for byte. If they differ, diffoscope's
# report says where (and stays in OUT/diffoscope.txt). The first build's files stay in OUT/first. ARCH is the
# build machine's unless given (arm64: the cross build).
# usage: scripts/deb-reproducible.sh OUT [JOBS] [ARCH]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUT [JOBS]" >&2; exit 2; }
out=$1
jobs=${2:-4}
here=$(dirname "$0")
arch=${3:-$(dpkg --print-architecture)}
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)

first="$out/first"
second="$out/second/in/a/deeper/directory"
(umask 022 && TZ=UTC bash "$here/build-deb.sh" "$arch" "$first" "$jobs") >"$out/first.log" 2>&1 ||
    { tail -40 "$out/first.log" >&2; echo "deb-reproducible: the first build failed ($out/first.log)" >&2; exit 1; }
(umask 002 && TZ=Pacific/Kiritimati bash "$here/build-deb.sh" "$arch" "$second" "$jobs") >"$out/second.log" 2>&1 ||
    { tail -40 "$out/second.log" >&2; echo "deb-reproducible: the second build failed ($out/second.log)" >&2; exit 1; }

shopt -s nullglob
debs=("$first"/*.deb)
[ ${#debs[@]} -gt 0 ] || { echo "deb-reproducible: the first build left no .deb in $first" >&2; exit 1; }
differing=()
for deb in "${debs[@]}"; do
    name=${deb##*/}
    if [ ! -e "$second/$name" ]; then
        echo "deb-reproducible: the second build made no $name" >&2
        exit 1
    fi
    cmp -s "$deb" "$second/$name" || differing+=("$name")
done
if [ ${#differing[@]} -gt 0 ]; then
    : >"$out/diffoscope.txt"
    for name in "${differing[@]}"; do
        diffoscope --text - "$first/$name" "$second/$name" >>"$out/diffoscope.txt" 2>&1 || true
    done
    head -n 400 "$out/diffoscope.txt" >&2
    echo "deb-reproducible: ${differing[*]} differ between the two builds (diffoscope's report above; all $(wc -l <"$out/diffoscope.txt") lines in $out/diffoscope.txt)" >&2
    exit 1
fi
for deb in "${debs[@]}"; do
    echo "deb-reproducible: ${deb##*/} identical in both builds ($(stat -c %s "$deb") bytes, sha256 $(sha256sum "$deb" | cut -c1-16)...)"
done
