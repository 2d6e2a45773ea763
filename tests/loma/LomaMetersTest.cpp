/*
 * Checks the meter decoder with one full frame, in which each group of words has its own
 * conversion. The frame is built word by word and compared, in order, with a table of address and
 * level, so a word that is misplaced or wrongly scaled shows up by its position.
 */
#include "devices/loma/LomaMeters.h"

#include <climits>

#include <gtest/gtest.h>

#include "tests/support/RecordBytes.h"

namespace {

constexpr int32_t kDevice = 5;
constexpr uint32_t k2p23 = 1u << 23;
constexpr uint32_t k2p24 = 1u << 24;

struct SReading {
    int32_t channel;
    int32_t object;
    int32_t band;
    // In hundredths of a decibel, with INT_MIN for silence or an unusable word.
    int32_t level;
};

} // namespace

TEST(LomaMeters, EveryWordInFrameOrderWithItsOwnConversion)
{
    CRecordBytes b;
    // Input 0: level 2^23 with its flag bits, dynamics 2^24, DEQ 0 and -5.
    b.U32(k2p23 | 0xC0000000u).U32(k2p24).U32(0).U32(static_cast<uint32_t>(-5));
    // Input 1: level all ones, dynamics 2^23, DEQ 2^24 and 2^24 / 10.
    b.U32(0xFFFFFFFFu).U32(k2p23).U32(k2p24).U32(k2p24 / 10);
    // For outputs 0 to 3, which are channels 2 to 5: band 0 at full scale, band 1 silent.
    for (uint32_t o = 0; o < 4; ++o)
        b.U32(k2p24).U32(0);
    // These words give no reading, so 28 words in the frame make 24 values.
    b.U32(1).U32(2).U32(3).U32(4); // skipped
    // 2^24 is 0 dB here, so half of it reads -602 and a hundredth -4000.
    b.U32(k2p24).U32(k2p24 / 2).U32(0).U32(k2p24 / 100);
    // Output levels sit 526 above that scale: 2^23 gives -602 + 526 = -76, and a tenth of it
    // -2076.
    b.U32(k2p23).U32(0).U32(0xFFFFFFFFu).U32(k2p23 / 10);
    ASSERT_EQ(b.bytes.size(), 112u);

    const SReading expected[] = {
        {0, 7, 0, 76},      {0, 10, 0, 0},       {0, 9, 0, INT_MIN}, {0, 9, 1, INT_MIN},
        {1, 7, 0, INT_MIN}, {1, 10, 0, -602},    {1, 9, 0, 0},       {1, 9, 1, -2000},
        {2, 9, 0, 0},       {2, 9, 1, INT_MIN},  {3, 9, 0, 0},       {3, 9, 1, INT_MIN},
        {4, 9, 0, 0},       {4, 9, 1, INT_MIN},  {5, 9, 0, 0},       {5, 9, 1, INT_MIN},
        {2, 8, 0, 0},       {3, 8, 0, -602},     {4, 8, 0, INT_MIN}, {5, 8, 0, -4000},
        {2, 7, 0, -76},     {3, 7, 0, INT_MIN},  {4, 7, 0, INT_MIN}, {5, 7, 0, -2076},
    };
    const auto batch = LomaMeters::Decode(kDevice, 2, b.bytes.data(), 112);
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->size(), std::size(expected));
    for (std::size_t n = 0; n < batch->size(); ++n) {
        const CParameterValue& v = (*batch)[n];
        const SReading& e = expected[n];
        EXPECT_EQ(v.address, CParameterAddress(kDevice, e.channel, e.object, 0, e.band, 0)) << n;
        EXPECT_EQ(v.kind, ValueKind::Level) << n;
        EXPECT_EQ(v.level, e.level) << n;
    }
    // One byte short gives no batch at all, not a partial one.
    EXPECT_EQ(LomaMeters::Decode(kDevice, 2, b.bytes.data(), 111), nullptr);
}
