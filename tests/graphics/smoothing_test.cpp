#include "graphics/smoothing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/installed_machine.h"
#include "support/reference_drawing.h"
#include "support/test_helpers.h"

namespace {

constexpr int width = 320;

std::uint8_t byte_of(int value) { return static_cast<std::uint8_t>(value); }

class Smoothing : public ::testing::Test {
protected:
    void paint_square(int x0, int y0, int side, int value) {
        for (int y = y0; y < y0 + side; ++y) {
            for (int x = x0; x < x0 + side; ++x) m_frame[width * y + x] = byte_of(value);
        }
    }
    std::string trace() const { return m_installed.trace.str(); }

    InstalledMachine m_installed;
    std::vector<std::uint8_t> m_frame = std::vector<std::uint8_t>(64000, 0);
};

TEST_F(Smoothing, APixelBecomesTheFloorOfItsNeighboursMean) {
    struct Case {
        std::array<int, 8> neighbours;  // as offsets -321, -320, -319, -1, 1, 319, 320, 321
        int expected;
    };
    Case const cases[] = {
        {{-1, 0, 0, 0, 0, 0, 0, 0}, -1},  // -1 >> 3 is -1, not 0
        {{1, 0, 0, 0, 0, 0, 0, 0}, 0},
        {{7, 0, 0, 0, 0, 0, 0, 0}, 0},
        {{-7, 0, 0, 0, 0, 0, 0, 0}, -1},
        {{-8, 0, 0, 0, 0, 0, 0, 0}, -1},
        {{-9, 0, 0, 0, 0, 0, 0, 0}, -2},
        {{10, 20, 30, 40, 50, 60, 70, 80}, 45},
        {{127, 127, 127, 127, 127, 127, 127, 127}, 127},
        {{-128, -128, -128, -128, -128, -128, -128, -128}, -128},
        {{200 - 256, 0, 0, 0, 0, 0, 0, 0}, -7},  // the byte 200 counts as -56
        {{100, 100, -100, 0, 0, 0, 0, 0}, 12},
    };
    int const offset = width * 100 + 100;
    int const deltas[] = {-321, -320, -319, -1, 1, 319, 320, 321};
    for (auto const& [neighbours, expected] : cases) {
        SCOPED_TRACE(expected);
        for (int own : {0, 77, 255}) {
            for (int n = 0; n < 8; ++n) m_frame[offset + deltas[n]] = byte_of(neighbours[n]);
            m_frame[offset] = byte_of(own);
            smooth_pixel(m_frame.data(), offset);
            EXPECT_EQ(signed_at(m_frame, 100, 100), expected) << "own value " << own;
        }
    }
}

TEST_F(Smoothing, NeighboursAtTheEdgesAreTakenByLinearOffset) {
    // At x = 0 the left-hand neighbours are the last pixels of this row and the two rows above.
    for (int y : {8, 9, 10}) m_frame[width * y + 319] = 16;
    m_frame[width * 11 + 319] = 100;  // (319, 11) is not a neighbour of (0, 10)
    smooth_pixel(m_frame.data(), width * 10);
    EXPECT_EQ(m_frame[width * 10], 6);

    // At x = 319 the right-hand neighbours are the first pixels of this row and the two rows below.
    std::fill(m_frame.begin(), m_frame.end(), 0);
    for (int y : {50, 51, 52}) m_frame[width * y] = 24;
    m_frame[width * 49] = 100;  // (0, 49) is not a neighbour of (319, 50)
    smooth_pixel(m_frame.data(), width * 50 + 319);
    EXPECT_EQ(m_frame[width * 50 + 319], 9);
}

TEST_F(Smoothing, AMeltPassSeesTheNewValuesAboveAndToTheLeft) {
    // A pixel of 1 next to a -1: the later one in raster order sees the other's new value.
    struct Case {
        char const* where;
        int dx, dy;
        int pixel_after, neighbour_after;
    };
    Case const cases[] = {
        {"right", 1, 0, -1, -1},
        {"below", 0, 1, -1, -1},
        {"left", -1, 0, 0, 0},
        {"above", 0, -1, 0, 0},
    };
    for (auto const& [where, dx, dy, pixel_after, neighbour_after] : cases) {
        SCOPED_TRACE(where);
        std::fill(m_frame.begin(), m_frame.end(), 0);
        m_frame[width * 50 + 50] = 1;
        m_frame[width * (50 + dy) + 50 + dx] = byte_of(-1);
        melt_region(m_frame.data(), 1, 40, 60, 40, 60);
        EXPECT_EQ(signed_at(m_frame, 50, 50), pixel_after);
        EXPECT_EQ(signed_at(m_frame, 50 + dx, 50 + dy), neighbour_after);
    }
}

TEST_F(Smoothing, APositiveSquareErodesAndSinksPassByPass) {
    paint_square(100, 50, 12, 80);
    melt_region(m_frame.data(), 1, 90, 120, 40, 70);
    EXPECT_EQ(signed_at(m_frame, 100, 50), 30);  // 0*5 + 80 (right) + 80 + 80 (below) = 240
    EXPECT_EQ(signed_at(m_frame, 101, 50), 43);  // 30 (new, left) + 80 + 240 = 350
    for (int x = 102; x <= 110; ++x) EXPECT_EQ(signed_at(m_frame, x, 50), 45) << x;  // 45 + 80 + 240 = 365
    EXPECT_EQ(signed_at(m_frame, 111, 50), 25);  // 45 (left) + 80 + 80 (below) = 205
    EXPECT_EQ(signed_at(m_frame, 106, 56), 79);
    // Nothing grows into the zeros around it.
    for (int x = 90; x <= 120; ++x) {
        EXPECT_EQ(m_frame[width * 49 + x], 0) << x;
        EXPECT_EQ(m_frame[width * 62 + x], 0) << x;
    }
    EXPECT_EQ(m_frame[width * 55 + 99], 0);
    EXPECT_EQ(m_frame[width * 55 + 112], 0);

    melt_region(m_frame.data(), 1, 90, 120, 40, 70);
    EXPECT_EQ(signed_at(m_frame, 106, 56), 78);
    EXPECT_EQ(trace(), "retrace\nshow\nretrace\nshow\n");
    EXPECT_TRUE(std::equal(m_frame.begin(), m_frame.end(), machine().picture.begin()));
}

TEST_F(Smoothing, ANegativeSquareErodesButKeepsItsInside) {
    paint_square(100, 50, 12, -80);
    melt_region(m_frame.data(), 1, 90, 120, 40, 70);
    EXPECT_EQ(signed_at(m_frame, 100, 50), -30);                                      // -240 / 8
    EXPECT_EQ(signed_at(m_frame, 101, 50), -44);                                      // floor(-350 / 8)
    for (int x = 102; x <= 110; ++x) EXPECT_EQ(signed_at(m_frame, x, 50), -46) << x;  // floor(-366 / 8)
    EXPECT_EQ(signed_at(m_frame, 111, 50), -26);                                      // floor(-206 / 8)
    for (int pass = 2; pass <= 4; ++pass) {
        EXPECT_EQ(signed_at(m_frame, 106, 56), -80) << "after pass " << pass - 1;
        melt_region(m_frame.data(), 1, 90, 120, 40, 70);
    }
}

TEST_F(Smoothing, ALonePixelVanishesAndStaysGone) {
    m_frame[width * 30 + 30] = 120;
    melt_region(m_frame.data(), 1, 0, 319, 20, 40);
    EXPECT_EQ(m_frame[width * 30 + 30], 0);
    melt_region(m_frame.data(), 1, 0, 319, 20, 40);
    EXPECT_EQ(std::count(m_frame.begin(), m_frame.end(), 0), 64000);
}

TEST_F(Smoothing, OnlyTheAreaMelts) {
    paint_square(100, 50, 12, 80);
    melt_region(m_frame.data(), 1, 95, 105, 45, 55);
    EXPECT_EQ(m_frame[width * 50 + 100], 30);  // the corner inside the area melts
    for (int y = 50; y < 62; ++y) {
        for (int x = 100; x < 112; ++x) {
            if (x > 105 || y > 55) {
                EXPECT_EQ(m_frame[width * y + x], 80) << x << ", " << y;
            }
        }
    }
}

TEST_F(Smoothing, NoPassesChangeAndShowNothingAndEmptyAreasStillShowEachPass) {
    paint_square(100, 50, 12, 80);
    std::vector<std::uint8_t> const before = m_frame;
    melt_region(m_frame.data(), 0, 90, 120, 40, 70);
    EXPECT_TRUE(m_frame == before);
    EXPECT_EQ(trace(), "");

    struct Area {
        int x0, x1, y0, y1;
    };
    for (auto const& [x0, x1, y0, y1] : {Area{120, 90, 40, 70}, Area{90, 120, 70, 40}, Area{-1, 120, 40, 70}}) {
        SCOPED_TRACE(::testing::Message() << x0 << ".." << x1 << " x " << y0 << ".." << y1);
        m_installed.trace.str("");
        melt_region(m_frame.data(), 3, x0, x1, y0, y1);
        EXPECT_TRUE(m_frame == before);
        EXPECT_EQ(trace(), "retrace\nshow\nretrace\nshow\nretrace\nshow\n");
    }
}

// Areas melted over busy pictures, against the rule applied pixel by pixel: every area the program melts, on a
// picture with something only where the program draws (rows 8 to 189), since the form's areas reach row 0 and
// the last column; and areas at the left and right edges, whose neighbours lie round the row ends, on a
// picture busy everywhere. The melt sums each row ahead in its own way; only the rule counts.
TEST_F(Smoothing, AreasMeltAsTheRuleSays) {
    struct Area {
        int count, x0, x1, y0, y1;
        bool busy_everywhere;
    };
    Area const areas[] = {
        {2, 4, 90, 13, 98, false},   {2, 222, 308, 14, 98, false}, {2, 64, 245, 118, 198, false},
        {2, 87, 223, 5, 120, false}, {2, 0, 319, 20, 198, false},  {2, 0, 319, 0, 198, false},
        {3, 0, 319, 2, 197, true},   {2, 4, 90, 13, 98, true},     {2, 64, 245, 118, 198, true},
        {1, 0, 0, 5, 9, true},       {1, 319, 319, 5, 9, true},    {2, 0, 1, 3, 7, true},
        {2, 318, 319, 3, 7, true},   {1, 10, 10, 10, 10, true},
    };
    std::mt19937 random(7);
    for (auto const& [count, x0, x1, y0, y1, busy_everywhere] : areas) {
        SCOPED_TRACE(::testing::Message()
                     << x0 << ".." << x1 << " x " << y0 << ".." << y1 << (busy_everywhere ? ", busy everywhere" : ""));
        // A heap block of exactly the picture's size, so that a read outside it is caught by the sanitizer.
        auto const picture = std::make_unique<std::uint8_t[]>(64000);
        std::vector<std::uint8_t> expected(64000, 0);
        // A mix of zeros, small values of both signs and extremes.
        for (int y = busy_everywhere ? 0 : 8; y < (busy_everywhere ? 200 : 190); ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned const pick = random() % 4;
                expected[width * y + x] = pick == 0 ? 0 : pick == 1 ? byte_of(random()) : byte_of(random() % 9 - 4);
            }
        }
        std::copy(expected.begin(), expected.end(), picture.get());
        reference::melt(expected.data(), count, x0, x1, y0, y1);
        melt_region(picture.get(), count, x0, x1, y0, y1);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), picture.get()));
    }
}

// The glow smooths every pixel of the cell and the column left of it, zeros included, and shows nothing.
TEST_F(Smoothing, ACellGlowSmoothsItsCellAndTheColumnToItsLeft) {
    struct Cell {
        int x, y;
        int first_column;
    };
    unsigned seed = 14;
    for (auto const& [x, y, first_column] : {Cell{0, 8, 0}, Cell{8, 22, 7}, Cell{312, 176, 311}, Cell{160, 92, 159}}) {
        SCOPED_TRACE(::testing::Message() << "cell at " << x << ", " << y);
        m_frame = busy_frame(seed++);
        std::vector<std::uint8_t> expected = m_frame;
        for (int row = y; row < y + 14; ++row) {
            for (int column = first_column; column <= x + 7; ++column) {
                reference::smooth_pixel(expected.data(), width * row + column);
            }
        }
        glow_cell(m_frame.data(), x, y);
        EXPECT_TRUE(m_frame == expected);
    }
    EXPECT_EQ(trace(), "");
}

}  // namespace
