#!/usr/bin/env bash
# The libraries of the Windows build, each built from Debian's own source package of the version this system's
# -dev package has (so that zlib deflates, and libpng writes, the same bytes as on Linux): SDL2 as SDL2.dll,
# zlib and libpng as static libraries, all with the project's mingw-w64 toolchain file, into PREFIX
# (bin/SDL2.dll, lib/, include/). Built once: a later call finds them there and does nothing. The sources come
# through apt-get source with deb-src entries of this script's own, in a private apt state, so the system's
# apt configuration is never changed; apt checks each .dsc against Debian's signed index, dpkg-source the
# tarballs against the .dsc.
# usage: scripts/windows-libraries.sh PREFIX [JOBS]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
prefix=$(mkdir -p "$1" && cd "$1" && pwd)
jobs=${2:-4}
toolchain=$source_dir/cmake/x86_64-w64-mingw32.cmake

version_of() { dpkg-query -W -f='${Version}\n' "$1:$(dpkg --print-architecture)"; }
sdl2_version=$(version_of libsdl2-dev)
zlib_version=$(version_of zlib1g-dev)
png_version=$(version_of libpng-dev)
# The stamp names this script's own text too: a changed recipe builds them again.
recipe=$(sha256sum "$0" | cut -c1-12)
stamp=$prefix/.built-sdl2-$sdl2_version-zlib-$zlib_version-png-$png_version-$recipe
[ -f "$stamp" ] && exit 0

# The sources are built in a folder of their own whose path holds no space, which the compiler's path
# mapping below could not take.
work=$(mktemp -d "${TMPDIR:-/tmp}/windows-libraries.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix" "$work/apt/sources.list.d" "$work/apt/lists/partial" "$work/apt/cache/archives/partial"

# The deb-src twin of each Debian archive the system uses (Debian 12 writes them in deb822 form; a one-line
# sources.list is read too).
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  sed -n 's/^Types:.*\<deb\>.*/Types: deb-src/p; /^\(URIs\|Suites\|Components\|Signed-By\):/p; /^$/p' "$file"
  echo
done >"$work/apt/sources.list.d/source.sources"
{ grep -h '^deb ' /etc/apt/sources.list 2>/dev/null || true; } | sed 's/^deb /deb-src /' >"$work/apt/sources.list"

apt_private=(-q -o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts="$work/apt/sources.list.d"
  -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" -o Debug::NoLocking=1)
echo "windows-libraries: fetching Debian's sources of SDL2 $sdl2_version, zlib $zlib_version, libpng $png_version"
apt-get "${apt_private[@]}" update >/dev/null
fetch() {  # fetch SOURCE-PACKAGE VERSION: unpacks it under $work/NAME and prints that folder
  mkdir -p "$work/$1"
  (cd "$work/$1" && apt-get "${apt_private[@]}" source "$1=$2" >"$work/$1.log" 2>&1) ||
    { cat "$work/$1.log" >&2; exit 1; }
  find "$work/$1" -mindepth 1 -maxdepth 1 -type d | head -n 1
}
sdl2_source=$(fetch libsdl2 "$sdl2_version")
zlib_source=$(fetch zlib "$zlib_version")
png_source=$(fetch libpng1.6 "$png_version")

echo "windows-libraries: building them for Windows into $prefix"
# zlib's own build files for Windows are not in Debian's source: its C files, compiled as they are.
mkdir -p "$prefix/include" "$prefix/lib" "$work/zlib-build"
for part in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
  x86_64-w64-mingw32-gcc-posix -O2 -c "$zlib_source/$part.c" -o "$work/zlib-build/$part.o"
done
x86_64-w64-mingw32-ar rcs "$prefix/lib/libz.a" "$work/zlib-build"/*.o
cp "$zlib_source/zlib.h" "$zlib_source/zconf.h" "$prefix/include/"

cmake_build() {  # cmake_build NAME SOURCE OPTIONS...
  local name=$1 source=$2
  shift 2
  cmake -S "$source" -B "$work/$name-build" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DZHQ_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" \
    >"$work/$name-configure.log"
  cmake --build "$work/$name-build" -j "$jobs" >"$work/$name-build.log"
  cmake --install "$work/$name-build" >/dev/null
}
cmake_build libpng "$png_source" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
# SDL2.dll the same bytes from any tree: its source paths (in SDL's assertion and log strings) mapped to one
# name, no link time in its header, and stripped.
cmake_build sdl2 "$sdl2_source" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
  -DCMAKE_C_FLAGS="-ffile-prefix-map=$sdl2_source=sdl2 -ffile-prefix-map=$work=work" \
  -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-insert-timestamp
SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip "$prefix/bin/SDL2.dll"

touch "$stamp"
rm -rf "$work"
