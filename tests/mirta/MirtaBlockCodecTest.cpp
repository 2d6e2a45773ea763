/*
 * Checks the byte images that CMirtaBlockCodec builds from settings and preset headers, and how it
 * reads them back. Most tests change a few objects, build a block and compare slices at fixed
 * offsets with images written out by hand. Blocks hold thresholds relative to a reference level
 * that is not part of the payload, so a block must be read into settings with the same references
 * as those it was built from. Refused payloads must leave their target as it was.
 */
#include "devices/mirta/MirtaBlockCodec.h"

#include <memory>

#include <gtest/gtest.h>

#include "devices/mirta/MirtaDefaults.h"
#include "devices/mirta/MirtaPresetHeader.h"
#include "devices/mirta/MirtaSettings.h"
#include "tests/proc4x8/ObjectRecordBytes.h"
#include "tests/support/RecordBytes.h"

namespace {

using S = CMirtaSettings;

// Defaults of an amplifier model: its first four limiters at 14 dB.
std::unique_ptr<S> Amplifier()
{
    auto s = std::make_unique<S>();
    CMirtaPresetHeader header;
    // The call also fills a preset header, which is dropped here because the blocks are built from
    // the settings alone.
    MirtaDefaults::InitDefaultSettings(521, *s, header, "x");
    return s;
}

Bytes Data(const S& s, int block)
{
    const Bytes payload = CMirtaBlockCodec::BuildBlockPayload(3, s, block);
    // The first 12 bytes are three 32-bit words: preset, block and data size. A refused block
    // gives an empty payload, and the size test keeps the iterators from running past its end.
    return payload.size() > 12 ? Bytes(payload.begin() + 12, payload.end()) : Bytes();
}

Bytes GainImage(int32_t gain, uint8_t flags, uint8_t lock)
{
    // 16 bytes: three 32-bit levels, the last two zero here, then flags, lock and two spare bytes.
    return CRecordBytes().U32(static_cast<uint32_t>(gain)).U32(0).U32(0).U8(flags).U8(lock).U8(0).U8(0).bytes;
}

Bytes BandImage(uint32_t frequency, int32_t gain, uint32_t q, uint8_t type, uint8_t bypass, uint8_t lock)
{
    // Also 16 bytes. The frequency comes before the gain, unlike in the settings initialisers, so
    // take care with the argument order: swapped numbers would still compile.
    return CRecordBytes().U32(frequency).U32(static_cast<uint32_t>(gain)).U32(q).U8(type).U8(bypass).U8(lock).U8(0).bytes;
}

Bytes ShortImage(uint32_t frequency, uint8_t type, uint8_t bypass, uint8_t lock)
{
    // The 8-byte form for high-pass and low-pass filters, which carry neither a gain nor a q.
    return CRecordBytes().U32(frequency).U8(type).U8(bypass).U8(lock).U8(0).bytes;
}

} // namespace

TEST(MirtaBlockCodec, PayloadSizesAndPrefixes)
{
    const auto s = Amplifier();
    // Each size is the 12-byte prefix plus the data: 4 inputs * 264 = 1056, 16 delays * 12 = 192,
    // 64 cross-points * 16 = 1024 and 4 outputs * 332 = 1328.
    const uint32_t payloads[] = {1068, 1068, 204, 1036, 1036, 1340, 1340};
    for (int block = 0; block < 7; ++block) {
        SCOPED_TRACE(block);
        const Bytes payload = CMirtaBlockCodec::BuildBlockPayload(100, *s, block);
        ASSERT_EQ(payload.size(), payloads[block]);
        EXPECT_EQ(Slice(payload, 0, 12), CRecordBytes().U32(100).U32(block).U32(payloads[block] - 12).bytes);
    }
    for (int block : {-1, 7, 125})
        EXPECT_TRUE(CMirtaBlockCodec::BuildBlockPayload(0, *s, block).empty()) << block;
    // Preset 100 was accepted above, so 101 is the first number refused, for blocks and headers
    // alike.
    EXPECT_TRUE(CMirtaBlockCodec::BuildBlockPayload(101, *s, 0).empty());
    EXPECT_TRUE(CMirtaBlockCodec::BuildHeaderPayload(101, CMirtaPresetHeader()).empty());
}

