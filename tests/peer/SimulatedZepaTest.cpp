/*
 * Checks the simulated panel from two sides. The event builders are compared byte for byte with
 * records put together by hand here, using helpers independent of the model's own. The fixture
 * then starts a device and talks to it through a UDP client: Exchange frames a payload, sends it
 * and strips the header from the answer, and the tests look into the model for what was kept. The
 * record lengths given to Header are worked out by hand, so a changed layout needs new numbers.
 */
#include "tests/peer/SimulatedZepa.h"
#include "tests/peer/UdpTestClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

void U32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Words(Bytes& b, std::initializer_list<uint32_t> words)
{
    for (uint32_t w : words)
        U32(b, w);
}

uint32_t Word(const Bytes& b, std::size_t at)
{
    // The top byte is made unsigned before its shift, since 0x80 << 24 does not fit a signed int.
    // The caller must make sure that four bytes exist at the offset.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

Bytes Frame(int32_t command, const Bytes& payload)
{
    Bytes frame;
    // Four words make the 16-byte frame header: target -1, index 0, the command and the payload
    // length. Exchange skips the same 16 bytes in an answer.
    Words(frame, {0xFFFFFFFF, 0, static_cast<uint32_t>(command), static_cast<uint32_t>(payload.size())});
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

const uint8_t kMacA[6] = {0x00, 0x1C, 0x44, 0x01, 0x02, 0x03};
const uint8_t kMacB[6] = {0x00, 0x1C, 0x44, 0x09, 0x09, 0x09};

void Mac(Bytes& b, const uint8_t* mac)
{
    b.insert(b.end(), mac, mac + 6);
}

// An event's header as the relay's table lays it out: the record length,
// the page index 3, the type at 8 and the name "Stage".
Bytes Header(uint32_t length, uint32_t type)
{
    // The zeros supply the name's padding and the high bytes of the page index, which are not
    // written below.
    Bytes b(72, 0);
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<uint8_t>(length >> (8 * i));
        b[8 + i] = static_cast<uint8_t>(type >> (8 * i));
    }
    b[4] = 3;
    std::memcpy(b.data() + 12, "Stage", 5);
    return b;
}

} // namespace

TEST(SimulatedZepaEvents, EachTypeIsTheRelaysLayout)
{
    using namespace ZepaPeer;
    const CMacAddress a(kMacA), b(kMacB);

    // 72 header + 4 count + 2 entries of 10 bytes = 96.
    Bytes recall = Header(96, 1);
    U32(recall, 2);
    Mac(recall, kMacA);
    U32(recall, 41);
    Mac(recall, kMacB);
    U32(recall, 3);
    EXPECT_EQ(PresetRecallEvent(3, "Stage", {{a, 41}, {b, 3}}), recall);

    // 72 header + 12 settings + 4 count + 2 entries of 26 bytes = 140. The level at the end is not
    // part of that length.
    Bytes gains = Header(140, 2);
    Words(gains, {static_cast<uint32_t>(-8000), 1000, 50, 2});
    Mac(gains, kMacA);
    Words(gains, {301, 0, 5, 0, 1});
    Mac(gains, kMacB);
    Words(gains, {405, 12, 9, 7, 0});
    U32(gains, static_cast<uint32_t>(-650));
    EXPECT_EQ(GainEvent(3, "Stage", {-8000, 1000, 50}, {{a, 301, 0, 5, 0, 1}, {b, 405, 12, 9, 7, 0}}, -650), gains);

    Bytes mutes = Header(102, 3);
    U32(mutes, 1);
    Mac(mutes, kMacB);
    Words(mutes, {301, 1, 6, 2, 1});
    EXPECT_EQ(RoutingEvent(3, "Stage", {{b, 301, 1, 6, 2, 1}}), mutes);

    // Entries here have no value word and take 22 bytes: 72 + (4 + 22) + (4 + 2 * 22) = 146.
    Bytes sources = Header(146, 4);
    U32(sources, 1);
    Mac(sources, kMacA);
    Words(sources, {301, 1, 5, 0});
    U32(sources, 2);
    Mac(sources, kMacA);
    Words(sources, {301, 1, 5, 3});
    Mac(sources, kMacA);
    Words(sources, {301, 12, 5, 2});
    EXPECT_EQ(SourceSelectEvent(3, "Stage", {{a, 301, 1, 5, 0}}, {{a, 301, 1, 5, 3}, {a, 301, 12, 5, 2}}), sources);
}

