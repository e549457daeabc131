#pragma once
// The off-screen 320x200 picture, one palette index per pixel, row-major: pixel (x, y) is byte 320*y + x.
// Nothing is clipped: callers keep their coordinates inside the picture.

#include <cstdint>

inline constexpr int frame_width = 320;
inline constexpr int frame_height = 200;

// Sets all 64000 bytes to 0.
void clear_frame(std::uint8_t* frame);

// Copies the whole picture to the screen; does not wait for the retrace.
void show_frame(std::uint8_t const* frame);

// Stores colour c at pixel (x, y); the offset wraps as a 16-bit value.
void plot(std::uint8_t* frame, int x, int y, std::uint8_t c);

// Stores c in the 2x2 block whose top-left pixel is (2x, 2y).
void plot_block(std::uint8_t* frame, int x, int y, std::uint8_t c);
