/*
 * Builds the font at compile time from drawn glyphs, rejecting malformed art, and shares one
 * constant table by reference.
 */
#include "platform/display/font_8x16.h"

#include "platform/glyph_art.h"

namespace {

constexpr GlyphArt<glyph_bytes_16> glyph_art[] = {
#include "platform/display/font_8x16.inc"
};
static_assert(glyph_art_is_well_formed(glyph_art), "each glyph once, 16 rows of 8 '#' or '.'");

constexpr FontBytes16 g_font = font_bytes(glyph_art);

}  // namespace

FontBytes16 const& font_8x16() { return g_font; }
