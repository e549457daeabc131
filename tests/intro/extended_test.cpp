/*
 * Feeds the same operands to Extended and to MPFR and requires equal results, so MPFR's correct
 * rounding is the standard for the four operations, the divisions by constants and the
 * conversions. In the operation tests MpfrArithmetic gives the reference and the free function
 * apply the result under test; same_value compares the two, the sign of a zero included.
 * Hand-picked cases cover ties, carries, cancellation and signs, and random loops then search more
 * widely. Those loops count mismatches and print only the first five, so a broken operation
 * doesn't flood the log. The last test checks the 64 by 64 bit multiplication in the same way,
 * with 128-bit MPFR numbers.
 */
#include "intro/extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "intro/mpfr_value.h"
#include "intro/random_operands.h"
#include "intro/wide_multiply.h"

namespace {

// As a significand this is the smallest with bit 63 set, so its neighbour below in value has a
// finer last place.
constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t all_ones = ~std::uint64_t{0};

// The significand counts as an integer, so the number is significand * 2^exponent: value(top_bit)
// is 2^63, and value(1, -65) is 2^-65.
constexpr Extended value(std::uint64_t significand, int exponent = 0) {
    return Extended::from_parts(false, significand, exponent);
}

enum class Operation { add, subtract, multiply, divide };

char const* name(Operation operation) {
    switch (operation) {
    case Operation::add: return "+";
    case Operation::subtract: return "-";
    case Operation::multiply: return "*";
    default: return "/";
    }
}

Extended apply(Operation operation, Extended a, Extended b) {
    switch (operation) {
    case Operation::add: return a + b;
    case Operation::subtract: return a - b;
    case Operation::multiply: return a * b;
    default: return a / b;
    }
}

// Reuses its numbers: the random loops compare millions of results.
class MpfrArithmetic {
public:
    // The returned reference is to m_result, which the next call overwrites, so compare or copy it
    // before calling again.
    MpfrValue const& apply(Operation operation, Extended a, Extended b) {
        assign(m_a, a);
        assign(m_b, b);
        switch (operation) {
        case Operation::add: mpfr_add(m_result.get(), m_a.get(), m_b.get(), MPFR_RNDN); break;
        case Operation::subtract: mpfr_sub(m_result.get(), m_a.get(), m_b.get(), MPFR_RNDN); break;
        case Operation::multiply: mpfr_mul(m_result.get(), m_a.get(), m_b.get(), MPFR_RNDN); break;
        case Operation::divide: mpfr_div(m_result.get(), m_a.get(), m_b.get(), MPFR_RNDN); break;
        }
        return m_result;
    }

private:
    // The default precision of 64 bits matters here: the operands fit exactly, and the result is
    // rounded just once, to the width of an Extended significand. A wider m_result would keep bits
    // that Extended has to round away.
    MpfrValue m_a, m_b, m_result;
};

TEST(Extended, IntegersAndDoublesConvertExactly) {
    // 2^53 + 1 is the first positive integer a double can't hold, so a conversion that went
    // through double would fail. The minimum, -2^63, has a magnitude that doesn't fit in
    // std::int64_t.
    for (std::int64_t const integer :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{68}, std::int64_t{-32768},
          (std::int64_t{1} << 53) + 1, std::numeric_limits<std::int64_t>::min(),
          std::numeric_limits<std::int64_t>::max()}) {
        MpfrValue expected;
        mpfr_set_sj(expected.get(), integer, MPFR_RNDN);
        EXPECT_TRUE(same_value(expected, Extended{integer})) << integer;
    }
    MpfrValue largest;
    mpfr_set_uj(largest.get(), all_ones, MPFR_RNDN);
    EXPECT_TRUE(same_value(largest, Extended{all_ones}));

    // The three numbers near the bottom of the range are the smallest subnormal, the largest
    // subnormal and the smallest normal double.
    for (double const number : {0.0, -0.0, 1.0, -1.5, 0.1, 3.141592653589793, 0x1p-1074, 0x1.ffffffffffffep-1023,
                                0x1p-1022, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()}) {
        MpfrValue expected;
        mpfr_set_d(expected.get(), number, MPFR_RNDN);
        EXPECT_TRUE(same_value(expected, Extended{number})) << number;
    }
}

