#include "icon.h"

#include <gtest/gtest.h>

namespace {

struct Argb {
    int alpha, red, green, blue;
};

Argb at(IconImage const& icon, int x, int y) {
    std::uint32_t const p = icon.pixels[static_cast<std::size_t>(y) * icon.size + x];
    return {static_cast<int>(p >> 24), static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
            static_cast<int>(p & 0xFF)};
}

// The form's warm ramp runs (v/2, v/4, v/8) in 6 bits: red at least green at least blue; the intro's cool ramp
// (v/4, v/8, v/2) is blue before red before green.
bool warm(Argb c) { return c.red > c.green && c.green > c.blue && c.red >= 96; }
bool violet(Argb c) { return c.blue > c.red && c.red > c.green; }

TEST(Icon, IsARoundedCoolPanelWithTheInitialsInTheWarmHighlightInEachSize) {
    for (int const size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        IconImage const icon = draw_icon(size);
        ASSERT_EQ(icon.size, size);
        ASSERT_EQ(icon.pixels.size(), static_cast<std::size_t>(size * size));
        int const last = size - 1;
        for (auto const& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
            EXPECT_LE(at(icon, x, y).alpha, 32) << "corner " << x << ", " << y;  // rounded, its edge smoothed
        }
        for (auto const& [x, y] : {std::pair{size / 2, 0}, {0, size / 2}, {last, size / 2}, {size / 2, last}}) {
            Argb const edge = at(icon, x, y);
            EXPECT_EQ(edge.alpha, 255) << "edge " << x << ", " << y;
            EXPECT_TRUE(violet(edge)) << "edge " << x << ", " << y;
        }
        // The letters lie inside the panel, clear of its edges, and some of them in the highlight itself,
        // (63, 31, 15) widened as (c * 255 + 31) / 63, where whole font pixels are drawn.
        int letter_pixels = 0, highlight_pixels = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                Argb const c = at(icon, x, y);
                if (!warm(c)) continue;
                ++letter_pixels;
                if (c.red == 255 && c.green == 125 && c.blue == 61) ++highlight_pixels;
                EXPECT_TRUE(x > 0 && y > 0 && x < last && y < last) << x << ", " << y;
            }
        }
        EXPECT_GE(letter_pixels, size * size / 20);
        if (size != 48) {  // 48 is smoothly scaled: its pixels are mixtures
            EXPECT_GT(highlight_pixels, 0);
        }
    }
}

}  // namespace
