#include "intro/extended_sine_cosine.h"

#include <array>
#include <bit>
#include <cassert>
#include <cmath>

#include "intro/wide_multiply.h"

// x is brought to r = x - k * pi/2 with |r| <= pi/4 in fixed point with 256 bits after the point, exact but for
// the bits of pi/2 beyond those; sin r and cos r come from their Taylor series in 128-bit fixed point, and only
// the results are rounded to 64 bits. No double below 600 but zero lies within 2^-61 of a multiple of pi/2, so
// r is known to 2^-186 of itself and the results to about 2^-122: only a true value that close to halfway
// between two neighbours in the format could round the wrong way.

namespace {

constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;

// 128 bits: as a fraction, high * 2^-64 + low * 2^-128.
struct Wide {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

constexpr Wide operator+(Wide a, Wide b) {
    std::uint64_t const low = a.low + b.low;
    return {a.high + b.high + (low < a.low ? 1 : 0), low};
}
constexpr Wide operator-(Wide a, Wide b) { return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low}; }

constexpr Wide shifted_right(Wide a, int shift) {
    if (shift == 0) return a;
    if (shift < 64) return {a.high >> shift, (a.low >> shift) | (a.high << (64 - shift))};
    if (shift < 128) return {0, a.high >> (shift - 64)};
    return {};
}

// The upper half of the 256-bit product, short by less than 3 in its last place: the product of the lower
// halves and the carries out of the middle word are left out, which keeps the chain of carries short.
Wide multiply_high(Wide a, Wide b) {
    WideProduct const high_high = multiply_wide(a.high, b.high);
    Wide const high_low = {0, multiply_wide(a.high, b.low).high};
    Wide const low_high = {0, multiply_wide(a.low, b.high).high};
    return Wide{high_high.high, high_high.low} + high_low + low_high;
}

// a / divisor rounded down, for a divisor below 2^32: four digits of 32 bits.
constexpr Wide divided(Wide a, std::uint64_t divisor) {
    std::array<std::uint64_t, 4> digits = {a.high >> 32, a.high & 0xFFFF'FFFF, a.low >> 32, a.low & 0xFFFF'FFFF};
    std::uint64_t rest = 0;
    for (auto& digit : digits) {
        std::uint64_t const partial = (rest << 32) | digit;
        digit = partial / divisor;
        rest = partial % divisor;
    }
    return {(digits[0] << 32) | digits[1], (digits[2] << 32) | digits[3]};
}

// Enough terms for both series to fall below 2^-128 for |r| <= pi/4: (pi/4)^32 / 32! is about 2^-129.
constexpr int term_count = 15;
using Terms = std::array<Wide, term_count>;

// 1 / (2n + first)! for n from 0, as fractions: 1/2!, 1/4!, ... for the cosine, 1/3!, 1/5!, ... for the sine.
constexpr Terms inverse_factorials(int first) {
    Terms terms{};
    Wide inverse = {top_bit, 0};  // 1/2!
    int n = 2;
    for (int k = 0; k < term_count; ++k) {
        while (n < 2 * k + first) inverse = divided(inverse, static_cast<std::uint64_t>(++n));
        terms[k] = inverse;
    }
    return terms;
}
constexpr Terms cosine_terms = inverse_factorials(2);  // (1 - cos r) / r^2 = 1/2! - r^2/4! + ...
constexpr Terms sine_terms = inverse_factorials(3);    // (1 - sin r / r) / r^2 = 1/3! - r^2/5! + ...

// terms[0] - z terms[1] + z^2 terms[2] - ... for a fraction z below 1, by Horner's rule. Each term is at most a
// twelfth of the one before, so every partial sum stays between 0 and its first term.
Wide alternating_series(Terms const& terms, Wide z) {
    Wide sum = terms[term_count - 1];
    for (int n = term_count - 2; n >= 0; --n) sum = terms[n] - multiply_high(z, sum);
    return sum;
}

// pi/2 with 256 bits after the point, least significant word first, the integer part in the last; short of
// the true value by less than 2^-256.
constexpr int fraction_bits = 256;
using Fixed = std::array<std::uint64_t, 5>;
constexpr Fixed half_pi = {0x04177D4C76273644, 0x52049C1114CF98E8, 0x898CC51701B839A2, 0x921FB54442D18469, 1};

// The 64 bits of a fixed-point number from bit `lowest` up, zero outside its words.
std::uint64_t bits_from(Fixed const& words, int lowest) {
    auto word = [&](int index) { return index >= 0 && index < static_cast<int>(words.size()) ? words[index] : 0; };
    int const index = lowest >= 0 ? lowest / 64 : -((63 - lowest) / 64);
    int const offset = lowest - 64 * index;
    if (offset == 0) return word(index);
    return (word(index) >> offset) | (word(index + 1) << (64 - offset));
}

// r = x - k * pi/2 for the k nearest to x / (pi/2), as (-1)^negative * magnitude * 2^exponent with the
// magnitude's top bit set; and z = r^2, both as magnitude * 2^exponent and as a fraction.
struct Reduced {
    int quadrant = 0;  // k mod 4
    bool negative = false;
    Wide magnitude;
    std::int32_t exponent = 0;
    Wide square;
    std::int32_t square_exponent = 0;
    Wide square_fraction;
};

// For x from 2^-32 to 600.
Reduced reduce(double x) {
    assert(x >= 0x1p-32 && x < 600);
    Extended const exact{x};
    Fixed fixed{};  // x itself: its significand placed at bit exponent + 256
    int const position = exact.exponent() + fraction_bits;
    fixed[position / 64] = exact.significand() << (position % 64);
    if (position % 64 != 0) fixed[position / 64 + 1] = exact.significand() >> (64 - position % 64);

    // Any k near x / (pi/2) serves, since r is formed exactly for it.
    auto const k = static_cast<std::uint64_t>(x * 0.63661977236758138 + 0.5);
    std::uint64_t carry = 0, borrow = 0;
    for (std::size_t w = 0; w < fixed.size(); ++w) {
        WideProduct const multiple = multiply_wide(half_pi[w], k);
        std::uint64_t const subtrahend = multiple.low + carry;
        carry = multiple.high + (subtrahend < carry ? 1 : 0);
        std::uint64_t const difference = fixed[w] - subtrahend;
        std::uint64_t const next_borrow = (fixed[w] < subtrahend || difference < borrow) ? 1 : 0;
        fixed[w] = difference - borrow;
        borrow = next_borrow;
    }
    Reduced r;
    r.quadrant = static_cast<int>(k % 4);
    r.negative = (fixed.back() & top_bit) != 0;
    if (r.negative) {  // two's complement
        std::uint64_t increment = 1;
        for (auto& word : fixed) {
            word = ~word + increment;
            increment = word == 0 && increment == 1 ? 1 : 0;
        }
    }
    int top = static_cast<int>(fixed.size()) - 1;
    while (fixed[top] == 0) --top;  // r is never 0: pi/2 is irrational
    int const top_bit_index = 64 * top + 63 - std::countl_zero(fixed[top]);
    r.magnitude = {bits_from(fixed, top_bit_index - 63), bits_from(fixed, top_bit_index - 127)};
    r.exponent = top_bit_index - 127 - fraction_bits;

    r.square = multiply_high(r.magnitude, r.magnitude);
    r.square_exponent = 2 * r.exponent + 128;
    if ((r.square.high & top_bit) == 0) {
        r.square = {(r.square.high << 1) | (r.square.low >> 63), r.square.low << 1};
        --r.square_exponent;
    }
    r.square_fraction = shifted_right(r.square, -(r.square_exponent + 128));
    return r;
}

// sin r = r (1 - z S(z)) with S the sine series.
Extended sine_of_reduced(Reduced const& r) {
    Wide const correction = multiply_high(r.square_fraction, alternating_series(sine_terms, r.square_fraction));
    Wide const factor = Wide{top_bit, 0} - shifted_right(correction, 1);  // 1 - z S(z), in units of 2^-127
    Wide product = multiply_high(r.magnitude, factor);
    int const lead = std::countl_zero(product.high);
    if (lead != 0) product = {(product.high << lead) | (product.low >> (64 - lead)), product.low << lead};
    return Extended::rounded_from_wide(r.negative, product.high, product.low, r.exponent + 1 - lead);
}

// cos r = 1 - z C(z) with C the cosine series; z C(z) is kept in floating point, so that values next to 1
// round as they should however small r is.
Extended cosine_of_reduced(Reduced const& r) {
    Wide const below_one = multiply_high(r.square, alternating_series(cosine_terms, r.square_fraction));
    Wide const scaled = shifted_right(below_one, -(r.square_exponent + 128));  // in units of 2^-128
    if (scaled.high == 0 && scaled.low == 0) return Extended{1};  // 1 - y rounds to 1 for any y below 2^-128
    Wide const difference = Wide{} - scaled;                      // 2^128 - scaled, at least 0.69 * 2^128
    return Extended::rounded_from_wide(false, difference.high, difference.low, -128);
}

// Below 2^-32, sin x rounds to x and cos x to 1: x^3/6 and x^2/2 lie below half the last place.
constexpr double tiny = 0x1p-32;

}  // namespace

