// The device transport over UDP against a simulated device on loopback.
#include <functional>
#include <thread>

#include <boost/asio/io_context.hpp>

#include "core/codec/ByteOrder.h"
#include "core/system/MainWindowMessages.h"
#include "core/codec/ProtocolCommands.h"
#include "core/transport/DeviceConnection.h"
#include "tests/core/transport/TransportFixture.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
// Fast enough that a few keep-alive steps see many meter frames.
constexpr std::chrono::milliseconds kMeterPeriod{20};

std::chrono::milliseconds Since(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from);
}

std::vector<CMessage> NoAnswer(const CFrameView&)
{
    return {};
}

// The devices' own pace, for a test that shows it is the default.
class DefaultTimingsTransportTest : public TransportTest
{
protected:
    DefaultTimingsTransportTest() : TransportTest(CTransportTimings{}) {}
};

// Idle ticks and a pending message's ticks far longer than any wait here:
// whatever reaches the device before one could have passed came without it.
constexpr uint32_t kLongTickMs = 600000;

class LongTicksTransportTest : public TransportTest
{
protected:
    LongTicksTransportTest() : TransportTest(LongTicks()) {}
    static CTransportTimings LongTicks()
    {
        CTransportTimings timings = ShortTransportTimings();
        timings.idleTickMs = kLongTickMs;
        timings.keepAliveStepMs = kLongTickMs;
        return timings;
    }
    static std::unique_ptr<CMessage> Change(int32_t channel, uint32_t value)
    {
        auto message = std::make_unique<CMessage>(channel, 3, 1, value, true);
        message->SetTimeout(kLongTickMs);
        return message;
    }
};

} // namespace

TEST_F(LongTicksTransportTest, AChangeOnAnIdleConnectionLeavesWithoutWaitingForATick)
{
    auto peer = StartPeer();
    ASSERT_TRUE(peer);
    CTransportTestDevice& device = AddDevice(AddressOf(*peer));
    device.Connect(1);
    ASSERT_TRUE(WaitForPost(UWM_DEVICE_CONNECTED, device, 2s));
    ASSERT_TRUE(device.IsIdle());

    for (uint32_t value : {5u, 6u}) { // the second after the first was answered
        // Taken before queueing: the change may reach the peer before the
        // queueing call returns.
        const auto before = peer->LastSequence();
        device.Queue(Change(2, value));
        const auto sent = peer->WaitForFrame(1, 20s, before);
        ASSERT_TRUE(sent) << value;
        EXPECT_EQ(GetU32LE(sent->frame.GetPayload()), value);
        ASSERT_TRUE(WaitUntil([&] { return device.IsIdle(); }, 20s)) << value;
    }
    EXPECT_EQ(device.Acknowledged(), (std::vector<int32_t>{1, 1}));
}

// Each reply sends the next change: ten changes take ten round trips and not
// one tick, and none is sent twice.
TEST_F(LongTicksTransportTest, ABurstOfChangesIsAcknowledgedOneRoundTripAfterAnother)
{
    auto peer = StartPeer();
    ASSERT_TRUE(peer);
    CTransportTestDevice& device = AddDevice(AddressOf(*peer));
    device.Connect(1);
    ASSERT_TRUE(WaitForPost(UWM_DEVICE_CONNECTED, device, 2s));

    constexpr int kChanges = 10;
    for (int channel = 0; channel < kChanges; ++channel)
        device.Queue(Change(channel, 100u + static_cast<uint32_t>(channel)));
    ASSERT_TRUE(WaitUntil([&] { return device.Acknowledged().size() == kChanges; }, 20s));
    EXPECT_TRUE(device.IsIdle());
    const auto sent = FramesOf(*peer, 1);
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(kChanges));
    for (int channel = 0; channel < kChanges; ++channel) {
        EXPECT_EQ(sent[channel].frame.GetTarget(), channel);
        EXPECT_EQ(GetU32LE(sent[channel].frame.GetPayload()), 100u + static_cast<uint32_t>(channel));
    }
    EXPECT_TRUE(FramesOf(*peer, Command::KeepAlive).empty());
}

