#!/usr/bin/env bash
# What a Windows user downloads, from the Windows build: OUT/zhqapp-VERSION-windows-x64.zip (zhqapp.exe for
# the prompt, zhqappw.exe for the desktop, SDL2.dll, README.txt, LICENSE.txt) and OUT/zhqapp-VERSION-setup.exe,
# a per-user installer made with NSIS. Both are the same bytes every time, from any tree of the same sources:
# the files are stripped, dated at the release's changelog entry (or SOURCE_DATE_EPOCH), and listed in one
# order.
# usage: scripts/windows-dist.sh WINDOWS_BUILD OUT
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
version=$(bash "$source_dir/scripts/release-info.sh" version)
# Dated at the release's changelog entry, as the source tarball is; strip writes this time into the exe's
# header too, where it would write the present one.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(bash "$source_dir/scripts/release-info.sh" epoch)}
epoch=$SOURCE_DATE_EPOCH

stage=$out/zhqapp-$version-windows-x64
rm -rf "$stage"
mkdir -p "$stage"
for file in zhqapp.exe zhqappw.exe SDL2.dll; do
  x86_64-w64-mingw32-strip -o "$stage/$file" "$build_dir/$file"
done
# Text files with Windows' line ends, for Notepad.
sed 's/$/\r/' "$source_dir/share/windows/README.txt" >"$stage/README.txt"
sed 's/$/\r/' "$source_dir/LICENSE" >"$stage/LICENSE.txt"
find "$stage" -exec touch -h -d "@$epoch" {} +

zip_file=$out/zhqapp-$version-windows-x64.zip
rm -f "$zip_file"
# -X: no owners or Unix times beside the DOS time, which is taken in UTC.
(cd "$out" && find "$(basename "$stage")" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$zip_file")

setup_file=$out/zhqapp-$version-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" \
  -DICON="$build_dir/src/control/host/zhqapp.ico" -DOUTPUT="$setup_file" "$source_dir/share/windows/installer.nsi"
echo "windows-dist: $zip_file and $setup_file"
