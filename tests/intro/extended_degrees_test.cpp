#include "intro/extended_degrees.h"

#include <gtest/gtest.h>

namespace {

// Wherever the true value rounds to +1 or -1 the result is exactly that, over the whole 16-bit range.
TEST(ExtendedDegrees, WholeAndHalfTurnsGiveExactlyPlusOrMinusOne) {
    for (int d = -32760; d <= 32760; d += 180) {
        SCOPED_TRACE(d);
        Extended const expected_cosine = (d / 180) % 2 == 0 ? 1 : -1;
        ASSERT_EQ(cosine_of_degrees(static_cast<std::int16_t>(d)), expected_cosine);
    }
    for (int d = -32670; d <= 32670; d += 180) {
        SCOPED_TRACE(d);
        // 90 + 360k gives +1, 270 + 360k gives -1.
        Extended const expected_sine = ((d - 90) / 180) % 2 == 0 ? 1 : -1;
        ASSERT_EQ(sine_of_degrees(static_cast<std::int16_t>(d)), expected_sine);
    }
}

// The angle is rounded to double before the sine or cosine: below the true value for 30 and 90 degrees.
TEST(ExtendedDegrees, TheRoundedAngleLeavesItsTraceInTheLowBits) {
    Extended const sine_30 = sine_of_degrees(30);
    EXPECT_LT(sine_30, 0.5L);
    EXPECT_GT(sine_30, 0.5L - 1e-16L);
    // pi / 2 in doubles falls short of the true quarter turn by 6.1e-17, which is what its cosine gives.
    Extended const cosine_90 = cosine_of_degrees(90);
    EXPECT_GT(cosine_90, 6.1e-17L);
    EXPECT_LT(cosine_90, 6.2e-17L);
    EXPECT_EQ(sine_of_degrees(0), 0);
    EXPECT_EQ(cosine_of_degrees(-90), cosine_90);
}

}  // namespace
