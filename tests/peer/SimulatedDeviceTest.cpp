/*
 * Drives a simulated device over UDP on loopback and compares its answers byte for byte with
 * frames written out by hand. The fixture starts a device before a test body runs, and a client
 * socket plays the program's side: it sends frames to the discovery or device port and reads back
 * what arrives. The device works on its own thread, so a test first sees an answer or waits for a
 * recorded frame before it relies on the record or on a changed setting. That nothing was sent is
 * shown either by a later frame whose answer arrives first, or by watching the socket for a fixed
 * time.
 */
#include "tests/peer/SimulatedDevice.h"

#include "core/codec/ProtocolCommands.h"
#include "tests/support/ByteHelpers.h"
#include "tests/peer/NetworkNamespace.h"
#include "tests/peer/UdpTestClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using boost::asio::ip::udp;

// Long enough for anything that is due to come; how long "nothing comes" is
// watched.
constexpr auto kArrival = 2000ms;
// Must stay longer than the 100 ms answer delay of the silence test, or an answer sent there by
// mistake would come after the watch had ended.
constexpr auto kQuiet = 200ms;

// A frame is four little-endian 32-bit words (target, index, command, payload length) and then the
// payload. Here the target is -1, the device as a whole, 68 00 00 00 is command 104, and 04 00 00
// 00 announces the four zero bytes at the end.
const Bytes kDiscovery = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x68, 0x00, 0x00, 0x00,
                              0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
// Command 2A 04 00 00 is 0x042A, 1066.
const Bytes kKeepAlive = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x2A, 0x04, 0x00, 0x00,
                              0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
// An acknowledgement repeats target, index and command of its frame and carries one u32: AE 08 00
// 00 is 0x08AE, 2222.
const Bytes kKeepAliveAck = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x2A, 0x04, 0x00, 0x00,
                                 0x04, 0x00, 0x00, 0x00, 0xAE, 0x08, 0x00, 0x00});

// {-1, index, 123, 4, u32 1}: a global mute value, and its acknowledgement.
Bytes MuteValue(uint8_t index)
{
    return Hex({0xFF, 0xFF, 0xFF, 0xFF, index, 0x00, 0x00, 0x00, 0x7B, 0x00, 0x00, 0x00,
                0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
}

// The index comes back unchanged, so tests number their mute values and can tell from an
// acknowledgement which of them was answered.
Bytes MuteAck(uint8_t index)
{
    return Hex({0xFF, 0xFF, 0xFF, 0xFF, index, 0x00, 0x00, 0x00, 0x7B, 0x00, 0x00, 0x00,
                0x04, 0x00, 0x00, 0x00, 0xAE, 0x08, 0x00, 0x00});
}

// Model 301 (0x12D), MAC 02:11:22:33:44:55, 92 payload bytes.
const Bytes kInformationReply = Concat({
    Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x68, 0x00, 0x00, 0x00, 0x5C, 0x00, 0x00, 0x00}),
    Hex({0x2D, 0x01, 0x00, 0x00}),
    Bytes(56, 0),
    Hex({0x02, 0x11, 0x22, 0x33, 0x44, 0x55}),
    Bytes(26, 0),
});