TEST_F(TransportTest, QueuedChangesReachTheDeviceOnceEachAndInOrder)
{
    auto peer = StartPeer();
    ASSERT_TRUE(peer);
    CTransportTestDevice& device = AddDevice(AddressOf(*peer));
    device.syncMessages = {CMessage(0, Command::SyncRequest, 0)};
    device.Connect(1);
    ASSERT_TRUE(WaitForPost(UWM_DEVICE_CONNECTED, device, 2s));
    EXPECT_TRUE(device.IsConnected());

    device.Queue(std::make_unique<CMessage>(2, 3, 1, static_cast<uint32_t>(-700), true));
    device.Queue(std::make_unique<CMessage>(3, 3, 1, 25u, true));
    device.Queue(std::make_unique<CMessage>(0, Command::GlobalMute, 1));
    ASSERT_TRUE(peer->WaitForFrame(Command::GlobalMute, 3s));
    ASSERT_TRUE(WaitUntil([&] { return device.IsIdle(); }, 2s));
    std::this_thread::sleep_for(400ms); // longer than a resend would take

    std::vector<Bytes> received;
    for (const auto& entry : peer->Received())
        if (entry.frame.GetCommand() != Command::KeepAlive)
            received.push_back(FrameBytes(entry.frame));
    const std::vector<Bytes> expected = {
        Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x7C, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}), // sync request 124
        Hex({2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0x44, 0xFD, 0xFF, 0xFF}),   // channel 2: -700
        Hex({3, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0x19, 0, 0, 0}),            // channel 3: 25
        Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x7B, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0}), // global mute
    };
    EXPECT_EQ(received, expected);
    EXPECT_EQ(CountPosts(UWM_DEVICE_CONNECTED, device), 1u);
    EXPECT_EQ(CountPosts(UWM_DEVICE_DISCONNECTED, device), 0u);
}

TEST_F(DefaultTimingsTransportTest, UnansweredMessageIsSentFiveTimesThenTheDeviceIsDisconnected)
{
    auto peer = StartPeer();
    ASSERT_TRUE(peer);
    peer->SetDropAll(true);
    CTransportTestDevice& device = AddDevice(AddressOf(*peer));
    device.Connect(1);
    ASSERT_TRUE(WaitForPost(UWM_DEVICE_CONNECTED, device, 2s));
    device.Queue(std::make_unique<CMessage>(1, 3, 2, 7u, true));

    const auto closed = WaitForPost(UWM_DEVICE_DISCONNECTED, device, 5s);
    ASSERT_TRUE(closed);
    EXPECT_FALSE(device.IsConnected());
    std::this_thread::sleep_for(400ms);

    const auto copies = FramesOf(*peer, 2);
    ASSERT_EQ(copies.size(), 5u); // the first send and 4 resends
    for (std::size_t i = 1; i < copies.size(); ++i)
        EXPECT_GE(Since(copies[i - 1].at, copies[i].at), 270ms) << "resend " << i; // 10 ticks of 30 ms
    EXPECT_GE(Since(copies.back().at, *closed), 270ms);
    EXPECT_TRUE(device.IsIdle());
}

TEST_F(TransportTest, OnlyAReplyWithTheSameTargetIndexAndCommandReleasesThePending)
{
    auto peer = StartPeer();
    ASSERT_TRUE(peer);
    // Command 7 is answered with the same header and another length, 9 with
    // the next index.
    peer->SetAnswer(7, [](const CFrameView& f) {
        return std::vector<CMessage>{CMessage(f.target, f.index, f.command, 8, Bytes(8, 0xA5).data())};
    });
    peer->SetAnswer(9, [](const CFrameView& f) {
        return std::vector<CMessage>{CMessage(f.target, f.index + 1, f.command, 8, Bytes(8, 0xA5).data())};
    });
    CTransportTestDevice& device = AddDevice(AddressOf(*peer));
    device.Connect(1);
    ASSERT_TRUE(WaitForPost(UWM_DEVICE_CONNECTED, device, 2s));

    device.Queue(std::make_unique<CMessage>(1, 2, 7, 5u, true));
    device.Queue(std::make_unique<CMessage>(1, 2, 8, 6u, true));
    ASSERT_TRUE(peer->WaitForFrame(8, 2s));
    EXPECT_EQ(FramesOf(*peer, 7).size(), 1u);
    const auto replies = device.ChannelFrames();
    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(replies[0].target, 1);
    EXPECT_EQ(replies[0].index, 2);
    EXPECT_EQ(replies[0].command, 7);
    EXPECT_EQ(replies[0].payload, Bytes(8, 0xA5));

    device.Queue(std::make_unique<CMessage>(1, 2, 9, 5u, true));
    EXPECT_TRUE(peer->WaitForFrames(9, 2, 2s)); // not released: sent again
}

