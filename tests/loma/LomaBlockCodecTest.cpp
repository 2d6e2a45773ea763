/*
 * Checks how preset headers and channel settings are packed into block payloads and read back. A
 * settings payload starts with three 32-bit little-endian numbers, the preset, the block and the
 * data size, and the data follows from byte 12. Most expected bytes come from each object's own
 * SaveToBlock, so these tests pin down where an object lies; the shortened filters are spelled out
 * byte by byte. LoadBlock takes the data without the 12 leading bytes.
 */
#include "devices/loma/LomaBlockCodec.h"

#include <memory>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "devices/loma/LomaDefaults.h"
#include "devices/loma/LomaModels.h"
#include "devices/loma/LomaPresetHeader.h"
#include "devices/loma/LomaSettings.h"
#include "tests/support/RecordBytes.h"

namespace {

using S = CLomaSettings;

// A record with something of its own in every object a block carries.
std::unique_ptr<CLomaSettings> Distinct()
{
    auto s = std::make_unique<CLomaSettings>();
    CLomaPresetHeader header;
    // The reset for model 226 must come first, as it would overwrite the values set below.
    ResetLomaPresetRecords(*s, header, "", FindLomaModel(226));
    // Gains and delays differ from channel to channel, so a block that takes a neighbour's object
    // is noticed. The loop also fills channels beyond the six that the blocks carry.
    for (int c = 0; c < S::kChannels; ++c) {
        s->gains[c].SetSettings({.gain = -100 * c});
        s->delays[c].SetSettings({.delay = 1000u * (c + 1)});
    }
    // The type needs more than 8 bits on purpose: 0x134 must arrive as 0x34 in the short form.
    s->inputHighPass[1].SetSettings({.frequency = 4000, .q = 100, .type = 0x134, .bypass = 1, .lock = 0x82});
    s->outputHighPass[3].SetSettings({.frequency = 8000, .q = 100, .type = 108, .bypass = 0, .lock = 0x81});
    s->outputLowPass[3].SetSettings({.frequency = 900000, .q = 100, .type = 208, .bypass = 1, .lock = 0});
    s->crossPoints[S::CrossPoint(1, 3)].SetSettings({.gain = -1500});
    s->inputDeqBands[S::DeqBand(1, 1)].SetSettings({.frequency = 250000, .bypass = 0});
    s->outputBands[S::OutputBand(3, 7)].SetSettings({.gain = 300, .frequency = 500000, .q = 200});
    return s;
}

// The object's full block form. The size passed to Slice in a comparison has to equal the object's
// kBlockSize.
template <class Object>
Bytes BlockOf(const Object& object)
{
    Bytes out(Object::kBlockSize);
    object.SaveToBlock(out.data());
    return out;
}

// Copies the half-open range from at to at + size without a bounds check, which is why the tests
// assert the payload's size before slicing.
Bytes Slice(const std::vector<uint8_t>& payload, std::size_t at, std::size_t size)
{
    return Bytes(payload.begin() + static_cast<std::ptrdiff_t>(at),
                 payload.begin() + static_cast<std::ptrdiff_t>(at + size));
}

} // namespace

// Two 32-bit numbers and the image make 8 + 168 = 176 bytes.
TEST(LomaBlockCodec, TheHeaderBlockIsThePresetThe168AndTheImage)
{
    CLomaPresetHeader header;
    header.SetName("Hall");
    header.deviceBytes = {9, 8, 7, 6};
    const std::vector<uint8_t> payload = LomaBlockCodec::BuildHeaderPayload(7, header);
    ASSERT_EQ(payload.size(), 176u);
    EXPECT_EQ(GetU32LE(payload.data()), 7u);
    EXPECT_EQ(GetU32LE(payload.data() + 4), 168u);
    // The expected image comes from the header itself, so this checks its place in the payload and
    // not its inner layout.
    Bytes image(168);
    header.SaveToImage(image.data());
    EXPECT_EQ(Slice(payload, 8, 168), image);
}

TEST(LomaBlockCodec, TheInputsBlockHoldsEachInputsObjectsWithTheShortHighPass)
{
    const auto s = Distinct();
    const std::vector<uint8_t> payload = LomaBlockCodec::BuildBlockPayload(3, *s, 0, 2);
    // One input takes 16 + 6 * 16 + 8 + 24 + 2 * 44 + 12 = 244 bytes, and two inputs with the 12
    // leading bytes make 500.
    ASSERT_EQ(payload.size(), 500u);
    EXPECT_EQ(GetU32LE(payload.data()), 3u);
    EXPECT_EQ(GetU32LE(payload.data() + 4), 0u);
    EXPECT_EQ(GetU32LE(payload.data() + 8), 488u);
    // Input 1 from data byte 244: gain, six bands, the 8-byte high-pass,
    // compressor, two dynamic EQ bands, delay.
    const std::size_t in1 = 12 + 244;
    EXPECT_EQ(Slice(payload, in1, 16), BlockOf(s->gains[1]));
    // Band 5 is the last of six; its end at 16 + 96 = 112 is where the high-pass starts.
    EXPECT_EQ(Slice(payload, in1 + 16 + 5 * 16, 16), BlockOf(s->inputBands[S::InputBand(1, 5)]));
    // Frequency, low type byte, bypass, lock and a zero. The record's q of 100 has no place in
    // this form.
    CRecordBytes highPass;
    highPass.U32(4000).U8(0x34).U8(1).U8(0x82).U8(0);
    EXPECT_EQ(Slice(payload, in1 + 112, 8), highPass.bytes) << "the type's low 8 bits";
    EXPECT_EQ(Slice(payload, in1 + 120, 24), BlockOf(s->compressors[1]));
    EXPECT_EQ(Slice(payload, in1 + 144 + 44, 44), BlockOf(s->inputDeqBands[S::DeqBand(1, 1)]));
    EXPECT_EQ(Slice(payload, in1 + 232, 12), BlockOf(s->delays[1]));
}

