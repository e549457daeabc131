// The PNG encoder where libpng is not at hand (the WebAssembly build): the chunks are written here, the deflate
// stream is stb's. The files decode to the same pixels and palette as libpng's.

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/outputs/png_rows.h"
#include "platform/outputs/replacing_file.h"
#include "platform/path_text.h"
#include "platform/picture_output.h"

namespace {

constexpr int compression_quality = 5;  // stb's hash-chain depth; its default for PNGs is 8

std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// The CRC-32 that closes a chunk, over its type and data.
std::uint32_t chunk_crc(std::string_view bytes) {
    static std::array<std::uint32_t, 256> const table = make_crc_table();
    std::uint32_t c = 0xFFFFFFFFu;
    for (char const byte : bytes) c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void append_big_endian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// PNG's colour types: 2 RGB, 3 indexed, 6 RGBA.
std::uint8_t colour_type_of(PngColour colour) {
    switch (colour) {
    case PngColour::indexed: return 3;
    case PngColour::rgb: return 2;
    case PngColour::rgba: return 6;
    }
    return 2;
}

void append_chunk(std::string& out, std::string_view type, std::string_view data) {
    append_big_endian(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type);
    body += data;
    out += body;
    append_big_endian(out, chunk_crc(body));
}

// The PNG's bytes: its chunks around stb's deflate of the packed rows, each unfiltered (filter byte 0).
std::string png_bytes(PngPicture const& picture) {
    std::string header;
    append_big_endian(header, static_cast<std::uint32_t>(picture.width));
    append_big_endian(header, static_cast<std::uint32_t>(picture.height));
    header += static_cast<char>(8);  // bits per sample
    header += static_cast<char>(colour_type_of(picture.colour));
    header += std::string_view("\x00\x00\x00", 3);  // deflate, adaptive filters, no interlace

    std::size_t const row_bytes = png_row_bytes(picture);
    std::vector<unsigned char> rows(static_cast<std::size_t>(picture.height) * (row_bytes + 1));
    for (int y = 0; y < picture.height; ++y) {
        unsigned char* const row = rows.data() + static_cast<std::size_t>(y) * (row_bytes + 1);
        row[0] = 0;
        pack_png_row(picture, y, row + 1);
    }
    int compressed_size = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> compressed(
        stbi_zlib_compress(rows.data(), static_cast<int>(rows.size()), &compressed_size, compression_quality),
        &std::free);
    if (!compressed) return {};

    std::string out("\x89PNG\r\n\x1a\n", 8);
    append_chunk(out, "IHDR", header);
    if (picture.colour == PngColour::indexed) append_chunk(out, "PLTE", picture.palette);
    append_chunk(
        out, "IDAT",
        std::string_view(reinterpret_cast<char const*>(compressed.get()), static_cast<std::size_t>(compressed_size)));
    append_chunk(out, "IEND", {});
    return out;
}

}  // namespace

void encode_png_file(std::filesystem::path const& file, PngPicture const& picture) {
    std::string const bytes = png_bytes(picture);
    // Empty only when stb's deflate found no memory: memory short, which ends the run as anywhere else.
    if (bytes.empty()) throw std::bad_alloc();
    try {
        ReplacingFile replacement(file);
        replacement.write(bytes);
        replacement.put_in_place();
    } catch (std::system_error const& error) {
        throw OutputFailure("cannot write " + printable_path(file) + ": " + error.code().message());
    }
}
