// The device transport over the USB bridge, against the simulated bridge with
// a simulated device behind it.
#include <thread>

#include "core/transport/DeviceTransport.h"
#include "core/system/MainWindowMessages.h"
#include "core/codec/ProtocolCommands.h"
#include "platform/UsbBridge.h"
#include "tests/core/transport/TransportFixture.h"
#include "tests/peer/SimulatedBridge.h"
#include "tests/peer/SimulatedBridgeDevice.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using STransfer = CSimulatedBridge::STransfer;

// The cast drops the fraction, so 3.9 ms counts as 3. A lower bound such as "at least 3 ms"
// therefore means the full time passed, and "< 4 ms" means less than 4 real milliseconds.
std::chrono::milliseconds Since(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from);
}

// The reads of one transfer cycle follow each other at once; cycles are at
// least a tick and a settle wait apart.
std::size_t LargestReadBurst(const std::vector<STransfer>& transfers)
{
    // Returns 0 without reads. A write, a read, a second read 1 ms later and a third 20 ms after
    // that give runs of 0, 1, 2 and 1, so the result is 2.
    std::size_t largest = 0;
    std::size_t run = 0;
    const STransfer* previous = nullptr;
    for (const STransfer& t : transfers) {
        if (t.write) {
            run = 0;
        } else if (previous && !previous->write && Since(previous->at, t.at) < 4ms) {
            ++run;
        } else {
            // A read that is the first in the log, follows a write or comes 4 ms or more after the
            // previous read opens a new run.
            run = 1;
        }
        largest = std::max(largest, run);
        previous = &t;
    }
    return largest;
}

} // namespace

// Tests add a device with AddUsbDevice, connect it, then judge it by three records: the frames the
// peer received, the transfers the bridge logged and the frames the device took in.
class UsbTransportTest : public TransportTest
{
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        // The bridge needs no sockets: the simulated device is never started.
        m_peer = std::make_unique<CSimulatedDevice>();
        // The adapter is built on the peer object itself, so the peer has to exist before it and
        // outlive it. TearDown therefore resets the adapter first.
        m_adapter = std::make_unique<CSimulatedBridgeDevice>(m_bridge, *m_peer);
        ASSERT_EQ(CP213x_OpenByIndex(0, &m_handle, m_bridge.get()), CP213X_SUCCESS);
    }

    void TearDown() override
    {
        TransportTest::TearDown(); // the devices are gone: nothing writes any more
        CP213x_Close(m_handle);
        m_adapter.reset();
        m_peer.reset();
    }

    // The handle is set before the caller connects, so that Connect already finds the bridge.
    // Devices added this way share the fixture's one handle.
    CTransportTestDevice& AddUsbDevice()
    {
        CTransportTestDevice& device = AddDevice();
        device.SetUsbHandle(m_handle);
        return device;
    }

    // Tests tell messages apart by size: a write is a 16-byte header plus payload, so payloads of
    // 4, 8 and 12 bytes give lengths 20, 24 and 28.
    std::vector<STransfer> WritesOf(uint32_t length) const
    {
        std::vector<STransfer> writes;
        for (const STransfer& t : m_bridge->Transfers())
            if (t.write && t.length == length)
                writes.push_back(t);
        return writes;
    }

    // The first read behind the first write of that length.
    std::optional<std::chrono::milliseconds> SettleAfterWriteOf(uint32_t length) const
    {
        const auto transfers = m_bridge->Transfers();
        // Writing the bound as i + 1 keeps an empty log from wrapping size() - 1 to a huge number.
        // A write that is still the last entry has no read yet and gives nullopt, which lets a
        // caller poll until the read arrives.
        for (std::size_t i = 0; i + 1 < transfers.size(); ++i)
            if (transfers[i].write && transfers[i].length == length && !transfers[i + 1].write)
                return Since(transfers[i].at, transfers[i + 1].at);
        return std::nullopt;
    }

    std::shared_ptr<CSimulatedBridge> m_bridge = std::make_shared<CSimulatedBridge>();
    std::unique_ptr<CSimulatedDevice> m_peer;
    std::unique_ptr<CSimulatedBridgeDevice> m_adapter;
    CP213xHandle m_handle = 0;
};

