#pragma once
// Fonts drawn as ASCII art, one block per glyph: its code, then its pixel rows from the top, each 8 characters
// of '#' (a set pixel) or '.' (a clear one). Turned into the adapter's bytes at compile time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

template <std::size_t Rows>
struct GlyphArt {
    std::uint8_t code;
    std::array<std::string_view, Rows> rows;
};

// Each code once, every row 8 characters of '#' or '.'.
template <std::size_t Rows, std::size_t Count>
constexpr bool glyph_art_is_well_formed(GlyphArt<Rows> const (&art)[Count]) {
    bool seen[256] = {};
    for (GlyphArt<Rows> const& glyph : art) {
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

// 256 glyphs of Rows bytes, glyph c at byte Rows * c, bit 7 the leftmost pixel; codes without art are blank.
template <std::size_t Rows, std::size_t Count>
constexpr std::array<std::uint8_t, 256 * Rows> font_bytes(GlyphArt<Rows> const (&art)[Count]) {
    std::array<std::uint8_t, 256 * Rows> bytes{};
    for (GlyphArt<Rows> const& glyph : art) {
        for (std::size_t r = 0; r < Rows; ++r) {
            std::uint8_t row = 0;
            for (char c : glyph.rows[r]) row = static_cast<std::uint8_t>(row << 1 | (c == '#'));
            bytes[Rows * glyph.code + r] = row;
        }
    }
    return bytes;
}
