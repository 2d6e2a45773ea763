/*
 * Drives the simulated device over UDP as a client would and compares what it keeps and what it
 * answers with byte images written out by hand. The fixture starts a device for each test;
 * Exchange sends one frame, waits for the answer and strips its header. WithModel and EditModel
 * then look at or prepare the model directly, so a push is checked on the model and a pull on the
 * wire. Because both hold the state's lock during the callback, RefusedCount, which takes the same
 * lock, has to be called outside them.
 */
#include "tests/peer/SimulatedLoma.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/peer/UdpTestClient.h"
#include "tests/support/RecordBytes.h"

namespace {

using namespace std::chrono_literals;

// Builds a frame: a 16-byte header of target, index, command and payload length, then the payload.
// A target or index of -1 goes out as 0xFFFFFFFF.
Bytes Frame(int32_t target, int32_t index, int32_t command, const Bytes& payload)
{
    CRecordBytes b;
    b.U32(static_cast<uint32_t>(target)).U32(static_cast<uint32_t>(index)).U32(static_cast<uint32_t>(command));
    b.U32(static_cast<uint32_t>(payload.size()));
    b.bytes.insert(b.bytes.end(), payload.begin(), payload.end());
    return b.bytes;
}

// Reads a little-endian word. The top byte is widened before its shift, because a byte of 0x80 or
// more shifted by 24 as a signed int would reach the sign bit. The caller checks that four bytes
// are there.
uint32_t At(const Bytes& b, std::size_t at)
{
    return static_cast<uint32_t>(b[at]) | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// One input of the inputs block from the table: gain 16, six bands of 16,
// the 8-byte high-pass, compressor 24, two dynamic EQ bands of 44, delay 12.
void InputImage(CRecordBytes& b, uint32_t base)
{
    // Most values are the base plus an offset of their own, so a field read from the wrong place
    // or from the other input shows up as a different number. One image is 16 + 96 + 8 + 24 + 88 +
    // 12 = 244 bytes.
    b.U32(base + 1).U32(base + 2).U32(base + 3).U8(0x01).U8(0x02).Repeat(0, 2);
    for (uint32_t k = 0; k < 6; ++k)
        b.U32(base + 10 + k).U32(base + 20 + k).U32(base + 30 + k).U8(3).U8(1).U8(0).Repeat(0, 1);
    b.U32(base + 40).U8(4).U8(0).U8(1).Repeat(0, 1);
    b.U32(base + 50).U32(base + 51).U32(base + 52).U32(base + 53).U32(base + 54).U8(1).Repeat(0, 3);
    for (uint32_t k = 0; k < 2; ++k) {
        b.U32(base + 60 + k).U32(1).U32(2).U32(3).U32(4).U8(5).Repeat(0, 3);
        b.U32(base + 70 + k).U32(6).U32(7).U8(8).U8(1).U8(9).Repeat(0, 1).U32(10);
    }
    b.U32(base + 80).U32(base + 81).U8(1).Repeat(0, 3);
}

class SimulatedLomaTest : public ::testing::Test
{
protected:
    SimulatedLomaTest()
    {
        SSimulatedDeviceConfig config = CSimulatedLoma::DefaultConfig();
        // Port 0 lets the system pick a free port, so a run does not depend on a fixed one;
        // Exchange asks the device for the endpoint it really got.
        config.devicePort = 0;
        config.discoveryPort = 0;
        loma = std::make_unique<CSimulatedLoma>(config);
        std::string error;
        started = loma->Start(&error);
        // A fatal assertion cannot be used in a constructor, so the result is kept in started and
        // each test asserts it before it goes on.
        EXPECT_TRUE(started) << error;
    }

    // Sends one frame and returns the answer's payload.
    std::optional<Bytes> Exchange(int32_t target, int32_t index, int32_t command, const Bytes& payload)
    {
        client.Send(loma->DeviceEndpoint(), Frame(target, index, command, payload));
        const auto reply = client.Receive(2s);
        // No answer within two seconds, or one shorter than the header, gives nullopt. An answer
        // with an empty payload still counts as an answer, so ASSERT_TRUE on the result only
        // proves that something came back.
        if (!reply || reply->size() < 16)
            return std::nullopt;
        return Bytes(reply->begin() + 16, reply->end());
    }

    std::unique_ptr<CSimulatedLoma> loma;
    bool started = false;
    CUdpTestClient client;
};

} // namespace

TEST_F(SimulatedLomaTest, KeepsAPushedInputsBlockFieldByFieldAndRefusesAShortOne)
{
    ASSERT_TRUE(started);
    CRecordBytes block;
    // Preset 3, block 0 and the length of the two input images, 2 x 244 = 488; with these 12 bytes
    // in front the payload is 500. A pushed block's number indexes the model's presets directly.
    block.U32(3).U32(0).U32(488);
    InputImage(block, 100);
    InputImage(block, 200);
    ASSERT_EQ(block.bytes.size(), 500u);
    ASSERT_TRUE(Exchange(-1, 0, 126, block.bytes));

    loma->WithModel([&](const LomaPeer::CModel& model) {
        // The second input was built on base 200, so its band 5 has the frequency 200 + 10 + 5 =
        // 215 and the q 200 + 30 + 5 = 235.
        const LomaPeer::SInput& in = model.presets[3].settings.inputs[1];
        EXPECT_EQ(in.gain.gain, 201);
        EXPECT_EQ(in.gain.flags, 0x01);
        EXPECT_EQ(in.bands[5].frequency, 215u);
        EXPECT_EQ(in.bands[5].q, 235u);
        EXPECT_EQ(in.highPass.frequency, 240u);
        EXPECT_EQ(in.highPass.type, 4);
        EXPECT_EQ(in.highPass.lock, 1);
        EXPECT_EQ(in.compressor.knee, 254);
        EXPECT_EQ(in.deq[1].threshold, 261);
        EXPECT_EQ(in.deq[1].frequency, 271u);
        EXPECT_EQ(in.deq[1].modeWord, 10u);
        EXPECT_EQ(in.delay.secondDelay, 281u);
        EXPECT_TRUE(model.presets[3].blocksSeen[0]);
        // Its own writer gives the same bytes back.
        EXPECT_EQ(LomaPeer::EncodeBlock(0, model.presets[3].settings), Bytes(block.bytes.begin() + 12, block.bytes.end()));
    });

    // Four bytes are dropped and the length field is lowered to match, 484 being 0xE4 and 0x01.
    // The frame therefore agrees with itself, and it is the block's size that the model turns
    // down.
    Bytes cut(block.bytes.begin(), block.bytes.end() - 4);
    cut[8] = 484 & 0xFF; // the length field says 484 as well
    cut[9] = 484 >> 8;
    ASSERT_TRUE(Exchange(-1, 0, 126, cut));
    // Exactly one refusal also shows that the full block before it was taken.
    EXPECT_EQ(loma->RefusedCount(), 1u);
}

TEST_F(SimulatedLomaTest, AnswersAPullFromItsModel)
{
    ASSERT_TRUE(started);
    loma->EditModel([](LomaPeer::CModel& model) {
        model.deviceName = "Cusk FOH";
        model.used[0] = 1;
        // Slots 0 and 30 are marked so that the directory's flags can be checked both at its start
        // and well inside it.
        model.used[30] = 1;
        model.presets[1].header.SetName("Speech");
        model.presets[1].header.recallFlags = 0x6;
        LomaPeer::SSettings& s = model.presets[0].settings;
        s.inputs[1].gain.gain = -250;
        s.inputs[1].highPass.frequency = 4000;
        s.inputs[1].delay.delay = 700;
        s.outputs[3].matrix[1].gain = -900;
        s.outputs[3].matrix[1].flags = 1;
        s.outputs[3].lowPass.frequency = 1800000;
        s.outputs[3].limiter.mode = 1;
        s.outputs[3].delay.lock = 0x81;
        model.presets[1].settings.outputs[2].bands[7].gain = -333;
    });

    const auto info = Exchange(-1, 0, 104, CRecordBytes().U32(0).bytes);
    ASSERT_TRUE(info);
    ASSERT_EQ(info->size(), 92u);
    EXPECT_EQ(At(*info, 0), 226u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info->data() + 8)), "Cusk FOH");
    EXPECT_EQ(At(*info, 8 + 64), 96000u);

    // Input 1 read back: gain at 0, high-pass frequency at 140, delay at 260.
    const auto input = Exchange(1, -1, 104, CRecordBytes().U32(0).bytes);
    ASSERT_TRUE(input);
    ASSERT_EQ(input->size(), 264u);
    EXPECT_EQ(static_cast<int32_t>(At(*input, 0)), -250);
    EXPECT_EQ(At(*input, 140), 4000u);
    EXPECT_EQ(At(*input, 260), 700u);

    // Output 3 (channel 5): cross-point 1 at 32, low-pass at 220, limiter
    // mode at 340, delay lock at 356.
    const auto output = Exchange(5, -1, 104, CRecordBytes().U32(0).bytes);
    ASSERT_TRUE(output);
    ASSERT_EQ(output->size(), 360u);
    EXPECT_EQ(static_cast<int32_t>(At(*output, 32)), -900);
    // The flags byte lies 12 bytes into the cross-point that starts at 32. In the same way the
    // frequency read next lies four bytes into its filter.
    EXPECT_EQ((*output)[44], 1);
    EXPECT_EQ(At(*output, 224), 1800000u);
    EXPECT_EQ(At(*output, 340), 1u);
    EXPECT_EQ((*output)[356], 0x81);

    const auto directory = Exchange(-1, 0, 118, CRecordBytes().U32(0).bytes);
    ASSERT_TRUE(directory);
    // A count word of 50 and one flag byte for each slot make 54 bytes.
    ASSERT_EQ(directory->size(), 54u);
    EXPECT_EQ(At(*directory, 0), 50u);
    EXPECT_EQ((*directory)[4], 1);
    EXPECT_EQ((*directory)[4 + 30], 1);

    const auto header = Exchange(-1, 0, 119, CRecordBytes().U32(1).bytes);
    ASSERT_TRUE(header);
    // Two words, the number and the image's length of 168, stand before the header image, so
    // offsets within the image are read at 8 and up.
    ASSERT_EQ(header->size(), 176u);
    EXPECT_EQ(At(*header, 0), 1u);
    EXPECT_EQ(At(*header, 4), 168u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header->data() + 8)), "Speech");
    EXPECT_EQ(At(*header, 8 + 156), 0x6u);

    // Slot 0's outputs: output 2's band 7 gain at 2 x 320 + 48 + 7 x 16 + 4.
    const auto outputs = Exchange(-1, 0, 120, CRecordBytes().U32(0).U32(1).bytes);
    ASSERT_TRUE(outputs);
    ASSERT_EQ(outputs->size(), 12u + 1280u);
    EXPECT_EQ(At(*outputs, 8), 1280u);
    EXPECT_EQ(static_cast<int32_t>(At(*outputs, 12 + 640 + 48 + 112 + 4)), -333);
}

