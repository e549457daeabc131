// Where long double is the x87's extended format, the program's arithmetic against the processor's own, and its
// pictures against those that format gives with the C library's sinl and cosl. Those are not always correctly
// rounded, but never so far off that an entry, an offset or a pixel changes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "intro/extended.h"
#include "intro/graphics_start.h"
#include "intro/plasma.h"
#include "intro/random_operands.h"

namespace {

constexpr bool has_x87_format = std::numeric_limits<long double>::digits == 64;

long double on_x87(Extended value) {
    long double const magnitude = std::ldexp(static_cast<long double>(value.significand()), value.exponent());
    return value.is_negative() ? -magnitude : magnitude;
}

bool same_bits(long double x87, Extended value) {
    return x87 == on_x87(value) && std::signbit(x87) == value.is_negative();
}

TEST(X87CrossCheck, TheFourOperationsRoundingToDoubleAndTruncation) {
    if (!has_x87_format) GTEST_SKIP() << "long double is not the x87's extended format here";
    RandomOperands random(87);
    int wrong = 0;
    for (int n = 0; n < 1'000'000; ++n) {
        Extended const a = random.operand(random.between(-60, 60));
        int const top = n % 2 == 0 ? a.exponent() + 63 + random.between(-3, 3) : random.between(-60, 60);
        Extended b = random.operand(top);
        if (b.significand() == 0) b = Extended{3};
        long double const x = on_x87(a), y = on_x87(b);
        bool const same = same_bits(x + y, a + b) && same_bits(x - y, a - b) && same_bits(x * y, a * b) &&
                          same_bits(x / y, a / b) && static_cast<double>(x) == to_double(a) &&
                          (a.exponent() > -33 || static_cast<std::int32_t>(x) == truncate_towards_zero(a));
        if (!same && ++wrong <= 5) ADD_FAILURE() << std::hexfloat << x << " and " << y;
    }
    EXPECT_EQ(wrong, 0);
}

// The rule as the x87 computes it: d * pi / 180 in long double, rounded to double, then sinl or cosl.
double x87_angle(int degrees) {
    long double const pi = 3.141592653589793;
    return static_cast<double>(static_cast<long double>(static_cast<std::int16_t>(degrees)) * pi / 180.0L);
}

TEST(X87CrossCheck, TheTextureOffsetsAndWavePixelsAreThoseOfTheX87) {
    if (!has_x87_format) GTEST_SKIP() << "long double is not the x87's extended format here";
    std::vector<std::uint8_t> texture(65536);
    build_texture(texture.data());
    int wrong_entries = 0;
    for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < 256; ++j) {
            long double const u = cosl(x87_angle(3 * i)) * j / 100;
            long double const v = (u + sinl(x87_angle(i - j))) * 68;
            wrong_entries += texture[256 * i + j] != static_cast<std::uint8_t>(static_cast<int>(v));
        }
    }
    EXPECT_EQ(wrong_entries, 0);

    int wrong_offsets = 0;
    for (int a = -32768; a < 32768; a += 2) {
        long double const s = sinl(x87_angle(a)), c = cosl(x87_angle(a));
        PlasmaOffsets const x87 = {static_cast<int>((s + 2 - c) * 40), static_cast<int>((s + 1) * 90)};
        wrong_offsets += plasma_offsets(static_cast<std::int16_t>(a)) != x87;
    }
    EXPECT_EQ(wrong_offsets, 0);

    // Every wave term with every texture value.
    int wrong_pixels = 0;
    for (int d = -32768; d < 32768; ++d) {
        long double const x87_term = cosl(x87_angle(d)) * 80;
        Extended const term = wave_term(static_cast<std::int16_t>(d));
        for (int t = -128; t < 128; ++t) {
            wrong_pixels += static_cast<int>(x87_term + t) != truncate_towards_zero(term + Extended{t});
        }
    }
    EXPECT_EQ(wrong_pixels, 0);
}

}  // namespace
