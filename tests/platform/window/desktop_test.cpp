// The window on the desktop: its icon, and the pointer out of the way of typing.

#include <gtest/gtest.h>

#include "support/png_reader.h"
#include "window_run.h"

namespace {

// The window shows the icon that is installed for the desktop entry.
TEST_F(InAWindow, ShowsTheProgramsIcon) {
    std::vector<unsigned long> const icon = window_icon(m_window);
    ASSERT_GE(icon.size(), 2u) << "no icon";
    DecodedPng const installed = read_png(ZHQ_ICON_64);
    ASSERT_EQ(installed.width, 64);
    ASSERT_EQ(installed.colour_type, PNG_COLOR_TYPE_RGBA);
    EXPECT_EQ(icon[0], 64u);
    EXPECT_EQ(icon[1], 64u);
    ASSERT_EQ(icon.size(), 2u + 64 * 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            std::uint8_t const* p = installed.row(y) + 4 * x;
            unsigned long const argb = static_cast<unsigned long>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
            ASSERT_EQ(icon[2 + 64 * y + x] & 0xFFFFFFFFul, argb) << x << ", " << y;
        }
    }
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

TEST_F(InAWindow, ThePointerHidesWhileTypingAndComesBackWhenMoved) {
    go_to_form();
    // Away from where X put the pointer, in the middle of the screen: moved there, it is shown.
    ASSERT_TRUE(xdotool("mousemove --window " + m_window + " 100 100"));
    ASSERT_TRUE(wait_until([] { return !pointer_invisible(); }, 10s, x_poll_interval))
        << "no pointer over the window to begin with";
    ASSERT_TRUE(type("ab"));
    EXPECT_TRUE(wait_until(pointer_invisible, 10s, x_poll_interval)) << "typing left the pointer over the picture";
    ASSERT_TRUE(xdotool("mousemove_relative 5 5"));
    EXPECT_TRUE(wait_until([] { return !pointer_invisible(); }, 10s, x_poll_interval))
        << "moving the mouse did not bring it back";
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

}  // namespace