// Port 0 lets the system pick free ports, so devices can run side by side. The real ports are
// known only after Start, from the endpoint getters.
SSimulatedDeviceConfig LoopbackConfig()
{
    SSimulatedDeviceConfig config;
    config.address = "127.0.0.1";
    config.discoveryPort = 0;
    config.devicePort = 0;
    config.modelCode = 301;
    const uint8_t mac[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    config.mac = CMacAddress(mac);
    // Three bytes that differ from the default of four zeros, so a meter frame built without this
    // configuration would not match.
    config.meterPayload = {0x10, 0x20, 0x30};
    return config;
}

// Each test gets its own device with an empty record and no peer. A test that needs another
// configuration calls StartDevice again, which replaces the one from SetUp.
class SimulatedDeviceTest : public ::testing::Test
{
protected:
    // The assignment destroys an earlier device before the new one binds its sockets. A failed
    // assertion here leaves only this function: after SetUp the test body is skipped, but a body
    // that calls it directly runs on.
    void StartDevice(SSimulatedDeviceConfig config = LoopbackConfig())
    {
        m_device = std::make_unique<CSimulatedDevice>(std::move(config));
        std::string error;
        ASSERT_TRUE(m_device->Start(&error)) << error;
    }
    void SetUp() override { StartDevice(); }

    CSimulatedDevice& Device() { return *m_device; }
    // Asks for the endpoint on every call, because a replaced or restarted device may have been
    // given another port.
    void ToDevice(const Bytes& datagram) { m_client.Send(m_device->DeviceEndpoint(), datagram); }
    // Empty when nothing came in time. An empty optional equals no byte string, so comparing it
    // with the expected bytes fails the test without being dereferenced.
    std::optional<Bytes> Next(std::chrono::milliseconds timeout = kArrival) { return m_client.Receive(timeout); }
    // The next datagram that is not a meter frame.
    std::optional<Bytes> NextAnswer()
    {
        // Bounded, so that an endless meter stream cannot keep a test here when the answer never
        // comes; the empty result then reads like a timeout.
        for (int i = 0; i < 1000; ++i) {
            std::optional<Bytes> datagram = Next();
            // Byte 8 is the lowest byte of the command, 0x6F for 111. The size is checked first,
            // so a datagram too short to hold a command is returned as it is.
            if (!datagram || datagram->size() < 12 || (*datagram)[8] != 0x6F)
                return datagram;
        }
        return std::nullopt;
    }

    // Declared before the device and so destroyed after it: the client's socket is still open
    // while the device shuts down.
    CUdpTestClient m_client;
    std::unique_ptr<CSimulatedDevice> m_device;
};

TEST_F(SimulatedDeviceTest, AnswersDiscoveryWithTheInformationReplyByteForByte)
{
    udp::endpoint from;
    m_client.Send(Device().DiscoveryEndpoint(), kDiscovery);
    const std::optional<Bytes> reply = m_client.Receive(kArrival, &from);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, kInformationReply);
    // The reply has to leave from the port that was asked, not from the device port.
    EXPECT_EQ(from, Device().DiscoveryEndpoint());
    // This remembered sender is where SendRelay sends.
    EXPECT_EQ(Device().LastDiscoverySender(), m_client.Endpoint());
    EXPECT_FALSE(Device().ReceivesBroadcast());

    // The program asks again on the device port when it reads a device.
    ToDevice(kDiscovery);
    EXPECT_EQ(Next(), kInformationReply);

    // Both replies have arrived, so both requests are already in the record, in the order they
    // were sent.
    const auto received = Device().Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].link, CSimulatedDevice::ELink::Discovery);
    EXPECT_EQ(received[1].link, CSimulatedDevice::ELink::Device);
}

