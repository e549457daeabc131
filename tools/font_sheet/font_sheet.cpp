/*
 * Paints a font into a sheet of palette indices, one glyph after the other. Both public functions
 * share one painting routine and differ in the cell size and in the callback that fetches a glyph
 * row as bits, which hides the fonts' different layouts from the painting.
 */
#include "font_sheet.h"

#include <algorithm>

#include "platform/display/font_8x16.h"
#include "platform/display/vga_display.h"
#include "platform/font_8x14.h"

namespace {

// `dots(code, row)` gives a row of the glyph as `cell_dots` booleans packed into bits, leftmost highest.
template <typename Dots>
FontSheet draw_sheet(int cell_dots, int cell_rows, Dots dots) {
    FontSheet sheet;
    // Each cell brings one frame line with it, and the sheet adds a last one: 9 dots give a pitch
    // of 30 and a width of 16 * 30 + 3 = 483.
    int const pitch_x = (cell_dots + 1) * sheet_dot;
    int const pitch_y = (cell_rows + 1) * sheet_dot;
    sheet.width = 16 * pitch_x + sheet_dot;
    sheet.height = 16 * pitch_y + sheet_dot;
    // Everything starts as frame; the loops below overwrite only the dots, so the lines between
    // cells remain.
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, sheet_frame);
    for (int code = 0; code < 256; ++code) {
        int const left = (code % 16) * pitch_x + sheet_dot;
        int const top = (code / 16) * pitch_y + sheet_dot;
        for (int row = 0; row < cell_rows; ++row) {
            unsigned const bits = dots(static_cast<std::uint8_t>(code), row);
            for (int dot = 0; dot < cell_dots; ++dot) {
                std::uint8_t const value = (bits >> (cell_dots - 1 - dot)) & 1 ? sheet_ink : sheet_paper;
                for (int y = 0; y < sheet_dot; ++y) {
                    std::uint8_t* out = sheet.pixels.data() +
                                        static_cast<std::size_t>(top + row * sheet_dot + y) * sheet.width + left +
                                        dot * sheet_dot;
                    std::fill_n(out, sheet_dot, value);
                }
            }
        }
    }
    return sheet;
}

}  // namespace

FontSheet text_font_sheet() {
    return draw_sheet(cell_width, cell_height, [](std::uint8_t code, int row) {
        unsigned const bits = font_8x16()[glyph_bytes_16 * code + static_cast<std::size_t>(row)];
        // The shift makes room for the ninth dot in bit 0: 0x81 becomes 0x103 where the eighth is
        // repeated, otherwise 0x102.
        return bits << 1 | (ninth_column_repeats_eighth(code) ? bits & 1 : 0);
    });
}

FontSheet graphics_font_sheet() {
    return draw_sheet(8, static_cast<int>(glyph_bytes), [](std::uint8_t code, int row) {
        return unsigned{font_8x14()[glyph_bytes * code + static_cast<std::size_t>(row)]};
    });
}