TEST_F(TransportTest, KeepAlivesFollowEachStepOfSilenceAndMetersDoNotCount)
{
    SSimulatedDeviceConfig config;
    config.meterPeriod = 20ms;
    auto peer = StartPeer(config);
    ASSERT_TRUE(peer);
    peer->SetAnswer(Command::KeepAlive, NoAnswer);
    CTransportTestDevice& device = AddDevice(AddressOf(*peer));
    // Its acknowledgement is the last sign of life; meters start once the
    // simulated device knows where to send them.
    device.syncMessages = {CMessage(0, Command::SyncRequest, 0)};
    const Clock::time_point start = Clock::now();
    device.Connect(1);
    const auto sync = peer->WaitForFrame(Command::SyncRequest, 2s);
    ASSERT_TRUE(sync);

    const auto closed = WaitForPost(UWM_DEVICE_DISCONNECTED, device, 9s);
    ASSERT_TRUE(closed);
    EXPECT_GE(Since(sync->at, *closed), 5 * KeepAliveStep());
    EXPECT_GE(Since(start, *closed), 5 * KeepAliveStep());
    EXPECT_FALSE(device.IsConnected());

    const auto keepAlives = FramesOf(*peer, Command::KeepAlive);
    ASSERT_EQ(keepAlives.size(), 4u);
    for (std::size_t i = 0; i < keepAlives.size(); ++i)
        EXPECT_GE(Since(sync->at, keepAlives[i].at), static_cast<int>(i + 1) * KeepAliveStep()) << i;
    EXPECT_EQ(FrameBytes(keepAlives[0].frame),
              Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x2A, 0x04, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));

    std::size_t meters = 0;
    for (const auto& frame : device.DeviceFrames())
        meters += frame.command == Command::Meters;
    // They came all along: at least half of what the period allows.
    EXPECT_GT(meters, static_cast<std::size_t>(5 * KeepAliveStep() / (2 * config.meterPeriod)));
}

TEST_F(TransportTest, WhileKeepAlivesAreSuspendedSilenceNeitherSendsOneNorDisconnects)
{
    auto peer = StartPeer();
    ASSERT_TRUE(peer);
    peer->SetAnswer(Command::KeepAlive, NoAnswer);
    CTransportTestDevice& device = AddDevice(AddressOf(*peer));
    device.syncMessages = {CMessage(0, Command::SyncRequest, 0)};
    device.Connect(1);
    ASSERT_TRUE(peer->WaitForFrame(Command::SyncRequest, 2s));
    device.SetKeepAlivesSuspended(true);

    std::this_thread::sleep_for(8 * KeepAliveStep()); // past the disconnection
    EXPECT_TRUE(FramesOf(*peer, Command::KeepAlive).empty());
    EXPECT_TRUE(device.IsConnected());

    // Lifted, the silence so far counts at once.
    device.SetKeepAlivesSuspended(false);
    EXPECT_TRUE(WaitForPost(UWM_DEVICE_DISCONNECTED, device, 8 * KeepAliveStep()));
    EXPECT_EQ(FramesOf(*peer, Command::KeepAlive).size(), 4u);
}

TEST_F(TransportTest, DeviceAnsweringKeepAlivesStaysConnectedThroughMeters)
{
    CTransportTestDevice* connected = nullptr;
    auto peer = StartMeteringPeer(kMeterPeriod, connected);
    ASSERT_TRUE(peer);
    CTransportTestDevice& device = *connected;

    EXPECT_TRUE(peer->WaitForFrames(Command::KeepAlive, 3, 5s));
    EXPECT_TRUE(device.IsConnected());
    EXPECT_EQ(CountPosts(UWM_DEVICE_DISCONNECTED, device), 0u);
}

