#pragma once
// The extended format the intro computes in: a sign, a 64-bit significand and an exponent, each operation
// rounded to nearest with ties to even. It is built on 64-bit integers, so every compiler and processor gives
// the same bits. Only finite values: no infinities or NaNs, and no subnormals, since the exponent is a 32-bit
// integer that nothing the intro computes comes near the ends of. Zeros keep their sign.
//
// The texture takes a quarter of a million operations, so those it uses are defined here to be inlined, and
// decide what depends on the data (rounding, normalising) by arithmetic rather than by branches.

#include <bit>
#include <cassert>
#include <compare>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "intro/wide_multiply.h"

static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == sizeof(std::uint64_t));

// The bits of a double and back, as std::bit_cast gives them where the library has it.
inline std::uint64_t bits_of(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
inline double double_of_bits(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

class Extended {
public:
    constexpr Extended() = default;  // +0

    template <std::integral Integer>
    constexpr explicit Extended(Integer value) {
        auto magnitude = static_cast<std::uint64_t>(value);
        bool negative = false;
        if constexpr (std::is_signed_v<Integer>) {
            negative = value < 0;
            if (negative) magnitude = 0 - magnitude;
        }
        *this = from_parts(negative, magnitude, 0);
    }

    // Exactly; the value must be finite.
    explicit Extended(double value) {
        std::uint64_t const bits = bits_of(value);
        auto const biased_exponent = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
        std::uint64_t const fraction = bits & ((std::uint64_t{1} << 52) - 1);
        bool const negative = (bits >> 63) != 0;
        if (biased_exponent == 0) {
            *this = from_parts(negative, fraction, -1074);  // a subnormal or a zero
        } else {
            *this = from_parts(negative, fraction | (std::uint64_t{1} << 52), biased_exponent - 1075);
        }
    }

    // (-1)^negative * significand * 2^exponent, exactly, for any significand (0 gives a zero of that sign).
    static constexpr Extended from_parts(bool negative, std::uint64_t significand, std::int32_t exponent) {
        if (significand == 0) return normalized(negative, 0, 0);
        int const shift = std::countl_zero(significand);
        return normalized(negative, significand << shift, exponent - shift);
    }

    // (-1)^negative * (high * 2^64 + low) * 2^exponent rounded to the format; high must have its top bit set.
    static constexpr Extended rounded_from_wide(bool negative, std::uint64_t high, std::uint64_t low,
                                                std::int32_t exponent) {
        bool const up = (low > top_bit) | ((low == top_bit) & ((high & 1) != 0));
        return rounded_up_if(negative, high, up, exponent + 64);
    }

    constexpr bool is_negative() const { return m_negative; }
    // The value is significand * 2^exponent, its sign apart; the significand's top bit is set unless it is 0.
    constexpr std::uint64_t significand() const { return m_significand; }
    constexpr std::int32_t exponent() const { return m_exponent; }

    constexpr Extended operator-() const { return normalized(!m_negative, m_significand, m_exponent); }

    friend constexpr Extended operator+(Extended a, Extended b);
    friend constexpr Extended operator-(Extended a, Extended b) { return a + -b; }
    friend constexpr Extended operator*(Extended a, Extended b);
    friend Extended operator/(Extended dividend, Extended divisor);  // the divisor must not be zero

    // Ordered by value: +0 and -0 are equal.
    friend constexpr std::weak_ordering operator<=>(Extended a, Extended b) {
        bool const a_below_zero = a.m_negative && a.m_significand != 0;
        bool const b_below_zero = b.m_negative && b.m_significand != 0;
        if (a_below_zero != b_below_zero) return a_below_zero ? std::weak_ordering::less : std::weak_ordering::greater;
        std::weak_ordering const magnitudes = compare_magnitudes(a, b);
        return a_below_zero ? 0 <=> magnitudes : magnitudes;
    }
    friend constexpr bool operator==(Extended a, Extended b) { return (a <=> b) == 0; }

    template <std::uint32_t divisor>
    friend Extended divide_by(Extended dividend);

private:
    static constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;

    // The parts as they are: a significand with its top bit set, or 0.
    static constexpr Extended normalized(bool negative, std::uint64_t significand, std::int32_t exponent) {
        Extended result;
        result.m_negative = negative;
        result.m_significand = significand;
        result.m_exponent = exponent;
        return result;
    }

    // significand * 2^exponent, or the next value up; only all ones rounded up reaches the next binade.
    static constexpr Extended rounded_up_if(bool negative, std::uint64_t significand, bool up, std::int32_t exponent) {
        significand += up ? 1 : 0;
        if (significand == 0) return normalized(negative, top_bit, exponent + 1);
        return normalized(negative, significand, exponent);
    }

    // The quotient's significand (top bit set) and the remainder of its division: the remainder against half
    // the divisor decides the rounding.
    static constexpr Extended rounded_quotient(bool negative, std::uint64_t quotient, std::uint64_t remainder,
                                               std::uint64_t divisor, std::int32_t exponent) {
        std::uint64_t const rest = divisor - remainder;
        bool const up = (remainder > rest) | ((remainder == rest) & ((quotient & 1) != 0));
        return rounded_up_if(negative, quotient, up, exponent);
    }

    static constexpr std::weak_ordering compare_magnitudes(Extended a, Extended b) {
        if (a.m_significand == 0 || b.m_significand == 0) return a.m_significand <=> b.m_significand;
        if (a.m_exponent != b.m_exponent) return a.m_exponent <=> b.m_exponent;
        return a.m_significand <=> b.m_significand;
    }

    bool m_negative = false;
    std::int32_t m_exponent = 0;
    std::uint64_t m_significand = 0;
};

constexpr Extended operator+(Extended a, Extended b) {
    if (b.m_significand == 0) {
        return a.m_significand != 0 ? a : Extended::normalized(a.m_negative && b.m_negative, 0, 0);
    }
    if (a.m_significand == 0) return b;
    if (Extended::compare_magnitudes(a, b) < 0) {
        Extended const larger = b;
        b = a;
        a = larger;
    }

    // b aligned below a in 128 bits; whatever falls off the end is kept as a sticky lowest bit, which leaves
    // every rounding decision as it would be with all the bits.
    std::int64_t const shift = std::int64_t{a.m_exponent} - b.m_exponent;
    std::uint64_t b_high = 0, b_low = 0;
    if (shift == 0) {
        b_high = b.m_significand;
    } else if (shift < 64) {
        b_high = b.m_significand >> shift;
        b_low = b.m_significand << (64 - shift);
    } else if (shift == 64) {
        b_low = b.m_significand;
    } else if (shift < 128) {
        b_low = b.m_significand >> (shift - 64);
        if ((b.m_significand << (128 - shift)) != 0) b_low |= 1;
    } else {
        b_low = 1;
    }

    std::uint64_t high = 0, low = 0;
    std::int32_t exponent = a.m_exponent - 64;
    if (a.m_negative == b.m_negative) {
        high = a.m_significand + b_high;
        // A carry into the next binade shifts everything down a place; b_low then ends in zeros, so no bit is
        // lost.
        std::uint64_t const carry = high < b_high ? 1 : 0;
        low = (b_low >> carry) | (high << 63 & (0 - carry));
        high = (high >> carry) | (carry << 63);
        exponent += static_cast<std::int32_t>(carry);
    } else {
        low = 0 - b_low;
        high = a.m_significand - b_high - (b_low != 0 ? 1 : 0);
        if (high == 0) {
            if (low == 0) return Extended{};  // exact cancellation gives +0
            high = low;
            low = 0;
            exponent -= 64;
        }
        int const lead = std::countl_zero(high);
        high = (high << lead) | (low >> 1 >> (63 - lead));
        low <<= lead;
        exponent -= lead;
    }
    return Extended::rounded_from_wide(a.m_negative, high, low, exponent);
}

constexpr Extended operator*(Extended a, Extended b) {
    bool const negative = a.m_negative != b.m_negative;
    if (a.m_significand == 0 || b.m_significand == 0) return Extended::normalized(negative, 0, 0);
    WideProduct const product = multiply_wide(a.m_significand, b.m_significand);
    // The product of two significands has 127 or 128 bits.
    int const lead = static_cast<int>(1 - (product.high >> 63));
    std::uint64_t const high = (product.high << lead) | (product.low >> 1 >> (63 - lead));
    return Extended::rounded_from_wide(negative, high, product.low << lead, a.m_exponent + b.m_exponent - lead);
}

// Rounded to nearest, ties to even; subnormal results included, infinity beyond the largest double.
inline double to_double(Extended value) {
    std::uint64_t const sign = value.is_negative() ? std::uint64_t{1} << 63 : 0;
    if (value.significand() == 0) return double_of_bits(sign);
    std::int64_t const top = std::int64_t{value.exponent()} + 63;  // the value lies in [2^top, 2^(top + 1))
    if (top > 1023) return double_of_bits(sign | (std::uint64_t{0x7FF} << 52));
    // Bits dropped below the double's last bit: 11 for a normal result, more for a subnormal one.
    std::int64_t const dropped = top < -1022 ? 11 + (-1022 - top) : 11;
    std::uint64_t const significand = value.significand();
    std::uint64_t kept = 0;
    if (dropped == 64) {
        kept = significand > (std::uint64_t{1} << 63) ? 1 : 0;  // a tie here rounds to the even 0
    } else if (dropped < 64) {
        kept = significand >> dropped;
        std::uint64_t const rest = significand & ((std::uint64_t{1} << dropped) - 1);
        std::uint64_t const half = std::uint64_t{1} << (dropped - 1);
        bool const up = (rest > half) | ((rest == half) & ((kept & 1) != 0));
        kept += up ? 1 : 0;
    }
    // kept * 2^scale with kept at most 2^53: its leading bit adds itself to the exponent field, which also
    // takes a rounding up into the next binade, to the smallest normal or to infinity.
    std::int64_t const scale = value.exponent() + dropped;
    auto const exponent_field = static_cast<std::uint64_t>(scale + 1074);
    return double_of_bits(sign | ((exponent_field << 52) + kept));
}

// Towards zero, as the final conversion to an integer; the value must lie strictly between -2^31 and 2^31.
constexpr std::int32_t truncate_towards_zero(Extended value) {
    assert(value.exponent() <= -33 || value.significand() == 0);
    if (value.exponent() <= -64) return 0;
    auto const magnitude = static_cast<std::int32_t>(value.significand() >> -value.exponent());
    return value.is_negative() ? -magnitude : magnitude;
}

// dividend / divisor, correctly rounded, for a whole divisor from 2 to 2^32 - 1 fixed when the program is
// compiled: a quotient of 64 bits by two divisions of 64 by 32 bits, which the compiler turns into
// multiplications by the divisor's reciprocal.
template <std::uint32_t divisor>
Extended divide_by(Extended dividend) {
    static_assert(divisor >= 2);
    if (dividend.m_significand == 0) return dividend;
    constexpr int width = std::bit_width(divisor);
    constexpr std::uint64_t aligned_divisor = std::uint64_t{divisor} << (64 - width);
    // dividend * 2^shift lies in [divisor * 2^63, divisor * 2^64), so the quotient has exactly 64 bits.
    int const shift = dividend.m_significand >= aligned_divisor ? width - 1 : width;
    std::uint64_t const high = dividend.m_significand >> (64 - shift);  // below the divisor
    std::uint64_t const low = dividend.m_significand << shift;
    std::uint64_t const upper = (high << 32) | (low >> 32);
    std::uint64_t const lower = ((upper % divisor) << 32) | (low & 0xFFFF'FFFF);
    std::uint64_t const quotient = ((upper / divisor) << 32) | (lower / divisor);
    return Extended::rounded_quotient(dividend.m_negative, quotient, lower % divisor, divisor,
                                      dividend.m_exponent - shift);
}