TEST(MirtaBlockCodec, InputBlocksHoldFourInputsOf264Bytes)
{
    auto s = Amplifier();
    // Blocks hold four inputs each, so input 5 is the second in block 1 and its data starts at
    // 264.
    const int input = 5; // block 1, second input
    s->gains[input].SetSettings({.gain = -1234, .secondLevel = 7, .thirdLevel = 8, .flags = 0x3, .lock = 0x9});
    s->inputBands[S::InputBand(input, 7)].SetSettings(
        {.gain = -300, .frequency = 400000, .q = 250, .type = 2, .bypass = 1, .lock = 0x4});
    // Four different bytes in the frequency make a wrong byte order visible.
    s->inputHighPass[input].SetSettings({.frequency = 0x01020304, .type = 109, .bypass = 1, .lock = 0x82});
    auto c = s->compressors[input].GetSettings();
    c.dynamics.threshold = 1000;
    c.knee = 300;
    c.lock = 0x5;
    s->compressors[input].SetSettings(c);
    auto deq = s->deqBands[S::DeqBand(input, 1)].GetSettings();
    deq.dynamics.threshold = 500;
    s->deqBands[S::DeqBand(input, 1)].SetSettings(deq);

    const Bytes data = Data(*s, 1);
    const std::size_t at = 264;
    // The gain's second and third levels travel too; its spare bytes are 0.
    EXPECT_EQ(Slice(data, at, 16), CRecordBytes().U32(-1234).U32(7).U32(8).U8(3).U8(9).U8(0).U8(0).bytes);
    EXPECT_EQ(Slice(data, at + 16 + 7 * 16, 16), BandImage(400000, -300, 250, 2, 1, 4));
    EXPECT_EQ(Slice(data, at + 144, 8), ShortImage(0x01020304, 109, 1, 0x82));
    // An input's 264 bytes are the gain (16), eight bands (128), the high-pass at 144 (8), the
    // compressor at 152 (24) and two dynamic EQ bands from 176 (44 each).
    const Bytes compressor = Slice(data, at + 152, 24);
    EXPECT_EQ(Slice(compressor, 0, 4), CRecordBytes().U32(1000 - 2200).bytes) << "threshold minus the reference";
    EXPECT_EQ(Slice(compressor, 16, 8), CRecordBytes().U32(300).U8(5).U8(0).U8(0).U8(0).bytes);
    EXPECT_EQ(Slice(data, at + 176 + 44, 4), CRecordBytes().U32(500 - 2200).bytes) << "second DEQ band";
    // Block 0 begins with input 1's gain.
    EXPECT_EQ(Slice(Data(*s, 0), 0, 16), GainImage(0, 0, 0));
}

TEST(MirtaBlockCodec, DelaysAndTheTwoMatrices)
{
    auto s = Amplifier();
    s->delays[15].SetSettings({.delay = 1234, .secondDelay = 5, .lock = 0x81});
    // Input 2 of output 6 lands at entry 6 * 8 + 2 = 50, byte 800. A matrix stored by input would
    // put it at entry 2 * 8 + 6 = 22.
    s->localMatrix[S::CrossPoint(2, 6)].SetSettings({.gain = -600, .flags = 1, .lock = 2});
    s->networkMatrix[S::CrossPoint(7, 0)].SetSettings({.gain = -700});
    EXPECT_EQ(Slice(Data(*s, 2), 15 * 12, 12), CRecordBytes().U32(1234).U32(5).U8(0x81).U8(0).U8(0).U8(0).bytes);
    // Output-major: output 7's column of eight inputs, input 3 in it.
    EXPECT_EQ(Slice(Data(*s, 3), (6 * 8 + 2) * 16, 16), GainImage(-600, 1, 2));
    EXPECT_EQ(Slice(Data(*s, 4), 7 * 16, 16), GainImage(-700, 0, 0));
    EXPECT_EQ(Slice(Data(*s, 3), 7 * 16, 16), GainImage(0, 1, 0)) << "local diagonal: input 8 of output 1 muted";
}

