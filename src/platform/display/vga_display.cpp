/*
 * Turns the machine's state into a picture of DAC indices and works out where that picture sits in
 * a window. render_vga_picture copies a graphics picture as it is, or sizes the output for text
 * and has render_text_screen paint it cell by cell, line by line through draw_cell_line. Colour
 * comes in separately through rgb_palette, so a palette change needs no new indices. No function
 * here keeps state between calls; the blink phase follows from the retrace count alone.
 */
#include "platform/display/vga_display.h"

#include <algorithm>

#include "platform/text_screen.h"

namespace {

// The BIOS programs a VGA's cursor for mode 3 as start line 0Dh, end line 0Eh: lines 13-14 of the 16-line cell.
constexpr int cursor_first_line = 13;
constexpr int cursor_last_line = 14;

// One 9-dot line of a cell: glyph row `line` of the 8x16 font.
void draw_cell_line(std::uint8_t* out, FontBytes16 const& font, std::uint8_t code, int line, std::uint8_t foreground,
                    std::uint8_t background) {
    std::uint8_t const bits = font[glyph_bytes_16 * code + static_cast<std::size_t>(line)];
    for (int x = 0; x < 8; ++x) out[x] = (bits >> (7 - x)) & 1 ? foreground : background;
    out[8] = ninth_column_repeats_eighth(code) && (bits & 1) ? foreground : background;
}

void render_text_screen(Machine const& machine, FontBytes16 const& font, TextBlink blink, IndexedPicture& picture) {
    // High byte row, low byte column: 0x0510 is row 5, column 16. A position outside the screen
    // matches no cell, so no cursor is drawn.
    int const cursor_row = machine.cursor >> 8;
    int const cursor_column = machine.cursor & 0xFF;
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            std::size_t const cell = 2 * static_cast<std::size_t>(row * text_columns + column);
            std::uint8_t const code = machine.text[cell];
            std::uint8_t const attribute = machine.text[cell + 1];
            // Bit 7 blinks the character, so the background has only the colours 0-7.
            std::uint8_t const foreground = text_colour_dac_entry(attribute & 0x0F);
            // Attribute 0x1E gives foreground 14, DAC entry 62, on background 1; 0x9E gives the
            // same colours, blinking.
            std::uint8_t const background = text_colour_dac_entry((attribute >> 4) & 0x07);
            bool const hidden = (attribute & 0x80) && !blink.characters_on;
            bool const has_cursor = blink.cursor_on && row == cursor_row && column == cursor_column;
            for (int line = 0; line < cell_height; ++line) {
                std::uint8_t* out = picture.pixels.data() +
                                    static_cast<std::size_t>((row * cell_height + line) * text_picture_width) +
                                    column * cell_width;
                // The cursor is tested first and uses the true foreground, so it stays visible
                // over a character that is blinked off.
                if (has_cursor && line >= cursor_first_line && line <= cursor_last_line) {
                    std::fill_n(out, cell_width, foreground);
                } else {
                    draw_cell_line(out, font, code, line, hidden ? background : foreground, background);
                }
            }
        }
    }
}

}  // namespace

bool ninth_column_repeats_eighth(std::uint8_t code) { return code >= 0xC0 && code <= 0xDF; }

std::uint8_t text_colour_dac_entry(std::uint8_t colour) {
    constexpr std::array<std::uint8_t, 16> entries = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    // The mask keeps the index inside the table for any byte passed in.
    return entries[colour & 0x0F];
}

// At retrace 20, 20 / 8 = 2 is even, so the cursor is on, and 20 / 16 = 1 is odd, so blinking
// characters are off. Both repeat together every 32 retraces.
TextBlink text_blink_at(std::uint64_t retrace) { return {(retrace / 8) % 2 == 0, (retrace / 16) % 2 == 0}; }

void render_vga_picture(Machine const& machine, FontBytes16 const& font, TextBlink blink, IndexedPicture& picture) {
    if (machine.mode == graphics_mode) {
        picture.width = 320;
        picture.height = 200;
        picture.pixels.assign(machine.picture.begin(), machine.picture.end());
        return;
    }
    picture.width = text_picture_width;
    picture.height = text_picture_height;
    // Old contents are not cleared; the text cells must cover the whole picture to paint over
    // them.
    picture.pixels.resize(static_cast<std::size_t>(text_picture_width) * text_picture_height);
    render_text_screen(machine, font, blink, picture);
}

RgbPalette rgb_palette(Dac const& dac) {
    RgbPalette rgb{};
    for (std::size_t i = 0; i < dac.size(); ++i) {
        rgb[i] = std::uint32_t{widen_dac_component(dac[i].red)} << 16 |
                 std::uint32_t{widen_dac_component(dac[i].green)} << 8 | widen_dac_component(dac[i].blue);
    }
    return rgb;
}

DisplayGeometry display_geometry(int picture_width, int picture_height, int output_width, int output_height) {
    DisplayGeometry geometry;
    // An empty picture or output, such as a minimised window, gets an empty target and factors of
    // 1, and the divisions below never see a zero.
    if (output_width <= 0 || output_height <= 0 || picture_width <= 0 || picture_height <= 0) return geometry;
    PixelRect& target = geometry.target;
    // Compares the aspect ratios without fractions. For 1920x1080, 5760 > 4320, so the height
    // limits: the target is 1440x1080 at x = 240, with black at both sides.
    if (output_width * 3 > output_height * 4) {
        target.height = output_height;
        target.width = (output_height * 4 + 1) / 3;  // nearest whole pixel
    } else {
        target.width = output_width;
        target.height = (output_width * 3 + 2) / 4;
    }
    target.x = (output_width - target.width) / 2;
    target.y = (output_height - target.height) / 2;
    // Enlarging to at least the target means the smooth step only ever shrinks, which keeps edges sharp.
    geometry.prescale_x = std::max(1, (target.width + picture_width - 1) / picture_width);
    // Rounds up: 200 lines onto 1080 need a factor of 6, as 5 would reach only 1000.
    geometry.prescale_y = std::max(1, (target.height + picture_height - 1) / picture_height);
    return geometry;
}
