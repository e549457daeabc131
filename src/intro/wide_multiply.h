#pragma once
// The full 128-bit product of two 64-bit numbers, the one operation the extended format needs beyond what
// 64-bit integers give.

#include <cstdint>

struct WideProduct {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool operator==(WideProduct const&) const = default;
};

// From four 32-bit products, for compilers that have no 128-bit integer type.
constexpr WideProduct multiply_wide_in_halves(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t low_half = 0xFFFF'FFFF;
    std::uint64_t const low_low = (a & low_half) * (b & low_half);
    std::uint64_t const high_low = (a >> 32) * (b & low_half);
    std::uint64_t const low_high = (a & low_half) * (b >> 32);
    std::uint64_t const high_high = (a >> 32) * (b >> 32);
    // At most (2^32 - 1) + (2^32 - 1) + (2^32 - 1)^2 = 2^64 - 1: the sum cannot overflow.
    std::uint64_t const middle = (low_low >> 32) + (high_low & low_half) + low_high;
    return {high_high + (high_low >> 32) + (middle >> 32), (middle << 32) | (low_low & low_half)};
}

constexpr WideProduct multiply_wide(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 Wide;
    Wide const product = static_cast<Wide>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
    return multiply_wide_in_halves(a, b);
#endif
}
