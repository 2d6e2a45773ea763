/*
 * Tests the payloads CSelvaBlockCodec builds and reads: five settings blocks, each behind a
 * twelve-byte prefix, and the preset header behind eight bytes. What the codec writes is compared
 * with SelvaPeer's encoding of the same settings, translated by SelvaPeerMapping, and with bytes
 * spelled out by hand at chosen offsets. Reading is checked by building the payload again from
 * what was read, and by damaged payloads that must leave the target as it was.
 */
#include <gtest/gtest.h>

#include "devices/proc4x8/SelvaBlockCodec.h"
#include "tests/proc4x8/ObjectRecordBytes.h"
#include "tests/proc4x8/SelvaPeerMapping.h"
#include "tests/proc4x8/SelvaTestValues.h"
#include "tests/support/RecordBytes.h"

namespace {

// Three little-endian words come before the block's data, so data offset n is payload offset 12 +
// n in the tests below.
Bytes Prefix(uint32_t preset, uint32_t block, uint32_t size)
{
    return CRecordBytes().U32(preset).U32(block).U32(size).bytes;
}

} // namespace

TEST(SelvaBlockCodec, EveryBlockIsLaidOutAsTheTablesSay)
{
    CSelvaSettings settings;
    FillDistinctSettings(settings, 3);
    const SelvaPeer::SSettings expected = SelvaPeerMapping::Settings(settings);
    // Indexed by block number. The matrix block's 656, for example, is 32 cross-points of 16 bytes
    // (512) plus 12 delays of 12 bytes (144).
    const uint32_t sizes[] = {688, 1008, 656, 1264, 1264};
    for (int block = 0; block < 5; ++block) {
        SCOPED_TRACE(block);
        EXPECT_EQ(CSelvaBlockCodec::BuildBlockPayload(7, settings, block),
                  Concat({Prefix(7, block, sizes[block]), SelvaPeer::EncodeBlock(block, expected)}));
    }
}

TEST(SelvaBlockCodec, MatrixBlockBeginsWithOutputOnesCrossPointsAndEndsWithTheDelays)
{
    CSelvaSettings settings;
    // Cross-points are stored output by output, so output 1's four inputs fill bytes 0 to 63 with
    // gains -101 to -104, and CrossPoint(0, 1) begins at 4 * 16 = 64.
    for (int i = 0; i < 4; ++i)
        settings.crossPoints[CSelvaSettings::CrossPoint(i, 0)].SetSettings({.gain = -101 - i, .flags = 1});
    settings.crossPoints[CSelvaSettings::CrossPoint(0, 1)].SetSettings({.gain = -200});
    settings.delays[0].SetSettings({.delay = 1234, .secondDelay = 5, .lock = 0x81});
    settings.delays[11].SetSettings({.delay = 999});
    const Bytes payload = CSelvaBlockCodec::BuildBlockPayload(0, settings, 2);
    ASSERT_EQ(payload.size(), 12u + 656u);
    const Bytes data(payload.begin() + 12, payload.end());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Slice(data, 16 * i, 16), CRecordBytes().U32(-101 - i).U32(0).U32(0).U8(1).U8(0).U8(0).U8(0).bytes)
            << "input " << i;
    EXPECT_EQ(Slice(data, 64, 4), CRecordBytes().U32(-200).bytes) << "output 2 follows";
    EXPECT_EQ(Slice(data, 512, 12), CRecordBytes().U32(1234).U32(5).U8(0x81).U8(0).U8(0).U8(0).bytes);
    EXPECT_EQ(Slice(data, 512 + 11 * 12, 4), CRecordBytes().U32(999).bytes);
}

TEST(SelvaBlockCodec, CrossoverFiltersGoInTheirEightByteForm)
{
    CSelvaSettings settings;
    // The gain and q given here have no place in the eight bytes, which hold only frequency, type,
    // bypass, lock and a zero. The frequency has four different bytes so that a wrong byte order
    // shows.
    settings.inputHighPass[0].SetSettings(
        {.gain = 300, .frequency = 0x01020304, .q = 100, .type = 109, .bypass = 1, .lock = 0x82});
    settings.outputLowPass[4].SetSettings({.frequency = 2000000, .type = 208, .bypass = 1});
    const Bytes inputEq = CSelvaBlockCodec::BuildBlockPayload(0, settings, 1);
    // Input A: eight bands of 16 bytes, then the high-pass.
    EXPECT_EQ(Slice(inputEq, 12 + 128, 8), Hex({0x04, 0x03, 0x02, 0x01, 109, 1, 0x82, 0}));
    const Bytes outputs = CSelvaBlockCodec::BuildBlockPayload(0, settings, 4);
    // Output 5: sixteen bands, the high-pass, then the low-pass.
    EXPECT_EQ(Slice(outputs, 12 + 256 + 8, 8), CRecordBytes().U32(2000000).U8(208).U8(1).U8(0).U8(0).bytes);
}

