#pragma once
// A line of the window's own over the picture, such as the name a screenshot was saved under: bright white
// 8x14 text on the VGA's blue, in a box at the bottom left of the picture. The window draws it on top of
// what it shows; it never reaches the machine's picture, nor the pictures saved from it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/vga_display.h"

inline constexpr std::uint32_t notice_text_colour = 0xFFFFFF;  // bright white
inline constexpr std::uint32_t notice_box_colour = 0x0000AA;   // the text mode's blue

struct Notice {
    PixelRect area;                     // in the output
    std::vector<std::uint32_t> pixels;  // area.width x area.height, 0xFFRRGGBB
};

// Text in lines of at most `columns` characters, broken at spaces, a longer word where the line is full. When
// that takes more than `most_lines`, the first lines and the last one are kept, with "..." between them.
std::vector<std::string> wrap_notice(std::string_view text, std::size_t columns, std::size_t most_lines);

// The notice for this text (code page 437) over a picture drawn into `target`: each font pixel a square of
// whole output pixels, more of them in a larger target, the text in as many lines as it needs to be read
// whole at the picture's width, the box growing upwards from the bottom.
Notice lay_out_notice(std::string_view text, PixelRect target);
