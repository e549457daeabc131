#!/usr/bin/env bash
# Draws both fonts as sheets of all 256 glyphs, docs/font-8x16.png and docs/font-8x14.png, from the build in
# build/. Look at them after changing a glyph: the font test compares the fonts with these sheets.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$top/build" --target make_font_sheets -j4 >/dev/null
"$top/build/tools/font_sheet/make_font_sheets" "$top/docs/font-8x16.png" "$top/docs/font-8x14.png"
