/*
 * Pins the Kora model's wire layout and its refusals. The first test puts distinct values into
 * scattered fields, encodes three blocks and reads the words back at fixed offsets; the second
 * feeds in one preset piece by piece, then sends malformed payloads. BlockPayload takes its data
 * from EncodeBlock itself, so the fixed offsets, not the round trip, are what check the layout.
 */
#include <gtest/gtest.h>

#include "tests/peer/KoraPeerModel.h"

namespace {

// Low byte first: Words({4, 256}) gives 04 00 00 00 00 01 00 00, which is why header[5] below
// holds the 1 of 256.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return out;
}

std::vector<uint8_t> BlockPayload(uint32_t preset, uint32_t block, const KoraPeer::SSettings& settings)
{
    std::vector<uint8_t> payload = Words({preset, block, KoraPeer::kBlockSizes[block]});
    const std::vector<uint8_t> data = KoraPeer::EncodeBlock(static_cast<int>(block), settings);
    payload.insert(payload.end(), data.begin(), data.end());
    return payload;
}

uint32_t WordAt(const std::vector<uint8_t>& bytes, std::size_t at)
{
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i)
        word |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return word;
}

} // namespace

TEST(KoraPeerModel, BlocksLayTheirRecordsOutAsTheTablesSay)
{
    KoraPeer::SSettings s;
    s.inputs[1].delay.delay = 0x1111;
    s.inputs[3].deq[1].frequency = 0x2222;
    s.outputs[5].crossPoints[2].gain = 0x3333;
    s.outputs[5].lowPass.frequency = 0x4444;
    s.outputs[7].limiter.threshold = 0x5555;
    s.outputs[7].delay.delay = 0x6666;
    const auto block0 = KoraPeer::EncodeBlock(0, s);
    const auto block2 = KoraPeer::EncodeBlock(2, s);
    const auto block3 = KoraPeer::EncodeBlock(3, s);
    ASSERT_EQ(block0.size(), 976u);
    ASSERT_EQ(block2.size(), 1184u);
    ASSERT_EQ(block3.size(), 448u);
    // Input 1 starts at 976 / 4 = 244; its delay follows 136 bytes of gain, bands and compressor.
    EXPECT_EQ(WordAt(block0, 244 + 136), 0x1111u);
    // The second DEQ band's frequency: 20 bytes of dynamics and 4 of device bytes into it.
    EXPECT_EQ(WordAt(block0, 3 * 244 + 156 + 44 + 24), 0x2222u);
    // Block 2 starts with output 4, so output 5 is its second 296-byte record.
    EXPECT_EQ(WordAt(block2, 296 + 2 * 16), 0x3333u);
    EXPECT_EQ(WordAt(block2, 296 + 200), 0x4444u);
    // Block 3 holds all eight outputs at 448 / 8 = 56 bytes each.
    EXPECT_EQ(WordAt(block3, 7 * 56 + 16), 0x5555u);
    EXPECT_EQ(WordAt(block3, 7 * 56 + 44), 0x6666u);
}

TEST(KoraPeerModel, KeepsWholePresetsAndRefusesWhatDoesNotHoldItsRecord)
{
    KoraPeer::CModel model;
    KoraPeer::SSettings s;
    s.outputs[0].gain.gain = -600;
    std::vector<uint8_t> header = Words({4, 256});
    header.resize(264, 0);
    header[8] = 'P';
    EXPECT_TRUE(model.TakeHeader(header.data(), static_cast<uint32_t>(header.size())));
    for (uint32_t block = 0; block < 4; ++block) {
        // Preset 4 is slot 3, and it must stay unused until the fourth block is in.
        EXPECT_FALSE(model.IsUsed(3)) << block;
        const auto payload = BlockPayload(4, block, s);
        EXPECT_TRUE(model.TakeBlock(payload.data(), static_cast<uint32_t>(payload.size())));
    }
    EXPECT_TRUE(model.IsUsed(3));
    EXPECT_EQ(model.presets[4].header.Name(), "P");
    EXPECT_EQ(model.presets[4].settings.outputs[0].gain.gain, -600);

    auto block = BlockPayload(0, 1, s);
    EXPECT_FALSE(model.TakeBlock(block.data(), static_cast<uint32_t>(block.size() - 1))) << "short";
    auto outside = BlockPayload(31, 1, s);
    EXPECT_FALSE(model.TakeBlock(outside.data(), static_cast<uint32_t>(outside.size()))) << "preset 31";
    auto wrongSize = BlockPayload(0, 1, s);
    // 1184 is 0x4A0, so clearing the low byte leaves 1024.
    wrongSize[8] = 0; // a length word that is not the block's
    EXPECT_FALSE(model.TakeBlock(wrongSize.data(), static_cast<uint32_t>(wrongSize.size())));
    header[5] = 0; // 256 becomes 0
    EXPECT_FALSE(model.TakeHeader(header.data(), static_cast<uint32_t>(header.size()))) << "not 256";
    // A length word alone: 4 bytes where 54 are needed.
    const auto name = Words({50});
    EXPECT_FALSE(model.TakeDeviceName(name.data(), static_cast<uint32_t>(name.size())));
    EXPECT_FALSE(model.presets[0].headerSeen);
}
