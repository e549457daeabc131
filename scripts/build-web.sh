#!/usr/bin/env bash
# The WebAssembly build with Debian's emscripten: BUILD/site (the page) and BUILD/zhqapp-node.
# Usage: scripts/build-web.sh [BUILD [JOBS]]. Exits with 77 (a skip, to ctest) when a tool is missing.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-web}
jobs=${2:-8}

for tool in emcc emcmake node; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "no web build: $tool is not installed (scripts/setup.sh installs emscripten and nodejs)"
    exit 77
  fi
done
# Debian's emscripten finds its Node modules (acorn and the like) only through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" -j "$jobs"

# The site's text and WebAssembly files also precompressed beside them, FILE.gz and, where Debian's brotli is
# installed, FILE.br, made afresh from each build, for a server to send a browser that takes them (the PNGs
# are compressed already).
for file in "$build_dir"/site/*.html "$build_dir"/site/*.css "$build_dir"/site/*.js "$build_dir"/site/*.wasm; do
  gzip -9 -n -k -f "$file"
  if command -v brotli >/dev/null 2>&1; then brotli -q 11 -f "$file"; fi
done
