/*
 * Rounds floats to integers by the fraction that fmod leaves, which keeps the sign of its
 * argument.
 */
#include "core/codec/Rounding.h"

#include <cmath>

unsigned RoundToUnsigned(float x)
{
    const float r = std::fmod(x, 1.0f) > 0.5f ? std::ceil(x) : std::floor(x);
    // Negative input ends as 0, because converting a negative whole number from float to unsigned
    // is undefined.
    return r <= 0.0f ? 0u : static_cast<unsigned>(r);
}

int RoundToInt(float x)
{
    const float frac = std::fmod(x, 1.0f);
    if (x > 0.0f)
        return static_cast<int>(frac > 0.5f ? std::ceil(x) : std::floor(x));
    // For -2.25 the fraction is -0.25, so it goes up to -2; for -2.5 it is not above -0.5, so it
    // goes down to -3.
    return static_cast<int>(frac > -0.5f ? std::ceil(x) : std::floor(x));
}
