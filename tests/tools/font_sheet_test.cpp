#include "font_sheet.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/display/font_8x16.h"
#include "platform/font_8x14.h"
#include "support/png_reader.h"

namespace {

// Reads the sheets in docs/ back, dot by dot: each dot a 3x3 square, each cell framed by 3 pixels, glyph c in
// row c / 16 and column c % 16. A glyph that changes fails here until the sheets are made again
// (scripts/font-sheets.sh) and looked at.
struct SheetCase {
    char const* file;
    std::uint8_t const* font;
    int rows, dots;  // the glyphs' rows, and the dots of a cell: 9 on the text screen
};

bool white(DecodedPng const& png, int x, int y) {
    png_color const colour = png.palette.at(png.row(y)[x]);
    return colour.red == 255 && colour.green == 255 && colour.blue == 255;
}

TEST(FontSheets, InDocsShowEachGlyphOfBothFontsAsItIsNow) {
    SheetCase const cases[] = {
        {"font-8x16.png", font_8x16().data(), 16, 9},
        {"font-8x14.png", font_8x14().data(), 14, 8},
    };
    for (auto const& [file, font, rows, dots] : cases) {
        SCOPED_TRACE(file);
        DecodedPng const png = read_png(std::string(ZHQ_DOCS) + "/" + file);
        ASSERT_EQ(png.width, 16 * (dots + 1) * 3 + 3);
        ASSERT_EQ(png.height, 16 * (rows + 1) * 3 + 3);
        ASSERT_EQ(png.bit_depth, 8);
        int wrong = 0;
        for (int code = 0; code < 256 && wrong < 5; ++code) {
            for (int row = 0; row < rows; ++row) {
                std::uint8_t const bits = font[rows * code + row];
                for (int dot = 0; dot < dots; ++dot) {
                    // The text screen's ninth dot repeats the eighth for the line characters 0xC0-0xDF alone.
                    bool const set = dot < 8 ? (bits >> (7 - dot)) & 1 : code >= 0xC0 && code <= 0xDF && (bits & 1);
                    int const x = (code % 16) * (dots + 1) * 3 + 3 + dot * 3 + 1;
                    int const y = (code / 16) * (rows + 1) * 3 + 3 + row * 3 + 1;
                    if (white(png, x, y) == set) continue;
                    ADD_FAILURE() << "code " << code << " row " << row << " dot " << dot
                                  << " is not as the sheet shows it: make the sheets again and look at them";
                    ++wrong;
                }
            }
        }
    }
}

// The sheet's frame and paper between the dots, which the reading above does not look at.
TEST(FontSheets, FrameEachCellAndShowUnsetDotsAsPaper) {
    FontSheet const sheet = graphics_font_sheet();
    auto const at = [&](int x, int y) { return sheet.pixels[static_cast<std::size_t>(y) * sheet.width + x]; };
    ASSERT_EQ(sheet.width, 16 * 27 + 3);
    // The frame: the first 3 lines and columns, and the 3 columns between the first and the second cell.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(at(i, 10), sheet_frame);
        EXPECT_EQ(at(10, i), sheet_frame);
        EXPECT_EQ(at(27 + i, 10), sheet_frame);
    }
    // Code 0 is blank: all paper. Code 1's row 2 is "..####..": dot 2 inked across its whole 3x3 square.
    EXPECT_EQ(at(3, 3), sheet_paper);
    EXPECT_EQ(at(3 + 23, 3 + 41), sheet_paper);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(at(30 + 6 + x, 3 + 6 + y), sheet_ink);
    }
    EXPECT_EQ(at(30 + 5, 3 + 6), sheet_paper);
}

}  // namespace
