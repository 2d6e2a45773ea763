/*
 * Checks how the settings of a Quenta device are cut into numbered blocks and laid out byte by
 * byte. Settings objects are filled with telling values, the device or the codec turns them into a
 * block, and the result is compared with bytes written out by hand in the expected order. Block 0
 * holds the delays, block 1 the input gains, blocks 2-5 the matrix and blocks 6-9 the rest of each
 * output, four outputs to a block. The last test goes the other way and loads a saved block into a
 * second settings object.
 */
#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "devices/quenta/QuentaBlockCodec.h"
#include "devices/quenta/QuentaDefaults.h"
#include "tests/quenta/QuentaFixture.h"
#include "tests/support/RecordBytes.h"

namespace {

Bytes PayloadOf(const CMessage& m)
{
    return Bytes(m.GetPayload(), m.GetPayload() + m.GetPayloadLength());
}

// Distinct values in every object of output o, so that a block that takes
// another output's objects shows.
void Mark(CQuentaSettings& s, int o)
{
    for (int b = 0; b < 16; ++b)
        s.bands[CQuentaSettings::Band(o, b)].SetSettings(
            {.gain = -100 * b, .frequency = 5000u + 10u * o + b, .q = 200u + b, .type = 1, .bypass = 1, .lock = 0});
    s.highPass[o].SetSettings({.gain = 0, .frequency = 4000u + o, .q = 100, .type = 104, .bypass = 0, .lock = 2});
    s.lowPass[o].SetSettings({.gain = 0, .frequency = 900000u + o, .q = 100, .type = 204, .bypass = 1, .lock = 0});
    s.offsetGains[o].SetSettings({.gain = -200 - o, .secondLevel = 0, .thirdLevel = 0, .flags = 0, .lock = 1});
    s.outputGains[o].SetSettings({.gain = -300 - o, .secondLevel = 0, .thirdLevel = 0, .flags = 0x3, .lock = 0});
    // The limiter is read before it is changed, so the fields not set here keep their defaults;
    // ExpectOutput counts on them for its 16, 400 and 16.
    auto l = s.limiters[o].GetSettings();
    l.threshold = 1800; // absolute, 4 dB under the reference 2200
    l.attack = 1000;
    l.mode = 0;
    s.limiters[o].SetSettings(l);
    s.delays[o].SetSettings({.delay = 100u * (o + 1), .secondDelay = 7, .lock = 0x81});
}

// The 332 bytes of one output in blocks 6-9, from the layout table.
void ExpectOutput(CRecordBytes& e, int o)
{
    // The sizes add up to 332: 16 bands of 16 bytes, two crossover filters of 8, two gains of 16
    // and a limiter of 28. A band carries its gain after the frequency, while the crossover
    // filters carry neither gain nor q.
    for (int b = 0; b < 16; ++b)
        e.U32(5000u + 10u * o + b).U32(static_cast<uint32_t>(-100 * b)).U32(200u + b).U8(1).U8(1).U8(0).U8(0);
    e.U32(4000u + o).U8(104).U8(0).U8(2).U8(0);
    e.U32(900000u + o).U8(204).U8(1).U8(0).U8(0);
    e.U32(static_cast<uint32_t>(-200 - o)).U32(0).U32(0).U8(0).U8(1).U8(0).U8(0);
    e.U32(static_cast<uint32_t>(-300 - o)).U32(0).U32(0).U8(3).U8(0).U8(0).U8(0);
    // The threshold travels relative to the reference: 1800 - 2200 = -400.
    e.U32(static_cast<uint32_t>(-400)).U32(1000).U32(16).U32(400).U32(16).U32(0).U8(0).Repeat(0, 3);
}

} // namespace

TEST_F(QuentaFixture, BlocksHaveTheirSizesAndNothingOutsideThem)
{
    CQueuedQuenta d(core.get(), 1);
    // Each payload is a 12-byte head of slot, block number and data size, then the data. Delays
    // take 16 * 12 = 192 bytes, input gains 16 * 16 = 256, a matrix block 64 * 16 = 1024 and an
    // output block 4 * 332 = 1328.
    const uint32_t payloads[] = {204, 268, 1036, 1036, 1036, 1036, 1340, 1340, 1340, 1340};
    for (int block = 0; block < 10; ++block) {
        std::unique_ptr<CMessage> m = d.BuildBlockMessage(0, block);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetCommand(), 126);
        EXPECT_EQ(m->GetPayloadLength(), payloads[block]) << block;
        EXPECT_EQ(GetU32LE(m->GetPayload() + 8), payloads[block] - 12) << block;
        EXPECT_TRUE(m->IsKeepQueued());
        EXPECT_EQ(m->GetTimeout(), 100u);
    }
    // The header block has its own command and a shorter head of 8 bytes, slot and size, before
    // its 512 bytes. Slot 30 is the last one accepted.
    std::unique_ptr<CMessage> header = d.BuildBlockMessage(30, CQuentaDevice::kHeaderBlock);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetCommand(), 125);
    EXPECT_EQ(header->GetPayloadLength(), 520u);
    EXPECT_EQ(GetU32LE(header->GetPayload()), 30u);
    EXPECT_EQ(GetU32LE(header->GetPayload() + 4), 512u);
    // A slot or block number out of range gives no message at all, so a caller has to check for
    // null.
    EXPECT_EQ(d.BuildBlockMessage(31, 0), nullptr);
    EXPECT_EQ(d.BuildBlockMessage(0, 10), nullptr);
    EXPECT_EQ(d.BuildBlockMessage(-1, 0), nullptr);
}

