#pragma once
// Random operands in the extended format that reach the awkward paths often: besides random significands, runs
// of ones, lone bits and ones with a single hole, both signs, now and then a zero.

#include <cstdint>
#include <random>

#include "intro/extended.h"

class RandomOperands {
public:
    explicit RandomOperands(std::uint64_t seed) : m_random(seed) {}

    std::uint64_t significand() {
        constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
        switch (m_random() % 5) {
        case 0: return ~std::uint64_t{0} << (m_random() % 64);                          // ones, then zeros
        case 1: return top_bit | (std::uint64_t{1} << (m_random() % 63));               // two bits
        case 2: return ~(std::uint64_t{1} << (m_random() % 63));                        // one hole
        case 3: return top_bit | (m_random() >> (m_random() % 64)) | (m_random() & 1);  // a short random tail
        default: return top_bit | m_random();
        }
    }

    // Of magnitude in [2^top, 2^(top + 1)), or a zero.
    Extended operand(int top) {
        bool const negative = (m_random() & 1) != 0;
        if (m_random() % 64 == 0) return Extended::from_parts(negative, 0, 0);
        return Extended::from_parts(negative, significand(), top - 63);
    }

    int between(int low, int high) {
        return low + static_cast<int>(m_random() % static_cast<unsigned>(high - low + 1));
    }

private:
    std::mt19937_64 m_random;
};