Extended sine(double x) {
    double const magnitude = std::fabs(x);
    if (magnitude < tiny) return Extended{x};
    Reduced const r = reduce(magnitude);
    Extended const value = r.quadrant % 2 == 0 ? sine_of_reduced(r) : cosine_of_reduced(r);
    return (r.quadrant >= 2) != (x < 0) ? -value : value;
}

Extended cosine(double x) {
    double const magnitude = std::fabs(x);
    if (magnitude < tiny) return Extended{1};
    Reduced const r = reduce(magnitude);
    Extended const value = r.quadrant % 2 == 0 ? cosine_of_reduced(r) : sine_of_reduced(r);
    return r.quadrant == 1 || r.quadrant == 2 ? -value : value;
}

SineAndCosine sine_and_cosine(double x) {
    double const magnitude = std::fabs(x);
    if (magnitude < tiny) return {Extended{x}, Extended{1}};
    Reduced const r = reduce(magnitude);
    Extended const s = sine_of_reduced(r);
    Extended const c = cosine_of_reduced(r);
    std::array<SineAndCosine, 4> const by_quadrant = {{{s, c}, {c, -s}, {-s, -c}, {-c, s}}};
    SineAndCosine result = by_quadrant[r.quadrant];
    if (x < 0) result.sine = -result.sine;
    return result;
}
