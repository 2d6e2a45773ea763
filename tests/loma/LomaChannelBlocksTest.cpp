/*
 * Decodes the channel blocks a Loma device reads back into lists of addressed parameter values.
 * Each test builds the expected list field by field and compares whole vectors, so the order of
 * the values counts as much as their content. The fixtures fill skipped bytes with 0xEE and 0xDD,
 * which must leave no trace in the result.
 */
#include "devices/loma/LomaChannelBlocks.h"

#include <gtest/gtest.h>

#include "devices/loma/LomaModels.h"
#include "tests/loma/LomaBlockFixtures.h"

namespace {

// Any number would do for the device, but it appears twice in cross-point values: as the device
// and as the index.
constexpr int32_t kDevice = 17;

// Collects expected values for one channel. Both methods return the object, so a block can be
// written as one chain in field order.
struct CExpected {
    int32_t channel;
    std::vector<CParameterValue> values;

    // Adds a level and leaves the kind to the constructor; N names the kind explicitly.
    CExpected& L(int32_t object, int32_t parameter, int32_t index, int32_t level, int32_t sub = 0)
    {
        values.emplace_back(CParameterAddress{kDevice, channel, object, parameter, index, sub}, level);
        return *this;
    }
    CExpected& N(int32_t object, int32_t parameter, int32_t index, int32_t value, int32_t kind, int32_t sub = 0)
    {
        values.emplace_back(CParameterAddress{kDevice, channel, object, parameter, index, sub}, value, kind);
        return *this;
    }
};

constexpr int32_t kOnOff = ValueKind::OnOff;
constexpr int32_t kEnum = ValueKind::Enumeration;
constexpr int32_t kFreq = ValueKind::Frequency;
constexpr int32_t kQ = ValueKind::Q;

} // namespace

TEST(LomaChannelBlocks, InputBlockInTheOrderOfItsFields)
{
    const Bytes block = InputFixture();
    // 16 + 6 * 20 + 12 + 20 + 92 + 4 = 264 bytes.
    ASSERT_EQ(block.size(), LomaChannelBlocks::kInputBlock);
    CExpected e{1, {}};
    // The flags byte is 0x02: bit 0 gives parameter 1 as 0, and bit 1 gives parameter 2 as 1.
    e.L(0, 0, 0, -300).N(0, 1, 0, 0, kOnOff).N(0, 2, 0, 1, kOnOff);
    for (int band = 0; band < 6; ++band)
        e.N(3, 4, band, band, kEnum).N(3, 2, band, 1000 + band, kFreq).L(3, 1, band, -100 - band)
            .N(3, 3, band, 300 + band, kQ).N(3, 5, band, band & 1, kOnOff);
    // The high-pass follows the six bands as index 6 and has neither gain nor Q.
    e.N(3, 4, 6, 104, kEnum).N(3, 2, 6, 2500, kFreq).N(3, 5, 6, 1, kOnOff);
    // The threshold travels relative to the input reference: 2200 on model 203.
    e.L(5, 0, 0, 1700).N(5, 2, 0, 45000, ValueKind::Time).N(5, 3, 0, 300000, ValueKind::Time).L(5, 4, 0, 400)
        .N(5, 1, 0, 4, ValueKind::Ratio);
    // The delay comes straight after the compressor: the 92 bytes of dynamic EQ between them yield
    // no values.
    e.N(2, 0, 0, 1500, ValueKind::Delay);

    const auto values = LomaChannelBlocks::Decode(kDevice, 1, FindLomaModel(203), block.data(), 264);
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, e.values);
}

TEST(LomaChannelBlocks, OutputBlockWithItsLocksAndCrossPoints)
{
    const Bytes block = OutputFixture();
    // 16 + 2 * 16 + 8 * 20 + 2 * 12 + 88 + 28 + 12 = 360 bytes.
    ASSERT_EQ(block.size(), 360u);
    CExpected e{3, {}};
    e.L(0, 0, 0, -600).N(0, 1, 0, 1, kOnOff).N(0, 2, 0, 0, kOnOff).N(0, 6, 0, 0x81, kEnum);
    // The last argument is the input that feeds the cross-point.
    e.N(1, 6, kDevice, 0x81, kEnum, 0).L(1, 0, kDevice, -1000, 0).N(1, 1, kDevice, 0, kOnOff, 0);
    // The flags byte is 7 here, yet the mute must come out as 1.
    e.N(1, 6, kDevice, 0, kEnum, 1).L(1, 0, kDevice, -2000, 1).N(1, 1, kDevice, 1, kOnOff, 1);
    for (int band = 0; band < 8; ++band)
        e.N(3, 6, band, band == 7 ? 0x82 : 0, kEnum).N(3, 4, band, band, kEnum).N(3, 2, band, 2000 + band, kFreq)
            .L(3, 1, band, 50 + band).N(3, 3, band, 200 + band, kQ).N(3, 5, band, 0, kOnOff);
    // After eight bands the high-pass is index 8 and the low-pass index 9.
    e.N(3, 6, 8, 0x82, kEnum).N(3, 4, 8, 108, kEnum).N(3, 2, 8, 1000, kFreq).N(3, 5, 8, 0, kOnOff);
    e.N(3, 6, 9, 0, kEnum).N(3, 4, 9, 208, kEnum).N(3, 2, 9, 2000000, kFreq).N(3, 5, 9, 1, kOnOff);
    // Model 223's output reference is 1200.
    e.N(4, 7, 0, 0x81, kEnum).N(4, 5, 0, 1, kOnOff).L(4, 0, 0, 1000).N(4, 1, 0, 5000, ValueKind::Time)
        .N(4, 2, 0, 16, kEnum).L(4, 3, 0, 400).N(4, 4, 0, 8, kEnum);
    e.N(2, 0, 0, 2500, ValueKind::Delay).N(2, 2, 0, 0x81, kEnum);

    const auto values = LomaChannelBlocks::Decode(kDevice, 3, FindLomaModel(223), block.data(), 360);
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, e.values);
}

TEST(LomaChannelBlocks, ShortBlocksAndMissingChannelsDecodeNothing)
{
    const Bytes input = InputFixture();
    const Bytes output = OutputFixture();
    struct Case {
        int model;
        int32_t channel;
        const Bytes* block;
        uint32_t length;
    };
    // Two blocks one byte short, channels just past the outputs of each model, a negative channel,
    // and a model number for which nothing may decode.
    const Case cases[] = {
        {203, 0, &input, 263},   {203, 2, &output, 359}, {203, 4, &output, 360},
        {203, -1, &input, 264},  {223, 6, &output, 360}, {999, 0, &input, 264},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(LomaChannelBlocks::Decode(kDevice, c.channel, FindLomaModel(c.model), c.block->data(), c.length))
            << c.model << " channel " << c.channel << " length " << c.length;
    // The last valid channel of each model: two inputs with four outputs end at 5, with two
    // outputs at 3.
    EXPECT_TRUE(LomaChannelBlocks::Decode(kDevice, 5, FindLomaModel(223), output.data(), 360));
    EXPECT_TRUE(LomaChannelBlocks::Decode(kDevice, 3, FindLomaModel(203), output.data(), 360));
}
