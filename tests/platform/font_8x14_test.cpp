/*
 * Each test hands the table from font_8x14() to a shared check instantiated for glyph_bytes, so
 * the rules themselves live in the support header and a change there reaches this suite too. Only
 * the font and two numeric arguments are supplied here.
 */
#include "platform/font_8x14.h"

#include <gtest/gtest.h>

#include "support/font_checks.h"

namespace {

TEST(Font8x14, DrawsEveryCharacterOfCodePage437EachItsOwn) {
    expect_every_character_drawn_and_each_its_own<glyph_bytes>(font_8x14());
}

TEST(Font8x14, FillsTheBlocksPartsOfTheCell) { expect_blocks_fill_their_part_of_the_cell<glyph_bytes>(font_8x14()); }

TEST(Font8x14, LineCharactersLeaveTheirEdgesOnlyWhereTheirLinesGo) {
    expect_lines_to_leave_their_edges_only_where_they_go<glyph_bytes>(font_8x14(), 6);
}

TEST(Font8x14, DrawsSmallAccentedLettersOnTheirBaseLetters) {
    expect_small_accented_letters_on_their_base_letters<glyph_bytes>(font_8x14(), 5);
}

TEST(Font8x14, DrawsFractionsAndTheInvertedExclamationMarkAsTheDigitsAre) {
    expect_fractions_and_inverted_exclamation_among_the_digits<glyph_bytes>(font_8x14());
}

}  // namespace
