/*
 * Checks the conversions from 32-bit meter words to hundredths of a decibel. Each word runs
 * through the input, output and reduction readings, which differ in offset, reference bit and
 * treatment of the top bits.
 */
#include <gtest/gtest.h>

#include "devices/shared/MeterWords.h"

namespace {

using MeterWords::kZeroLevel;

TEST(MeterWords, WordsBecomeHundredthsOfADecibelCutTowardZero)
{
    struct SCase {
        const char* what;
        uint32_t word;
        int32_t input, output, reduction23, reduction24, signed24;
    };
    // Half scale is 20 * log10(0.5) = -6.0206 dB, cut to -602; the input adds 76 (-526), the
    // output subtracts it (-678). Reference 24 halves the ratio again: -1204.
    const SCase cases[] = {
        {"zero", 0, kZeroLevel, kZeroLevel, kZeroLevel, kZeroLevel, kZeroLevel},
        {"all ones", 0xFFFFFFFF, kZeroLevel, kZeroLevel, 5418, 4816, kZeroLevel},
        {"full scale", 1u << 23, 76, -76, 0, -602, -602},
        {"half scale", 1u << 22, -526, -678, -602, -1204, -1204},
        {"flag bit 30 on an input", (1u << 30) | (1u << 23), 76, 4145, 4221, 3619, 3619},
        {"negative word", 0x80000000, kZeroLevel, 4740, 4816, 4214, kZeroLevel},
        {"a negative word near zero", 0xFFFFFF00, 4290, 5342, 5418, 4816, kZeroLevel},
        {"one", 1, -13771, -13923, -13847, -14449, -14449},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MeterWords::InputLevel(c.word), c.input);
        EXPECT_EQ(MeterWords::OutputLevel(c.word), c.output);
        EXPECT_EQ(MeterWords::Reduction(c.word, 23), c.reduction23);
        EXPECT_EQ(MeterWords::Reduction(c.word, 24), c.reduction24);
        EXPECT_EQ(MeterWords::SignedReduction(c.word, 24), c.signed24);
    }
}

} // namespace