TEST(Extended, HardCasesOfTheFourOperations) {
    struct Case {
        char const* why;
        Operation operation;
        Extended a, b;
    };
    Extended const one{1};
    // At 2^63 neighbouring values are 1 apart, so adding 0.5 makes a tie: 2^63 stays, while 2^63 +
    // 1 goes up to 2^63 + 2. Just below 1 they are 2^-64 apart, so 1 - 2^-65 is a tie and gives 1,
    // but taking away a further 2^-128 must give 1 - 2^-64. That last bit is lost if the bits
    // shifted out are dropped without a trace.
    Case const cases[] = {
        {"a tie rounds down to the even significand", Operation::add, value(top_bit), Extended{0.5}},
        {"a tie rounds up to the even significand", Operation::add, value(top_bit + 1), Extended{0.5}},
        {"a carry into a new binade", Operation::add, Extended{all_ones}, one},
        {"a tie that carries into a new binade", Operation::add, Extended{all_ones}, Extended{0.5}},
        {"exact where doubles round", Operation::add, Extended{0.1}, Extended{0.2}},
        {"an addend far below the last place", Operation::add, one, value(1, -300)},
        {"a tiny subtrahend from a power of two", Operation::subtract, one, value(1, -300)},
        {"half the last place below a power of two: a tie, to the even 1", Operation::subtract, one, value(1, -65)},
        {"just more than that, the excess 128 places down", Operation::subtract, one, value(top_bit + 1, -128)},
        {"cancellation of all but the last bit", Operation::subtract, value(top_bit + 1), value(top_bit)},
        {"cancellation with a borrow from below", Operation::subtract, value(top_bit), value(all_ones, -1)},
        {"x - x is +0", Operation::subtract, Extended{-2.5}, Extended{-2.5}},
        {"-x + x is +0", Operation::add, Extended{-2.5}, Extended{2.5}},
        {"+0 + -0 is +0", Operation::add, Extended{0.0}, Extended{-0.0}},
        {"-0 + -0 is -0", Operation::add, Extended{-0.0}, Extended{-0.0}},
        {"-0 - +0 is -0", Operation::subtract, Extended{-0.0}, Extended{0.0}},
        {"x + -0 is x", Operation::add, Extended{-3}, Extended{-0.0}},
        {"signs: -3 + 5", Operation::add, Extended{-3}, Extended{5}},
        {"signs: 3 + -5", Operation::add, Extended{3}, Extended{-5}},
        {"signs: -3 - 5", Operation::subtract, Extended{-3}, Extended{5}},
        {"(2^32 + 1)^2 ends in a tie, to the even significand", Operation::multiply, Extended{0x1'0000'0001},
         Extended{0x1'0000'0001}},
        // 31 * 2^59 times (2^65 - 1) / 31 * 2^3 is 2^127 - 2^62: 64 ones, then a tie.
        {"a tie that rounds up into a new binade", Operation::multiply, value(31 * (top_bit >> 4)),
         value(9'520'900'167'075'897'608u)},
        {"all ones squared", Operation::multiply, Extended{all_ones}, Extended{all_ones}},
        {"exact", Operation::multiply, Extended{0.5}, Extended{-30}},
        {"0 times a negative number is -0", Operation::multiply, Extended{0}, Extended{-5}},
        {"-0 times -0 is +0", Operation::multiply, Extended{-0.0}, Extended{-0.0}},
        {"an exact quotient", Operation::divide, Extended{15}, Extended{5}},
        {"a quotient just below 2, exactly", Operation::divide, Extended{all_ones}, value(top_bit)},
        {"a quotient just below 1", Operation::divide, Extended{all_ones - 1}, Extended{all_ones}},
        {"one third", Operation::divide, one, Extended{3}},
        {"minus two thirds", Operation::divide, Extended{-2}, Extended{3}},
        {"1 / (2^64 - 1)", Operation::divide, one, Extended{all_ones}},
        {"signs: 6 / -3", Operation::divide, Extended{6}, Extended{-3}},
        {"signs: -6 / -3", Operation::divide, Extended{-6}, Extended{-3}},
        {"0 / -3 is -0", Operation::divide, Extended{0}, Extended{-3}},
        {"-0 / -3 is +0", Operation::divide, Extended{-0.0}, Extended{-3}},
    };
    MpfrArithmetic mpfr;
    for (auto const& [why, operation, a, b] : cases) {
        SCOPED_TRACE(why);
        EXPECT_TRUE(same_value(mpfr.apply(operation, a, b), apply(operation, a, b)));
    }
}