TEST_F(UsbTransportTest, DeviceIsConnectedAtOnceAndPollsMetersWhileIdle)
{
    CTransportTestDevice& device = AddUsbDevice();
    device.syncMessages = {CMessage(0, Command::SyncRequest, 0)};
    device.Connect(1);
    EXPECT_TRUE(device.IsConnected());
    EXPECT_EQ(CountPosts(UWM_DEVICE_CONNECTED, device), 1u);

    ASSERT_TRUE(m_peer->WaitForFrames(Command::Meters, 6, 2s));
    const auto received = m_peer->Received();
    // The sync frame plus six polls make seven. The check is fatal because the fixed indices below
    // need those entries.
    ASSERT_GE(received.size(), 7u);
    EXPECT_EQ(received[0].frame.GetCommand(), Command::SyncRequest);
    std::vector<Clock::time_point> polls;
    for (const auto& entry : received) {
        EXPECT_EQ(entry.link, CSimulatedDevice::ELink::Bridge);
        if (entry.frame.GetCommand() == Command::Meters)
            polls.push_back(entry.at);
    }
    // The header is four little-endian 32-bit fields: target -1, index 0, command 0x6F and payload
    // length 4. With the four payload bytes that makes the 20-byte write expected further down.
    EXPECT_EQ(FrameBytes(received[1].frame),
              Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x6F, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
    // A tick queues the request, the next writes it.
    for (std::size_t i = 1; i < polls.size(); ++i)
        EXPECT_GE(Since(polls[i - 1], polls[i]), 2 * std::chrono::milliseconds(m_timings.usbTickMs)) << i;

    const auto transfers = m_bridge->Transfers();
    ASSERT_GE(transfers.size(), 2u);
    EXPECT_EQ(transfers[0], (STransfer{true, 20, true, 50}));
    EXPECT_EQ(transfers[1], (STransfer{false, 256, true, 100}));
    const STransfer write{true, 20, true, 50};
    const STransfer read{false, 256, true, 100};
    for (const STransfer& t : transfers)
        EXPECT_EQ(t, t.write ? write : read);

    // The peer having received a poll does not mean its answer has been read back yet, hence the
    // separate wait.
    ASSERT_TRUE(WaitUntil([&] { return !device.DeviceFrames().empty(); }, 1s));
    EXPECT_EQ(device.DeviceFrames()[0].command, Command::Meters); // the answers reach the family
}

TEST_F(UsbTransportTest, ReadAfterAnAllZeroHeaderWaitsTheQuietTick)
{
    m_peer->SetAnswerDelay(20ms); // the first read after a write finds nothing yet
    CTransportTestDevice& device = AddUsbDevice();
    device.Connect(1);
    ASSERT_TRUE(m_peer->WaitForFrames(Command::Meters, 4, 2s));

    const auto transfers = m_bridge->Transfers();
    int quietWaits = 0;
    for (std::size_t i = 1; i < transfers.size(); ++i) {
        // Two reads with no write between them mean the first brought no frame, since an answer
        // here fits one chunk.
        if (!transfers[i - 1].write && !transfers[i].write) {
            EXPECT_GE(Since(transfers[i - 1].at, transfers[i].at), std::chrono::milliseconds(m_timings.usbQuietTickMs))
                << i;
            ++quietWaits;
        }
        if (transfers[i - 1].write && !transfers[i].write) {
            EXPECT_GE(Since(transfers[i - 1].at, transfers[i].at), 3ms) << i; // settling
        }
    }
    // Four polls have three gaps between them, and the delayed answer has to cause at least one
    // repeated read in each.
    EXPECT_GE(quietWaits, 3);
}

TEST_F(UsbTransportTest, FrameIsReadInWholeChunksAndLengthsThatCannotFitAreDropped)
{
    CTransportTestDevice& device = AddUsbDevice();
    device.Connect(1);
    ASSERT_TRUE(m_peer->WaitForFrames(Command::Meters, 1, 2s)); // the bridge is the peer's link

    // Device-level frames of command 200 + n, or a channel frame of index n.
    auto frame = [](int32_t n, uint32_t length, bool pattern) {
        Bytes bytes = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 200 + n, 0, 0, 0, static_cast<int>(length & 0xFF),
                           static_cast<int>(length >> 8), 0, 0});
        for (uint32_t i = 0; i < length; ++i)
            bytes.push_back(pattern ? static_cast<uint8_t>(i * 7 + 1) : 0);
        return bytes;
    };
    // The chunks field is the expected largest burst of 256-byte reads, header included: 16 + 240
    // = 256 takes one, 16 + 241 = 257 takes two, and 16 + 4080 = 4096 takes sixteen. A refused
    // frame stops at the chunk with its header. For length 0xFFFFFFFF, adding 16 in 32 bits would
    // wrap to 15, so that case also catches a size check made on the sum.
    struct SCase {
        const char* what;
        int32_t n;
        Bytes bytes;
        bool delivered;
        std::size_t chunks;
    } cases[] = {
        {"240 bytes: one chunk", 1, frame(1, 240, true), true, 1},
        {"241 bytes: two chunks", 2, frame(2, 241, true), true, 2},
        {"4080 bytes: the whole buffer", 3, frame(3, 4080, true), true, 16},
        {"4081 bytes: more than the buffer", 4, frame(4, 4081, false), false, 1},
        {"length 0xFFFFFFFF", 5,
         Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 205, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}), false, 1},
        {"target 12: past the channel capacity", 6,
         Hex({12, 0, 0, 0, 6, 0, 0, 0, 206, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4}), false, 1},
    };
    // Both lists are searched, so a refused frame that slipped through as either kind would be
    // found. Each case has its own command number.
    auto framesOf = [&](int32_t n) {
        std::vector<CTransportTestDevice::SFrame> found;
        for (const auto& f : device.DeviceFrames())
            if (f.command == 200 + n)
                found.push_back(f);
        for (const auto& f : device.ChannelFrames())
            if (f.command == 200 + n)
                found.push_back(f);
        return found;
    };
    // A marker behind each case: once it is in, every byte before it was read.
    const Bytes marker = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 250, 0, 0, 0, 0, 0, 0, 0});
    auto markers = [&] {
        std::size_t count = 0;
        for (const auto& f : device.DeviceFrames())
            count += f.command == 250;
        return count;
    };
    for (const SCase& c : cases) {
        const std::size_t before = framesOf(c.n).size();
        const std::size_t markersBefore = markers();
        // Idle polling goes on during the case, but its single reads cannot raise the largest
        // burst above 1.
        m_bridge->ClearTransfers();
        ASSERT_TRUE(m_peer->SendRaw(c.bytes)) << c.what;
        ASSERT_TRUE(m_peer->SendRaw(marker)) << c.what;
        ASSERT_TRUE(WaitUntil([&] { return markers() > markersBefore; }, 3s)) << c.what;
        const auto got = framesOf(c.n);
        if (c.delivered) {
            // Fatal, because back() on an empty vector is undefined.
            ASSERT_EQ(got.size(), before + 1) << c.what;
            EXPECT_EQ(got.back().payload, Bytes(c.bytes.begin() + 16, c.bytes.end())) << c.what;
        } else {
            EXPECT_EQ(got.size(), before) << c.what;
        }
        EXPECT_EQ(LargestReadBurst(m_bridge->Transfers()), c.chunks) << c.what;
        EXPECT_TRUE(device.IsConnected()) << c.what;
    }
}

