#pragma once
// A picture as the PNG encoders take it, and its rows packed as a PNG stores them: one packing for both
// encoders (libpng's and, in the WebAssembly build, stb's).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/machine_state.h"

enum class PngColour {
    indexed,  // one palette index a pixel
    rgb,      // 0xRRGGBB pixels
    rgba,     // 0xAARRGGBB pixels
};

struct PngPicture {
    int width = 0;
    int height = 0;
    PngColour colour = PngColour::indexed;
    void const* pixels = nullptr;  // row-major: std::uint8_t for indexed, std::uint32_t otherwise
    std::string palette;           // indexed only: 256 RGB triples of 8-bit components
};

// Bytes in one packed row: width, 3 x width or 4 x width.
std::size_t png_row_bytes(PngPicture const& picture);

// Packs row y into `row` (png_row_bytes of them): indices as they are, colours as R G B (A) bytes.
void pack_png_row(PngPicture const& picture, int y, std::uint8_t* row);

// The DAC as a PNG palette, 6-bit components widened to 8 bits.
std::string png_palette(Dac const& dac);

// Encodes the picture into the file, replaced whole; throws OutputFailure naming the file and the reason. Each
// encoder defines it.
void encode_png_file(std::filesystem::path const& file, PngPicture const& picture);
