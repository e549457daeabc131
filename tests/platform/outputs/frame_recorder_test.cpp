/*
 * Gives two pictures from one machine to a recorder and reads the PNGs back through libpng. Files
 * are numbered from 000001 in the order of the calls, and each holds the picture as it stood at
 * its own call. Pixels stay palette indices, while the DAC's 6-bit colours are widened to 8 bits.
 */
#include "platform/outputs/frame_recorder.h"

#include <gtest/gtest.h>

#include "support/png_reader.h"
#include "support/run_headless.h"

namespace {

TEST(FrameRecorder, WritesNumberedIndexedPngsWithThePaletteInForce) {
    // Only the parent is prepared here, so the recorder has to make "frames" itself.
    std::filesystem::path const directory = scratch_directory("recorder") / "frames";
    FrameRecorder recorder(directory);
    Machine m;
    m.dac[0] = {0, 0, 0};
    m.dac[1] = {63, 31, 15};
    m.dac[200] = {1, 62, 32};
    m.picture[0] = 1;
    // The last pixel, 320 * 199 + 319 = 63999, shows that the bottom row is written to its end.
    m.picture[320 * 199 + 319] = 200;
    m.picture[320 * 5 + 7] = 1;
    recorder.picture_shown(m);
    m.picture[0] = 0;
    recorder.picture_shown(m);

    EXPECT_EQ(recorder.frames_written(), 2);
    EXPECT_TRUE(std::filesystem::exists(directory / "000002.png"));
    DecodedPng const first = read_png(directory / "000001.png");
    EXPECT_EQ(first.width, 320);
    EXPECT_EQ(first.height, 200);
    EXPECT_EQ(first.bit_depth, 8);
    EXPECT_EQ(first.colour_type, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(first.palette.size(), 256u);
    ASSERT_EQ(first.indices.size(), 64000u);
    EXPECT_EQ(first.indices[0], 1);
    EXPECT_EQ(first.indices[320 * 5 + 7], 1);
    EXPECT_EQ(first.indices[63999], 200);
    EXPECT_EQ(first.indices[1], 0);
    // 6-bit components widen as (c * 255 + 31) / 63: 63 -> 255, 31 -> 125, 15 -> 61, 1 -> 4, 62 -> 251, 32 -> 130.
    EXPECT_EQ(first.palette[1].red, 255);
    EXPECT_EQ(first.palette[1].green, 125);
    EXPECT_EQ(first.palette[1].blue, 61);
    EXPECT_EQ(first.palette[200].red, 4);
    EXPECT_EQ(first.palette[200].green, 251);
    EXPECT_EQ(first.palette[200].blue, 130);
    EXPECT_EQ(read_png(directory / "000002.png").indices[0], 0);
}

}  // namespace