TEST_F(TransportTest, ConnectIsRetriedAtEachRetryIntervalUntilTheAddressWorks)
{
    auto peer = StartPeer();
    ASSERT_TRUE(peer);
    CTransportTestDevice& device = AddDevice("not an address");
    device.syncMessages = {CMessage(0, Command::SyncRequest, 0)};
    const Clock::time_point start = Clock::now();
    device.Connect(1);

    std::this_thread::sleep_for(ConnectRetry() / 3);
    EXPECT_FALSE(device.IsConnected());
    device.SetIpAddress(AddressOf(*peer)); // as discovery would

    const auto connected = WaitForPost(UWM_DEVICE_CONNECTED, device, 5s);
    ASSERT_TRUE(connected);
    EXPECT_GE(Since(start, *connected), ConnectRetry());
    const auto sync = peer->WaitForFrame(Command::SyncRequest, 2s);
    ASSERT_TRUE(sync);
    EXPECT_GE(Since(start, sync->at), ConnectRetry());
}

TEST_F(TransportTest, DatagramsAreCutIntoFramesAndBadFramesDropped)
{
    auto peer = StartPeer();
    ASSERT_TRUE(peer);
    CTransportTestDevice& device = AddDevice(AddressOf(*peer));
    device.syncMessages = {CMessage(0, Command::SyncRequest, 0)};
    device.Connect(1);
    ASSERT_TRUE(peer->WaitForFrame(Command::SyncRequest, 2s)); // the peer knows where to send

    const Bytes ack = Hex({5, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0xAE, 0x08, 0, 0});
    const Bytes channel2 = Hex({2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0x11, 0x22});
    const Bytes status = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x80, 0, 0, 0, 1, 0, 0, 0, 0x33});
    const Bytes cutShort = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x6F, 0, 0, 0, 8, 0, 0, 0, 1, 2, 3, 4});
    const Bytes hostileLength =
        Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x6F, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4});
    const Bytes targetAtCapacity = Hex({12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0});
    const Bytes negativeTarget = Hex({0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0});
    // One frame that fills a whole datagram of 4096 bytes, and one of 5000
    // bytes that the 4096-byte receive cuts short.
    Bytes full = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x81, 0, 0, 0, 0xF0, 0x0F, 0, 0});
    full.resize(4096, 0x5A);
    Bytes oversized = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x81, 0, 0, 0, 0xFA, 0x0F, 0, 0});
    oversized.resize(16 + 4090, 0x5A);

    struct SExpected {
        bool deviceLevel;
        int32_t target;
        int32_t command;
        std::size_t length;
    };
    struct SCase {
        const char* what;
        Bytes datagram;
        std::vector<SExpected> frames;
    } cases[] = {
        {"an acknowledgement, then a channel frame", Concat({ack, channel2}), {{false, 2, 0, 2}}},
        {"a device-level frame, then one cut short", Concat({status, cutShort}), {{true, -1, 128, 1}}},
        {"a frame, then a hostile length", Concat({status, hostileLength, status}), {{true, -1, 128, 1}}},
        {"a target at the channel capacity first", Concat({targetAtCapacity, status}), {}},
        {"a negative target other than -1", Concat({negativeTarget, status}), {}},
        {"fewer bytes than a header", Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x80, 0}), {}},
        {"one frame filling the receive buffer", full, {{true, -1, 129, 4080}}},
        {"a datagram longer than the receive buffer", oversized, {}},
    };
    // Each case is followed by a marker datagram: loopback keeps their order.
    const Bytes marker = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x82, 0, 0, 0, 0, 0, 0, 0});
    auto markers = [&] {
        std::size_t count = 0;
        for (const auto& f : device.DeviceFrames())
            count += f.command == Command::DeviceSwitches;
        return count;
    };
    for (const SCase& c : cases) {
        const std::size_t deviceBefore = device.DeviceFrames().size();
        const std::size_t channelBefore = device.ChannelFrames().size();
        const std::size_t markersBefore = markers();
        ASSERT_TRUE(peer->SendRaw(c.datagram)) << c.what;
        ASSERT_TRUE(peer->SendRaw(marker)) << c.what;
        ASSERT_TRUE(WaitUntil([&] { return markers() > markersBefore; }, 2s)) << c.what;
        auto deviceFrames = device.DeviceFrames();
        deviceFrames.erase(deviceFrames.begin(), deviceFrames.begin() + static_cast<std::ptrdiff_t>(deviceBefore));
        ASSERT_FALSE(deviceFrames.empty());
        deviceFrames.pop_back(); // the marker
        auto channelFrames = device.ChannelFrames();
        channelFrames.erase(channelFrames.begin(), channelFrames.begin() + static_cast<std::ptrdiff_t>(channelBefore));

        std::vector<SExpected> got;
        for (const auto& f : deviceFrames)
            got.push_back({true, -1, f.command, f.payload.size()});
        for (const auto& f : channelFrames)
            got.push_back({false, f.target, f.command, f.payload.size()});
        ASSERT_EQ(got.size(), c.frames.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].deviceLevel, c.frames[i].deviceLevel) << c.what;
            EXPECT_EQ(got[i].target, c.frames[i].target) << c.what;
            EXPECT_EQ(got[i].command, c.frames[i].command) << c.what;
            EXPECT_EQ(got[i].length, c.frames[i].length) << c.what;
        }
    }
    EXPECT_TRUE(device.IsConnected());
}

