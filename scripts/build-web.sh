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