TEST_F(QuentaFixture, OutputBlockSevenHoldsOutputsFiveToEight)
{
    CQueuedQuenta d(core.get(), 1);
    // Slot 0 of a message is the current settings and slot n is preset n - 1, which is why
    // PresetSettings(2) comes back under slot 3.
    for (int o = 0; o < 16; ++o)
        Mark(d.PresetSettings(2), o);
    std::unique_ptr<CMessage> m = d.BuildBlockMessage(3, 7);
    ASSERT_NE(m, nullptr);
    CRecordBytes e;
    e.U32(3).U32(7).U32(1328);
    // Output blocks start at 6, so index o lies in block 6 + o / 4 and block 7 covers indexes 4 to
    // 7.
    for (int o = 4; o < 8; ++o)
        ExpectOutput(e, o);
    EXPECT_EQ(PayloadOf(*m), e.bytes);

    CRecordBytes delays;
    delays.U32(3).U32(0).U32(192);
    for (uint32_t o = 0; o < 16; ++o)
        delays.U32(100 * (o + 1)).U32(7).U8(0x81).Repeat(0, 3);
    EXPECT_EQ(PayloadOf(*d.BuildBlockMessage(3, 0)), delays.bytes);
}

TEST_F(QuentaFixture, MatrixBlocksTakeTheCrossPointsIntoTheirOutputsInputByInput)
{
    CQueuedQuenta d(core.get(), 1);
    CQuentaSettings& s = d.CurrentSettings();
    for (int i = 0; i < 16; ++i) {
        s.inputGains[i].SetSettings({.gain = -10 * i, .secondLevel = 0, .thirdLevel = 0, .flags = 0, .lock = 0});
        // The gain names its cross point: input 7 into output 4 gives -407. As i stays below 100,
        // no two cross points share a value and a swapped loop order shows.
        for (int o = 0; o < 16; ++o)
            s.crossPoints[CQuentaSettings::CrossPoint(i, o)].SetSettings(
                {.gain = -(100 * o + i), .secondLevel = 0, .thirdLevel = 0, .flags = uint8_t(i == o ? 0 : 1), .lock = 0});
    }
    CRecordBytes inputs;
    inputs.U32(0).U32(1).U32(256);
    for (int i = 0; i < 16; ++i)
        inputs.U32(static_cast<uint32_t>(-10 * i)).U32(0).U32(0).U8(0).U8(0).U8(0).U8(0);
    EXPECT_EQ(PayloadOf(*d.BuildBlockMessage(0, 1)), inputs.bytes);

    CRecordBytes matrix;
    matrix.U32(0).U32(3).U32(1024);
    for (int o = 4; o < 8; ++o)
        for (int i = 0; i < 16; ++i)
            matrix.U32(static_cast<uint32_t>(-(100 * o + i))).U32(0).U32(0).U8(i == o ? 0 : 1).U8(0).U8(0).U8(0);
    EXPECT_EQ(PayloadOf(*d.BuildBlockMessage(0, 3)), matrix.bytes);
}

TEST_F(QuentaFixture, ABlockLoadsBackIntoItsOwnObjectsOnly)
{
    CQuentaSettings source;
    CQuentaPresetHeader header;
    InitQuentaDefaults(source, header, "x", false);
    for (int o = 0; o < 16; ++o)
        Mark(source, o);
    CQuentaSettings target;
    InitQuentaDefaults(target, header, "x", false);
    // Taken before the two refused loads, to prove that neither a size one byte short nor an
    // unknown block number changes anything.
    const CQuentaSettings before = target;
    Bytes data(1328);
    ASSERT_EQ(CQuentaBlockCodec::SaveBlock(source, 8, data.data()), 1328u);
    EXPECT_FALSE(CQuentaBlockCodec::LoadBlock(target, 8, data.data(), 1327));
    EXPECT_FALSE(CQuentaBlockCodec::LoadBlock(target, 10, data.data(), 1328));
    EXPECT_EQ(target, before);
    ASSERT_TRUE(CQuentaBlockCodec::LoadBlock(target, 8, data.data(), 1328));
    for (int o = 0; o < 16; ++o) {
        // Outside indexes 8-11 the target must still differ from the source, which catches a load
        // that writes too far.
        const bool inBlock = o >= 8 && o < 12;
        EXPECT_EQ(target.outputGains[o] == source.outputGains[o], inBlock) << o;
        EXPECT_EQ(target.limiters[o] == source.limiters[o], inBlock) << o;
        EXPECT_EQ(target.lowPass[o] == source.lowPass[o], inBlock) << o;
        // Delays belong to block 0, so loading block 8 leaves them alone even for its own outputs.
        EXPECT_EQ(target.delays[o], before.delays[o]) << o;
    }
}
