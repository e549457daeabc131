// Draws both fonts as sheets to look at: the text screen's and the graphics screen's, as two PNGs.
// Usage: make_font_sheets TEXT_FONT_PNG GRAPHICS_FONT_PNG

#include <iostream>

#include "font_sheet.h"
#include "platform/outputs/png_file.h"
#include "platform/picture_output.h"

namespace {

void write_sheet(char const* file, FontSheet const& sheet) {
    Dac dac{};
    for (std::size_t i = 0; i < std::size(sheet_colours); ++i) {
        auto const six_bits = [&](int shift) {
            return static_cast<std::uint8_t>((sheet_colours[i] >> shift & 0xFF) >> 2);
        };
        dac[i] = {six_bits(16), six_bits(8), six_bits(0)};
    }
    write_indexed_png(file, sheet.width, sheet.height, sheet.pixels.data(), dac);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_font_sheets TEXT_FONT_PNG GRAPHICS_FONT_PNG\n";
        return 2;
    }
    try {
        write_sheet(argv[1], text_font_sheet());
        write_sheet(argv[2], graphics_font_sheet());
    } catch (OutputFailure const& failure) {
        std::cerr << "make_font_sheets: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
