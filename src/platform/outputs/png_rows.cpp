/*
 * Turns a picture's pixels and the DAC into the bytes a PNG stores. A caller sizes one row buffer
 * with png_row_bytes and has pack_png_row fill it for a given y, while png_palette builds the
 * string an indexed picture carries. No state is kept between calls, so rows may be packed in any
 * order.
 */
#include "platform/outputs/png_rows.h"

#include <algorithm>

std::size_t png_row_bytes(PngPicture const& picture) {
    std::size_t const width = static_cast<std::size_t>(picture.width);
    switch (picture.colour) {
    case PngColour::indexed: return width;
    case PngColour::rgb: return 3 * width;
    case PngColour::rgba: return 4 * width;
    }
    return 0;
}

void pack_png_row(PngPicture const& picture, int y, std::uint8_t* row) {
    // Both factors are widened first, so the offset into a large picture is not computed in int.
    std::size_t const first = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
    if (picture.colour == PngColour::indexed) {
        auto const* indices = static_cast<std::uint8_t const*>(picture.pixels) + first;
        std::copy(indices, indices + picture.width, row);
        return;
    }
    auto const* colours = static_cast<std::uint32_t const*>(picture.pixels) + first;
    bool const alpha = picture.colour == PngColour::rgba;
    for (int x = 0; x < picture.width; ++x) {
        // Shifts make the result independent of the machine's byte order: 0x80112233 packs as 11
        // 22 33, then 80 for rgba.
        std::uint32_t const colour = colours[x];
        *row++ = static_cast<std::uint8_t>(colour >> 16);
        *row++ = static_cast<std::uint8_t>(colour >> 8);
        *row++ = static_cast<std::uint8_t>(colour);
        if (alpha) *row++ = static_cast<std::uint8_t>(colour >> 24);
    }
}

std::string png_palette(Dac const& dac) {
    std::string palette;
    for (DacEntry const& entry : dac) {
        palette += static_cast<char>(widen_dac_component(entry.red));
        palette += static_cast<char>(widen_dac_component(entry.green));
        palette += static_cast<char>(widen_dac_component(entry.blue));
    }
    return palette;
}
