#include "platform/display/notice.h"

#include <gtest/gtest.h>

#include "platform/font_8x14.h"

namespace {

constexpr std::uint32_t white = 0xFF000000u | notice_text_colour;
constexpr std::uint32_t blue = 0xFF000000u | notice_box_colour;

TEST(Notice, SitsAtTheBottomLeftOfThePictureInWholeFontPixels) {
    struct Case {
        char const* name;
        PixelRect target;
        PixelRect area;  // 4 font pixels in from the picture's corner; 2 + 2 characters' width, 20 lines
    };
    Case const cases[] = {
        {"960x720: twice", {0, 0, 960, 720}, {8, 720 - 48, 48, 40}},
        {"320x240 between bars: once", {40, 0, 320, 240}, {44, 240 - 24, 24, 20}},
        {"1440x1080 below a bar: three times", {240, 10, 1440, 1080}, {252, 10 + 1080 - 72, 72, 60}},
    };
    for (auto const& [name, target, area] : cases) {
        SCOPED_TRACE(name);
        Notice const notice = lay_out_notice("ab", target);
        EXPECT_EQ(notice.area, area);
        EXPECT_EQ(notice.pixels.size(), static_cast<std::size_t>(area.width * area.height));
    }
}

TEST(Notice, IsWhiteTextOnBlueInTheFont) {
    Notice const notice = lay_out_notice("Hi", {0, 0, 960, 720});
    ASSERT_EQ(notice.area.width, 48);
    FontBytes const& font = font_8x14();
    for (int y = 0; y < notice.area.height; ++y) {
        for (int x = 0; x < notice.area.width; ++x) {
            // Each font pixel is 2x2; the text begins 4 font pixels from the left, 3 from the top.
            int const column = x / 2 - 4, row = y / 2 - 3;
            bool lit = false;
            if (column >= 0 && column < 16 && row >= 0 && row < 14) {
                std::uint8_t const bits = font[14 * static_cast<std::size_t>("Hi"[column / 8]) + row];
                lit = (bits >> (7 - column % 8)) & 1;
            }
            ASSERT_EQ(notice.pixels[static_cast<std::size_t>(y * notice.area.width + x)], lit ? white : blue)
                << x << ", " << y;
        }
    }
}

TEST(Notice, LeavesOutTheCharactersThatDoNotFitAndIsNothingWithoutText) {
    PixelRect const target = {0, 0, 320, 240};
    Notice const long_notice = lay_out_notice(std::string(100, 'x'), target);
    // 320 less the margins and the padding is room for 38 characters.
    EXPECT_EQ(long_notice.area.width, 38 * 8 + 8);
    EXPECT_LE(long_notice.area.x + long_notice.area.width, target.width);
    Notice const none = lay_out_notice("", target);
    EXPECT_TRUE(none.pixels.empty());
    EXPECT_EQ(none.area.width, 0);
}

}  // namespace
