// The PNG writers where libpng is not at hand (the WebAssembly build): the chunks are written here, the deflate
// stream is stb's. The files decode to the same pixels and palette as libpng's.

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/display/png_file.h"
#include "platform/picture_output.h"
#include "platform/replacing_file.h"

namespace {

// stb raises smaller values to 5, so going lower would gain no speed.
constexpr int compression_quality = 5;  // stb's hash-chain depth; its default for PNGs is 8

// Entry n is the CRC remainder of the single byte n after eight shift steps, so chunk_crc can take
// a whole byte per lookup. For n = 128, seven plain shifts bring c to 1 and the eighth yields
// 0xEDB88320.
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
    // Starting from all ones makes leading zero bytes count: from 0 they would leave c at 0, since
    // table[0] is 0.
    std::uint32_t c = 0xFFFFFFFFu;
    for (char const byte : bytes) c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// PNG stores its integers with the high byte first: 320, which is 0x140, is appended as 00 00 01
// 40.
void append_big_endian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void append_chunk(std::string& out, std::string_view type, std::string_view data) {
    // The length counts the data alone, while the CRC below covers type and data together, hence
    // the joined body. An empty chunk such as IEND has length 0 and a CRC over its four type
    // letters.
    append_big_endian(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type);
    body += data;
    out += body;
    append_big_endian(out, chunk_crc(body));
}

// An 8-bit PNG of `height` rows of `row_bytes` each, as the colour type says (2 RGB, 3 indexed).
std::string png_bytes(int width, int height, std::uint8_t colour_type, std::string_view palette,
                      std::uint8_t const* pixels, std::size_t row_bytes) {
    std::string header;
    append_big_endian(header, static_cast<std::uint32_t>(width));
    append_big_endian(header, static_cast<std::uint32_t>(height));
    header += static_cast<char>(8);  // bits per sample
    header += static_cast<char>(colour_type);
    // The explicit length is needed: measured as a C string, the literal would end at its first
    // zero byte and add nothing.
    header += std::string_view("\x00\x00\x00", 3);  // deflate, adaptive filters, no interlace

    // Every row unfiltered: filter byte 0, then its bytes.
    std::vector<unsigned char> rows;
    rows.reserve(static_cast<std::size_t>(height) * (row_bytes + 1));
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);
        rows.insert(rows.end(), pixels + row_bytes * y, pixels + row_bytes * (y + 1));
    }
    int compressed_size = 0;
    // stb's buffer comes from malloc, so it is released with free on every way out, exceptions
    // included.
    std::unique_ptr<unsigned char, void (*)(void*)> compressed(
        stbi_zlib_compress(rows.data(), static_cast<int>(rows.size()), &compressed_size, compression_quality),
        &std::free);
    // An empty string is the failure signal that write_file turns into an OutputFailure; a
    // finished PNG has at least its signature and is never empty.
    if (!compressed) return {};

    std::string out("\x89PNG\r\n\x1a\n", 8);
    append_chunk(out, "IHDR", header);
    if (!palette.empty()) append_chunk(out, "PLTE", palette);
    append_chunk(out, "IDAT",
                 std::string_view(reinterpret_cast<char const*>(compressed.get()), static_cast<std::size_t>(compressed_size)));
    append_chunk(out, "IEND", {});
    return out;
}

void write_file(std::filesystem::path const& file, std::string const& bytes) {
    // Tested before the ReplacingFile is made, so a failed compression does not touch the file at
    // all.
    if (bytes.empty()) throw OutputFailure("cannot write " + file.string() + ": out of memory");
    try {
        ReplacingFile replacement(file);
        replacement.write(bytes);
        replacement.put_in_place();
    } catch (std::system_error const& error) {
        throw OutputFailure("cannot write " + file.string() + ": " + error.code().message());
    }
}

}  // namespace

void write_indexed_png(std::filesystem::path const& file, int width, int height, std::uint8_t const* pixels,
                       Dac const& dac) {
    std::string palette;
    // Three bytes per entry in DAC order, so a pixel's DAC index is also its PLTE index and the
    // pixels go out unchanged.
    for (DacEntry const& entry : dac) {
        palette += static_cast<char>(widen_dac_component(entry.red));
        palette += static_cast<char>(widen_dac_component(entry.green));
        palette += static_cast<char>(widen_dac_component(entry.blue));
    }
    write_file(file, png_bytes(width, height, 3, palette, pixels, static_cast<std::size_t>(width)));
}

void write_rgb_png(std::filesystem::path const& file, int width, int height, std::uint32_t const* pixels) {
    // png_bytes takes one contiguous block of rows, so the whole picture is packed first, without
    // padding between rows.
    std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
        // The top byte is dropped: 0xFF102030 becomes 10 20 30 in hex.
        rgb[3 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
    }
    // Colour type 2 has three bytes a pixel, and the empty palette leaves out the PLTE chunk.
    write_file(file, png_bytes(width, height, 2, {}, rgb.data(), 3 * static_cast<std::size_t>(width)));
}
