// The intro as the window shows it: 4:3, letterboxed, in the cool palette.

#include <gtest/gtest.h>

#include <set>

#include "window_run.h"

namespace {

TEST_F(InAWindow, ShowsTheIntroAt4By3InTheCoolPalette) {
    wait_for_intro();
    for (Layout const& layout : {filling_960_by_720, in_1200_by_600}) {
        SCOPED_TRACE(std::to_string(layout.width) + "x" + std::to_string(layout.height) + " picture");
        if (layout.x != 0) {
            ASSERT_TRUE(xdotool("windowmove --sync " + m_window + " 0 0 windowsize --sync " + m_window + " 1200 600"));
            ASSERT_TRUE(wait_for_screen(
                m_window, [&](Screenshot const& s) { return shows_plasma(s, layout); }, 20s));
        }
        Screenshot const shot = capture_window(m_window);
        ASSERT_TRUE(shows_plasma(shot, layout));
        // Nothing but black outside the 4:3 picture.
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                if (x >= layout.x && x < layout.x + layout.width && y >= layout.y && y < layout.y + layout.height) {
                    continue;
                }
                ASSERT_TRUE(is_black(shot.at(x, y))) << x << ", " << y;
            }
        }
        // The picture's empty borders, where it is placed and scaled right, are black too.
        for (PictureRect const& border : {PictureRect{0, 0, 5, 199}, PictureRect{306, 0, 319, 199},
                                          PictureRect{0, 0, 319, 5}, PictureRect{0, 198, 319, 199}}) {
            Count const black = count_pixels(shot, layout, border, is_black);
            EXPECT_EQ(black.matching, black.samples);
        }
        // The panels show the cool ramp, and many of its 64 colours, not a few.
        std::set<int> blues;
        for (PictureRect const& panel : plasma_panels) {
            Count const lit = count_pixels(shot, layout, panel, [](Screenshot::Colour c) { return !is_dark(c); });
            Count const cool = count_pixels(shot, layout, panel, is_cool);
            EXPECT_GE(cool.matching, lit.matching * 98 / 100);
            for (int y = panel.top; y <= panel.bottom; ++y) {
                for (int x = panel.left; x <= panel.right; ++x) {
                    Screenshot::Colour const c = shot.at(layout.window_x(x), layout.window_y(y));
                    if (is_cool(c)) blues.insert((c.blue + 2) / 4);  // the ramp's blues are 4 apart
                }
            }
        }
        EXPECT_GE(blues.size(), 24u);
    }
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

}  // namespace
