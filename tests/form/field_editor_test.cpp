#include "form/field_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "control/services/memory_blocks.h"
#include "form/field_cells.h"
#include "graphics/text_renderer.h"
#include "platform/machine.h"
#include "platform/text_screen.h"
#include "support/installed_machine.h"
#include "support/reference_drawing.h"
#include "support/run_headless.h"
#include "support/test_helpers.h"

namespace {

using namespace field_cells;

class FieldEditorTest : public FormMemoryTest {
protected:
    FieldEditorTest() : FormMemoryTest(0) {}

    // Runs the editor on these keys; the exit code if the program ended (3: the script ran out while the
    // editor waited for a key), or -1 if the editor returned.
    int edit(std::string const& keys, int col, int row, char* buffer) {
        m_installed.emplace(keys);
        return exit_code_of([&] { edit_field(col, row, buffer); });
    }

    std::size_t shows() const { return trace_lines(m_installed->trace.str(), "show").size(); }

    std::optional<InstalledMachine> m_installed;
};

struct EditorCase {
    char const* name;
    int capacity;
    char const* keys;
    bool returns;       // Enter ended the edit; otherwise the script ran out with the editor waiting
    std::string text;   // the buffer's text; all its other bytes must be 0
    char const* cells;  // what each position shows at the end
    char const* marks;  // per position: '*' highlighted, '.' field colour
    std::size_t shows;  // frames shown in all
};

EditorCase const editor_cases[] = {
    {"enter on an empty field", 5, "{Enter}", true, "", "_____", ".....", 2},
    {"typing moves the cursor on", 5, "ab", false, "ab", "ab___", "..*..", 3},
    {"enter removes the cursor mark", 5, "ab{Enter}", true, "ab", "ab___", ".....", 4},
    {"spaces and punctuation are typed", 5, "a b!", false, "a b!", "a b!_", "....*", 5},
    {"a key before the last position leaves room", 3, "ab", false, "ab", "ab_", "..*", 3},
    {"a key at the last position fills the field", 3, "abc", false, "abc", "abc", "..*", 4},
    {"further keys replace the last character", 2, "123", false, "13", "13", ".*", 4},
    {"enter on a full field", 2, "123{Enter}", true, "13", "13", "..", 5},
    {"backspace on a full field", 3, "abc{Backspace}", false, "ab", "ab_", "..*", 5},
    {"backspace back to the start", 3, "ab{Backspace}{Backspace}", false, "", "___", "*..", 5},
    {"backspace on an empty field does nothing", 3, "{Backspace}", false, "", "___", "*..", 1},
    {"typing again after backspace", 3, "abc{Backspace}{Backspace}xy", false, "axy", "axy", "..*", 8},
    {"other keys are ignored without a redraw", 3, "a{Up}{F5}{Tab}{code 10}{code 7}{code 127}{code 128}{code 255}",
     false, "a", "a__", ".*.", 2},
    {"a one-letter field takes a capital", 1, "y", false, "Y", "Y", "*", 2},
    {"enter on a one-letter field", 1, "y{Enter}", true, "Y", "Y", ".", 3},
    {"a one-letter field replaces its letter", 1, "ab", false, "B", "B", "*", 3},
    {"backspace on a full one-letter field", 1, "y{Backspace}", false, "", "_", "*", 3},
    {"a one-letter field ignores all but letters", 1, "1 .@[`{{~{Up}{code 193}", false, "", "_", "*", 1},
    {"the letters at both ends fold", 1, "@z", false, "Z", "Z", "*", 2},
    {"enter on an empty one-letter field", 1, "{Enter}", true, "", "_", ".", 2},
};

TEST_F(FieldEditorTest, KeysGiveTheBufferAndCells) {
    int const col = 3, row = 4;
    for (EditorCase const& c : editor_cases) {
        SCOPED_TRACE(c.name);
        std::fill(m_frame.begin(), m_frame.end(), 0);
        std::vector<char> buffer(c.capacity + 2, 0);
        buffer[0] = static_cast<char>(c.capacity);
        buffer[c.capacity + 1] = 0x55;  // beyond the field: never written

        EXPECT_EQ(edit(c.keys, col, row, buffer.data()), c.returns ? -1 : 3);

        std::string expected_bytes = c.text;
        expected_bytes.resize(c.capacity + 1, '\0');
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + c.capacity + 1), expected_bytes);
        EXPECT_EQ(buffer[c.capacity + 1], 0x55);
        EXPECT_EQ(shows(), c.shows);
        // The screen shows the last drawing: every change is shown.
        EXPECT_TRUE(std::equal(m_frame.begin(), m_frame.end(), machine().picture.begin()));
        CellReading const shown = read_cells(machine().picture.data(), col, row, c.capacity);
        EXPECT_EQ(shown.cells, c.cells);
        EXPECT_EQ(shown.marks, c.marks);
    }
}

