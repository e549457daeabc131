/*
 * Checks the 8x14 glyph drawings and packs them into font bytes at compile time, then hands out
 * that one table.
 */
#include "platform/font_8x14.h"

#include "platform/glyph_art.h"

namespace {

constexpr GlyphArt<glyph_bytes> glyph_art[] = {
#include "platform/font_8x14.inc"
};
static_assert(glyph_art_is_well_formed(glyph_art), "each glyph once, 14 rows of 8 '#' or '.'");

constexpr FontBytes g_font = font_bytes(glyph_art);

}  // namespace

FontBytes const& font_8x14() { return g_font; }
