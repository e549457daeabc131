#include "platform/display/font_8x16.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/font_8x14.h"

namespace {

std::uint8_t glyph_row(std::uint8_t code, int row) { return font_8x16()[glyph_bytes_16 * code + row]; }

bool is_blank(std::uint8_t code) {
    for (int row = 0; row < 16; ++row) {
        if (glyph_row(code, row) != 0) return false;
    }
    return true;
}

// The first and last rows with a set pixel, in a font of `rows`-row glyphs.
struct RowSpan {
    int first = -1, last = -1;
};

RowSpan row_span(std::uint8_t const* glyph, int rows) {
    RowSpan span;
    for (int row = 0; row < rows; ++row) {
        if (glyph[row] == 0) continue;
        if (span.first < 0) span.first = row;
        span.last = row;
    }
    return span;
}

RowSpan row_span_16(char c) { return row_span(font_8x16().data() + glyph_bytes_16 * std::uint8_t(c), 16); }

TEST(Font8x16, DrawsPrintableAsciiTheBannersSignsLineDrawingAndBlocksAndNothingElse) {
    auto drawn = [](int code) {
        return (code >= 0x21 && code <= 0x7E) || (code >= 0xB0 && code <= 0xDF) || code == 0xF6 || code == 0xFD;
    };
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(is_blank(static_cast<std::uint8_t>(code)), !drawn(code));
    }
}

TEST(Font8x16, StandsLettersAndDigitsOnOneBaselineWithDescendersBelow) {
    struct Case {
        std::string characters;
        int first_row, last_row;
    };
    Case const cases[] = {
        {"ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789", 2, 11},  // capitals and digits: rows 2-11
        {"Q", 2, 12},                                     // its tail
        {"acemnorsuvwxz", 5, 11},                         // the x-height: rows 5-11
        {"bdfhikl", 2, 11},                               // ascenders as high as capitals
        {"t", 3, 11},
        {"gpqy", 5, 14},                                  // descenders: rows 12-14
        {"j", 2, 14},
    };
    for (auto const& [characters, first_row, last_row] : cases) {
        for (char c : characters) {
            SCOPED_TRACE(std::string(1, c));
            RowSpan const span = row_span_16(c);
            EXPECT_EQ(span.first, first_row);
            EXPECT_EQ(span.last, last_row);
        }
    }
}

TEST(Font8x16, DrawsEveryLetterTallerThanTheGraphicsScreensFont) {
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) {
        SCOPED_TRACE(std::string(1, c));
        RowSpan const tall = row_span_16(c);
        RowSpan const short_ = row_span(font_8x14().data() + glyph_bytes * std::uint8_t(c), glyph_bytes);
        EXPECT_GT(tall.last - tall.first, short_.last - short_.first);
    }
}

TEST(Font8x16, KeepsEachPixelRowInOneByteLeftmostPixelInBit7) {
    struct Case {
        std::uint8_t code;
        int row;
        std::uint8_t bits;
    };
    Case const cases[] = {
        {'L', 2, 0xF0},   // ####....
        {'L', 10, 0x66},  // .##..##.
        {'L', 11, 0xFE},  // #######.
        {'L', 12, 0x00},
        {0xF6, 7, 0xFC},  // the bar of the division sign: ######..
        {0xDD, 0, 0xF0},  // left half block
        {0xDE, 15, 0x0F},  // right half block
        {0xDC, 7, 0x00},  // lower half block: rows 8-15
        {0xDC, 8, 0xFF},
        {0xDF, 7, 0xFF},  // upper half block: rows 0-7
        {0xDF, 8, 0x00},
        {0xDB, 0, 0xFF},
        {0xDB, 15, 0xFF},
    };
    for (auto const [code, row, bits] : cases) {
        SCOPED_TRACE(std::to_string(code) + " row " + std::to_string(row));
        EXPECT_EQ(glyph_row(code, row), bits);
    }
}

// A line character meets its neighbours where the lines cross the glyph's edges: a single line in columns 3-4
// or on row 7, a double one in columns 1-2 and 5-6 or on rows 6 and 8.
TEST(Font8x16, LineCharactersLeaveTheirEdgesOnlyWhereTheirLinesGo) {
    struct Case {
        std::uint8_t code;
        int up, down, left, right;  // 0 none, 1 single, 2 double
    };
    Case const cases[] = {
        {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0}, {0xB7, 0, 2, 1, 0},
        {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0}, {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0},
        {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0}, {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1},
        {0xC2, 0, 1, 1, 1}, {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
        {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2}, {0xCB, 0, 2, 2, 2},
        {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2}, {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1},
        {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1}, {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2},
        {0xD6, 0, 2, 0, 1}, {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
    };
    constexpr std::uint8_t vertical_edge[] = {0x00, 0x18, 0x66};  // the top or bottom row
    auto side_rows = [](int weight) {  // the rows set in the leftmost or rightmost column
        return weight == 0 ? 0u : weight == 1 ? 1u << 7 : 1u << 6 | 1u << 8;
    };
    for (auto const [code, up, down, left, right] : cases) {
        SCOPED_TRACE(int{code});
        EXPECT_EQ(glyph_row(code, 0), vertical_edge[up]);
        EXPECT_EQ(glyph_row(code, 15), vertical_edge[down]);
        unsigned left_rows = 0, right_rows = 0;
        for (int row = 0; row < 16; ++row) {
            if (glyph_row(code, row) & 0x80) left_rows |= 1u << row;
            if (glyph_row(code, row) & 0x01) right_rows |= 1u << row;
        }
        EXPECT_EQ(left_rows, side_rows(left));
        EXPECT_EQ(right_rows, side_rows(right));
    }
}

}  // namespace