// Runs one frame per case and awaits its answer before the next, so no datagram is left over to be
// mistaken for a later case's answer. The firmware steps show the exception to the
// acknowledgement: chunk 3 is command 0x65, 101, and gets its index 3 back with u32 0 in place of
// 2222.
TEST_F(SimulatedDeviceTest, AnswersEachFrameAsTheDeviceDoes)
{
    struct SCase {
        const char* what;
        Bytes frame;
        Bytes answer; // empty: none
    };
    const SCase cases[] = {
        {"device-level value", MuteValue(0), MuteAck(0)},
        {"keep-alive", kKeepAlive, kKeepAliveAck},
        {"channel block", Hex({0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                               0x08, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}),
         Hex({0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
              0x04, 0x00, 0x00, 0x00, 0xAE, 0x08, 0x00, 0x00})},
        {"firmware start", Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00,
                                0x08, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00}),
         Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00,
              0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})},
        {"firmware chunk 3", Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00, 0x65, 0x00, 0x00, 0x00,
                                  0x02, 0x00, 0x00, 0x00, 0xAA, 0xBB}),
         Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00, 0x65, 0x00, 0x00, 0x00,
              0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})},
        {"firmware finished", Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x66, 0x00, 0x00, 0x00,
                                   0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
         Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x66, 0x00, 0x00, 0x00,
              0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})},
        {"meter request", Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x6F, 0x00, 0x00, 0x00,
                               0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
         Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x6F, 0x00, 0x00, 0x00,
              0x03, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30})},
        {"firmware completion", Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x6C, 0x00, 0x00, 0x00,
                                     0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
         {}},
        {"parameter request", Hex({0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
         {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        ToDevice(c.frame);
        if (c.answer.empty()) {
            // Answers keep their order, so the keep-alive's comes first when
            // the frame before it got none.
            ToDevice(kKeepAlive);
            EXPECT_EQ(Next(), kKeepAliveAck);
        } else {
            EXPECT_EQ(Next(), c.answer);
        }
    }
}

TEST_F(SimulatedDeviceTest, RecordsFramesAndSurvivesDatagramsThatAreNoFrames)
{
    // Two frames in one datagram, then a whole frame followed by a cut one.
    ToDevice(Concat({MuteValue(1), Hex({0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                        0x02, 0x00, 0x00, 0x00, 0x34, 0x12})}));
    // Frames that arrive together are answered one by one, each answer in its own datagram.
    EXPECT_EQ(Next(), MuteAck(1));
    EXPECT_EQ(Next(), Hex({0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                           0x04, 0x00, 0x00, 0x00, 0xAE, 0x08, 0x00, 0x00}));
    // The whole frame in front must still be recorded and answered; only the cut rest counts as
    // malformed.
    ToDevice(Concat({MuteValue(2), CSimulatedDevice::MalformedDatagram(CSimulatedDevice::EMalformed::CutShort)}));
    EXPECT_EQ(Next(), MuteAck(2));
    const Bytes hostile[] = {
        CSimulatedDevice::MalformedDatagram(CSimulatedDevice::EMalformed::HostileLength),
        Hex({0x01, 0x02, 0x03}),
        Bytes(60000, 0xFF),
    };
    for (const Bytes& datagram : hostile)
        ToDevice(datagram);
    // A good frame sent last: if its acknowledgement is the next datagram, the three before it
    // drew no answer and the device still listens.
    ToDevice(MuteValue(3));
    EXPECT_EQ(Next(), MuteAck(3));

    // Sequence 1 is excluded by the last argument and 2 is the channel frame with another command,
    // so the first match is mute value 2 with sequence 3.
    const auto frame = Device().WaitForFrame(Command::GlobalMute, kArrival, 1);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->sequence, 3u);
    const auto received = Device().Received();
    ASSERT_EQ(received.size(), 4u);
    const CMessage& channel = received[1].frame;
    EXPECT_EQ(channel.GetTarget(), 3);
    EXPECT_EQ(channel.GetIndex(), 2);
    EXPECT_EQ(channel.GetCommand(), 1);
    ASSERT_EQ(channel.GetPayloadLength(), 2u);
    EXPECT_EQ(Bytes(channel.GetPayload(), channel.GetPayload() + 2), Hex({0x34, 0x12}));
    EXPECT_EQ(received[1].from, m_client.Endpoint());
    EXPECT_EQ(received[3].frame.GetIndex(), 3);
    // The cut rest, the oversized length, the three loose bytes and the 60000 bytes of FF, each
    // counted once per datagram. None of them takes a sequence number, so the latest stays 4.
    EXPECT_EQ(Device().MalformedCount(), 4u);
    EXPECT_EQ(Device().LastSequence(), 4u);

    // The waits give up in time.
    EXPECT_FALSE(Device().WaitForFrame(Command::StorePreset, 50ms));
    EXPECT_FALSE(Device().WaitForFrames(Command::GlobalMute, 5, 50ms));
    Device().ClearReceived();
    EXPECT_TRUE(Device().Received().empty());
}

TEST_F(SimulatedDeviceTest, StreamsMetersToThePeerUntilThePeriodIsZero)
{
    SSimulatedDeviceConfig config = LoopbackConfig();
    config.meterPeriod = 20ms;
    StartDevice(config);
    // The new device has no peer until a frame reaches its device port, and meters go only to a
    // peer.
    ToDevice(kKeepAlive);
    EXPECT_EQ(NextAnswer(), kKeepAliveAck);
    const Bytes meters = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x6F, 0x00, 0x00, 0x00,
                              0x03, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Next(), meters);

    Device().SetMeterPeriod(0ms);
    // Meter frames sent before the change may still be queued at the client. NextAnswer reads past
    // them to this acknowledgement, and after it nothing more may come.
    ToDevice(kKeepAlive);
    EXPECT_EQ(NextAnswer(), kKeepAliveAck);
    EXPECT_FALSE(Next(kQuiet));
}

TEST_F(SimulatedDeviceTest, DropsTheNextFramesOrAllOfThem)
{
    Device().DropNext(2);
    for (uint8_t index = 1; index <= 3; ++index)
        ToDevice(MuteValue(index));
    EXPECT_EQ(Next(), MuteAck(3));

    Device().SetDropAll(true);
    // Dropped frames are recorded too, so this is 3 here and the wait below can only be met by
    // mute value 4.
    const uint64_t before = Device().LastSequence();
    ToDevice(MuteValue(4));
    // The two ports are separate sockets with no order between them. Waiting here fixes mute value
    // 4 as the fourth entry and the discovery request as the fifth, as the list at the end
    // expects.
    ASSERT_TRUE(Device().WaitForFrame(Command::GlobalMute, kArrival, before));
    m_client.Send(Device().DiscoveryEndpoint(), kDiscovery); // discovery is not dropped
    EXPECT_EQ(Next(), kInformationReply);
    Device().SetDropAll(false);
    ToDevice(MuteValue(5));
    EXPECT_EQ(Next(), MuteAck(5));

    std::vector<bool> dropped;
    for (const auto& entry : Device().Received())
        dropped.push_back(entry.dropped);
    EXPECT_EQ(dropped, (std::vector<bool>{true, true, false, true, false, false}));
}

