#pragma once
// Reads back the PNGs the program writes: 8-bit indexed frames and screenshots, or 8-bit RGB screenshots.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

struct DecodedPng {
    int width = 0, height = 0, bit_depth = 0, colour_type = 0;
    std::vector<png_color> palette;
    std::size_t row_bytes = 0;
    std::vector<std::uint8_t> indices;  // row-major: one palette index per pixel, or red, green, blue for RGB

    std::uint8_t const* row(int y) const { return indices.data() + y * row_bytes; }
};

// An empty picture (width 0) when the file cannot be opened.
inline DecodedPng read_png(std::filesystem::path const& file) {
    DecodedPng decoded;
    std::FILE* in = std::fopen(file.string().c_str(), "rb");
    if (!in) return decoded;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, in);
    png_read_info(png, info);
    decoded.width = static_cast<int>(png_get_image_width(png, info));
    decoded.height = static_cast<int>(png_get_image_height(png, info));
    decoded.bit_depth = png_get_bit_depth(png, info);
    decoded.colour_type = png_get_color_type(png, info);
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    decoded.palette.assign(colours, colours + count);
    decoded.row_bytes = png_get_rowbytes(png, info);
    decoded.indices.resize(decoded.row_bytes * decoded.height);
    for (int y = 0; y < decoded.height; ++y) png_read_row(png, decoded.indices.data() + y * decoded.row_bytes, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
    return decoded;
}
