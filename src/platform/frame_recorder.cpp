/*
 * Saves pictures as numbered PNG files. Each record call passes the machine's picture and palette
 * to write_indexed_png, which has libpng write straight to a C file and throws when opening or
 * encoding fails.
 */
#include "platform/frame_recorder.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

FrameRecorder::FrameRecorder(std::filesystem::path directory) : m_directory(std::move(directory)) {
    std::filesystem::create_directories(m_directory);
}

void FrameRecorder::record(Machine const& machine) {
    // Counted before the write, so the first file is 000001.png and a failed write still uses up
    // its number.
    ++m_frames;
    char name[16];
    std::snprintf(name, sizeof name, "%06d.png", m_frames);
    write_indexed_png(m_directory / name, machine.picture.data(), machine.dac);
}

void write_indexed_png(std::filesystem::path const& file, std::uint8_t const* picture, Dac const& dac) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
    if (!out) throw std::runtime_error("cannot write " + file.string());

    // With null handlers libpng prints its message to stderr and then jumps to the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The order matters: setjmp runs only once info, and so png, exists. Later libpng errors
    // return here, and the throw then closes the file through `out`.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot encode " + file.string());
    }
    png_init_io(png, out.get());
    png_set_IHDR(png, info, 320, 200, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = {widen_dac_component(dac[i].red), widen_dac_component(dac[i].green),
                      widen_dac_component(dac[i].blue)};
    }
    png_set_PLTE(png, info, colours, 256);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < 200; ++y) png_write_row(png, picture + 320 * y);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}
