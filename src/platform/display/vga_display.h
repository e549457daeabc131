#pragma once
// What a VGA monitor shows for the machine: the text screen as the adapter draws it in 9x16 cells, or the
// 320x200 picture, as DAC indices; the palette as RGB; and where the 4:3 picture sits in a window.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/display/font_8x16.h"
#include "platform/machine_state.h"

inline constexpr int cell_width = 9;  // the VGA's text cells are 9 dots wide and 16 lines high
inline constexpr int cell_height = 16;
inline constexpr int text_picture_width = 80 * cell_width;    // 720
inline constexpr int text_picture_height = 25 * cell_height;  // 400

// The line-drawing characters 0xC0-0xDF: their 9th column repeats the 8th so that their lines join across
// cells; every other character's 9th column is background.
bool ninth_column_repeats_eighth(std::uint8_t code);

// The text colour c (0-15) of an attribute as the DAC entry that shows it: the attribute controller's default
// table sends 0-5 to 0-5, 6 to 20 (brown), 7 to 7 and 8-15 to 56-63.
std::uint8_t text_colour_dac_entry(std::uint8_t colour);

// The two blinks of text mode at one moment: the cursor and characters whose attribute has bit 7 set.
struct TextBlink {
    bool cursor_on = true;
    bool characters_on = true;
    bool operator==(TextBlink const&) const = default;
};

// The blink as of this retrace: the cursor changes every 8 retraces, blinking characters every 16.
TextBlink text_blink_at(std::uint64_t retrace);

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // DAC indices, row-major
};

// The picture on the monitor: 320x200 in mode 0x13, otherwise the 720x400 text screen in this 8x16 font, with its
// cursor.
void render_vga_picture(Machine const& machine, FontBytes16 const& font, TextBlink blink, IndexedPicture& picture);

// Each DAC entry as 0xRRGGBB, its 6-bit components widened to 8 bits.
using RgbPalette = std::array<std::uint32_t, 256>;
RgbPalette rgb_palette(Dac const& dac);

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(PixelRect const&) const = default;
};

// How a picture reaches an output of some size: enlarged by whole factors with sharp pixels to at least the
// target's size, then smoothly scaled down onto the target, the largest 4:3 rectangle centred in the output.
struct DisplayGeometry {
    PixelRect target;
    int prescale_x = 1;
    int prescale_y = 1;
};

DisplayGeometry display_geometry(int picture_width, int picture_height, int output_width, int output_height);
