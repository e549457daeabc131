/*
 * Encodes a picture of palette indices as one sixel string. It first defines a colour register for
 * each index in use, then walks the picture in bands of six rows, collecting one byte of row bits
 * per colour and column. Each colour of a band is written as its own pass over the same rows, with
 * repeated columns shortened by append_run.
 */
#include "platform/terminal/sixel_image.h"

#include <algorithm>
#include <array>

namespace {

// Rounds to the nearest percent: 2 gives 327 / 255 = 1, and 255 gives 100.
int percent_of(std::uint32_t component) { return static_cast<int>((component * 100 + 127) / 255); }

// A repeat such as "!4~" takes three bytes, so it saves nothing until the run is longer than
// three.
void append_run(std::string& out, char sixel, int count) {
    if (count > 3) {
        out += "!" + std::to_string(count) + sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

}  // namespace

std::string sixel_image(std::vector<std::uint8_t> const& indices, int width, int height, RgbPalette const& palette) {
    std::array<bool, 256> used{};
    for (std::uint8_t const index : indices) used[index] = true;
    std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
    for (int index = 0; index < 256; ++index) {
        if (!used[static_cast<std::size_t>(index)]) continue;
        std::uint32_t const rgb = palette[static_cast<std::size_t>(index)];
        out += "#" + std::to_string(index) + ";2;" + std::to_string(percent_of(rgb >> 16 & 0xff)) + ";" +
               std::to_string(percent_of(rgb >> 8 & 0xff)) + ";" + std::to_string(percent_of(rgb & 0xff));
    }
    // Each colour's six bits in each column of the band, from one pass over its rows.
    std::vector<std::uint8_t> bits(256 * static_cast<std::size_t>(width));
    for (int top = 0; top < height; top += 6) {
        std::array<bool, 256> in_band{};
        int const rows = std::min(6, height - top);
        for (int row = 0; row < rows; ++row) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t const colour = indices[static_cast<std::size_t>((top + row) * width + x)];
                // A colour's columns are cleared when the band first meets it, so bits left by an
                // earlier band do not show and absent colours cost nothing.
                if (!in_band[colour]) {
                    in_band[colour] = true;
                    std::fill_n(bits.begin() + colour * width, width, std::uint8_t{0});
                }
                // The top row is the lowest bit: pixels in rows 0 and 2 give 1 + 4 = 5, sent as
                // '?' + 5 = 'D'.
                bits[static_cast<std::size_t>(colour * width + x)] |= static_cast<std::uint8_t>(1 << row);
            }
        }
        bool first = true;
        for (int colour = 0; colour < 256; ++colour) {
            if (!in_band[static_cast<std::size_t>(colour)]) continue;
            if (!first) out += "$";  // back to the band's start for the next colour
            first = false;
            out += "#" + std::to_string(colour);
            std::uint8_t const* const columns = &bits[static_cast<std::size_t>(colour * width)];
            // No sixel is below '?', so 0 makes the first column start a run.
            char run_sixel = 0;
            int run = 0;
            for (int x = 0; x < width; ++x) {
                char const sixel = static_cast<char>('?' + columns[x]);
                if (sixel == run_sixel) {
                    ++run;
                    continue;
                }
                if (run > 0) append_run(out, run_sixel, run);
                run_sixel = sixel;
                run = 1;
            }
            if (run_sixel != '?') append_run(out, run_sixel, run);  // a blank run at the row's end needs no bytes
        }
        out += "-";
    }
    return out + "\x1b\\";
}
