/*
 * Drives the simulated panel with hand-built UDP frames, so the expected bytes don't come from the
 * message class the device itself uses. The fixture starts a device for each test, and Exchange
 * sends one frame and returns the answer's payload. The tests push records and pull them back,
 * check refusals through the counter, and step through block uploads. Where the wire can't show a
 * result, they look into a copy of the model or change it in place.
 */
#include "tests/peer/SimulatedIvra.h"
#include "tests/peer/UdpTestClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// Appends lowest byte first: 400 becomes 90 01 00 00.
void U32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Does no bounds check: the caller must know that at + 4 bytes exist. The top byte is cast because
// shifting it as an int could reach the sign bit.
uint32_t Word(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// A 16-byte header of target -1, index 0, command and payload length, then the payload itself.
Bytes Frame(int32_t command, const Bytes& payload)
{
    Bytes frame;
    for (uint32_t w : {0xFFFFFFFFu, 0u, static_cast<uint32_t>(command), static_cast<uint32_t>(payload.size())})
        U32(frame, w);
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

Bytes Request(uint32_t word)
{
    Bytes b;
    U32(b, word);
    return b;
}

const uint8_t kMacA[6] = {0x00, 0x1C, 0x44, 0x01, 0x02, 0x03};
// The payload expected back from an acknowledgement. A data reply of other bytes can't be mistaken
// for it.
const Bytes kAck = {0xAE, 0x08, 0, 0};

class SimulatedIvraTest : public ::testing::Test
{
protected:
    SimulatedIvraTest()
    {
        SSimulatedDeviceConfig config = CSimulatedIvra::DefaultConfig();
        // No fixed port is set, so Exchange takes the destination from DeviceEndpoint().
        config.devicePort = 0;
        config.discoveryPort = 0;
        ivra = std::make_unique<CSimulatedIvra>(config);
        std::string error;
        EXPECT_TRUE(ivra->Start(&error)) << error;
    }

    // One frame; the answer's payload.
    std::optional<Bytes> Exchange(int32_t command, const Bytes& payload)
    {
        client.Send(ivra->DeviceEndpoint(), Frame(command, payload));
        const auto reply = client.Receive(2s);
        // A missing or headerless reply becomes nullopt, which equals no expected payload, so the
        // comparison fails instead of reading past the end.
        if (!reply || reply->size() < 16)
            return std::nullopt;
        return Bytes(reply->begin() + 16, reply->end());
    }

    std::unique_ptr<CSimulatedIvra> ivra;
    CUdpTestClient client;
};

} // namespace

TEST_F(SimulatedIvraTest, KeepsWhatThePushBringsAndAnswersThePullWithIt)
{
    Bytes settings;
    // Four words and four bytes, 20 in all. The third word, 2, and the last byte, 20, are looked
    // for in the info reply at 8 + 92 and 8 + 103.
    for (uint32_t w : {30u, 60u, 2u, 0xFF102030u})
        U32(settings, w);
    settings.insert(settings.end(), {1, 1, 4, 20});
    EXPECT_EQ(Exchange(138, settings), kAck);
    Bytes users;
    // The first word counts the bytes after it: 4 for the user count and 360 for the records,
    // hence 368 in total. The pull returns just the count and the one 36-byte record in use.
    U32(users, 364);
    U32(users, 1);
    users.resize(368, 0);
    std::memcpy(users.data() + 8, "Ann", 3);
    users[8 + 32] = 7;
    EXPECT_EQ(Exchange(165, users), kAck);
    Bytes pane = IvraPeer::PresetRecallPane(4, "Scenes", 0xFF009CBE, {{CMacAddress(kMacA), 2}});
    ASSERT_EQ(pane.size(), 76u + 4 + 10);
    // The push carries four more bytes than the pane itself; the pull's comparison leaves them
    // off.
    pane.resize(pane.size() + 4, 0);
    EXPECT_EQ(Exchange(114, pane), kAck);
    Bytes table;
    // 400 bytes follow, which is 100 words, and the pull's first word is that 100 rather than the
    // byte count.
    U32(table, 400);
    U32(table, 4u << 24 | 0x101);
    table.resize(404, 0);
    EXPECT_EQ(Exchange(163, table), kAck);
    Bytes preset;
    U32(preset, 2);
    preset.insert(preset.end(), {1, 8, 15, 0});
    preset.resize(68, 0);
    std::memcpy(preset.data() + 8, "Dawn", 4);
    U32(preset, 1);
    preset.insert(preset.end(), kMacA, kMacA + 6);
    U32(preset, 9);
    EXPECT_EQ(Exchange(173, preset), kAck);
    Bytes clock;
    // 13 is the length of what follows: 4 bytes of year and 9 single bytes.
    for (uint32_t w : {13u, 2026u})
        U32(clock, w);
    clock.insert(clock.end(), {12, 19, 17, 30, 5, 0, 0, 0, 0});
    EXPECT_EQ(Exchange(167, clock), kAck);
    EXPECT_EQ(ivra->RefusedCount(), 0u);

    const auto info = Exchange(104, Request(0));
    ASSERT_TRUE(info);
    ASSERT_EQ(info->size(), 124u);
    EXPECT_EQ(Word(*info, 0), 405u);
    EXPECT_EQ(Word(*info, 8 + 60), CSimulatedIvra::kFirmware);
    EXPECT_EQ(Word(*info, 8 + 92), 2u);
    EXPECT_EQ((*info)[8 + 103], 20);
    EXPECT_EQ(Exchange(164, Request(0)), Bytes(users.begin() + 4, users.begin() + 4 + 4 + 36));
    const auto words = Exchange(118, Request(0));
    ASSERT_TRUE(words);
    EXPECT_EQ(Word(*words, 0), 100u);
    EXPECT_EQ(Word(*words, 4), 4u << 24 | 0x101);
    const auto paneReply = Exchange(120, Request(4));
    ASSERT_TRUE(paneReply);
    EXPECT_EQ(Bytes(paneReply->begin() + 4, paneReply->end()), Bytes(pane.begin(), pane.end() - 4));
    EXPECT_EQ(Exchange(172, Request(2)), preset);
    const auto enables = Exchange(170, Request(0));
    ASSERT_TRUE(enables);
    // Word 2 after the leading one, 4 + 4 * 2, is preset 2's; no enables frame was pushed before
    // this.
    EXPECT_EQ(Word(*enables, 4 + 8), 1u);
    EXPECT_EQ(ivra->Model().clockSet, (std::array<uint32_t, 6>{2026, 12, 19, 17, 30, 5}));
}

TEST_F(SimulatedIvraTest, ItsClockRunsByItsOffsetAndItRefusesWhatDoesNotHoldItsRecord)
{
    using namespace boost::posix_time;
    IvraPeer::CModel model(CMacAddress(kMacA), 1);
    // Two minutes back from 00:01 on 1 January, so the expected record crosses into the previous
    // year: 2025, 12, 31, 23:59:00.
    model.clockOffset = -120;
    const ptime now(boost::gregorian::date(2026, 1, 1), time_duration(0, 1, 0));
    Bytes expected;
    U32(expected, 2025);
    expected.insert(expected.end(), {12, 31, 23, 59, 0});
    EXPECT_EQ(model.ClockReply(now), expected);

    Bytes far = IvraPeer::PresetRecallPane(100, "Far", 0, {});
    far.resize(far.size() + 4, 0);
    EXPECT_EQ(Exchange(114, far), kAck);
    EXPECT_EQ(Exchange(120, Request(3)), kAck) << "an empty slot";
    // One for pane 100 and one for the empty slot 3. Both were acknowledged, so only the counter
    // shows them.
    EXPECT_EQ(ivra->RefusedCount(), 2u);
    ivra->EditModel([](IvraPeer::CModel& m) { m.status = 0; });
    EXPECT_EQ(Exchange(168, Request(0)), Request(0));
}

TEST_F(SimulatedIvraTest, TakesAnUploadBlockByBlockAndAnswersEachWithItsIndex)
{
    // {index, count, valid, 1024 bytes}, laid out from the block table.
    const auto block = [](uint32_t index, uint32_t count, uint32_t valid, uint8_t fill) {
        Bytes b;
        for (uint32_t w : {index, count, valid})
            U32(b, w);
        // A block is 1036 bytes long even when few are valid; the valid word says how many count.
        b.resize(12 + 1024, 0);
        std::fill(b.begin() + 12, b.begin() + 12 + valid, fill);
        return b;
    };
    EXPECT_EQ(Exchange(169, block(0, 2, 1024, 0xA1)), Request(0));
    EXPECT_EQ(Exchange(169, block(1, 2, 3, 0xB2)), Request(1));
    IvraPeer::SUpload upload = ivra->Model().uploads.at(169);
    EXPECT_TRUE(upload.complete);
    // 1024 from the first block and 3 from the second, so the last byte is at 1026.
    ASSERT_EQ(upload.bytes.size(), 1027u);
    EXPECT_EQ(upload.bytes[1023], 0xA1);
    EXPECT_EQ(upload.bytes[1026], 0xB2);

    // Out of order, short, or where the panel fails: -1.
    const Bytes failed = Request(0xFFFFFFFF);
    // Nothing was uploaded under 137 before, so starting at block 1 is out of order.
    EXPECT_EQ(Exchange(137, block(1, 3, 1024, 1)), failed);
    EXPECT_EQ(Exchange(137, Bytes(20, 0)), failed);
    // Block 0 still passes and block 1 fails, which leaves the upload incomplete.
    ivra->EditModel([](IvraPeer::CModel& m) { m.failAtBlock = 1; });
    EXPECT_EQ(Exchange(175, block(0, 3, 1024, 1)), Request(0));
    EXPECT_EQ(Exchange(175, block(1, 3, 1024, 1)), failed);
    EXPECT_FALSE(ivra->Model().uploads.at(175).complete);
}