TEST_F(SimulatedDeviceTest, HoldsAnswersBackByTheDelay)
{
    Device().SetAnswerDelay(300ms);
    // Taken before sending, so the time measured covers the whole delay and cannot come out
    // shorter than it.
    const auto sent = std::chrono::steady_clock::now();
    ToDevice(MuteValue(0));
    EXPECT_EQ(Next(), MuteAck(0));
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 300ms);

    Device().SetAnswerDelay(0ms);
    ToDevice(MuteValue(1));
    EXPECT_EQ(Next(), MuteAck(1));

    // Going away with an answer still held back is clean.
    Device().SetAnswerDelay(5000ms);
    ToDevice(MuteValue(2));
    // The third mute value is recorded, so its answer is waiting out its five seconds when the
    // device is destroyed.
    ASSERT_TRUE(Device().WaitForFrames(Command::GlobalMute, 3, kArrival));
    m_device.reset();
}

TEST_F(SimulatedDeviceTest, SilentDeviceSaysNothingUntilItSpeaksAgain)
{
    SSimulatedDeviceConfig config = LoopbackConfig();
    config.meterPeriod = 20ms;
    StartDevice(config);
    ToDevice(kKeepAlive);
    EXPECT_EQ(NextAnswer(), kKeepAliveAck);
    // An answer held back when silence begins is not sent either.
    Device().SetAnswerDelay(100ms);
    ToDevice(MuteValue(1));
    ASSERT_TRUE(Device().WaitForFrame(Command::GlobalMute, kArrival));
    Device().SetSilent(true);
    // Throws away meters that were sent before the silence began; left in the socket, they would
    // look like a device that still talks.
    m_client.Drain();

    ToDevice(kKeepAlive);
    m_client.Send(Device().DiscoveryEndpoint(), kDiscovery);
    EXPECT_FALSE(Next(kQuiet));

    Device().SetAnswerDelay(0ms);
    Device().SetSilent(false);
    ToDevice(kKeepAlive);
    EXPECT_EQ(NextAnswer(), kKeepAliveAck);
    EXPECT_TRUE(Next()); // meters again
    // Entry 0 is the first keep-alive and 1 the delayed mute value. Entries 2 and 3 are the
    // keep-alive and the discovery request sent during the silence, in either order, so both are
    // checked for the same flag.
    const auto received = Device().Received();
    ASSERT_GE(received.size(), 4u);
    EXPECT_TRUE(received[2].dropped);
    EXPECT_TRUE(received[3].dropped);
}

TEST_F(SimulatedDeviceTest, SendsWhatTheTestAsksForAsWritten)
{
    EXPECT_FALSE(Device().SendRaw(Hex({0x01}))); // no peer yet
    EXPECT_FALSE(Device().SendRelay(Hex({0x01})));
    ToDevice(kKeepAlive);
    EXPECT_EQ(Next(), kKeepAliveAck);

    struct SCase {
        CSimulatedDevice::EMalformed kind;
        Bytes bytes;
    };
    // Written out in full rather than taken from MalformedDatagram, so the bytes themselves are
    // tested.
    const SCase malformed[] = {
        {CSimulatedDevice::EMalformed::CutShort,
         Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x6F, 0x00, 0x00, 0x00,
              0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})},
        {CSimulatedDevice::EMalformed::HostileLength,
         Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x6F, 0x00, 0x00, 0x00,
              0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00})},
        {CSimulatedDevice::EMalformed::HostileTarget,
         Hex({0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
              0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})},
    };
    for (const SCase& c : malformed) {
        ASSERT_TRUE(Device().SendMalformed(c.kind));
        EXPECT_EQ(Next(), c.bytes);
    }

    ASSERT_TRUE(Device().SendFrames({CMessage::Acknowledgement(-1, 0, 1066), Device().MeterFrame()}));
    // One receive must return both frames: 20 bytes of acknowledgement followed directly by 19
    // bytes of meters.
    EXPECT_EQ(Next(), Concat({kKeepAliveAck, Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x6F, 0x00,
                                                   0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30})}));
    ASSERT_TRUE(Device().SendRaw(Hex({0x01, 0x02, 0x03})));
    EXPECT_EQ(Next(), Hex({0x01, 0x02, 0x03}));

    // The relay goes to whoever sent the last discovery request.
    CUdpTestClient discoverer;
    // A second client with its own endpoint separates the two destinations: the first client
    // remains the peer of the device port, yet the relay must arrive here.
    discoverer.Send(Device().DiscoveryEndpoint(), kDiscovery);
    EXPECT_EQ(discoverer.Receive(kArrival), kInformationReply);
    ASSERT_TRUE(Device().SendRelay(Hex({0x09, 0x08})));
    EXPECT_EQ(discoverer.Receive(kArrival), Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x87, 0x00, 0x00,
                                                 0x00, 0x02, 0x00, 0x00, 0x00, 0x09, 0x08}));
}

