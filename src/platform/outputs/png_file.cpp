/*
 * Describes a picture to encode_png_file in one of three forms: one byte per pixel with a palette
 * made from the DAC, or 32-bit pixels as RGB or RGBA with an empty palette.
 */
#include "platform/outputs/png_file.h"

#include "platform/outputs/png_rows.h"

void write_indexed_png(std::filesystem::path const& file, int width, int height, std::uint8_t const* pixels,
                       Dac const& dac) {
    encode_png_file(file, {width, height, PngColour::indexed, pixels, png_palette(dac)});
}

void write_rgb_png(std::filesystem::path const& file, int width, int height, std::uint32_t const* pixels) {
    encode_png_file(file, {width, height, PngColour::rgb, pixels, {}});
}

void write_rgba_png(std::filesystem::path const& file, int width, int height, std::uint32_t const* pixels) {
    encode_png_file(file, {width, height, PngColour::rgba, pixels, {}});
}
