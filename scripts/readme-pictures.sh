#!/usr/bin/env bash
# Records a headless run and keeps two of its frames, doubled in size, as the README's pictures, and captures
# the intro (four seconds of plasma, the melt, the first question) as its animation.
# Usage: scripts/readme-pictures.sh BUILD, where BUILD is a build directory or the zhqapp binary itself.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/zhqapp-argument.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
"$zhqapp" --headless --record frames --keys \
  '{wait 60}xNick{Enter}a{Enter}b{Enter}Real Name{Enter}me@example.org{Enter}42{Enter}m{Enter}c{Enter}y{Enter}I did it{Enter}Because.{Enter}k' \
  >/dev/null
# Without ImageMagick's date and time chunks, so that a picture whose pixels did not change keeps its bytes;
# each made beside its name in docs/ and renamed over it once complete.
picture() {  # picture FRAME NAME
  local made
  made=$(mktemp "$top/docs/.$2.XXXXXX")
  if ! convert "frames/$1" -filter point -resize 640x400! -define png:exclude-chunks=date,time "png:$made" ||
     ! chmod 0644 "$made" || ! mv -f "$made" "$top/docs/$2"; then
    rm -f "$made"
    echo "$0: could not make docs/$2" >&2
    exit 1
  fi
}
picture 000060.png intro.png  # the 60th plasma frame
picture 000205.png form.png   # the position menu
made=$(mktemp "$top/docs/.intro.webp.XXXXXX")
if ! "$zhqapp" --headless --keys '{wait 280}x{wait 140}{Esc}' --capture "$made" >/dev/null ||
   ! chmod 0644 "$made" || ! mv -f "$made" "$top/docs/intro.webp"; then
  rm -f "$made"
  echo "$0: could not make docs/intro.webp" >&2
  exit 1
fi
