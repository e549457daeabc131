#!/usr/bin/env bash
# The Windows build: SDL2, zlib and libpng from Debian's sources (once, into BUILD/libraries), then zhqapp.exe,
# SDL2.dll and the unit tests with mingw-w64 into BUILD (or only the TARGETs named). Exits with 77 (a skip, to
# ctest) when mingw-w64 or Wine is not installed.
# usage: scripts/build-windows.sh [BUILD [JOBS [TARGET...]]]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(mkdir -p "${1:-$source_dir/build-windows}" && cd "${1:-$source_dir/build-windows}" && pwd)
jobs=${2:-4}
build_targets=()
for target in "${@:3}"; do build_targets+=(--target "$target"); done

for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres wine; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "no Windows build: $tool is not installed (scripts/setup.sh installs mingw-w64 and Wine)"
    exit 77
  fi
done
bash "$source_dir/scripts/windows-libraries.sh" "$build_dir/libraries" "$jobs"
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/x86_64-w64-mingw32.cmake" \
  -DZHQ_WINDOWS_PREFIX="$build_dir/libraries" -DZHQ_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j "$jobs" "${build_targets[@]}"
