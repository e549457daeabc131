#pragma once
// Sine and cosine of a double, correctly rounded to the extended format (to nearest, ties to even): exactly
// +1 or -1 wherever the true value rounds there, and sin(+-0) = +-0.

#include "intro/extended.h"

struct SineAndCosine {
    Extended sine;
    Extended cosine;
};

// For |x| below 600, all the intro takes; x must be finite.
Extended sine(double x);
Extended cosine(double x);
SineAndCosine sine_and_cosine(double x);