TEST(MirtaBlockCodec, OutputBlocksHoldFourOutputsOf332Bytes)
{
    auto s = Amplifier();
    s->outputBands[S::OutputBand(1, 15)].SetSettings(
        {.gain = 250, .frequency = 560000, .q = 100, .type = 0, .bypass = 0, .lock = 1});
    s->outputHighPass[1].SetSettings({.frequency = 8000, .type = 104, .bypass = 0, .lock = 0});
    s->offsetGains[1].SetSettings({.gain = -50});
    // The gains of the eight inputs come first in the array, so output 1 is at 8 + 1.
    s->gains[8 + 1].SetSettings({.gain = -80, .flags = 1});
    auto l = s->limiters[1].GetSettings();
    l.threshold = 1000;
    l.lock = 3;
    s->limiters[1].SetSettings(l);
    // Output 4 is the first one of block 6 and lies past the four amplifier outputs. The same
    // threshold of 1000 is therefore sent as 1000 - 2200 = -1200 there, against 1000 - 1400 = -400
    // for output 1.
    auto far = s->limiters[4].GetSettings();
    far.threshold = 1000;
    s->limiters[4].SetSettings(far);

    const Bytes data = Data(*s, 5);
    // An output's 332 bytes are sixteen bands (256), the high-pass at 256, the low-pass at 264,
    // the offset gain at 272, the channel gain at 288 and the limiter at 304 (28).
    const std::size_t at = 332;
    EXPECT_EQ(Slice(data, at + 15 * 16, 16), BandImage(560000, 250, 100, 0, 0, 1));
    EXPECT_EQ(Slice(data, at + 256, 8), ShortImage(8000, 104, 0, 0));
    EXPECT_EQ(Slice(data, at + 264, 8), ShortImage(2000000, 208, 1, 0)) << "the default low-pass";
    EXPECT_EQ(Slice(data, at + 272, 16), GainImage(-50, 0, 0)) << "offset gain first";
    EXPECT_EQ(Slice(data, at + 288, 16), GainImage(-80, 1, 0)) << "then the channel gain";
    const Bytes limiter = Slice(data, at + 304, 28);
    EXPECT_EQ(Slice(limiter, 0, 4), CRecordBytes().U32(1000 - 1400).bytes) << "amplifier output 2";
    EXPECT_EQ(Slice(limiter, 24, 4), Hex({3, 0, 0, 0}));
    EXPECT_EQ(Slice(Data(*s, 6), 304, 4), CRecordBytes().U32(1000 - 2200).bytes) << "output 5";
}

