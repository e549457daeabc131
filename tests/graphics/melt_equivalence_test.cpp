// The melt takes shortcuts through each row; it must give exactly what smoothing pixel by pixel gives.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/smoothing.h"
#include "support/installed_machine.h"

namespace {

// The plain rule, worked in place: a pixel reads neighbours above and to its left that this pass
// has already changed, so raster order is part of the result. All bounds are inclusive.
void melt_pixel_by_pixel(std::uint8_t* frame, int count, int x0, int x1, int y0, int y1) {
    for (int pass = 0; pass < count; ++pass) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // The value at the time of the visit decides, so a pixel that reached zero in an
                // earlier pass stays zero.
                if (frame[320 * y + x] != 0) smooth_pixel(frame, 320 * y + x);
            }
        }
    }
}

TEST(MeltRegion, GivesWhatSmoothingEachPixelInRasterOrderGives) {
    struct Area {
        int count, x0, x1, y0, y1;
    };
    // Among them are full rows, single columns at either edge, whose neighbours lie round the row
    // ends, and one lone pixel.
    Area const areas[] = {
        {3, 0, 319, 2, 197}, {2, 4, 90, 13, 98}, {2, 64, 245, 118, 198}, {1, 0, 0, 5, 9},
        {1, 319, 319, 5, 9}, {2, 0, 1, 3, 7},    {2, 318, 319, 3, 7},    {1, 10, 10, 10, 10},
    };
    std::mt19937 random(1996);
    for (auto const& [count, x0, x1, y0, y1] : areas) {
        SCOPED_TRACE(::testing::Message() << x0 << ".." << x1 << " x " << y0 << ".." << y1);
        std::vector<std::uint8_t> picture(64000);
        // A mix of zeros, small values of both signs and extremes.
        for (auto& pixel : picture) {
            unsigned const pick = random() % 4;
            // The last choice wraps to a byte of 253 to 255 or 0 to 3, that is -3 to 3 when read
            // as signed.
            pixel = pick == 0 ? 0 : pick == 1 ? static_cast<std::uint8_t>(random()) : static_cast<std::uint8_t>(random() % 7 - 3);
        }
        std::vector<std::uint8_t> expected = picture;
        melt_pixel_by_pixel(expected.data(), count, x0, x1, y0, y1);
        InstalledMachine installed;
        melt_region(picture.data(), count, x0, x1, y0, y1);
        EXPECT_EQ(picture, expected);
    }
}

}  // namespace