TEST_F(SimulatedLomaTest, ConfirmsARenameWithItsPayloadAndKeepsTheName)
{
    ASSERT_TRUE(started);
    // The rename names slot 4 and a text field of 44 bytes. The name is then looked for in entry
    // 5, as entry 0 holds the current settings.
    const Bytes rename = CRecordBytes().U32(4).U32(44).Text("Band", 44).bytes;
    const auto answer = Exchange(-1, 0, 117, rename);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, rename);
    EXPECT_EQ(loma->WithModel([](const LomaPeer::CModel& m) { return m.presets[5].header.Name(); }), "Band");
}

TEST_F(SimulatedLomaTest, KeepsAChannelGainChangeAndOnlyTheGainObjects)
{
    ASSERT_TRUE(started);
    // Channel 3 (output 1): gain, flags, lock, second and third level.
    const Bytes gain = CRecordBytes().U32(static_cast<uint32_t>(-640)).U8(1).U8(0).U32(5).U32(6).bytes;
    ASSERT_TRUE(Exchange(3, 0, 0, gain));
    // Index 3 is not the gain object, so the same payload sent to output 0 must leave its gain at
    // 0 and must not count as a refusal either.
    ASSERT_TRUE(Exchange(2, 3, 0, gain)) << "a filter's change, acknowledged only";
    loma->WithModel([](const LomaPeer::CModel& m) {
        EXPECT_EQ(m.presets[0].settings.outputs[1].gain.gain, -640);
        EXPECT_EQ(m.presets[0].settings.outputs[1].gain.flags, 1);
        EXPECT_EQ(m.presets[0].settings.outputs[1].gain.thirdLevel, 6);
        EXPECT_EQ(m.presets[0].settings.outputs[0].gain.gain, 0);
    });
    EXPECT_EQ(loma->RefusedCount(), 0u);
}
