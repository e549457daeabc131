#include "graphics/smoothing.h"

#include <algorithm>

#include "graphics/frame_buffer.h"
#include "platform/pc.h"

void smooth_pixel(std::uint8_t* frame, int offset) {
    auto const at = [frame, offset](int delta) { return static_cast<std::int8_t>(frame[offset + delta]); };
    int const sum = at(-321) + at(-320) + at(-319) + at(-1) + at(1) + at(319) + at(320) + at(321);
    // An arithmetic shift: -1 / 8 gives -1, so negative areas hold where positive ones sink.
    frame[offset] = static_cast<std::uint8_t>(sum >> 3);
}

namespace {

void melt_pixel(std::uint8_t* frame, int offset) {
    if (frame[offset] != 0) smooth_pixel(frame, offset);
}

// Melts columns first..last (1 <= first, last <= 318) of one row. Their upper and lower neighbours lie in the
// rows above and below, and their right neighbours are still unmelted, so all of that is summed first; only
// the left neighbour, just melted, has to wait for the pixel before.
void melt_inner_row(std::uint8_t* frame, int y, int first, int last) {
    std::int16_t others[frame_width];
    std::uint8_t const* above = frame + frame_width * (y - 1);
    std::uint8_t* row = frame + frame_width * y;
    std::uint8_t const* below = frame + frame_width * (y + 1);
    auto const value = [](std::uint8_t const* line, int x) { return static_cast<std::int8_t>(line[x]); };
    for (int x = first; x <= last; ++x) {
        others[x] =
            static_cast<std::int16_t>(value(above, x - 1) + value(above, x) + value(above, x + 1) + value(row, x + 1) +
                                      value(below, x - 1) + value(below, x) + value(below, x + 1));
    }
    int left = value(row, first - 1);
    for (int x = first; x <= last; ++x) {
        // The sum lies in -1024..1016, so the shifted value is already the signed byte.
        int const melted = row[x] != 0 ? (others[x] + left) >> 3 : 0;
        row[x] = static_cast<std::uint8_t>(melted);
        left = melted;
    }
}

}  // namespace

void melt_region(std::uint8_t* frame, int count, int x0, int x1, int y0, int y1) {
    // The bounds are 16-bit and compared unsigned: a start beyond the end makes the area empty.
    x0 = static_cast<std::uint16_t>(x0);
    x1 = static_cast<std::uint16_t>(x1);
    y0 = static_cast<std::uint16_t>(y0);
    y1 = static_cast<std::uint16_t>(y1);
    int const first_inner = std::max(x0, 1);
    int const last_inner = std::min(x1, frame_width - 2);
    for (int pass = 0; pass < count; ++pass) {
        for (int y = y0; y <= y1; ++y) {
            // The top and bottom rows have no row beyond them to sum ahead; their pixels go the plain way, which
            // reads neighbours only for pixels that are not 0.
            if (y == 0 || y == frame_height - 1) {
                for (int x = x0; x <= x1; ++x) melt_pixel(frame, frame_width * y + x);
                continue;
            }
            // The edge columns reach round into the neighbouring rows, so they go the plain way, in order.
            if (x0 == 0) melt_pixel(frame, frame_width * y);
            if (first_inner <= last_inner) melt_inner_row(frame, y, first_inner, last_inner);
            if (x1 == frame_width - 1 && x0 <= x1) melt_pixel(frame, frame_width * y + x1);
        }
        wait_retrace();
        show_frame(frame);
    }
}

void glow_cell(std::uint8_t* frame, int x, int y) {
    int const first_column = x == 0 ? 0 : x - 1;
    for (int row = y; row < y + 14; ++row) {
        for (int column = first_column; column <= x + 7; ++column) smooth_pixel(frame, frame_width * row + column);
    }
}