TEST(SelvaBlockCodec, BlocksReadBackIntoTheSettingsTheyCameFrom)
{
    CSelvaSettings original;
    FillDistinctSettings(original, 11);
    for (int block = 0; block < 5; ++block) {
        SCOPED_TRACE(block);
        const Bytes payload = CSelvaBlockCodec::BuildBlockPayload(42, original, block);
        CSelvaSettings read;
        FillDistinctSettings(read, 0); // the same reference levels
        uint32_t preset = 0;
        int number = -1;
        ASSERT_TRUE(CSelvaBlockCodec::LoadBlockPayload(payload.data(), static_cast<uint32_t>(payload.size()), read,
                                                       preset, number));
        EXPECT_EQ(preset, 42u);
        EXPECT_EQ(number, block);
        // One block fills only its own part of the settings, so the two objects can't be compared
        // whole; a rebuilt payload covers just the fields this block carries.
        EXPECT_EQ(CSelvaBlockCodec::BuildBlockPayload(42, read, block), payload);
    }
}

TEST(SelvaBlockCodec, PayloadsThatDoNotHoldTheirBlockChangeNothing)
{
    CSelvaSettings original;
    FillDistinctSettings(original, 5);
    const Bytes good = CSelvaBlockCodec::BuildBlockPayload(1, original, 3);
    struct Case {
        const char* name;
        Bytes payload;
    };
    Bytes wrongSize = good;
    // The size word starts at byte 8. Block 3's 1264 is 0x4F0, and the new low byte makes it
    // 0x410, or 1040, while the payload keeps its real length.
    wrongSize[8] = 0x10;
    Bytes wrongBlock = good;
    wrongBlock[4] = 5;
    const Case cases[] = {
        {"one byte short", Bytes(good.begin(), good.end() - 1)},
        {"prefix only", Bytes(good.begin(), good.begin() + 12)},
        {"shorter than the prefix", Bytes(good.begin(), good.begin() + 11)},
        {"length word not the block's", wrongSize},
        {"block 5", wrongBlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSelvaSettings target;
        const CSelvaSettings before = target;
        // No payload here carries this value, so a preset number written before the checks have
        // passed would show.
        uint32_t preset = 77;
        int block = -7;
        EXPECT_FALSE(CSelvaBlockCodec::LoadBlockPayload(c.payload.data(), static_cast<uint32_t>(c.payload.size()),
                                                        target, preset, block));
        EXPECT_TRUE(target == before);
        EXPECT_EQ(preset, 77u);
    }
    for (int block : {-1, 5, 125}) {
        uint8_t data[4] = {};
        EXPECT_EQ(CSelvaBlockCodec::SaveBlock(original, block, data), 0u);
        EXPECT_TRUE(CSelvaBlockCodec::BuildBlockPayload(0, original, block).empty());
    }
}

TEST(SelvaBlockCodec, HeaderPayloadIsThePresetTheSizeAndTheImage)
{
    CSelvaPresetHeader header;
    header.SetName("Stage left");
    header.SetChannelName(5, "Sub");
    header.recallFlags = 0x5;
    header.firOptions = 0x3;
    header.routingMode = 2;
    header.firMode = 2;
    header.firMask = 0x13;
    header.linkMasks[4] = 0x3;
    header.firDelays = {31, 1, 42, 42, 40, 42, 42, 0x1234};
    const Bytes payload = CSelvaBlockCodec::BuildHeaderPayload(9, header);
    EXPECT_EQ(payload, Concat({CRecordBytes().U32(9).U32(256).bytes,
                               SelvaPeer::EncodeHeader(SelvaPeerMapping::Header(header))}));

    CSelvaPresetHeader read;
    uint32_t preset = 0;
    // 264 is the preset word, the size word and the 256-byte image; the header's prefix has no
    // block number.
    ASSERT_TRUE(CSelvaBlockCodec::LoadHeaderPayload(payload.data(), 264, read, preset));
    EXPECT_EQ(preset, 9u);
    EXPECT_EQ(SelvaPeerMapping::Header(read), SelvaPeerMapping::Header(header));

    Bytes wrongSize = payload;
    // The size is at bytes 4 to 7, and 256 is stored as 00 01 00 00, so changing byte 5 alone is
    // enough.
    wrongSize[5] = 0x02; // 512
    CSelvaPresetHeader untouched;
    EXPECT_FALSE(CSelvaBlockCodec::LoadHeaderPayload(payload.data(), 263, untouched, preset));
    EXPECT_FALSE(CSelvaBlockCodec::LoadHeaderPayload(wrongSize.data(), 264, untouched, preset));
    EXPECT_EQ(untouched.GetName(), "");
}
