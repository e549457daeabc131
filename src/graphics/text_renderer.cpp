/*
 * Turns text into glyph pixels in the caller's frame, smoothing each cell before the next is
 * drawn. g_font_glyphs must be set before the first non-empty draw.
 */
#include "graphics/text_renderer.h"

#include "graphics/frame_buffer.h"
#include "graphics/smoothing.h"

std::uint8_t const* g_font_glyphs = nullptr;

void draw_text(std::uint8_t* frame, int col, int row, std::uint8_t colour, char const* text) {
    auto column = static_cast<std::int16_t>(col);
    auto grid_row = static_cast<std::int16_t>(row);
    // Column 85 on row 2 becomes column 5 on row 4.
    while (column >= 40) {
        column = static_cast<std::int16_t>(column - 40);
        ++grid_row;
    }
    int x = 8 * column;
    int y = 14 * grid_row + 8;
    for (char const* c = text; *c != 0 && y < 187; ++c) {
        if (*c == '\n') {
            x = 0;
            y += 14;
            continue;
        }
        std::uint8_t const* glyph = g_font_glyphs + 14 * static_cast<std::uint8_t>(*c);
        for (int r = 0; r < 14; ++r) {
            for (int k = 0; k < 8; ++k) {
                // Bit 7 is the leftmost pixel.
                bool const set = (glyph[r] >> (7 - k)) & 1;
                // Clear bits are written as 0, so a new character replaces the old one in its
                // cell.
                plot(frame, x + k, y + r, set ? colour : 0);
            }
        }
        // This also alters the previous cell's last pixel column, so drawing order affects the
        // result.
        glow_cell(frame, x, y);
        x += 8;
        if (x > 312) {
            x = 0;
            y += 14;
        }
    }
}
