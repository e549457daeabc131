// The intro through the real program, headless, every recorded picture checked against the rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/text_renderer.h"
#include "intro/intro_events.h"
#include "intro/reference_rule.h"
#include "platform/pc.h"
#include "support/png_reader.h"
#include "support/reference_drawing.h"
#include "support/run_headless.h"

namespace {

using intro_test::inside_a_panel;
using intro_test::intro_events;
using intro_test::IntroEvents;

constexpr int width = 320;
using Frame = std::vector<std::uint8_t>;

// The title alone, drawn with the program's font on a black picture.
Frame title_alone() {
    char const* const lines[] = {"       ZHQ       ", "      ZeHQu      ", "     ZelHQur     ", "    ZelHanQur    ",
                                 "   ZelvHanQure   ", "  ZelvoHanQurex  ", " ZelvoHantyQurex ", "Zelvo Hanty Qurex"};
    std::uint8_t const colours[] = {10, 14, 19, 26, 32, 41, 68, 127};
    std::uint8_t const* const previous_glyphs = g_font_glyphs;
    g_font_glyphs = get_font_8x14();
    Frame frame(64000, 0);
    for (int row = 0; row < 8; ++row) draw_text(frame.data(), 11, row, colours[row], lines[row]);
    g_font_glyphs = previous_glyphs;
    return frame;
}

std::string frame_name(int n) {
    std::string name = std::to_string(n);
    return std::string(6 - name.size(), '0') + name + ".png";
}

// The real program, headless: 100 plasma frames, the key, then exactly 95 melt passes, every picture as the
// rules say.
TEST(TitleIntro, ShowsAHundredPlasmaFramesThenNinetyFiveMeltPasses) {
    std::filesystem::path const directory = scratch_directory("intro-run");
    FinishedRun const run =
        run_binary({"--headless", "--keys", "{wait 100}x", "--record", (directory / "frames").string()}, directory);
    IntroEvents const events = intro_events(run.trace);
    EXPECT_EQ(events.shows_before_graphics, 0);
    EXPECT_TRUE(events.keys_before_first_frame.empty());
    EXPECT_EQ(events.plasma_frames, 100);
    EXPECT_TRUE(events.every_plasma_frame_waits_for_the_retrace);
    EXPECT_EQ(events.ending_key, "key 120");
    EXPECT_EQ(events.melt_passes, 95);

    std::vector<Frame> frames;
    for (int n = 1; n <= 195; ++n) {
        DecodedPng const picture = read_png(directory / "frames" / frame_name(n));
        ASSERT_EQ(picture.indices.size(), 64000u) << frame_name(n);
        frames.push_back(picture.indices);
    }
    DecodedPng const first = read_png(directory / "frames" / frame_name(1));
    ASSERT_EQ(first.palette.size(), 256u);
    EXPECT_EQ(first.palette[127].red, 125);  // the cool palette's (31, 15, 63), widened as (c * 255 + 31) / 63
    EXPECT_EQ(first.palette[127].green, 61);
    EXPECT_EQ(first.palette[127].blue, 255);

    // Outside the panels the first frame holds the title and nothing else, and keeps it while the plasma runs.
    Frame const title = title_alone();
    EXPECT_GT(std::count_if(title.begin(), title.end(), [](std::uint8_t pixel) { return pixel != 0; }), 2000);
    for (int n = 0; n < 100; ++n) {
        int differ = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < width; ++x) {
                differ += !inside_a_panel(x, y) && frames[n][width * y + x] != title[width * y + x];
            }
        }
        ASSERT_EQ(differ, 0) << frame_name(n + 1);
    }

    // Frame n shows a = 2(n - 1).
    std::vector<std::uint8_t> const texture = reference::texture();
    int near_integer = 0, doubles_differ = 0;
    for (int n = 0; n < 100; ++n) {
        int const a = 2 * n;
        reference::Offsets const o = reference::offsets(a);
        int wrong = 0;
        for (int i = 0; i < 74; ++i) {
            for (int j = 0; j < 80; ++j) {
                std::uint8_t const expected = reference::plasma_pixel(texture.data(), o, a, i, j);
                wrong += frames[n][width * (i + 18) + j + 7] != expected;
                wrong += frames[n][width * (i + 18) + j + 225] != expected;
                if (i < 37) wrong += frames[n][width * (2 * i + 124) + 2 * j + 76] != expected;
                near_integer += reference::wave_term_near_an_integer(reference::wave_angle(a, i, j));
                doubles_differ += reference::plasma_pixel_in_doubles(texture.data(), o, a, i, j) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << frame_name(n + 1);
    }
    EXPECT_GT(near_integer, 1000);
    EXPECT_GT(doubles_differ, 0);

    // Each melt pass is the previous picture smoothed once more: the left, right and bottom panels 20 times
    // each, then the title 35 times.
    struct Melt {
        int count, x0, x1, y0, y1;
    };
    Frame expected = frames[99];
    int n = 100;
    for (auto const& [count, x0, x1, y0, y1] : {Melt{20, 4, 90, 13, 98}, Melt{20, 222, 308, 14, 98},
                                                Melt{20, 64, 245, 118, 198}, Melt{35, 87, 223, 5, 120}}) {
        for (int pass = 0; pass < count; ++pass, ++n) {
            reference::melt_pass(expected.data(), x0, x1, y0, y1);
            ASSERT_TRUE(frames[n] == expected) << frame_name(n + 1);
        }
    }

    // The panels stay visible, softened, until the form clears the screen; the title has gone dark.
    int panel_pixels = 0, lit_panel_pixels = 0, brightest_title_pixel = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < width; ++x) {
            int const value = static_cast<std::int8_t>(frames[194][width * y + x]);
            if (inside_a_panel(x, y)) {
                ++panel_pixels;
                lit_panel_pixels += value != 0;
            } else if (x >= 88 && x <= 223 && y >= 8 && y <= 119) {
                brightest_title_pixel = std::max(brightest_title_pixel, std::abs(value));
            }
        }
    }
    EXPECT_GT(lit_panel_pixels, panel_pixels / 2);
    EXPECT_LT(brightest_title_pixel, 16);
}

}  // namespace
