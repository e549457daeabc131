#include "intro/extended_degrees.h"

#include <gtest/gtest.h>

#include "intro/mpfr_value.h"
#include "intro/reference_rule.h"

namespace {

// Every 16-bit angle: the rounded angle, and its sine and cosine as MPFR rounds them.
TEST(ExtendedDegrees, EveryAngleFollowsTheRule) {
    int wrong = 0;
    auto check = [&](int d, char const* what, ::testing::AssertionResult const& result) {
        if (!result && ++wrong <= 5) ADD_FAILURE() << what << " of " << d << " degrees: " << result.message();
    };
    for (int d = -32768; d < 32768; ++d) {
        auto const degrees = static_cast<std::int16_t>(d);
        if (radians_of_degrees(degrees) != reference::angle_in_radians(d) && ++wrong <= 5) {
            ADD_FAILURE() << "the angle of " << d << " degrees";
        }
        check(d, "sine", same_value(reference::sine(d), sine_of_degrees(degrees)));
        check(d, "cosine", same_value(reference::cosine(d), cosine_of_degrees(degrees)));
        SineAndCosine const both = sine_and_cosine_of_degrees(degrees);
        check(d, "sine with the cosine", same_value(reference::sine(d), both.sine));
        check(d, "cosine with the sine", same_value(reference::cosine(d), both.cosine));
    }
    EXPECT_EQ(wrong, 0);
}

// Wherever the true value rounds to +1 or -1 the result is exactly that, over the whole 16-bit range.
TEST(ExtendedDegrees, WholeAndHalfTurnsGiveExactlyPlusOrMinusOne) {
    for (int d = -32760; d <= 32760; d += 180) {
        SCOPED_TRACE(d);
        Extended const expected_cosine{(d / 180) % 2 == 0 ? 1 : -1};
        ASSERT_EQ(cosine_of_degrees(static_cast<std::int16_t>(d)), expected_cosine);
    }
    for (int d = -32670; d <= 32670; d += 180) {
        SCOPED_TRACE(d);
        // 90 + 360k gives +1, 270 + 360k gives -1.
        Extended const expected_sine{((d - 90) / 180) % 2 == 0 ? 1 : -1};
        ASSERT_EQ(sine_of_degrees(static_cast<std::int16_t>(d)), expected_sine);
    }
}

// The angle is rounded to double before the sine or cosine: below the true value for 30 and 90 degrees.
TEST(ExtendedDegrees, TheRoundedAngleLeavesItsTraceInTheLowBits) {
    Extended const sine_30 = sine_of_degrees(30);
    EXPECT_LT(sine_30, Extended{0.5});
    EXPECT_GT(sine_30, Extended{0.5 - 1e-16});
    // pi / 2 in doubles falls short of the true quarter turn by 6.1e-17, which is what its cosine gives.
    Extended const cosine_90 = cosine_of_degrees(90);
    EXPECT_GT(cosine_90, Extended{6.1e-17});
    EXPECT_LT(cosine_90, Extended{6.2e-17});
    EXPECT_EQ(sine_of_degrees(0), Extended{0});
    EXPECT_FALSE(sine_of_degrees(0).is_negative());
    EXPECT_EQ(cosine_of_degrees(-90), cosine_90);
}

}  // namespace
