#pragma once
// The intro's arithmetic written out step by step, independently of the program's code, for tests to compare
// with: extended precision throughout, each angle rounded to double before its sine or cosine, truncation last.

#include <cmath>
#include <cstdint>
#include <vector>

namespace reference {

// d * pi / 180 with pi the double 3.141592653589793, formed in long double, then rounded to double.
inline double angle_in_radians(int degrees) {
    long double const pi = 3.141592653589793;
    return static_cast<double>(static_cast<long double>(static_cast<std::int16_t>(degrees)) * pi / 180.0L);
}
inline long double sine(int degrees) { return sinl(angle_in_radians(degrees)); }
inline long double cosine(int degrees) { return cosl(angle_in_radians(degrees)); }

// Texture entry (i, j) before its low byte is taken.
inline int texture_value(int i, int j) {
    long double u = cosine(static_cast<std::int16_t>(3 * i));
    u = u * j;
    u = u / 100;
    long double const w = sine(static_cast<std::int16_t>(i - j));
    return static_cast<int>((u + w) * 68);
}

// The 65536 bytes, entry (i, j) at 256 i + j.
inline std::vector<std::uint8_t> texture() {
    std::vector<std::uint8_t> bytes(65536);
    for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < 256; ++j) bytes[256 * i + j] = static_cast<std::uint8_t>(texture_value(i, j));
    }
    return bytes;
}

struct Offsets {
    int l, h;
};
inline Offsets offsets(int a) {
    long double const s = sine(a), c = cosine(a);
    return {static_cast<int>((s + 2 - c) * 40), static_cast<int>((s + 1) * 90)};
}

// The wave term cos(d) * 80 of a 16-bit angle d, for every d worked out once.
inline long double wave_term(std::int16_t degrees) {
    static std::vector<long double> const terms = [] {
        std::vector<long double> all(65536);
        for (int d = -32768; d < 32768; ++d) all[static_cast<std::uint16_t>(d)] = cosine(d) * 80;
        return all;
    }();
    return terms[static_cast<std::uint16_t>(degrees)];
}

// The angle of frame a at pattern position (i, j), 5a + i - j in 16 bits.
inline std::int16_t wave_angle(int a, int i, int j) {
    return static_cast<std::int16_t>(static_cast<std::int16_t>(5 * a) + i - j);
}

// The pattern byte at (i, j) of frame a, read from a 256x256 texture at the frame's offsets.
inline std::uint8_t plasma_pixel(std::uint8_t const* texture, Offsets o, int a, int i, int j) {
    int const t = static_cast<std::int8_t>(texture[256 * (i + o.h) + j + o.l]);
    return static_cast<std::uint8_t>(static_cast<int>(wave_term(wave_angle(a, i, j)) + t));
}

// The same in plain double arithmetic, which differs from the rule at a few points.
inline int texture_value_in_doubles(int i, int j) {
    double const pi = 3.141592653589793;
    double u = std::cos(3 * i * pi / 180) * j / 100;
    return static_cast<int>((u + std::sin((i - j) * pi / 180)) * 68);
}
inline Offsets offsets_in_doubles(int a) {
    double const pi = 3.141592653589793;
    double const s = std::sin(a * pi / 180), c = std::cos(a * pi / 180);
    return {static_cast<int>((s + 2 - c) * 40), static_cast<int>((s + 1) * 90)};
}

inline std::uint8_t plasma_pixel_in_doubles(std::uint8_t const* texture, Offsets o, int a, int i, int j) {
    double const pi = 3.141592653589793;
    int const t = static_cast<std::int8_t>(texture[256 * (i + o.h) + j + o.l]);
    return static_cast<std::uint8_t>(static_cast<int>(std::cos(wave_angle(a, i, j) * pi / 180) * 80 + t));
}

}  // namespace reference