TEST_F(TransportTest, SendsThatFailStillEndInADisconnect)
{
    // Nothing listens at the address: the port-unreachable answers make
    // later sends on the connected socket fail.
    auto peer = StartPeer();
    ASSERT_TRUE(peer);
    const std::string address = AddressOf(*peer);
    peer->Stop();
    CTransportTestDevice& device = AddDevice(address);
    device.Connect(1);
    ASSERT_TRUE(WaitForPost(UWM_DEVICE_CONNECTED, device, 2s));
    device.Queue(std::make_unique<CMessage>(1, 3, 2, 7u, true));

    EXPECT_TRUE(WaitForPost(UWM_DEVICE_DISCONNECTED, device, 5s));
    EXPECT_FALSE(device.IsConnected());
}

// A load that waits on a device that stopped answering ends with the
// connection, counted as failed: the next connection starts from no load.
TEST_F(TransportTest, AGiveUpEndsTheLoadInProgressAsFailed)
{
    auto peer = StartPeer();
    ASSERT_TRUE(peer);
    peer->SetDropAll(true);
    CTransportTestDevice& device = AddDevice(AddressOf(*peer));
    device.Connect(0);
    ASSERT_TRUE(WaitForPost(UWM_DEVICE_CONNECTED, device, 2s));
    {
        CDevice::CScopedLock lock(device);
        device.StartLoading(3);
    }
    device.Queue(std::make_unique<CMessage>(-1, 0, 120, 7u, true));

    ASSERT_TRUE(WaitForPost(UWM_DEVICE_DISCONNECTED, device, 5s));
    EXPECT_FALSE(device.IsLoading());
    EXPECT_EQ(device.GetFailedLoads(), 1u);
}

// Devices taken out of the system while meters stream in, changes are queued
// and ticks run: deleted at once, or parked in the undo history and deleted
// with it. No family handler runs once a device is out, and nothing touches
// a deleted one (for the sanitizer builds).
TEST_F(TransportTest, DevicesRemovedWhileBusyAreNeverTouchedAgain)
{
    constexpr unsigned kPeers = 3;
    constexpr int kCycles = 12;
    std::vector<std::unique_ptr<CSimulatedDevice>> peers;
    for (unsigned i = 0; i < kPeers; ++i) {
        SSimulatedDeviceConfig config;
        config.meterPeriod = 5ms;
        peers.push_back(StartPeer(config, i));
        ASSERT_TRUE(peers.back());
    }
    m_core.SetOnline(true); // devices added now connect

    auto violations = std::make_shared<std::atomic<int>>(0);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        std::vector<CTransportTestDevice*> devices;
        for (unsigned i = 0; i < kPeers; ++i) {
            auto device = std::make_unique<CTransportTestDevice>(&m_core, 100 + cycle * 10 + static_cast<int>(i));
            device->SetIpAddress(AddressOf(*peers[i]));
            device->syncMessages = {CMessage(0, Command::SyncRequest, 0)};
            device->callsWhileDisconnected = violations;
            devices.push_back(device.get());
            ASSERT_TRUE(m_core.AddDevice(std::move(device), 1, false));
        }
        const auto until = Clock::now() + std::chrono::milliseconds(20 + 7 * cycle);
        uint32_t value = 0;
        while (Clock::now() < until) {
            for (CTransportTestDevice* device : devices)
                device->Queue(std::make_unique<CMessage>(1, 3, 2, ++value, true));
            std::this_thread::sleep_for(1ms);
        }
        m_core.RemoveDevice(devices[0]->GetId(), false).reset(); // deleted at once
        for (std::size_t i = 1; i < devices.size(); ++i) {
            m_core.RemoveDevice(devices[i]->GetId(), true); // parked in the undo history
            EXPECT_FALSE(devices[i]->IsConnected());
        }
        if (cycle % 4 == 3)
            m_core.NewSystem(false); // the parked devices are deleted with the history
        std::this_thread::sleep_for(5ms);
    }
    m_core.NewSystem(false);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(violations->load(), 0);
    m_core.SetOnline(false);
}

