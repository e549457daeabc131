#!/usr/bin/env bash
# Records a headless run and keeps two of its frames, doubled in size, as the README's pictures.
# Usage: scripts/readme-pictures.sh BUILD, where BUILD is a build directory or the zhqapp binary itself.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIRECTORY_OR_ZHQAPP" >&2
  exit 2
fi
zhqapp=$(realpath "$1")
[ -d "$zhqapp" ] && zhqapp=$zhqapp/zhqapp
if [ ! -x "$zhqapp" ]; then
  echo "$0: no zhqapp binary at $zhqapp" >&2
  exit 2
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
"$zhqapp" --headless --record frames --keys \
  '{wait 60}xNick{Enter}a{Enter}b{Enter}Real Name{Enter}me@example.org{Enter}42{Enter}m{Enter}c{Enter}y{Enter}I did it{Enter}Because.{Enter}k' \
  >/dev/null
convert frames/000060.png -filter point -resize 640x400! "$top/docs/intro.png"  # the 60th plasma frame
convert frames/000205.png -filter point -resize 640x400! "$top/docs/form.png"   # the position menu
