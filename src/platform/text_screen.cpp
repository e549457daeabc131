/*
 * Keeps a text screen in the machine's memory and writes to it as a teletype. Characters, line
 * feeds and tabs all go through put_character or line_feed, so wrapping and scrolling happen in
 * one place. The cursor is one 16-bit word, row in the high byte and column in the low: 0x0A05 is
 * row 10, column 5.
 */
#include "platform/text_screen.h"

#include <algorithm>

#include "platform/cp437.h"

namespace {

int cursor_row(Machine const& m) { return m.cursor >> 8; }
int cursor_column(Machine const& m) { return m.cursor & 0xFF; }

void move_cursor(Machine& m, int row, int column) { m.cursor = static_cast<std::uint16_t>(row << 8 | column); }

void scroll_up(Machine& m) {
    constexpr int row_bytes = 2 * text_columns;
    // The rows overlap, and a forward copy is right because the destination lies before the
    // source.
    std::copy(m.text.begin() + row_bytes, m.text.end(), m.text.begin());
    for (int i = 0; i < text_columns; ++i) {
        m.text[text_screen_bytes - row_bytes + 2 * i] = ' ';
        m.text[text_screen_bytes - row_bytes + 2 * i + 1] = light_grey_on_black;
    }
}

// Keeps the column; only a carriage return or a wrap goes back to column 0.
void line_feed(Machine& m) {
    if (cursor_row(m) == text_rows - 1) {
        scroll_up(m);
    } else {
        move_cursor(m, cursor_row(m) + 1, cursor_column(m));
    }
}

void put_character(Machine& m, std::uint8_t code) {
    m.text[2 * (cursor_row(m) * text_columns + cursor_column(m))] = code;
    // Wraps as soon as the last column is filled, so a character in the bottom right cell scrolls
    // the screen at once.
    if (cursor_column(m) == text_columns - 1) {
        move_cursor(m, cursor_row(m), 0);
        line_feed(m);
    } else {
        move_cursor(m, cursor_row(m), cursor_column(m) + 1);
    }
}

}  // namespace

void blank_text_screen(Machine& m) {
    for (std::size_t i = 0; i < text_screen_bytes; i += 2) {
        m.text[i] = ' ';
        m.text[i + 1] = light_grey_on_black;
    }
}

void teletype(Machine& m, std::string_view text) {
    for (char const c : text) {
        switch (c) {
        case '\r': move_cursor(m, cursor_row(m), 0); break;
        case '\n': line_feed(m); break;
        case '\b':
            if (cursor_column(m) > 0) move_cursor(m, cursor_row(m), cursor_column(m) - 1);
            break;
        case '\a': break;
        // Writes at least one space: from column 8 it goes on to 16, and from 77 it writes three
        // and stops at column 0 of the next line.
        case '\t': do { put_character(m, ' ');
            } while (cursor_column(m) % 8 != 0);
            break;
        default: put_character(m, static_cast<std::uint8_t>(c)); break;
        }
    }
}

std::string text_screen_dump(Machine const& m) {
    std::string dump;
    for (int row = 0; row < text_rows; ++row) {
        std::string codes;
        for (int column = 0; column < text_columns; ++column) {
            codes += static_cast<char>(m.text[2 * (row * text_columns + column)]);
        }
        std::string line = cp437_to_utf8(codes);
        // On a blank row the search gives npos, and npos + 1 is 0, so the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        dump += line;
        dump += '\n';
    }
    return dump;
}
