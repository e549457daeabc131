#include "graphics/smoothing.h"

#include "graphics/frame_buffer.h"
#include "platform/pc.h"

void smooth_pixel(std::uint8_t* frame, int offset) {
    auto const at = [frame, offset](int delta) { return static_cast<std::int8_t>(frame[offset + delta]); };
    int const sum = at(-321) + at(-320) + at(-319) + at(-1) + at(1) + at(319) + at(320) + at(321);
    // An arithmetic shift: -1 / 8 gives -1, so negative areas hold where positive ones sink.
    frame[offset] = static_cast<std::uint8_t>(sum >> 3);
}

void melt_region(std::uint8_t* frame, int count, int x0, int x1, int y0, int y1) {
    for (int pass = 0; pass < count; ++pass) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                int const offset = frame_width * y + x;
                if (frame[offset] != 0) smooth_pixel(frame, offset);
            }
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