namespace {

class SimulatedZepaTest : public ::testing::Test
{
protected:
    SimulatedZepaTest()
    {
        SSimulatedDeviceConfig config = CSimulatedZepa::DefaultConfig();
        // Port 0 asks the system for a free port, so the tests get the real one from
        // DeviceEndpoint.
        config.devicePort = 0;
        config.discoveryPort = 0;
        zepa = std::make_unique<CSimulatedZepa>(config);
        std::string error;
        // An ASSERT returns from its function and cannot be used in a constructor, so a failed
        // start is recorded and the test body still runs.
        EXPECT_TRUE(zepa->Start(&error)) << error;
    }

    // One frame; the answer's payload.
    std::optional<Bytes> Exchange(int32_t command, const Bytes& payload)
    {
        client.Send(zepa->DeviceEndpoint(), Frame(command, payload));
        const auto reply = client.Receive(2s);
        // An answer that is only a header gives an empty payload, which is different from no
        // answer.
        if (!reply || reply->size() < 16)
            return std::nullopt;
        return Bytes(reply->begin() + 16, reply->end());
    }

    std::unique_ptr<CSimulatedZepa> zepa;
    CUdpTestClient client;
};

const Bytes kAck = {0xAE, 0x08, 0, 0};

} // namespace

TEST_F(SimulatedZepaTest, KeepsWhatThePushBringsAndAnswersThePullWithIt)
{
    Bytes name;
    U32(name, 50);
    name.resize(54, 0);
    std::memcpy(name.data() + 4, "Lobby", 5);
    EXPECT_EQ(Exchange(113, name), kAck);
    Bytes timeouts;
    Words(timeouts, {30, 60});
    EXPECT_EQ(Exchange(138, timeouts), kAck);
    Bytes page = ZepaPeer::PresetRecallEvent(2, "Scenes", {{CMacAddress(kMacA), 4}});
    // TakePage wants 4 bytes behind the record: 72 + 4 + 10 = 86 for the record, 90 for the frame.
    page.resize(page.size() + 4, 0);
    EXPECT_EQ(Exchange(114, page), kAck);

    const auto info = Exchange(104, Bytes(4, 0));
    ASSERT_TRUE(info);
    ASSERT_EQ(info->size(), 116u);
    EXPECT_EQ(Word(*info, 0), 401u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info->data() + 8)), "Lobby");
    // The record starts at 8, behind the model code and a zero word; the second number is the
    // offset within it.
    EXPECT_EQ(Word(*info, 8 + 60), CSimulatedZepa::kFirmware);
    EXPECT_EQ(Word(*info, 8 + 84), 30u);
    EXPECT_EQ(Word(*info, 8 + 88), 60u);

    const auto list = Exchange(118, Bytes(4, 0));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 44u);
    EXPECT_EQ(Word(*list, 0), 40u);
    // The slot bytes follow the 4-byte count, so slot 2 is at 6.
    EXPECT_EQ((*list)[4 + 2], 1);
    EXPECT_EQ((*list)[4 + 1], 0);

    Bytes slot;
    U32(slot, 2);
    const auto data = Exchange(120, slot);
    ASSERT_TRUE(data);
    EXPECT_EQ(Bytes(data->begin() + 4, data->end()), Bytes(page.begin(), page.end() - 4));

    EXPECT_EQ(Exchange(116, slot), kAck);
    EXPECT_TRUE(zepa->Model().pages[2].empty());
    // The panel registers no answer of its own for 137, so this one comes from the base device and
    // the refused count stays at 0.
    EXPECT_EQ(Exchange(137, Bytes(260, 0)), kAck) << "a picture chunk";
    EXPECT_EQ(zepa->RefusedCount(), 0u);
}

TEST_F(SimulatedZepaTest, KeepsAGainsReportWithoutAnsweringAndRefusesWhatDoesNotHoldItsRecord)
{
    Bytes report;
    // The two middle words hold the MAC 00 01 02 03 04 05 and two zero bytes. The count 44 fits
    // the size: 16 + 44 * 4 = 192.
    Words(report, {301, 0x03020100, 0x0504, 44});
    report.resize(192, 0);
    client.Send(zepa->DeviceEndpoint(), Frame(136, report));
    // The wait also gives the device time to store the report before the model is read.
    EXPECT_FALSE(client.Receive(200ms)) << "no reply to a report";
    EXPECT_EQ(zepa->Model().lastGains, report);

    // The lengths are right, so page index 45, outside 0-39, is the only reason to refuse.
    Bytes badPage = ZepaPeer::PresetRecallEvent(45, "Far", {});
    badPage.resize(badPage.size() + 4, 0);
    EXPECT_EQ(Exchange(114, badPage), kAck);
    EXPECT_EQ(zepa->RefusedCount(), 1u);

    // An event goes to whoever spoke to it last.
    const Bytes event = ZepaPeer::RoutingEvent(0, "Mutes", {});
    ASSERT_TRUE(zepa->SendPanelEvent(event));
    const auto sent = client.Receive(2s);
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, Frame(135, event));
}
