/*
 * Takes sines and cosines of whole degrees, all through one shared conversion to radians.
 */
#include "intro/extended_degrees.h"

// The extreme, -32768 degrees, gives about -572, within the 600 that sine and cosine accept.
double radians_of_degrees(std::int16_t degrees) { return to_double(divide_by<180>(Extended{degrees} * pi_as_double)); }

Extended sine_of_degrees(std::int16_t degrees) { return sine(radians_of_degrees(degrees)); }

Extended cosine_of_degrees(std::int16_t degrees) { return cosine(radians_of_degrees(degrees)); }

SineAndCosine sine_and_cosine_of_degrees(std::int16_t degrees) { return sine_and_cosine(radians_of_degrees(degrees)); }
