/*
 * Checks the drawing primitives on a 64000-byte frame of 320 x 200 pixels, stored row by row,
 * reading bytes back and counting them to catch stray writes.
 */
#include "graphics/frame_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(FrameBuffer, PlotWritesOnePixelRowMajor) {
    std::vector<std::uint8_t> frame(64000, 0);
    // The last pixel of the frame: 320 * 199 + 319 = 63999.
    plot(frame.data(), 319, 199, 7);
    plot(frame.data(), 0, 1, 9);
    EXPECT_EQ(frame[63999], 7);
    EXPECT_EQ(frame[320], 9);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), 63998);
}

TEST(FrameBuffer, PlotBlockFillsTheTwoByTwoBlockAtTwiceTheCoordinates) {
    std::vector<std::uint8_t> frame(64000, 0);
    plot_block(frame.data(), 38, 62, 5);
    for (auto [x, y] : {std::pair{76, 124}, {77, 124}, {76, 125}, {77, 125}}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(frame[320 * y + x], 5);
    }
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 5), 4);
}

TEST(FrameBuffer, ClearFrameZeroesEveryByte) {
    // Filled with a nonzero byte, so that one left uncleared shows in the count.
    std::vector<std::uint8_t> frame(64000, 0xAB);
    clear_frame(frame.data());
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), 64000);
}
}  // namespace
