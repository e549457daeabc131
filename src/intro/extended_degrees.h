#pragma once
// Sine and cosine of whole degrees in the x87's extended format, the arithmetic the texture and the plasma are
// computed in: the angle d * pi / 180 is formed in extended precision and rounded to double, and the sine or
// cosine of that double comes back in extended precision. Only the callers' final conversions truncate.

#include <cstdint>
#include <limits>

using Extended = long double;

// Another format would give other pixels, so a platform without the 64-bit significand does not build.
static_assert(std::numeric_limits<Extended>::digits == 64, "long double must be the x87 extended format");
#if defined(__FAST_MATH__)
#error "the intro's arithmetic must be built without -ffast-math"
#endif

// pi as the double 3.141592653589793, taken exactly.
inline constexpr Extended pi_as_double = static_cast<double>(3.141592653589793);

Extended sine_of_degrees(std::int16_t degrees);
Extended cosine_of_degrees(std::int16_t degrees);

// Towards zero, as the final conversion to an integer.
inline std::int32_t truncate_extended(Extended value) { return static_cast<std::int32_t>(value); }
