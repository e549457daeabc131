#include "platform/terminal/sixel_image.h"

#include <gtest/gtest.h>

namespace {

TEST(SixelImage, GivesEachColourItsRegisterAndItsPixels) {
    RgbPalette palette{};
    palette[3] = 0xff0000;
    palette[9] = 0x0000ff;
    // 5 x 7: a red column on the left, blue elsewhere; the seventh row starts a second band.
    std::vector<std::uint8_t> pixels(35, 9);
    for (int row = 0; row < 7; ++row) pixels[static_cast<std::size_t>(row * 5)] = 3;
    std::string const expected =
        "\x1bP0;1;0q\"1;1;5;7"
        "#3;2;100;0;0#9;2;0;0;100"
        "#3~$#9?!4~-"  // the first band: a whole column of red, then four of blue, repeated as !4
        "#3@$#9?!4@-"  // the second: its one row
        "\x1b\\";
    EXPECT_EQ(sixel_image(pixels, 5, 7, palette), expected);
}

}  // namespace
