#pragma once
// The intro's arithmetic written out step by step in MPFR, independently of the program's code, for tests to
// compare with: each step rounded to a 64-bit significand, to nearest; each angle rounded to double before its
// sine or cosine, which MPFR rounds correctly; truncation last.

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "intro/mpfr_value.h"

namespace reference {

// Truncated towards zero. Rounding towards zero to a double cannot pass an integer, so the double truncates to
// the same one, without the allocations of mpfr_get_si.
inline int truncated(mpfr_srcptr x) { return static_cast<int>(mpfr_get_d(x, MPFR_RNDZ)); }

// d * pi / 180 with pi the double 3.141592653589793, d a 16-bit angle, then rounded to double.
inline double angle_in_radians(int degrees) {
    MpfrValue angle;
    mpfr_set_si(angle.get(), static_cast<std::int16_t>(degrees), MPFR_RNDN);
    mpfr_mul_d(angle.get(), angle.get(), 3.141592653589793, MPFR_RNDN);
    mpfr_div_ui(angle.get(), angle.get(), 180, MPFR_RNDN);
    return mpfr_get_d(angle.get(), MPFR_RNDN);
}

struct SineAndCosine {
    MpfrValue sine, cosine;
};

// Of each 16-bit angle, worked out the first time it is asked for.
inline SineAndCosine const& sine_and_cosine(int degrees) {
    static std::vector<std::optional<SineAndCosine>> table(65536);
    std::optional<SineAndCosine>& entry = table[static_cast<std::uint16_t>(degrees)];
    if (!entry) {
        entry.emplace();
        MpfrValue angle;
        mpfr_set_d(angle.get(), angle_in_radians(degrees), MPFR_RNDN);
        mpfr_sin_cos(entry->sine.get(), entry->cosine.get(), angle.get(), MPFR_RNDN);
    }
    return *entry;
}
inline MpfrValue const& sine(int degrees) { return sine_and_cosine(degrees).sine; }
inline MpfrValue const& cosine(int degrees) { return sine_and_cosine(degrees).cosine; }

// Texture entry (i, j) before its low byte is taken.
inline int texture_value(int i, int j) {
    MpfrValue u = cosine(static_cast<std::int16_t>(3 * i));
    mpfr_mul_si(u.get(), u.get(), j, MPFR_RNDN);
    mpfr_div_ui(u.get(), u.get(), 100, MPFR_RNDN);
    MpfrValue v;
    mpfr_add(v.get(), u.get(), sine(static_cast<std::int16_t>(i - j)).get(), MPFR_RNDN);
    mpfr_mul_ui(v.get(), v.get(), 68, MPFR_RNDN);
    return truncated(v.get());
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
    MpfrValue const& s = sine(a);
    MpfrValue l, h;
    mpfr_add_ui(l.get(), s.get(), 2, MPFR_RNDN);
    mpfr_sub(l.get(), l.get(), cosine(a).get(), MPFR_RNDN);
    mpfr_mul_ui(l.get(), l.get(), 40, MPFR_RNDN);
    mpfr_add_ui(h.get(), s.get(), 1, MPFR_RNDN);
    mpfr_mul_ui(h.get(), h.get(), 90, MPFR_RNDN);
    return {truncated(l.get()), truncated(h.get())};
}

// The wave term cos(d) * 80 of a 16-bit angle d, each worked out the first time it is asked for.
inline MpfrValue const& wave_term(std::int16_t degrees) {
    static std::vector<std::optional<MpfrValue>> terms(65536);
    std::optional<MpfrValue>& term = terms[static_cast<std::uint16_t>(degrees)];
    if (!term) {
        term.emplace();
        mpfr_mul_ui(term->get(), cosine(degrees).get(), 80, MPFR_RNDN);
    }
    return *term;
}

// The wave term lies within 10^-12 of an integer: a point where a sum in doubles can land on the wrong side.
inline bool wave_term_near_an_integer(std::int16_t degrees) {
    MpfrValue nearest;
    mpfr_rint(nearest.get(), wave_term(degrees).get(), MPFR_RNDN);
    mpfr_sub(nearest.get(), nearest.get(), wave_term(degrees).get(), MPFR_RNDN);
    return std::fabs(mpfr_get_d(nearest.get(), MPFR_RNDN)) < 1e-12;
}

// The angle of frame a at pattern position (i, j), 5a + i - j in 16 bits.
inline std::int16_t wave_angle(int a, int i, int j) {
    return static_cast<std::int16_t>(static_cast<std::int16_t>(5 * a) + i - j);
}

// The pattern byte at (i, j) of frame a, read from a 256x256 texture at the frame's offsets.
inline std::uint8_t plasma_pixel(std::uint8_t const* texture, Offsets o, int a, int i, int j) {
    static MpfrValue sum;
    long const t = static_cast<std::int8_t>(texture[256 * (i + o.h) + j + o.l]);
    mpfr_add_si(sum.get(), wave_term(wave_angle(a, i, j)).get(), t, MPFR_RNDN);
    return static_cast<std::uint8_t>(truncated(sum.get()));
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
