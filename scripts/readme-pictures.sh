#!/usr/bin/env bash
# Records a headless run and keeps two of its frames, doubled in size, as the README's pictures.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
"$top/build/zhqapp" --headless --record frames --keys \
  '{wait 60}xNick{Enter}a{Enter}b{Enter}Real Name{Enter}me@example.org{Enter}42{Enter}m{Enter}c{Enter}y{Enter}I did it{Enter}Because.{Enter}k' \
  >/dev/null
convert frames/000060.png -filter point -resize 640x400! "$top/docs/intro.png"  # the 60th plasma frame
convert frames/000205.png -filter point -resize 640x400! "$top/docs/form.png"   # the position menu
