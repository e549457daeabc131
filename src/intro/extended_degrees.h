#pragma once
// Sine and cosine of whole degrees as the texture and the plasma take them: the angle d * pi / 180 is formed in
// the extended format and rounded to double, and the sine or cosine of that double comes back in the extended
// format. Only the callers' final conversions truncate.

#include <cstdint>

#include "intro/extended.h"
#include "intro/extended_sine_cosine.h"

// pi as the double 3.141592653589793, taken exactly.
inline Extended const pi_as_double{3.141592653589793};

double radians_of_degrees(std::int16_t degrees);
Extended sine_of_degrees(std::int16_t degrees);
Extended cosine_of_degrees(std::int16_t degrees);
SineAndCosine sine_and_cosine_of_degrees(std::int16_t degrees);