TEST(MirtaBlockCodec, BlocksReadBackAndShortOnesChangeNothing)
{
    auto original = Amplifier();
    original->gains[2].SetSettings({.gain = -100, .flags = 2});
    original->limiters[0].SetSettings({.threshold = 800, .lock = 1});
    original->networkMatrix[S::CrossPoint(3, 3)].SetSettings({.gain = -900});
    for (int block = 0; block < 7; ++block) {
        SCOPED_TRACE(block);
        const Bytes payload = CMirtaBlockCodec::BuildBlockPayload(42, *original, block);
        auto read = Amplifier(); // the same reference levels
        uint32_t preset = 0;
        int number = -1;
        ASSERT_TRUE(CMirtaBlockCodec::LoadBlockPayload(payload.data(), static_cast<uint32_t>(payload.size()), *read,
                                                       preset, number));
        EXPECT_EQ(preset, 42u);
        EXPECT_EQ(number, block);
        // Building the block again and comparing it whole covers every byte of it, not just the
        // three objects changed above.
        EXPECT_EQ(CMirtaBlockCodec::BuildBlockPayload(42, *read, block), payload);
    }
    const Bytes good = CMirtaBlockCodec::BuildBlockPayload(1, *original, 5);
    Bytes wrongSize = good;
    // The size word was 1328, or 0x530; the new low byte makes it 0x510, or 1296, which no longer
    // fits the data that follows.
    wrongSize[8] = 0x10;
    Bytes wrongBlock = good;
    wrongBlock[4] = 7;
    // The four bad payloads are one byte short, shorter than the prefix itself, wrong in the size
    // word and wrong in the block number.
    for (const Bytes& bad : {Bytes(good.begin(), good.end() - 1), Bytes(good.begin(), good.begin() + 11), wrongSize,
                             wrongBlock}) {
        auto target = Amplifier();
        const S before = *target;
        uint32_t preset = 77;
        int block = -7;
        EXPECT_FALSE(CMirtaBlockCodec::LoadBlockPayload(bad.data(), static_cast<uint32_t>(bad.size()), *target, preset,
                                                        block));
        EXPECT_TRUE(*target == before);
        // The preset number must not be written on failure either, so a caller cannot act on a
        // number from a refused payload.
        EXPECT_EQ(preset, 77u);
    }
}

TEST(MirtaBlockCodec, HeaderPayloadIsThePresetTheSizeAndTheRecordWithoutItsVersion)
{
    CMirtaPresetHeader header;
    header.SetName("Stage");
    header.SetChannelName(15, "Sub");
    header.recallFlags = 0x5;
    header.SetRoutingMode(2);
    header.linkMasks[4] = 0x30;
    header.thirdMasks[15] = 0x80;
    header.tail[187] = 0xEE;
    const Bytes payload = CMirtaBlockCodec::BuildHeaderPayload(9, header);
    CRecordBytes image;
    image.Text("Stage", 64);
    // Fifteen empty names come before "Sub", because each channel keeps its 12 bytes whether it is
    // named or not.
    for (int c = 0; c < 15; ++c)
        image.Repeat(0, 12);
    image.Text("Sub", 12).U32(96000).U32(0).U32(5).U32(0).U8(0).U8(2).U8(0).U8(0);
    // The three masks of a channel lie side by side, channel after channel, and not as three
    // separate arrays.
    for (int c = 0; c < 16; ++c)
        image.U8(c == 4 ? 0x30 : 0).U8(0).U8(c == 15 ? 0x80 : 0);
    image.Repeat(0, 187).U8(0xEE);
    // 64 + 16 * 12 + 4 * 4 + 4 + 16 * 3 + 188 = 512. Checking the hand-made image first separates
    // a mistake in the test from one in the codec.
    ASSERT_EQ(image.bytes.size(), 512u);
    EXPECT_EQ(payload, Concat({CRecordBytes().U32(9).U32(512).bytes, image.bytes}));

    CMirtaPresetHeader read;
    uint32_t preset = 0;
    ASSERT_TRUE(CMirtaBlockCodec::LoadHeaderPayload(payload.data(), 520, read, preset));
    EXPECT_EQ(preset, 9u);
    EXPECT_TRUE(read == header);
    Bytes wrongSize = payload;
    // 512 is 0x200, so changing its second byte to 1 gives 256.
    wrongSize[5] = 0x01; // 256
    for (const Bytes& bad : {Bytes(payload.begin(), payload.end() - 1), wrongSize}) {
        CMirtaPresetHeader untouched;
        EXPECT_FALSE(CMirtaBlockCodec::LoadHeaderPayload(bad.data(), static_cast<uint32_t>(bad.size()), untouched,
                                                         preset));
        EXPECT_TRUE(untouched == CMirtaPresetHeader());
    }
}
