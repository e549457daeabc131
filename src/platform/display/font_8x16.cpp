#include "platform/display/font_8x16.h"

#include <string_view>

namespace {

struct GlyphArt {
    std::uint8_t code;
    std::array<std::string_view, glyph_bytes_16> rows;  // 8 characters each: '#' a set pixel, '.' a clear one
};

constexpr GlyphArt glyph_art[] = {
#include "platform/display/font_8x16.inc"
};

constexpr bool glyph_art_is_well_formed() {
    bool seen[256] = {};
    for (GlyphArt const& glyph : glyph_art) {
        if (seen[glyph.code]) return false;
        seen[glyph.code] = true;
        for (std::string_view row : glyph.rows) {
            if (row.size() != 8) return false;
            for (char c : row) {
                if (c != '#' && c != '.') return false;
            }
        }
    }
    return true;
}
static_assert(glyph_art_is_well_formed(), "each glyph once, 16 rows of 8 '#' or '.'");

constexpr FontBytes16 build_font() {
    FontBytes16 bytes{};
    for (GlyphArt const& glyph : glyph_art) {
        for (std::size_t r = 0; r < glyph_bytes_16; ++r) {
            std::uint8_t row = 0;
            for (char c : glyph.rows[r]) row = static_cast<std::uint8_t>(row << 1 | (c == '#'));
            bytes[glyph_bytes_16 * glyph.code + r] = row;
        }
    }
    return bytes;
}

constexpr FontBytes16 g_font = build_font();

}  // namespace

FontBytes16 const& font_8x16() { return g_font; }
