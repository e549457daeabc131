/*
 * Encodes 8-bit indexed, RGB and RGBA pictures with libpng and hands the bytes to a ReplacingFile.
 * The public writers differ in colour type, palette and the callback that yields one packed row at
 * a time; write_png opens the file, encode_png drives libpng, and libpng passes the compressed
 * bytes back to on_png_data. A PngWrite serves libpng as both error and I/O pointer, so the reason
 * for a failure survives the longjmp back into encode_png. The file is put in place after the last
 * row and the trailer have been encoded.
 */
#include "platform/display/png_file.h"

#include <png.h>

#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/picture_output.h"
#include "platform/replacing_file.h"

namespace {

// What went wrong while libpng wrote, kept for the message: libpng's own text, or the system's for the file.
struct PngWrite {
    ReplacingFile* file = nullptr;
    std::string error;
};

void on_png_error(png_structp png, png_const_charp message) {
    auto* write = static_cast<PngWrite*>(png_get_error_ptr(png));
    // The first reason wins: after a failed file write on_png_data has already stored the system's
    // message, and its own "write error" must not replace it.
    if (write->error.empty()) write->error = message;
    // libpng requires that an error handler does not return; this lands at the setjmp in
    // encode_png.
    png_longjmp(png, 1);
}

// Drops warnings; without a handler of its own, libpng would print them to stderr.
void on_png_warning(png_structp, png_const_charp) {}

void on_png_data(png_structp png, png_bytep data, png_size_t length) {
    auto* write = static_cast<PngWrite*>(png_get_io_ptr(png));
    bool written = true;
    try {
        write->file->write({reinterpret_cast<char const*>(data), length});
    } catch (std::system_error const& error) {
        write->error = error.code().message();
        written = false;
    }
    // libpng unwinds with longjmp, which must not cross the exception's frames.
    if (!written) png_error(png, "write error");
}

void on_png_flush(png_structp) {}

using RowSource = std::function<png_const_bytep(int y)>;

// Encodes the rows into an open file; false, with the reason in `write`, when libpng or the file failed.
bool encode_png(PngWrite& write, int width, int height, int colour_type, png_color const* palette,
                RowSource const& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &write, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Reached with png null or with png made and info not; libpng accepts a null png here.
        png_destroy_write_struct(&png, nullptr);
        write.error = "out of memory";
        return false;
    }
    // Zero on the direct call, nonzero when on_png_error jumps back. png and info are set before
    // this point and not changed after it, so both still hold their values for the clean-up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &write, on_png_data, on_png_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colour_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) png_set_PLTE(png, info, palette, 256);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // libpng copies the row during the call, so the pointer need last no longer than that; this
    // lets the RGB and RGBA writers refill one buffer for each row.
    for (int y = 0; y < height; ++y) png_write_row(png, rows(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

[[noreturn]] void fail(std::filesystem::path const& file, std::string const& reason) {
    throw OutputFailure("cannot write " + file.string() + ": " + reason);
}

void write_png(std::filesystem::path const& file, int width, int height, int colour_type, png_color const* palette,
               RowSource const& rows) {
    try {
        ReplacingFile replacement(file);
        PngWrite write{&replacement, {}};
        if (!encode_png(write, width, height, colour_type, palette, rows)) fail(file, write.error);
        replacement.put_in_place();
    } catch (std::system_error const& error) {
        fail(file, error.code().message());
    }
}

}  // namespace

void write_indexed_png(std::filesystem::path const& file, int width, int height, std::uint8_t const* pixels,
                       Dac const& dac) {
    png_color palette[256];
    for (std::size_t i = 0; i < dac.size(); ++i) {
        palette[i] = {widen_dac_component(dac[i].red), widen_dac_component(dac[i].green),
                      widen_dac_component(dac[i].blue)};
    }
    write_png(file, width, height, PNG_COLOR_TYPE_PALETTE, palette,
              [&](int y) { return pixels + static_cast<std::size_t>(y) * width; });
}

void write_rgb_png(std::filesystem::path const& file, int width, int height, std::uint32_t const* pixels) {
    std::vector<png_byte> row(3 * static_cast<std::size_t>(width));
    write_png(file, width, height, PNG_COLOR_TYPE_RGB, nullptr, [&](int y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t const rgb = pixels[static_cast<std::size_t>(y) * width + x];
            // Shifts give the same bytes on any host byte order: 0x00102030 becomes 10 20 30 in
            // hex, and the top byte is ignored.
            row[3 * x] = static_cast<png_byte>(rgb >> 16);
            row[3 * x + 1] = static_cast<png_byte>(rgb >> 8);
            row[3 * x + 2] = static_cast<png_byte>(rgb);
        }
        return row.data();
    });
}

void write_rgba_png(std::filesystem::path const& file, int width, int height, std::uint32_t const* pixels) {
    std::vector<png_byte> row(4 * static_cast<std::size_t>(width));
    write_png(file, width, height, PNG_COLOR_TYPE_RGBA, nullptr, [&](int y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t const argb = pixels[static_cast<std::size_t>(y) * width + x];
            row[4 * x] = static_cast<png_byte>(argb >> 16);
            row[4 * x + 1] = static_cast<png_byte>(argb >> 8);
            row[4 * x + 2] = static_cast<png_byte>(argb);
            // PNG wants alpha last while the source has it in the top byte: 0x80102030 becomes 10
            // 20 30 80 in hex.
            row[4 * x + 3] = static_cast<png_byte>(argb >> 24);
        }
        return row.data();
    });
}
