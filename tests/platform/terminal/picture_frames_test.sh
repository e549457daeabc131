#!/usr/bin/env bash
# The intro as pictures, on a pseudo-terminal of 80x25 cells of 8x16 pixels: the last whole image the program
# sent, decoded, is one of the frames it recorded, enlarged to the 4:3 box of 64x24 cells (512x384) with each
# pixel the one under its centre. In sixel (decoded by ImageMagick) equal but for the percent precision of
# sixel's colours; in kitty's protocol (RGBA in base64) equal to the byte.
# usage: picture_frames_test.sh ZHQAPP PTY_SCRIPT
set -euo pipefail
zhqapp=$1 pty=$2
command -v convert >/dev/null && command -v compare >/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
for case in "sixel 1%" "kitty 0"; do
  read -r protocol fuzz <<<"$case"
  rm -rf frames && mkdir frames
  python3 "$pty" --pixels 640x400 --output out.bin --run-for 2.5 -- "$zhqapp" --terminal --graphics "$protocol" \
    --record frames >ending
  python3 - "$protocol" <<'PY'
import base64, re, sys
data = open("out.bin", "rb").read()
if sys.argv[1] == "sixel":
    end = data.rfind(b"-\x1b\x5c")  # a whole image ends its last band, then the string terminator
    assert end > 0, "no whole sixel image was sent"
    open("last.six", "wb").write(data[data.rfind(b"\x1bP", 0, end):end + 3])
else:
    end = data.rfind(b"\x1b_Gm=0\x1b\x5c")  # the chunk that ends an image
    assert end > 0, "no whole kitty image was sent"
    image = data[data.rfind(b"\x1b_Ga=T,f=32,s=512,v=384,", 0, end):end]
    chunks = re.findall(rb"\x1b_G[^;\x1b]*;([A-Za-z0-9+/=]*)\x1b\x5c", image)
    open("last.rgba", "wb").write(b"".join(base64.b64decode(chunk) for chunk in chunks))
PY
  if [ "$protocol" = sixel ]; then
    convert sixel:last.six last.png
  else
    convert -size 512x384 -depth 8 rgba:last.rgba last.png
  fi
  size=$(convert last.png -format '%wx%h' info:)
  if [ "$size" != 512x384 ]; then
    echo "$protocol: the image is $size, not the 512x384 box"
    failures=$((failures + 1))
    continue
  fi
  found=0
  for frame in frames/*.png; do
    differing=$(convert "$frame" -sample '512x384!' png:- | compare -fuzz "$fuzz" -metric AE - last.png null: 2>&1 || true)
    if [ "$differing" = 0 ]; then found=1 && break; fi
  done
  if [ "$found" = 0 ]; then
    echo "$protocol: the last image equals none of the $(ls frames | wc -l) recorded frames"
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ]