// The family hears of each message the device acknowledged, once, and of
// nothing else: not of a reply that is no acknowledgement, a second or an
// unasked acknowledgement, an acknowledged meter request or keep-alive.
TEST_F(TransportTest, EachAcknowledgedMessageIsReportedOnceButNotKeepAlivesOrMeters)
{
    auto peer = StartPeer();
    ASSERT_TRUE(peer);
    const auto acknowledge = [](const CFrameView& f) {
        return std::vector<CMessage>{CMessage::Acknowledgement(f.target, f.index, f.command)};
    };
    peer->SetAnswer(Command::Meters, acknowledge);
    peer->SetAnswer(147, [](const CFrameView& f) {
        return std::vector<CMessage>{CMessage::Acknowledgement(f.target, f.index, f.command),
                                     CMessage::Acknowledgement(f.target, f.index, f.command)};
    });
    CTransportTestDevice& device = AddDevice(AddressOf(*peer));
    device.Connect(1);
    ASSERT_TRUE(WaitForPost(UWM_DEVICE_CONNECTED, device, 2s));

    device.Queue(std::make_unique<CMessage>(0, 126, 1));            // a block step
    device.Queue(std::make_unique<CMessage>(1, 3, 2, 7u, true));    // a channel change
    device.Queue(std::make_unique<CMessage>(0, Command::DeviceInfo, 0)); // answered with the information
    device.Queue(std::make_unique<CMessage>(0, Command::Meters, 0));
    device.Queue(std::make_unique<CMessage>(0, 147, 2)); // acknowledged twice
    ASSERT_TRUE(WaitUntil([&] { return device.Acknowledged().size() >= 3; }, 3s));
    ASSERT_TRUE(WaitUntil([&] { return device.IsIdle(); }, 2s));
    ASSERT_TRUE(peer->SendFrames({CMessage::Acknowledgement(-1, 0, 150)}));
    ASSERT_TRUE(peer->WaitForFrame(Command::KeepAlive, 3s)); // and its acknowledgement follows

    // What the device sends after the last of those frames arrives after them.
    device.Queue(std::make_unique<CMessage>(0, 150, 3));
    ASSERT_TRUE(WaitUntil([&] { return device.Acknowledged().size() >= 4; }, 3s));
    EXPECT_EQ(device.Acknowledged(), (std::vector<int32_t>{126, 2, 147, 150}));
    EXPECT_EQ(FramesOf(*peer, Command::Meters).size(), 1u);
}

