#include "intro/extended_sine_cosine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "intro/mpfr_value.h"

namespace {

std::string hex_float(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%a", x);
    return text;
}

// The program's sine and cosine of x, alone and together, against MPFR's correctly rounded ones.
class AgainstMpfr {
public:
    void check(double x) {
        mpfr_set_d(m_x.get(), x, MPFR_RNDN);
        mpfr_sin_cos(m_sine.get(), m_cosine.get(), m_x.get(), MPFR_RNDN);
        SineAndCosine const both = sine_and_cosine(x);
        report(x, "sine", same_value(m_sine, sine(x)));
        report(x, "cosine", same_value(m_cosine, cosine(x)));
        report(x, "sine with the cosine", same_value(m_sine, both.sine));
        report(x, "cosine with the sine", same_value(m_cosine, both.cosine));
        ++m_checked;
    }
    int wrong() const { return m_wrong; }
    int checked() const { return m_checked; }

private:
    void report(double x, char const* what, ::testing::AssertionResult const& result) {
        if (!result && ++m_wrong <= 5) ADD_FAILURE() << what << " of " << hex_float(x) << ": " << result.message();
    }

    MpfrValue m_x, m_sine, m_cosine;
    int m_wrong = 0;
    int m_checked = 0;
};

TEST(SineCosine, ValuesWorkedOutByHand) {
    struct Case {
        char const* why;
        double x;
        Extended sine, cosine;
    };
    Case const cases[] = {
        {"+0", 0.0, Extended{0.0}, Extended{1}},
        {"-0 keeps its sign in the sine", -0.0, Extended{-0.0}, Extended{1}},
        {"2^-33: x^3/6 and x^2/2 lie below half the last place", 0x1p-33, Extended{0x1p-33}, Extended{1}},
        {"-2^-40", -0x1p-40, Extended{-0x1p-40}, Extended{1}},
    };
    for (auto const& [why, x, expected_sine, expected_cosine] : cases) {
        SCOPED_TRACE(why);
        EXPECT_EQ(sine(x), expected_sine);
        EXPECT_EQ(sine(x).is_negative(), expected_sine.is_negative());
        EXPECT_EQ(cosine(x), expected_cosine);
    }
    // The double nearest pi/2 lies 6.1e-17 below it, so its sine falls short of 1 by 1.9e-33, and the cosine of
    // the double nearest pi exceeds -1 by 7.5e-33: both round to exactly 1 and -1.
    double const quarter_turn = 1.5707963267948966, half_turn = 3.141592653589793;
    EXPECT_EQ(sine(quarter_turn), Extended{1});
    EXPECT_EQ(sine(-quarter_turn), Extended{-1});
    EXPECT_EQ(cosine(half_turn), Extended{-1});
    EXPECT_EQ(sine_and_cosine(half_turn).cosine, Extended{-1});
    EXPECT_EQ(cosine(4 * half_turn), Extended{1});
}

// Where the reduction to a quarter turn cancels most: the doubles nearest each multiple k * pi/2 below 600 and
// their neighbours, with those at the odd multiples of pi/4, where the choice of k changes; each of both signs.
TEST(SineCosine, DoublesNextToMultiplesOfAnEighthTurn) {
    AgainstMpfr against_mpfr;
    MpfrValue multiple(256);
    for (int k = 1; k <= 763; ++k) {
        mpfr_const_pi(multiple.get(), MPFR_RNDN);
        mpfr_mul_ui(multiple.get(), multiple.get(), k, MPFR_RNDN);
        mpfr_div_ui(multiple.get(), multiple.get(), 4, MPFR_RNDN);
        double x = mpfr_get_d(multiple.get(), MPFR_RNDN);
        for (int step = 0; step < 3; ++step) x = std::nextafter(x, 0.0);
        for (int step = 0; step < 7; ++step, x = std::nextafter(x, 1000.0)) {
            if (x >= 600) continue;
            against_mpfr.check(x);
            against_mpfr.check(-x);
        }
    }
    for (double x = std::nextafter(0x1p-32, 0.0); x < 0x1.0000000000004p-32; x = std::nextafter(x, 1.0)) {
        against_mpfr.check(x);  // where the short way for tiny arguments ends
    }
    against_mpfr.check(std::nextafter(600.0, 0.0));
    EXPECT_GT(against_mpfr.checked(), 10'000);
    EXPECT_EQ(against_mpfr.wrong(), 0);
}

TEST(SineCosine, RandomDoublesBelow600) {
    std::mt19937_64 random(600);
    std::uniform_real_distribution<double> uniform(-600.0, 600.0);
    AgainstMpfr against_mpfr;
    for (int n = 0; n < 1'000'000; ++n) {
        double x = uniform(random);
        if (n % 2 != 0) {  // magnitudes spread evenly over the binades, tiny ones too
            int const binade = static_cast<int>(random() % 70) - 60;
            x = std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52, binade) * (random() % 2 ? 1 : -1);
        }
        if (std::fabs(x) < 600) against_mpfr.check(x);
    }
    EXPECT_EQ(against_mpfr.wrong(), 0);
}

}  // namespace
