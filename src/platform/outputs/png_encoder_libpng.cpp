// The PNG encoder of the native builds: libpng, encoding into memory, then the file replaced whole in one write
// (libpng hands over a picture in a few hundred pieces, each a system call apiece; on Windows each is costly).

#include <png.h>

#include <cstdlib>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "platform/outputs/png_rows.h"
#include "platform/outputs/replacing_file.h"
#include "platform/path_text.h"
#include "platform/picture_output.h"

namespace {

// The encoded bytes, and what went wrong while libpng wrote, kept for the message: libpng's own text, unless
// memory was short, which ends the run as memory short anywhere does.
struct PngWrite {
    std::string bytes;
    std::string error;
    bool memory_short = false;
};

png_voidp allocate_for_png(png_structp png, png_alloc_size_t size) {
    void* const memory = std::malloc(size);
    if (!memory) static_cast<PngWrite*>(png_get_mem_ptr(png))->memory_short = true;
    return memory;
}

void free_for_png(png_structp, png_voidp memory) { std::free(memory); }

// libpng requires that this never returns, so it jumps to the setjmp in encode_png. A reason
// already stored by on_png_data stays, so the system's message wins over the bare "write error".
void on_png_error(png_structp png, png_const_charp message) {
    auto* write = static_cast<PngWrite*>(png_get_error_ptr(png));
    if (write->error.empty()) write->error = message;
    png_longjmp(png, 1);
}

// Drops warnings; without a handler libpng would print them to standard error.
void on_png_warning(png_structp, png_const_charp) {}

void on_png_data(png_structp png, png_bytep data, png_size_t length) {
    auto* write = static_cast<PngWrite*>(png_get_io_ptr(png));
    bool written = true;
    try {
        write->bytes.append(reinterpret_cast<char const*>(data), length);
    } catch (std::bad_alloc const&) {
        write->memory_short = true;
        written = false;
    }
    // libpng unwinds with longjmp, which must not cross the exception's frames.
    if (!written) png_error(png, "write error");
}

// Has to exist though it does nothing: given a null flush function, libpng would use its own,
// which treats the io pointer as a FILE*.
void on_png_flush(png_structp) {}

int colour_type_of(PngColour colour) {
    switch (colour) {
    case PngColour::indexed: return PNG_COLOR_TYPE_PALETTE;
    case PngColour::rgb: return PNG_COLOR_TYPE_RGB;
    case PngColour::rgba: return PNG_COLOR_TYPE_RGBA;
    }
    return PNG_COLOR_TYPE_RGB;
}

// Encodes the picture into `write`; false, with the reason there, when libpng failed.
bool encode_png(PngWrite& write, PngPicture const& picture, std::vector<png_byte>& row) {
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &write, on_png_error, on_png_warning, &write,
                                                allocate_for_png, free_for_png);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        write.memory_short = true;
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &write, on_png_data, on_png_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 colour_type_of(picture.colour), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    if (picture.colour == PngColour::indexed) {
        for (std::size_t i = 0; i < 256; ++i) {
            palette[i] = {static_cast<png_byte>(picture.palette[3 * i]),
                          static_cast<png_byte>(picture.palette[3 * i + 1]),
                          static_cast<png_byte>(picture.palette[3 * i + 2])};
        }
        png_set_PLTE(png, info, palette, 256);
    }
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        pack_png_row(picture, y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

[[noreturn]] void fail(std::filesystem::path const& file, std::string const& reason) {
    throw OutputFailure("cannot write " + printable_path(file) + ": " + reason);
}

}  // namespace

void encode_png_file(std::filesystem::path const& file, PngPicture const& picture) {
    std::vector<png_byte> row(png_row_bytes(picture));
    try {
        ReplacingFile replacement(file);
        PngWrite write;
        if (!encode_png(write, picture, row)) {
            if (write.memory_short) throw std::bad_alloc();
            fail(file, write.error);
        }
        replacement.write(write.bytes);
        replacement.put_in_place();
    } catch (std::system_error const& error) {
        fail(file, error.code().message());
    }
}
