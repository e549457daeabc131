#include "intro/extended_degrees.h"

#include <cmath>

namespace {

// The angle in radians, rounded to double just before the sine or cosine is taken.
Extended radians_as_double(std::int16_t degrees) {
    Extended const radians = static_cast<Extended>(degrees) * pi_as_double / 180;
    return static_cast<double>(radians);
}

}  // namespace

Extended sine_of_degrees(std::int16_t degrees) { return std::sin(radians_as_double(degrees)); }

Extended cosine_of_degrees(std::int16_t degrees) { return std::cos(radians_as_double(degrees)); }