TEST(Extended, TheFourOperationsRoundRandomOperandsCorrectly) {
    RandomOperands random(19960101);
    MpfrArithmetic mpfr;
    for (Operation const operation : {Operation::add, Operation::subtract, Operation::multiply, Operation::divide}) {
        int wrong = 0;
        for (int n = 0; n < 1'000'000; ++n) {
            Extended const a = random.operand(random.between(-80, 80));
            // Exponents close together half the time, where cancellation and carries happen; else as far apart
            // as a sum can feel.
            bool const sum = operation == Operation::add || operation == Operation::subtract;
            // For a significand with bit 63 set, exponent() + 63 is the place of its top bit. With
            // a's top bit at place 10, an even n puts b's between 7 and 13, and an odd n anywhere
            // from -130 to 150.
            int const top = sum ? a.exponent() + 63 + (n % 2 == 0 ? random.between(-3, 3) : random.between(-140, 140))
                                : random.between(-80, 80);
            Extended b = random.operand(top);
            // MPFR answers a zero divisor with an infinity or a NaN, so it is replaced here and
            // division by zero stays outside this test.
            if (operation == Operation::divide && b.significand() == 0) b = Extended{7};
            ::testing::AssertionResult const same = same_value(mpfr.apply(operation, a, b), apply(operation, a, b));
            // The && leaves the counter alone when the results agree, so wrong holds the full
            // number of mismatches even after printing stops.
            if (!same && ++wrong <= 5) {
                ADD_FAILURE() << hexadecimal(mpfr_of(a).get()) << " " << name(operation) << " "
                              << hexadecimal(mpfr_of(b).get()) << ": " << same.message();
            }
        }
        EXPECT_EQ(wrong, 0) << name(operation);
    }
}