TEST(LomaBlockCodec, TheOutputsBlockAlwaysHoldsFourOutputsWithTheShortCrossover)
{
    const auto s = Distinct();
    const std::vector<uint8_t> payload = LomaBlockCodec::BuildBlockPayload(0, *s, 1, 2);
    // One output takes 16 + 2 * 16 + 8 * 16 + 16 + 2 * 44 + 28 + 12 = 320 bytes, so four of them
    // and the 12 leading bytes make 1292.
    ASSERT_EQ(payload.size(), 1292u);
    EXPECT_EQ(GetU32LE(payload.data() + 4), 1u);
    EXPECT_EQ(GetU32LE(payload.data() + 8), 1280u);
    // Output 3 (channel 5) from data byte 960, carried for a 2-output model too.
    const std::size_t out3 = 12 + 3 * 320;
    // Gains and delays are indexed by channel with the two inputs first, so output 3 is entry 5.
    // Bands and limiters are indexed by output.
    EXPECT_EQ(Slice(payload, out3, 16), BlockOf(s->gains[5]));
    EXPECT_EQ(Slice(payload, out3 + 16, 16), BlockOf(s->crossPoints[S::CrossPoint(0, 3)]));
    EXPECT_EQ(Slice(payload, out3 + 32, 16), BlockOf(s->crossPoints[S::CrossPoint(1, 3)]));
    EXPECT_EQ(Slice(payload, out3 + 48 + 7 * 16, 16), BlockOf(s->outputBands[S::OutputBand(3, 7)]));
    // High-pass and low-pass take 8 bytes each, in the same order as the input's short high-pass
    // and again without q.
    CRecordBytes crossover;
    crossover.U32(8000).U8(108).U8(0).U8(0x81).U8(0).U32(900000).U8(208).U8(1).U8(0).U8(0);
    EXPECT_EQ(Slice(payload, out3 + 176, 16), crossover.bytes);
    EXPECT_EQ(Slice(payload, out3 + 192, 44), BlockOf(s->outputDeqBands[S::DeqBand(3, 0)]));
    EXPECT_EQ(Slice(payload, out3 + 280, 28), BlockOf(s->limiters[3]));
    EXPECT_EQ(Slice(payload, out3 + 308, 12), BlockOf(s->delays[5]));
}

TEST(LomaBlockCodec, BlocksReadBackIntoTheSameObjectsAndOtherBlocksGiveNothing)
{
    const auto source = Distinct();
    auto target = std::make_unique<CLomaSettings>();
    CLomaPresetHeader header;
    // Gives the target the same base as the source, so any difference comes from what the blocks
    // carry.
    ResetLomaPresetRecords(*target, header, "", FindLomaModel(226));
    for (int block : {0, 1}) {
        const auto payload = LomaBlockCodec::BuildBlockPayload(1, *source, block, 2);
        const uint32_t size = static_cast<uint32_t>(payload.size()) - 12;
        // One byte too few must be refused; the same data with its true size loads.
        EXPECT_FALSE(LomaBlockCodec::LoadBlock(*target, block, 2, payload.data() + 12, size - 1));
        EXPECT_TRUE(LomaBlockCodec::LoadBlock(*target, block, 2, payload.data() + 12, size));
    }
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(target->gains[c], source->gains[c]) << c;
        EXPECT_EQ(target->delays[c], source->delays[c]) << c;
    }
    // The source holds -600 there, but neither block has room for it, so the target keeps its
    // reset value.
    EXPECT_NE(target->gains[6], source->gains[6]) << "no model has channel 6";
    EXPECT_EQ(target->inputHighPass[1].GetSettings().lock, 0x82);
    EXPECT_EQ(target->outputLowPass[3], source->outputLowPass[3]);
    EXPECT_EQ(target->crossPoints, source->crossPoints);
    EXPECT_EQ(target->inputDeqBands, source->inputDeqBands);
    EXPECT_EQ(target->outputBands, source->outputBands);

    EXPECT_TRUE(LomaBlockCodec::BuildBlockPayload(0, *source, 2, 2).empty());
    EXPECT_TRUE(LomaBlockCodec::BuildBlockPayload(0, *source, -1, 2).empty());
    // 2000 bytes are more than either block needs, so the refusal below is due to the block number
    // and not to the length.
    const Bytes data(2000, 0x11);
    const auto before = std::make_unique<CLomaSettings>(*target);
    EXPECT_FALSE(LomaBlockCodec::LoadBlock(*target, 2, 2, data.data(), 2000));
    EXPECT_EQ(*target, *before);
}
