/*
 * Turns raw meter words into hundredths of a decibel. The level functions strip their special
 * values, use 2^23 as reference and add an offset; the reduction functions take the caller's
 * reference and add none.
 */
#include "devices/shared/MeterWords.h"

#include <cmath>

namespace MeterWords {

namespace {

constexpr uint32_t kInputFlagBits = 0xC0000000;
constexpr int32_t kInputOffset = 76;
constexpr int32_t kOutputOffset = -76;
constexpr int kLevelBits = 23;

int32_t Decibels(double reading, int referenceBits)
{
    if (reading <= 0)
        return kZeroLevel;
    return static_cast<int32_t>(std::trunc(2000.0 * std::log10(reading / std::ldexp(1.0, referenceBits))));
}

} // namespace

int32_t InputLevel(uint32_t word)
{
    // All ones is tested before the flags are masked off, or it would read as 0x3FFFFFFF. A word
    // of 0xC0800000 leaves 2^23, which gives 0 + 76 = 76.
    const uint32_t v = word == UINT32_MAX ? 0 : word & ~kInputFlagBits;
    return v == 0 ? kZeroLevel : Decibels(v, kLevelBits) + kInputOffset;
}

int32_t OutputLevel(uint32_t word)
{
    const uint32_t v = word == UINT32_MAX ? 0 : word;
    // Zero returns before the offset is added, since INT32_MIN - 76 would overflow.
    return v == 0 ? kZeroLevel : Decibels(v, kLevelBits) + kOutputOffset;
}

int32_t Reduction(uint32_t word, int referenceBits)
{
    return Decibels(word, referenceBits);
}

int32_t SignedReduction(uint32_t word, int referenceBits)
{
    return Decibels(static_cast<int32_t>(word), referenceBits);
}

} // namespace MeterWords
