#pragma once
// Checks that hold for both fonts, each of 256 glyphs of `Rows` bytes, bit 7 the leftmost pixel.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

template <std::size_t Rows>
using Glyph = std::array<std::uint8_t, Rows>;

template <std::size_t Rows, std::size_t Bytes>
Glyph<Rows> glyph_of(std::array<std::uint8_t, Bytes> const& font, int code) {
    Glyph<Rows> glyph{};
    for (std::size_t row = 0; row < Rows; ++row) glyph[row] = font[Rows * static_cast<std::size_t>(code) + row];
    return glyph;
}

// The null, the space and the no-break space show nothing; every other code of code page 437 shows its
// character, so no two of those are alike.
template <std::size_t Rows, std::size_t Bytes>
void expect_every_character_drawn_and_each_its_own(std::array<std::uint8_t, Bytes> const& font) {
    auto const blank = [](int code) { return code == 0x00 || code == 0x20 || code == 0xFF; };
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        EXPECT_EQ(glyph_of<Rows>(font, code) == Glyph<Rows>{}, blank(code));
        if (blank(code)) continue;
        for (int other = code + 1; other < 256; ++other) {
            if (!blank(other)) {
                EXPECT_NE(glyph_of<Rows>(font, code), glyph_of<Rows>(font, other)) << "and " << other;
            }
        }
    }
}

// The blocks: full, and the halves of the cell (the lower and upper ones Rows / 2 rows high).
template <std::size_t Rows, std::size_t Bytes>
void expect_blocks_fill_their_part_of_the_cell(std::array<std::uint8_t, Bytes> const& font) {
    auto const expected = [](int code, std::size_t row) -> std::uint8_t {
        switch (code) {
        case 0xDB: return 0xFF;
        case 0xDC: return row >= Rows / 2 ? 0xFF : 0x00;
        case 0xDD: return 0xF0;
        case 0xDE: return 0x0F;
        default: return row < Rows / 2 ? 0xFF : 0x00;  // 0xDF
        }
    };
    for (int code = 0xDB; code <= 0xDF; ++code) {
        for (std::size_t row = 0; row < Rows; ++row) {
            SCOPED_TRACE("code " + std::to_string(code) + " row " + std::to_string(row));
            EXPECT_EQ(font[Rows * static_cast<std::size_t>(code) + row], expected(code, row));
        }
    }
}

// A line character meets its neighbours where the lines cross the glyph's edges: a single line in columns 3-4
// or on row `across`, a double one in columns 1-2 and 5-6 or on the rows either side of it.
template <std::size_t Rows, std::size_t Bytes>
void expect_lines_to_leave_their_edges_only_where_they_go(std::array<std::uint8_t, Bytes> const& font, int across) {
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
    auto const side_rows = [&](int weight) {                      // the rows set in the leftmost or rightmost column
        return weight == 0 ? 0u : weight == 1 ? 1u << across : 1u << (across - 1) | 1u << (across + 1);
    };
    for (auto const [code, up, down, left, right] : cases) {
        SCOPED_TRACE(int{code});
        Glyph<Rows> const glyph = glyph_of<Rows>(font, code);
        EXPECT_EQ(glyph[0], vertical_edge[up]);
        EXPECT_EQ(glyph[Rows - 1], vertical_edge[down]);
        unsigned left_rows = 0, right_rows = 0;
        for (std::size_t row = 0; row < Rows; ++row) {
            if (glyph[row] & 0x80) left_rows |= 1u << row;
            if (glyph[row] & 0x01) right_rows |= 1u << row;
        }
        EXPECT_EQ(left_rows, side_rows(left));
        EXPECT_EQ(right_rows, side_rows(right));
    }
}

// The small accented letters are their base letters, from the x-height down, with the accent above: rows from
// `x_height` on are the base letter's (the dotless i's, where the dot made way), rows above the accent's alone.
template <std::size_t Rows, std::size_t Bytes>
void expect_small_accented_letters_on_their_base_letters(std::array<std::uint8_t, Bytes> const& font, int x_height) {
    struct Case {
        std::uint8_t code;
        char base;
    };
    Case const cases[] = {
        {0x81, 'u'}, {0x82, 'e'}, {0x83, 'a'}, {0x84, 'a'}, {0x85, 'a'}, {0x86, 'a'}, {0x87, 'c'}, {0x88, 'e'},
        {0x89, 'e'}, {0x8A, 'e'}, {0x8B, 'i'}, {0x8C, 'i'}, {0x8D, 'i'}, {0x93, 'o'}, {0x94, 'o'}, {0x95, 'o'},
        {0x96, 'u'}, {0x97, 'u'}, {0x98, 'y'}, {0xA0, 'a'}, {0xA1, 'i'}, {0xA2, 'o'}, {0xA3, 'u'}, {0xA4, 'n'},
    };
    for (auto const [code, base] : cases) {
        SCOPED_TRACE(int{code});
        Glyph<Rows> const accented = glyph_of<Rows>(font, code);
        Glyph<Rows> const letter = glyph_of<Rows>(font, base);
        int above = 0;
        for (std::size_t row = 0; row < Rows; ++row) {
            // The cedilla hangs below the c, where the c has nothing.
            bool const cedilla_row = code == 0x87 && letter[row] == 0 && static_cast<int>(row) > x_height;
            if (static_cast<int>(row) >= x_height && !cedilla_row) {
                EXPECT_EQ(accented[row], letter[row]) << row;
            }
            if (static_cast<int>(row) < x_height && accented[row] != 0) ++above;
        }
        EXPECT_EQ(above > 0, code != 0x87) << "an accent above";
    }
}

// ½ and ¼ stand where the digits do, from the capitals' top row to the baseline (both taken from H), drawn
// with strokes as wide as theirs: no run of lit pixels in a row is narrower than 2. ¡ is ! upside down in that
// band, in the same columns.
template <std::size_t Rows, std::size_t Bytes>
void expect_fractions_and_inverted_exclamation_among_the_digits(std::array<std::uint8_t, Bytes> const& font) {
    Glyph<Rows> const capital = glyph_of<Rows>(font, 'H');
    int top = 0, baseline = static_cast<int>(Rows) - 1;
    while (capital[top] == 0) ++top;
    while (capital[baseline] == 0) --baseline;
    for (int const code : {0xAB, 0xAC}) {
        SCOPED_TRACE("code " + std::to_string(code));
        Glyph<Rows> const fraction = glyph_of<Rows>(font, code);
        for (int row = 0; row < static_cast<int>(Rows); ++row) {
            unsigned const bits = fraction[row];
            if (row < top || row > baseline) {
                EXPECT_EQ(bits, 0u) << "row " << row << " is outside the digits' rows " << top << "-" << baseline;
                continue;
            }
            EXPECT_NE(bits, 0u) << "row " << row << " is empty";
            // A lit pixel with neither neighbour lit is a run of one.
            unsigned const alone = bits & ~(bits << 1) & ~(bits >> 1);
            EXPECT_EQ(alone, 0u) << "row " << row << " has a stroke 1 pixel wide";
        }
    }
    Glyph<Rows> const exclamation = glyph_of<Rows>(font, '!');
    Glyph<Rows> const inverted = glyph_of<Rows>(font, 0xAD);
    for (int row = 0; row < static_cast<int>(Rows); ++row) {
        int const mirrored = row < top || row > baseline ? row : top + baseline - row;
        EXPECT_EQ(inverted[row], exclamation[mirrored]) << "row " << row << " of the inverted exclamation mark";
    }
}