// The divisions by the intro's constants, against MPFR's division by the integer.
template <std::uint32_t divisor>
void expect_division_by_constant_rounds_correctly(RandomOperands& random) {
    MpfrValue number, expected;
    int wrong = 0;
    auto check = [&](Extended dividend) {
        assign(number, dividend);
        mpfr_div_ui(expected.get(), number.get(), divisor, MPFR_RNDN);
        ::testing::AssertionResult const same = same_value(expected, divide_by<divisor>(dividend));
        if (!same && ++wrong <= 5) {
            ADD_FAILURE() << hexadecimal(number.get()) << " / " << divisor << ": " << same.message();
        }
    };
    // The first two dividends have the exact quotients 1 and 3, and -0.5 * divisor gives exactly
    // -0.5. The divisor is widened before the multiplication by 3 because 3 * 4'294'967'291
    // doesn't fit in 32 bits.
    for (Extended const dividend : {Extended{divisor}, Extended{3 * std::uint64_t{divisor}}, Extended{-1},
                                    Extended{0.0}, Extended{-0.0}, Extended{all_ones}, Extended{-0.5 * divisor},
                                    Extended{3.141592653589793}, value(top_bit), value(all_ones, -64)}) {
        check(dividend);
    }
    for (int n = 0; n < 500'000; ++n) check(random.operand(random.between(-70, 70)));
    EXPECT_EQ(wrong, 0) << "divided by " << divisor;
}

TEST(Extended, DivisionsByConstantsRoundCorrectly) {
    RandomOperands random(1996);
    expect_division_by_constant_rounds_correctly<100>(random);
    expect_division_by_constant_rounds_correctly<180>(random);
    expect_division_by_constant_rounds_correctly<3>(random);
    // This is 2^32 - 5, close to the largest divisor the template parameter can hold.
    expect_division_by_constant_rounds_correctly<4'294'967'291>(random);
}

TEST(Extended, RoundingToDoubleAndTruncation) {
    struct Case {
        char const* why;
        Extended value;
    };
    // A double keeps 53 of the 64 bits, so for normal results the low 11 go: a step is 0x800 and a
    // tie 0x400. Thus top_bit | 0x400 falls to 2^63, while top_bit | 0xC00 rises to 2^63 + 0x1000.
    // The smallest subnormal is 2^-1074, and value(top_bit, -1138) is 2^-1075, half of it.
    Case const to_double_cases[] = {
        {"a tie, to the even significand below", value(top_bit | 0x400)},
        {"a tie, to the even significand above", value(top_bit | 0xC00)},
        {"just below a tie", value(top_bit | 0x3FF)},
        {"just above a tie", value(top_bit | 0x401)},
        {"a tie that carries into a new binade", value(all_ones << 10)},
        {"negative", -value(all_ones, -70)},
        {"a subnormal result, rounded at its own last place", value(all_ones, -1090)},
        {"half the smallest subnormal: a tie, to zero", value(top_bit, -1138)},
        {"just above it: the smallest subnormal", value(top_bit + 1, -1138)},
        {"far below the smallest subnormal", -value(top_bit, -1200)},
        {"rounding up past the largest double gives infinity", value(all_ones, 1024 - 64)},
        {"the largest double", Extended{std::numeric_limits<double>::max()}},
        {"-0", Extended{-0.0}},
    };
    for (auto const& [why, extended] : to_double_cases) {
        SCOPED_TRACE(why);
        EXPECT_EQ(to_double(extended), mpfr_get_d(mpfr_of(extended).get(), MPFR_RNDN));
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check, as for the
        // negative number that rounds to zero.
        EXPECT_EQ(std::signbit(to_double(extended)), extended.is_negative());
    }

    // value(all_ones, -33) is 2^31 - 2^-33, which truncates to 2^31 - 1; rounding to nearest would
    // give 2^31.
    Case const truncation_cases[] = {
        {"just below 1", value(all_ones, -64)},
        {"just below -1", -value(all_ones, -64)},
        {"exactly -170", Extended{-170}},
        {"the largest", value(all_ones, -33)},
        {"the most negative", -value(all_ones, -33)},
        {"tiny", value(top_bit, -200)},
        {"zero", Extended{0}},
    };
    for (auto const& [why, extended] : truncation_cases) {
        SCOPED_TRACE(why);
        EXPECT_EQ(truncate_towards_zero(extended), mpfr_get_si(mpfr_of(extended).get(), MPFR_RNDZ));
    }

    RandomOperands random(2024);
    int wrong = 0;
    MpfrValue number;
    for (int n = 0; n < 1'000'000; ++n) {
        // Even rounds run from below the smallest subnormal to beyond the largest double; odd
        // rounds stay where truncation has an integer part to find or a fraction to drop.
        Extended const extended = random.operand(n % 2 == 0 ? random.between(-1080, 1030) : random.between(-80, 30));
        assign(number, extended);
        double const expected = mpfr_get_d(number.get(), MPFR_RNDN);
        double const actual = to_double(extended);
        bool const same_double = actual == expected && std::signbit(actual) == std::signbit(expected);
        // With an exponent of -33 or less the magnitude is below 2^64 * 2^-33 = 2^31. Larger
        // exponents skip the comparison, and the || also keeps truncate_towards_zero from being
        // called for them.
        bool const same_integer =
            extended.exponent() > -33 || truncate_towards_zero(extended) == mpfr_get_si(number.get(), MPFR_RNDZ);
        if ((!same_double || !same_integer) && ++wrong <= 5) ADD_FAILURE() << hexadecimal(number.get());
    }
    EXPECT_EQ(wrong, 0);
}

TEST(WideMultiply, HalvesGiveTheFullProduct) {
    RandomOperands random(64);
    // The largest product, (2^64 - 1)^2, is below 2^128, so 128 bits hold each product exactly and
    // MPFR_RNDN has nothing to round.
    MpfrValue a(128), b(128), expected(128), actual(128), low(128);
    int wrong = 0;
    for (int n = 0; n < 100'000; ++n) {
        // The shifts vary the lengths of the factors: x's changes each round and y's every 64
        // rounds, so all 4096 pairs of shifts come by in turn. Round 65, for example, shifts both
        // by 1. Round 0 takes the largest factors instead, which give the greatest carries.
        std::uint64_t const x = n == 0 ? all_ones : random.significand() >> (n % 64);
        std::uint64_t const y = n == 0 ? all_ones : random.significand() >> (n / 64 % 64);
        mpfr_set_uj(a.get(), x, MPFR_RNDN);
        mpfr_set_uj(b.get(), y, MPFR_RNDN);
        mpfr_mul(expected.get(), a.get(), b.get(), MPFR_RNDN);
        for (WideProduct const product : {multiply_wide_in_halves(x, y), multiply_wide(x, y)}) {
            // Rebuilds the product as high * 2^64 + low, so a carry lost between the halves shows
            // up as a different number.
            mpfr_set_uj_2exp(actual.get(), product.high, 64, MPFR_RNDN);
            mpfr_set_uj(low.get(), product.low, MPFR_RNDN);
            mpfr_add(actual.get(), actual.get(), low.get(), MPFR_RNDN);
            if (mpfr_equal_p(actual.get(), expected.get()) == 0 && ++wrong <= 5) ADD_FAILURE() << x << " * " << y;
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
