/*
 * Checks the glyph table of the 8x16 font, in which a character's rows lie one after another, a
 * byte each, at its code times the glyph size. Checks shared through font_checks.h take that size
 * as a template argument. The others measure the rows a glyph occupies, or compare single bytes.
 * row_span takes the number of rows, so the 8x14 font can be measured in the same way.
 */
#include "platform/display/font_8x16.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/font_8x14.h"
#include "support/font_checks.h"

namespace {

// Row 0 is the top: row 2 of 'L', code 76, is byte 16 * 76 + 2 = 1218.
std::uint8_t glyph_row(std::uint8_t code, int row) { return font_8x16()[glyph_bytes_16 * code + row]; }

// The first and last rows with a set pixel, in a font of `rows`-row glyphs.
struct RowSpan {
    // Both stay -1 for a glyph without a set pixel.
    int first = -1, last = -1;
};

RowSpan row_span(std::uint8_t const* glyph, int rows) {
    RowSpan span;
    for (int row = 0; row < rows; ++row) {
        // Blank rows inside a glyph, such as the gap under the dot of an i, do not end the span.
        if (glyph[row] == 0) continue;
        if (span.first < 0) span.first = row;
        span.last = row;
    }
    return span;
}

// The cast matters where char is signed: a code above 127 would otherwise index before the table.
RowSpan row_span_16(char c) { return row_span(font_8x16().data() + glyph_bytes_16 * std::uint8_t(c), 16); }

TEST(Font8x16, DrawsEveryCharacterOfCodePage437EachItsOwn) {
    expect_every_character_drawn_and_each_its_own<glyph_bytes_16>(font_8x16());
}

TEST(Font8x16, FillsTheBlocksPartsOfTheCell) { expect_blocks_fill_their_part_of_the_cell<glyph_bytes_16>(font_8x16()); }

TEST(Font8x16, DrawsSmallAccentedLettersOnTheirBaseLetters) {
    expect_small_accented_letters_on_their_base_letters<glyph_bytes_16>(font_8x16(), 5);
}

TEST(Font8x16, DrawsFractionsAndTheInvertedExclamationMarkAsTheDigitsAre) {
    expect_fractions_and_inverted_exclamation_among_the_digits<glyph_bytes_16>(font_8x16());
}

TEST(Font8x16, StandsLettersAndDigitsOnOneBaselineWithDescendersBelow) {
    struct Case {
        std::string characters;
        int first_row, last_row;
    };
    // Both ends count, so capitals at rows 2-11 are ten rows high and an x at 5-11 is seven.
    Case const cases[] = {
        {"ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789", 2, 11},  // capitals and digits: rows 2-11
        {"Q", 2, 12},                                    // its tail
        {"acemnorsuvwxz", 5, 11},                        // the x-height: rows 5-11
        {"bdfhikl", 2, 11},                              // ascenders as high as capitals
        {"t", 3, 11},
        {"gpqy", 5, 14},  // descenders: rows 12-14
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
        // Each difference is a height less one, so where the letter sits in its cell does not
        // matter. An A at rows 2-11 gives 9, and its 8x14 form may then have nine rows at most.
        EXPECT_GT(tall.last - tall.first, short_.last - short_.first);
    }
}

TEST(Font8x16, KeepsEachPixelRowInOneByteLeftmostPixelInBit7) {
    struct Case {
        std::uint8_t code;
        int row;
        std::uint8_t bits;
    };
    // 0x66 is 01100110, drawn .##..##. from bit 7 down. The left and right half blocks would swap
    // their bytes, 0xF0 and 0x0F, if the bit order were reversed.
    Case const cases[] = {
        {'L', 2, 0xF0},                     // ####....
        {'L', 10, 0x66},                    // .##..##.
        {'L', 11, 0xFE},                    // #######.
        {'L', 12, 0x00},  {0xF6, 7, 0xFC},  // the bar of the division sign: ######..
        {0xDD, 0, 0xF0},                    // left half block
        {0xDE, 15, 0x0F},                   // right half block
        {0xDC, 7, 0x00},                    // lower half block: rows 8-15
        {0xDC, 8, 0xFF},  {0xDF, 7, 0xFF},  // upper half block: rows 0-7
        {0xDF, 8, 0x00},  {0xDB, 0, 0xFF}, {0xDB, 15, 0xFF},
    };
    for (auto const [code, row, bits] : cases) {
        // to_string shows the code as a number; streamed as it is, it would appear as a character.
        SCOPED_TRACE(std::to_string(code) + " row " + std::to_string(row));
        EXPECT_EQ(glyph_row(code, row), bits);
    }
}

TEST(Font8x16, LineCharactersLeaveTheirEdgesOnlyWhereTheirLinesGo) {
    expect_lines_to_leave_their_edges_only_where_they_go<glyph_bytes_16>(font_8x16(), 7);
}

}  // namespace
