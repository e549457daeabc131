#include "intro/extended.h"

#include <cassert>

namespace {

struct QuotientAndRemainder {
    std::uint64_t quotient;
    std::uint64_t remainder;
};

// (high * 2^64 + low) / divisor for a divisor with its top bit set and high below it: two quotient digits of
// 32 bits, each estimated from the divisor's upper half and corrected at most twice.
QuotientAndRemainder divide_wide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
    constexpr std::uint64_t digit_base = std::uint64_t{1} << 32;
    std::uint64_t const divisor_upper = divisor >> 32;
    std::uint64_t const divisor_lower = divisor & 0xFFFF'FFFF;

    auto quotient_digit = [&](std::uint64_t partial, std::uint64_t next_digit) {
        std::uint64_t digit = partial / divisor_upper;
        std::uint64_t rest = partial - digit * divisor_upper;
        while (digit >= digit_base || digit * divisor_lower > ((rest << 32) | next_digit)) {
            --digit;
            rest += divisor_upper;
            if (rest >= digit_base) break;
        }
        return digit;
    };
    std::uint64_t const upper_digit = quotient_digit(high, low >> 32);
    // The partial remainders fit in 64 bits, so arithmetic modulo 2^64 gives them exactly.
    std::uint64_t const partial = ((high << 32) | (low >> 32)) - upper_digit * divisor;
    std::uint64_t const lower_digit = quotient_digit(partial, low & 0xFFFF'FFFF);
    std::uint64_t const remainder = ((partial << 32) | (low & 0xFFFF'FFFF)) - lower_digit * divisor;
    return {(upper_digit << 32) | lower_digit, remainder};
}

}  // namespace

Extended operator/(Extended dividend, Extended divisor) {
    assert(divisor.m_significand != 0);
    bool const negative = dividend.m_negative != divisor.m_negative;
    if (dividend.m_significand == 0) return Extended::from_parts(negative, 0, 0);
    // The dividend's significand times 2^64, or 2^63 when it is the larger, gives a quotient of 64 bits.
    std::uint64_t high = dividend.m_significand, low = 0;
    std::int32_t exponent = dividend.m_exponent - divisor.m_exponent - 64;
    if (dividend.m_significand >= divisor.m_significand) {
        low = high << 63;
        high >>= 1;
        ++exponent;
    }
    auto const [quotient, remainder] = divide_wide(high, low, divisor.m_significand);
    return Extended::rounded_quotient(negative, quotient, remainder, divisor.m_significand, exponent);
}
