#pragma once
// The program's icon: the title's initials in the form's glowing 8x14 text and warm palette, on a rounded
// panel of the intro's cool palette.

#include <cstdint>
#include <vector>

struct IconImage {
    int size = 0;
    std::vector<std::uint32_t> pixels;  // size x size, row-major, 0xAARRGGBB
};

// The icon at this size: "ZHQ", or "Z" alone where three letters would be too small to read (below 32). The
// letters are whole font pixels where that fills most of the room, otherwise smoothly scaled.
IconImage draw_icon(int size);