TEST_F(FieldEditorTest, TheWidestFieldFillsEightRowsOfTheGrid) {
    std::vector<char> buffer(322, 0);  // capacity byte 0: 320 positions
    buffer[321] = 0x55;
    EXPECT_EQ(edit("ab{Enter}", 0, 3, buffer.data()), -1);

    EXPECT_EQ(std::string(buffer.data(), 3), std::string("ab\0", 3));
    EXPECT_TRUE(std::all_of(buffer.begin() + 2, buffer.begin() + 321, [](char b) { return b == 0; }));
    EXPECT_EQ(buffer[321], 0x55);
    std::uint8_t const* shown = machine().picture.data();
    CellReading const reading = read_cells(shown, 0, 3, 320);
    EXPECT_EQ(reading.cells, "ab" + std::string(318, '_'));
    EXPECT_EQ(reading.marks, std::string(320, '.'));
    // Text rows 3 to 10 are pixel rows 50 to 161; nothing is drawn outside them.
    EXPECT_TRUE(std::all_of(shown, shown + 320 * 50, [](std::uint8_t v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(shown + 320 * 162, shown + 64000, [](std::uint8_t v) { return v == 0; }));
}

// Whether pixel (x, y) belongs to the field of this capacity at (col, row): its cells, continuing on the next
// rows past column 39, and the column left of its first cell, which that cell's glow smooths.
bool in_field(int x, int y, int col, int row, int capacity) {
    for (int p = 0; p < capacity; ++p) {
        int const cell_x = 8 * ((col + p) % 40), cell_y = 14 * (row + (col + p) / 40) + 8;
        int const first_column = p == 0 && cell_x > 0 ? cell_x - 1 : cell_x;
        if (x >= first_column && x < cell_x + 8 && y >= cell_y && y < cell_y + 14) return true;
    }
    return false;
}

// The same keys over a busy picture, with the field at the start of a row and running over the end of one:
// outside the field's cells and the column to its left, every pixel keeps what it held.
TEST_F(FieldEditorTest, NothingOutsideTheFieldChanges) {
    struct Place {
        int col, row;
    };
    for (auto const& [col, row] : {Place{3, 4}, Place{37, 6}, Place{0, 2}}) {
        for (EditorCase const& c : editor_cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", at " << col << ", " << row);
            std::vector<std::uint8_t> const background = busy_frame(static_cast<unsigned>(c.capacity + 40 * col));
            m_frame = background;
            g_frame_buffer = m_frame.data();
            std::vector<char> buffer(c.capacity + 1, 0);
            buffer[0] = static_cast<char>(c.capacity);
            EXPECT_EQ(edit(c.keys, col, row, buffer.data()), c.returns ? -1 : 3);

            int changed_outside = 0;
            for (int y = 0; y < 200; ++y) {
                for (int x = 0; x < 320; ++x) {
                    bool const changed = machine().picture[320 * y + x] != background[320 * y + x];
                    if (changed && !in_field(x, y, col, row, c.capacity)) {
                        if (++changed_outside <= 3) ADD_FAILURE() << "pixel " << x << ", " << y << " changed";
                    }
                }
            }
            EXPECT_EQ(changed_outside, 0);
        }
    }
}

// The picture after the keys is the one the rule's drawing makes, cell by cell in the rule's order, over what
// the picture held: every cell's glow smooths the last pixel column of the cell to its left again, and the
// first cell's glow the column left of the field, so the order shows; with a full-width underscore, strongly.
TEST_F(FieldEditorTest, EachKeyRedrawsTheRulesCellsInTheirOrderAndNothingElse) {
    Font font = middle_bar_font();
    std::fill_n(font.begin() + 14 * '_', 14, 0);
    for (int r = 11; r < 13; ++r) font[14 * '_' + r] = 0xFF;
    font[14 * 'a' + 5] = 0xFF;
    g_font_glyphs = font.data();

    struct Draw {
        int p;
        char c;
        std::uint8_t colour;
    };
    struct OrderCase {
        char const* keys;
        std::vector<Draw> draws;     // what the editor is to draw, in order
        std::vector<Draw> reversed;  // where the order matters: the same cells drawn the other way round
    };
    std::vector<Draw> const empty_field = {{0, '_', 127}, {1, '_', 90}, {2, '_', 90}, {3, '_', 90}};
    auto then = [](std::vector<Draw> draws, std::vector<Draw> const& more) {
        draws.insert(draws.end(), more.begin(), more.end());
        return draws;
    };
    std::vector<Draw> const full_field =
        then(empty_field,
             {{0, 'a', 90}, {1, '_', 127}, {1, 'b', 90}, {2, '_', 127}, {2, 'c', 90}, {3, '_', 127}, {3, 'd', 127}});
    OrderCase const cases[] = {
        {"", empty_field, {{3, '_', 90}, {2, '_', 90}, {1, '_', 90}, {0, '_', 127}}},
        // Backspace clears the old cursor mark to the right before it marks the position it returns to.
        {"a{Backspace}", then(empty_field, {{0, 'a', 90}, {1, '_', 127}, {1, '_', 90}, {0, '_', 127}}),
         then(empty_field, {{0, 'a', 90}, {1, '_', 127}, {0, '_', 127}, {1, '_', 90}})},
        {"{Enter}", then(empty_field, {{0, '_', 90}}), {}},
        {"abcd", full_field, {}},
        // In a full field the last character is the only mark: Backspace draws only the cursor there.
        {"abcd{Backspace}", then(full_field, {{3, '_', 127}}), {}},
        {"abcdef{Enter}", then(full_field, {{3, 'e', 127}, {3, 'f', 127}, {3, 'f', 90}}), {}},
        {"abcd{Backspace}x{Enter}", then(full_field, {{3, '_', 127}, {3, 'x', 127}, {3, 'x', 90}}), {}},
    };
    for (OrderCase const& c : cases) {
        SCOPED_TRACE(c.keys);
        std::vector<std::uint8_t> const background = busy_frame(6);
        m_frame = background;
        g_frame_buffer = m_frame.data();
        std::vector<char> buffer(5, 0);
        buffer[0] = 4;
        EXPECT_EQ(edit(c.keys, 10, 6, buffer.data()), std::string_view(c.keys).ends_with("{Enter}") ? -1 : 3);

        auto drawn = [&](std::vector<Draw> const& draws) {
            std::vector<std::uint8_t> frame = background;
            for (Draw const& d : draws) {
                reference::draw_cells(frame.data(), font.data(), 10 + d.p, 6, d.colour, std::string_view(&d.c, 1));
            }
            return frame;
        };
        std::vector<std::uint8_t> const shown(machine().picture.begin(), machine().picture.end());
        EXPECT_TRUE(shown == drawn(c.draws));
        if (!c.reversed.empty()) {
            EXPECT_FALSE(shown == drawn(c.reversed));
        }
    }
}

TEST_F(FieldEditorTest, EscEndsTheProgramWithItsMessageAndCode0) {
    for (char const* keys : {"{Esc}", "ab{Esc}", "abcd{Esc}", "a{Backspace}{Esc}"}) {
        SCOPED_TRACE(keys);
        std::vector<char> buffer(4, 0);
        buffer[0] = 3;
        m_installed.emplace(keys);
        set_video_mode(graphics_mode);
        EXPECT_EQ(exit_code_of([&] { edit_field(3, 4, buffer.data()); }), 0);
        EXPECT_EQ(machine().mode, text_mode);
        EXPECT_EQ(m_installed->out.str(), "\nWhat, no app??\r\n");
        EXPECT_EQ(text_screen_dump(machine()), screen_dump_with({"", "What, no app??"}));
    }
}

}  // namespace