// Devices taken out of the system, one deleted and one parked in the undo
// history, while meters stream in and each is decoded into a hand-over: what
// they posted before is freed unapplied once the window runs it.
TEST_F(TransportTest, ADeviceRemovedWhileItsFramesAreDecodedRunsNoHandOver)
{
    m_window.SetCore(&m_core);
    m_core.SetOnline(true);
    for (const bool parked : {false, true}) {
        SCOPED_TRACE(parked ? "parked in the undo history" : "deleted");
        SSimulatedDeviceConfig config;
        config.meterPeriod = 5ms;
        auto peer = StartPeer(config, parked ? 1 : 0);
        ASSERT_TRUE(peer);
        auto probe = std::make_shared<SHandOverProbe>();
        const int32_t id = parked ? 21 : 20;
        auto made = std::make_unique<CTransportTestDevice>(&m_core, id);
        made->SetIpAddress(AddressOf(*peer));
        made->syncMessages = {CMessage(0, Command::SyncRequest, 0)}; // meters follow its acknowledgement
        made->handOvers = probe;
        ASSERT_TRUE(m_core.AddDevice(std::move(made), 1, false));

        ASSERT_TRUE(m_window.PumpUntil([&] { return !probe->applied.empty(); }, 3s));
        // Frames decoded and handed over that the window has not run yet.
        ASSERT_TRUE(WaitUntil([&] { return probe->posted.load() - probe->freed.load() >= 5; }, 3s));
        const std::size_t applied = probe->applied.size();
        std::unique_ptr<CDevice> removed = m_core.RemoveDevice(id, parked);
        removed.reset();

        ASSERT_TRUE(m_window.PumpUntil([&] { return probe->freed.load() == probe->posted.load(); }, 3s));
        EXPECT_EQ(probe->applied.size(), applied);
        for (const auto& [deviceId, command] : probe->applied) {
            EXPECT_EQ(deviceId, id);
            EXPECT_EQ(command, Command::Meters);
        }
    }
    m_core.NewSystem(false); // the parked device goes with the history
    m_core.SetOnline(false);
    m_window.SetCore(nullptr);
}

// A connection's handlers run by a thread that is not an I/O thread: its
// connect completion, on a context the test runs itself. The connect to a
// loopback address sends nothing.
TEST(TransportThreadsDeathTest, TheHandlersRunOnlyOnAnIoThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CFamilyRegistry registry;
    CCore core(registry); // no network: the device's own connection only queues
    CTransportTestDevice device(&core, 1);
    device.SetIpAddress("127.0.0.1");
    boost::asio::io_context context;
    CDeviceConnection connection(device, context, ShortTransportTimings());
    connection.Connect(1);

    EXPECT_DEATH(context.run_one(), "expected the I/O thread");
    connection.Disconnect();
}

// The transport tells a family's held meter frame that its values may have
// changed: by any frame but meters and keep-alive answers, and by a new
// connection.
TEST_F(TransportTest, MetersAndKeepAliveAnswersKeepAHeldMeterFrameButOtherFramesAndReconnectsDoNot)
{
    CTransportTestDevice* connected = nullptr;
    auto peer = StartMeteringPeer(kMeterPeriod, connected);
    ASSERT_TRUE(peer);
    CTransportTestDevice& device = *connected;
    ASSERT_TRUE(WaitForPost(UWM_DEVICE_CONNECTED, device, 2s));
    const uint8_t held[] = {1, 2, 3, 4};
    auto hold = [&] {
        CDevice::CScopedLock lock(device);
        device.GetMeterFrameRepeat().Note(held, sizeof held, 0);
    };
    auto isHeld = [&] {
        CDevice::CScopedLock lock(device);
        return device.GetMeterFrameRepeat().IsRepeat(held, sizeof held, 0);
    };
    auto within = [](std::chrono::milliseconds timeout, const std::function<bool()>& condition) {
        for (const auto end = Clock::now() + timeout; Clock::now() < end; std::this_thread::sleep_for(1ms))
            if (condition())
                return true;
        return condition();
    };
    // Past the sync's acknowledgement, which is a reply like any other.
    ASSERT_TRUE(within(2s, [&] { return device.IsIdle(); }));
    hold();
    const std::size_t metersBefore = device.DeviceFrames().size();
    ASSERT_TRUE(peer->WaitForFrames(Command::KeepAlive, 2, 5s));
    std::this_thread::sleep_for(3 * kMeterPeriod);
    EXPECT_GT(device.DeviceFrames().size(), metersBefore);
    EXPECT_TRUE(isHeld()) << "meters and keep-alive answers";

    // A device-level frame beside the keep-alive's answer.
    peer->SetAnswer(Command::KeepAlive, [&](const CFrameView& frame) {
        std::vector<CMessage> answers = peer->DefaultAnswer(frame);
        answers.push_back(peer->DeviceInfoReply());
        return answers;
    });
    EXPECT_TRUE(within(8 * KeepAliveStep(), [&] { return !isHeld(); })) << "another frame";
    peer->SetAnswer(Command::KeepAlive, nullptr);

    hold();
    device.Disconnect();
    device.syncMessages.clear(); // what is queued says so by itself
    device.Connect(1);
    EXPECT_FALSE(isHeld()) << "a new connection";
}
