/*
 * Clears, shows and writes pixels into a picture buffer the caller owns; drawing stays invisible
 * until show_frame copies the buffer to the screen.
 */
#include "graphics/frame_buffer.h"

#include <cstring>

#include "platform/pc.h"

void clear_frame(std::uint8_t* frame) { std::memset(frame, 0, picture_bytes); }

void show_frame(std::uint8_t const* frame) { write_picture_memory(frame); }

void plot(std::uint8_t* frame, int x, int y, std::uint8_t c) {
    frame[static_cast<std::uint16_t>(frame_width * y + x)] = c;
}

void plot_block(std::uint8_t* frame, int x, int y, std::uint8_t c) {
    // Block (3, 2) starts at 640 * 2 + 6 = 1286 and covers offsets 1286, 1287, 1606 and 1607.
    auto const offset = static_cast<std::uint16_t>(2 * frame_width * y + 2 * x);
    frame[offset] = c;
    frame[static_cast<std::uint16_t>(offset + 1)] = c;
    frame[static_cast<std::uint16_t>(offset + frame_width)] = c;
    frame[static_cast<std::uint16_t>(offset + frame_width + 1)] = c;
}
