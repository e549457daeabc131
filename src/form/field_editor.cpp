#include "form/field_editor.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "control/services/exits.h"
#include "control/services/memory_blocks.h"
#include "graphics/frame_buffer.h"
#include "graphics/palettes.h"
#include "graphics/text_renderer.h"
#include "platform/pc.h"

namespace {

constexpr int widest_field = 320;  // what a capacity byte of 0 stands for

// One character at position p of the field that starts at (col, row).
void draw_position(int col, int row, int p, std::uint8_t colour, char c) {
    char const text[2] = {c, 0};
    draw_text(g_frame_buffer, col + p, row, colour, text);
}

bool is_printable(std::uint8_t k) { return k >= 32 && k <= 126; }

// Shows the field as it now is, and tells a reader of the screen what it holds.
void show_field(char const* buffer, int capacity) {
    show_frame(g_frame_buffer);
    report_field(std::string_view(buffer, static_cast<std::size_t>(std::find(buffer, buffer + capacity, 0) - buffer)));
}

}  // namespace

void edit_field(int col, int row, char* buffer) {
    int const stated = static_cast<std::uint8_t>(buffer[0]);
    int const capacity = stated == 0 ? widest_field : stated;
    int const last = capacity - 1;
    buffer[0] = 0;

    // Left to right: each cell's glow smooths the last pixel column of the cell before it again.
    draw_position(col, row, 0, highlight_colour, '_');
    for (int p = 1; p < capacity; ++p) draw_position(col, row, p, field_colour, '_');
    show_field(buffer, capacity);

    int i = 0;  // the cursor; i == capacity once the field is full
    for (;;) {
        std::uint8_t k = read_key();
        if (k == escape_key) cancel_application();
        if (k == enter_key) {
            if (i <= last) {
                draw_position(col, row, i, field_colour, '_');
            } else {
                draw_position(col, row, last, field_colour, buffer[last]);
            }
            show_frame(g_frame_buffer);
            return;
        }
        if (k == backspace_key) {
            if (i == 0) continue;
            --i;
            buffer[i] = 0;
            if (i < last) draw_position(col, row, i + 1, field_colour, '_');
            draw_position(col, row, i, highlight_colour, '_');
            show_field(buffer, capacity);
            continue;
        }
        if (!is_printable(k)) continue;
        if (capacity == 1) {
            k = static_cast<std::uint8_t>(k & ~0x20);
            if (k < 'A' || k > 'Z') continue;
        }
        char const typed = static_cast<char>(k);
        buffer[std::min(i, last)] = typed;
        if (i < last) {
            draw_position(col, row, i, field_colour, typed);
            ++i;
            draw_position(col, row, i, highlight_colour, '_');
        } else {
            // At the last position the highlighted character is the only cursor mark; later keys replace it.
            draw_position(col, row, last, highlight_colour, typed);
            i = capacity;
        }
        show_field(buffer, capacity);
    }
}
