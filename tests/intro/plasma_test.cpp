#include "intro/plasma.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "intro/graphics_start.h"
#include "intro/intro_events.h"
#include "intro/reference_rule.h"

namespace {

constexpr int width = 320;

struct ListedFrame {
    int a;
    int l, h;
    int l_in_doubles, h_in_doubles;
};
constexpr ListedFrame listed_frames[] = {
    {0, 40, 90, 40, 90},       // s = 0, c = 1: texture rows 90 to 163
    {30, 65, 134, 65, 135},    // s just below 1/2
    {90, 119, 180, 120, 180},  // c = +6.1e-17, so s + 2 - c is just below 3
    {32766, 44, 99, 44, 99},   // the last frame before the counter wraps
    {-32768, 34, 77, 34, 77},  // and the first after it: 16 degrees on
};

TEST(PlasmaOffsets, ListedFramesIncludingThoseThatDoublesGetWrongAndTheWrap) {
    for (auto const& [a, l, h, l_in_doubles, h_in_doubles] : listed_frames) {
        SCOPED_TRACE(a);
        EXPECT_EQ(plasma_offsets(static_cast<std::int16_t>(a)), (PlasmaOffsets{l, h}));
    }
}

// The tests' own reference rule gives the listed offsets, where plain doubles get two wrong; every frame is
// checked against that rule below.
TEST(PlasmaReference, GivesTheListedOffsetsWhereDoublesGetTwoWrong) {
    for (auto const& [a, l, h, l_in_doubles, h_in_doubles] : listed_frames) {
        SCOPED_TRACE(a);
        reference::Offsets const rule = reference::offsets(a);
        EXPECT_EQ(rule.l, l);
        EXPECT_EQ(rule.h, h);
        reference::Offsets const in_doubles = reference::offsets_in_doubles(a);
        EXPECT_EQ(in_doubles.l, l_in_doubles);
        EXPECT_EQ(in_doubles.h, h_in_doubles);
    }
}

// The frame counter only takes even values.
TEST(PlasmaOffsets, EveryFrameFollowsTheRule) {
    int wrong = 0;
    for (int a = -32768; a < 32768; a += 2) {
        reference::Offsets const expected = reference::offsets(a);
        PlasmaOffsets const actual = plasma_offsets(static_cast<std::int16_t>(a));
        if (actual != PlasmaOffsets{expected.l, expected.h} && ++wrong <= 5) {
            ADD_FAILURE() << "frame " << a << ": (" << actual.l << ", " << actual.h << ") instead of (" << expected.l
                          << ", " << expected.h << ")";
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(PlasmaWave, TheTermOfEveryAngleFollowsTheRule) {
    int wrong = 0;
    for (int d = -32768; d < 32768; ++d) {
        auto const degrees = static_cast<std::int16_t>(d);
        ::testing::AssertionResult const same = same_value(reference::wave_term(degrees), wave_term(degrees));
        if (!same && ++wrong <= 5) ADD_FAILURE() << d << " degrees: " << same.message();
    }
    EXPECT_EQ(wrong, 0);
}

TEST(PlasmaOffsets, StayInTheirRangesSoThatNoReadLeavesATextureRow) {
    int lowest_l = 1000, highest_l = -1000, lowest_h = 1000, highest_h = -1000;
    for (int a = -32768; a < 32768; ++a) {
        PlasmaOffsets const o = plasma_offsets(static_cast<std::int16_t>(a));
        lowest_l = std::min(lowest_l, o.l);
        highest_l = std::max(highest_l, o.l);
        lowest_h = std::min(lowest_h, o.h);
        highest_h = std::max(highest_h, o.h);
    }
    EXPECT_EQ(lowest_l, 23);
    EXPECT_EQ(highest_l, 136);  // j + l at most 215
    EXPECT_EQ(lowest_h, 0);
    EXPECT_EQ(highest_h, 180);  // i + h at most 253
}

// Fills the texture with one value, so that each pixel can be worked out by hand.
class PlasmaFrame : public ::testing::Test {
protected:
    std::uint8_t pattern_at(int i, int j) const { return m_frame[width * (i + 18) + j + 7]; }

    // The pattern byte at (i, j) must show in all three panels.
    void expect_in_every_panel(int i, int j, std::uint8_t value) const {
        EXPECT_EQ(m_frame[width * (i + 18) + j + 7], value) << "left panel";
        EXPECT_EQ(m_frame[width * (i + 18) + j + 225], value) << "right panel";
        if (i < 37) {
            for (int dy : {0, 1}) {
                for (int dx : {0, 1}) {
                    EXPECT_EQ(m_frame[width * (2 * i + 124 + dy) + 2 * j + 76 + dx], value) << "bottom";
                }
            }
        }
    }

    std::vector<std::uint8_t> m_texture = std::vector<std::uint8_t>(65536, 0);
    std::vector<std::uint8_t> m_frame = std::vector<std::uint8_t>(64000, 0xEE);
};

TEST_F(PlasmaFrame, PixelsWorkedOutByHand) {
    struct Case {
        char const* why;
        int a, i, j;
        int texture_value;
        int pixel;  // as a signed byte
    };
    Case const cases[] = {
        {"angle 0: the term is exactly 80", 0, 0, 0, -50, 30},
        {"angle 60: the rounded angle lies below a third of pi, the term just above 40", 0, 60, 0, -50, -9},
        {"angle -60 likewise", 0, 0, 60, -50, -9},
        {"angle 30: 69.28", 0, 30, 0, -50, 19},
        {"angle 90: the term is +4.9e-15", 18, 5, 5, -100, -99},
        {"angle 90 with a positive texture value", 18, 5, 5, 100, 100},
        {"angle 180: exactly -80; -180 keeps its low byte", 36, 7, 7, -100, 76},
        {"angle 180 with a positive texture value", 36, 7, 7, 100, 20},
        {"angle 32800 wraps to -32736, whose cosine is that of 24 degrees", 6552, 40, 0, 0, 73},
        {"the bottom panel's last row", 36, 36, 36, 100, 20},
        {"the panels' last row and column: angle -6, 79.56", 0, 73, 79, 0, 79},
    };
    for (auto const& [why, a, i, j, texture_value, pixel] : cases) {
        SCOPED_TRACE(why);
        std::fill(m_texture.begin(), m_texture.end(), static_cast<std::uint8_t>(texture_value));
        draw_plasma_frame(m_frame.data(), m_texture.data(), static_cast<std::int16_t>(a));
        expect_in_every_panel(i, j, static_cast<std::uint8_t>(pixel));
    }
}

using intro_test::inside_a_panel;

std::vector<std::uint8_t> random_texture() {
    std::mt19937 random(1996);
    std::vector<std::uint8_t> texture(65536);
    for (auto& entry : texture) entry = static_cast<std::uint8_t>(random());
    return texture;
}
constexpr int checked_frames[] = {0, 2, 18, 30, 36, 90, 6552, 6554, 13106, 16384, 32766, -32768, -2};

// Every pixel of a frame against the rule, over a random texture, with the frame left untouched outside the
// three panels.
TEST_F(PlasmaFrame, EveryPanelPixelFollowsTheRule) {
    m_texture = random_texture();
    for (int a : checked_frames) {
        SCOPED_TRACE(a);
        std::fill(m_frame.begin(), m_frame.end(), 0xEE);
        draw_plasma_frame(m_frame.data(), m_texture.data(), static_cast<std::int16_t>(a));
        reference::Offsets const o = reference::offsets(a);
        int wrong = 0;
        for (int i = 0; i < plasma_rows; ++i) {
            for (int j = 0; j < plasma_columns; ++j) {
                std::uint8_t const expected = reference::plasma_pixel(m_texture.data(), o, a, i, j);
                if (m_frame[width * (i + 18) + j + 7] != expected) ++wrong;
                if (m_frame[width * (i + 18) + j + 225] != expected) ++wrong;
                if (i < 37) {
                    int const bottom = width * (2 * i + 124) + 2 * j + 76;
                    for (int d : {0, 1, width, width + 1}) wrong += m_frame[bottom + d] != expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < width; ++x) {
                if (!inside_a_panel(x, y)) {
                    ASSERT_EQ(m_frame[width * y + x], 0xEE) << x << ", " << y;
                }
            }
        }
    }
}

// The frames checked above hold points whose term lies within 1e-12 of an integer, and points where plain
// doubles give another pixel than the tests' own reference rule.
TEST(PlasmaReference, TheCheckedFramesHoldTermsNextToAnIntegerWhereDoublesDiffer) {
    std::vector<std::uint8_t> const texture = random_texture();
    int near_integer = 0, doubles_differ = 0;
    for (int a : checked_frames) {
        reference::Offsets const o = reference::offsets(a);
        for (int i = 0; i < plasma_rows; ++i) {
            for (int j = 0; j < plasma_columns; ++j) {
                near_integer += reference::wave_term_near_an_integer(reference::wave_angle(a, i, j));
                doubles_differ += reference::plasma_pixel_in_doubles(texture.data(), o, a, i, j) !=
                                  reference::plasma_pixel(texture.data(), o, a, i, j);
            }
        }
    }
    EXPECT_GT(near_integer, 100);
    EXPECT_GT(doubles_differ, 0);
}

// The animation repeats every 32768 frames; every 31st of them, read from the real texture, follows the rule.
TEST_F(PlasmaFrame, FramesAcrossTheWholeCycleFollowTheRule) {
    build_texture(m_texture.data());
    int wrong_frames = 0;
    for (int a = -32768; a < 32768; a += 2 * 31) {
        draw_plasma_frame(m_frame.data(), m_texture.data(), static_cast<std::int16_t>(a));
        reference::Offsets const o = reference::offsets(a);
        bool right = true;
        for (int i = 0; i < plasma_rows && right; ++i) {
            for (int j = 0; j < plasma_columns; ++j) {
                if (pattern_at(i, j) != reference::plasma_pixel(m_texture.data(), o, a, i, j)) {
                    right = false;
                    break;
                }
            }
        }
        if (!right && ++wrong_frames <= 5) ADD_FAILURE() << "frame a = " << a;
    }
    EXPECT_EQ(wrong_frames, 0);
}

}  // namespace
