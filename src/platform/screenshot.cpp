/*
 * Saves the machine's screen as a numbered PNG, encoding RGB pictures through libpng itself.
 * save_screenshot picks the name, then passes a mode 0x13 picture on as indices with its DAC; any
 * other mode is rendered to indices, mapped to 0xRRGGBB and given to write_rgb_png, which feeds
 * libpng one packed row at a time.
 */
#include "platform/screenshot.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/frame_recorder.h"

namespace {

std::filesystem::path first_free_name(std::filesystem::path const& directory) {
    for (int n = 1; n <= 9999; ++n) {
        char name[20];
        std::snprintf(name, sizeof name, "zhqapp-%04d.png", n);
        std::filesystem::path const path = directory / name;
        // Counting restarts at 1 on every call, so a number freed by deleting a file is used
        // again.
        if (!std::filesystem::exists(path)) return path;
    }
    throw std::runtime_error("zhqapp-0001.png to zhqapp-9999.png all exist in " + directory.string());
}

}  // namespace

void write_rgb_png(std::filesystem::path const& file, int width, int height, std::uint32_t const* pixels) {
    // The pointer closes the file on every way out, the throws below included.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
    if (!out) throw std::runtime_error("cannot write " + file.string());

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Allocated before setjmp, so a jump back from a libpng error finds the vector alive and the
    // throw releases it.
    std::vector<png_byte> row(3 * static_cast<std::size_t>(width));
    // setjmp returns 0 when first called; a libpng error in any later call jumps back here with a
    // non-zero value, and the branch frees both structures. A null info also covers a png that
    // could not be created.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot encode " + file.string());
    }
    png_init_io(png, out.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows follow one another without padding: at width 720, pixel (5, 2) is element 2 *
            // 720 + 5 = 1445 and fills row bytes 15 to 17.
            std::uint32_t const rgb = pixels[static_cast<std::size_t>(y) * width + x];
            row[3 * x] = static_cast<png_byte>(rgb >> 16);
            row[3 * x + 1] = static_cast<png_byte>(rgb >> 8);
            row[3 * x + 2] = static_cast<png_byte>(rgb);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

std::filesystem::path save_screenshot(Machine const& machine, TextBlink blink, std::filesystem::path const& directory) {
    std::filesystem::path const path = first_free_name(directory);
    if (machine.mode == graphics_mode) {
        write_indexed_png(path, machine.picture.data(), machine.dac);
        return path;
    }
    IndexedPicture picture;
    render_vga_picture(machine, font_8x16(), blink, picture);
    RgbPalette const palette = rgb_palette(machine.dac);
    std::vector<std::uint32_t> rgb(picture.pixels.size());
    // The renderer yields palette indices, so each is replaced by its colour, as write_rgb_png
    // takes no palette.
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = palette[picture.pixels[i]];
    write_rgb_png(path, picture.width, picture.height, rgb.data());
    return path;
}