TEST_F(SimulatedDeviceTest, FamiliesTeachItTheirAnswers)
{
    const Bytes block = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x00, 0x00, 0x78, 0x00, 0x00, 0x00,
                             0x03, 0x00, 0x00, 0x00, 0x0A, 0x0B, 0x0C});
    // The handler copies the request's index, 7, into its reply and captures nothing, so it shares
    // no state with the test although it runs on the device's thread.
    Device().SetAnswer(Command::PresetSettingsBlock, [](const CFrameView& request) {
        const uint8_t payload[3] = {0x0A, 0x0B, 0x0C};
        return std::vector<CMessage>{CMessage(-1, request.index, Command::PresetSettingsBlock, 3, payload)};
    });
    const Bytes request = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x00, 0x00, 0x78, 0x00, 0x00, 0x00,
                               0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    ToDevice(request);
    EXPECT_EQ(Next(), block);

    // A null handler brings the default back, which for this command is the plain acknowledgement.
    Device().SetAnswer(Command::PresetSettingsBlock, nullptr);
    ToDevice(request);
    EXPECT_EQ(Next(), Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x00, 0x00, 0x78, 0x00, 0x00, 0x00,
                           0x04, 0x00, 0x00, 0x00, 0xAE, 0x08, 0x00, 0x00}));

    // A family's information record goes out on both ports.
    Device().SetDeviceInfoPayload(Hex({0x2D, 0x01, 0x00, 0x00, 0x05}));
    // The record is sent at its own length, 5, without being filled up to the 92 bytes of the
    // configuration.
    const Bytes reply = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x68, 0x00, 0x00, 0x00,
                             0x05, 0x00, 0x00, 0x00, 0x2D, 0x01, 0x00, 0x00, 0x05});
    ToDevice(kDiscovery);
    EXPECT_EQ(Next(), reply);
    m_client.Send(Device().DiscoveryEndpoint(), kDiscovery);
    EXPECT_EQ(Next(), reply);
}

TEST_F(SimulatedDeviceTest, StartRefusesWhatItMayNotBind)
{
    std::string error;
    EXPECT_FALSE(Device().Start(&error)); // runs already

    SSimulatedDeviceConfig taken = LoopbackConfig();
    // Only the device port collides; the discovery port is still 0, so the refusal comes from the
    // device port.
    taken.devicePort = Device().DeviceEndpoint().port();
    CSimulatedDevice second(taken);
    EXPECT_FALSE(second.Start(&error));

    SSimulatedDeviceConfig badAddress = LoopbackConfig();
    badAddress.address = "300.1.1.1";
    CSimulatedDevice third(badAddress);
    EXPECT_FALSE(third.Start(&error));
    // The reason has to name the rejected address, whose first number exceeds 255.
    EXPECT_NE(error.find("300.1.1.1"), std::string::npos);

    // In a separate network namespace an address outside loopback is not refused on this ground,
    // so the check applies only elsewhere.
    if (CurrentNetworkNamespace() != ENetworkNamespace::Separate) {
        SSimulatedDeviceConfig real = LoopbackConfig();
        real.address = "10.255.255.1";
        CSimulatedDevice fourth(real);
        EXPECT_FALSE(fourth.Start(&error));
        EXPECT_NE(error.find("namespace"), std::string::npos) << error;
    }

    // Stopped, it answers nothing; started again, it does.
    const udp::endpoint port = Device().DeviceEndpoint();
    Device().Stop();
    // Sent to the endpoint saved while the device ran, as a stopped device has no open port to ask
    // for.
    m_client.Send(port, kKeepAlive);
    EXPECT_FALSE(Next(kQuiet));
    ASSERT_TRUE(Device().Start(&error)) << error;
    ToDevice(kKeepAlive);
    EXPECT_EQ(Next(), kKeepAliveAck);
}

} // namespace
