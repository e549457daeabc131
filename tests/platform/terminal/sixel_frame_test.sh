#!/usr/bin/env bash
# The intro in sixel, on a pseudo-terminal of 80x25 cells of 8x16 pixels: the last whole image the program sent,
# decoded by ImageMagick, is one of the frames it recorded, enlarged to the 4:3 box of 64x24 cells (512x384)
# with each pixel the one under its centre, equal but for the percent precision of sixel's colours.
# usage: sixel_frame_test.sh ZHQAPP PTY_SCRIPT
set -euo pipefail
zhqapp=$1 pty=$2
command -v convert >/dev/null && command -v compare >/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir frames
python3 "$pty" --pixels 640x400 --output out.bin --run-for 2.5 -- "$zhqapp" --terminal --graphics sixel \
  --record frames >ending
python3 - <<'PY'
data = open("out.bin", "rb").read()
end = data.rfind(b"-\x1b\x5c")  # a whole image ends its last band, then the string terminator
assert end > 0, "no whole sixel image was sent"
start = data.rfind(b"\x1bP", 0, end)
open("last.six", "wb").write(data[start:end + 3])
PY
convert sixel:last.six last.png
size=$(convert last.png -format '%wx%h' info:)
[ "$size" = 512x384 ] || { echo "the image is $size, not the 512x384 box"; exit 1; }
for frame in frames/*.png; do
  differing=$(convert "$frame" -sample '512x384!' png:- | compare -fuzz 1% -metric AE - last.png null: 2>&1 || true)
  if [ "$differing" = 0 ]; then exit 0; fi
done
echo "the last image equals none of the $(ls frames | wc -l) recorded frames"
exit 1
