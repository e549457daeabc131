#pragma once
// Reading what the form shows: a font whose glyphs all differ and glow little beyond their cells, a fixture that
// puts it and a frame buffer in place, and a reading of each cell as the character and colour it was drawn with.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "control/services/memory_blocks.h"
#include "graphics/text_renderer.h"
#include "support/reference_drawing.h"

namespace field_cells {

using Font = std::array<std::uint8_t, 256 * 14>;

// Glyph c is a two-pixel-wide bar in the middle of its cell: rows 2 to 9 carry the bits of c, row 10 is always
// set. Every glyph differs from every other, and little of its glow reaches the neighbouring cells.
inline Font middle_bar_font() {
    Font font{};
    for (int c = 0; c < 256; ++c) {
        for (int bit = 0; bit < 8; ++bit) {
            if ((c >> bit) & 1) font[14 * c + 2 + bit] = 0x18;
        }
        font[14 * c + 10] = 0x18;
    }
    return font;
}

// The frame buffer the form draws into, filled with `background`, and the middle-bar font, in place for one test.
class FormMemoryTest : public ::testing::Test {
protected:
    explicit FormMemoryTest(std::uint8_t background) : m_frame(64000, background) {}
    void SetUp() override {
        g_frame_buffer = m_frame.data();
        g_font_glyphs = m_font.data();
    }
    void TearDown() override {
        g_frame_buffer = nullptr;
        g_font_glyphs = nullptr;
    }

    Font m_font = middle_bar_font();
    std::vector<std::uint8_t> m_frame;
};

using Cell = std::array<std::uint8_t, 8 * 14>;

inline Cell cell_at(std::uint8_t const* frame, int col, int row) {
    Cell pixels{};
    for (int r = 0; r < 14; ++r) {
        for (int k = 0; k < 8; ++k) pixels[8 * r + k] = frame[320 * (14 * row + 8 + r) + 8 * col + k];
    }
    return pixels;
}

inline int distance(Cell const& a, Cell const& b) {
    int sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
    return sum;
}

// A printable character of the middle-bar font drawn alone on an empty frame, with its glow, in one of the
// form's colours.
struct Reference {
    char c;
    char mark;  // '*' highlight, '.' field, 'p' prompt colour
    Cell pixels;
};

inline std::vector<Reference> const& references() {
    static std::vector<Reference> const all = [] {
        Font const font = middle_bar_font();
        std::vector<Reference> drawn;
        for (int c = 32; c <= 126; ++c) {
            for (auto [mark, colour] : {std::pair{'*', 127}, std::pair{'.', 90}, std::pair{'p', 110}}) {
                std::vector<std::uint8_t> frame(64000, 0);
                // Cell (5, 5), whose top-left pixel is (40, 78).
                reference::draw_cell(frame.data(), font.data() + 14 * c, 40, 78, static_cast<std::uint8_t>(colour));
                drawn.push_back({static_cast<char>(c), mark, cell_at(frame.data(), 5, 5)});
            }
        }
        return drawn;
    }();
    return all;
}

// What count cells from (col, row) on show (continuing on the next rows past column 39), drawn in the
// middle-bar font, as character and mark: the closest reference cell. The neighbours' glow changes a cell by a
// few steps at most, while another character or colour changes it by hundreds.
struct CellReading {
    std::string cells;
    std::string marks;
};

inline CellReading read_cells(std::uint8_t const* frame, int col, int row, int count) {
    CellReading reading;
    for (int p = 0; p < count; ++p) {
        Cell const cell = cell_at(frame, (col + p) % 40, row + (col + p) / 40);
        Reference const* best = nullptr;
        for (Reference const& reference : references()) {
            if (!best || distance(cell, reference.pixels) < distance(cell, best->pixels)) best = &reference;
        }
        reading.cells += best->c;
        reading.marks += best->mark;
    }
    return reading;
}

}  // namespace field_cells