TEST_F(UsbTransportTest, SettleWaitIsATenthOfTheTimeoutBelow250MsElseHalf)
{
    // The division is whole-number, so 249 gives 24. The jump lies between 249 and 250, where the
    // wait goes from 24 to 125.
    const std::pair<uint32_t, uint32_t> table[] = {{30, 3}, {249, 24}, {250, 125}, {500, 250}, {0, 0}};
    for (const auto& [timeout, settle] : table)
        EXPECT_EQ(UsbSettleMilliseconds(timeout), settle) << timeout;

    CTransportTestDevice& device = AddUsbDevice();
    device.Connect(1);
    // The temporary payload lives only until the end of this statement, so its pointer must not be
    // used later.
    auto slow = std::make_unique<CMessage>(-1, 0, 130, 8, Bytes(8, 0).data()); // written as 24 bytes
    slow->SetTimeout(500);
    device.Queue(std::move(slow));
    device.Queue(std::make_unique<CMessage>(-1, 0, 131, 12, Bytes(12, 0).data())); // 28 bytes, 30 ms
    ASSERT_TRUE(m_peer->WaitForFrame(131, 3s));
    // The peer sees frame 131 before the device makes its read, so the log may still end with the
    // write.
    ASSERT_TRUE(WaitUntil([&] { return SettleAfterWriteOf(28).has_value(); }, 1s));

    // The dereference relies on the 24-byte write having had its read before 131, queued behind
    // it, went out.
    EXPECT_GE(*SettleAfterWriteOf(24), 250ms);
    EXPECT_GE(*SettleAfterWriteOf(28), 3ms);
}

TEST_F(UsbTransportTest, UnansweredMessageIsResentFourTimesThenTheDeviceIsDisconnected)
{
    m_peer->SetDropAll(true);
    CTransportTestDevice& device = AddUsbDevice();
    // Eight payload bytes keep this message's writes distinct from the 20-byte meter polls when
    // they are counted.
    device.syncMessages = {CMessage(-1, 0, Command::SyncRequest, 8, Bytes(8, 0).data())}; // 24 bytes
    device.Connect(0);

    ASSERT_TRUE(WaitForPost(UWM_DEVICE_DISCONNECTED, device, 8s));
    EXPECT_FALSE(device.IsConnected());
    EXPECT_EQ(device.GetUsbHandle(), m_handle); // the core still holds the bridge
    const std::size_t transfers = m_bridge->Transfers().size();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(m_bridge->Transfers().size(), transfers); // nothing more after the disconnection
    // The first send plus four resends make five. Counting after the quiet period would also
    // expose a late sixth.
    EXPECT_EQ(WritesOf(24).size(), 5u);
}
