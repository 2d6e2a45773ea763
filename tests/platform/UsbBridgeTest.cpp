/*
 * Tests the handle-based CP213x calls from the caller's side, mostly with a simulated bridge in
 * place of the hardware. A backend passed to the count and open calls decides what they talk to;
 * later calls reach it through the handle that open gave. The fixture owns the simulated bridge,
 * and its tests look at both ends: the status and counts returned, and what the bridge recorded. A
 * second backend misbehaves on purpose, to show that exceptions and false byte counts do not get
 * through to the caller.
 */
#include "platform/UsbBridge.h"
#include "platform/UsbBridgeBackend.h"
#include "platform/UsbBridgeLink.h"
#include "tests/peer/SimulatedBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Frame = std::vector<uint8_t>;

// {-1, 0, 104, 4, u32 0}: the discovery request.
const Frame kDiscovery = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x68, 0x00,
                          0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// A device information reply of 300 bytes: header {1, 0, 104, 284}, then a
// payload counting up from 1.
Frame Reply300()
{
    Frame frame = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                   0x68, 0x00, 0x00, 0x00, 0x1C, 0x01, 0x00, 0x00};
    // The cast wraps past 255: i = 255 gives 0, and the last byte, at i = 283, is 284 - 256 = 28.
    for (int i = 0; frame.size() < 300; ++i)
        frame.push_back(static_cast<uint8_t>(i + 1));
    return frame;
}

// Cuts count bytes out of a frame and leaves zeros beyond its end, as a padded read would. From
// 256, the 300-byte reply gives 44 bytes and 212 zeros.
Frame Slice(const Frame& frame, size_t from, size_t count)
{
    Frame out(count, 0);
    for (size_t i = 0; i < count && from + i < frame.size(); ++i)
        out[i] = frame[from + i];
    return out;
}

// Every call that takes a handle, with valid arguments; each answers its status
// and checks that its out-count stayed 0.
std::vector<std::function<CP213xStatus(CP213xHandle)>> CallsOnHandle()
{
    // Close has to stay last: one test takes it off with pop_back so that its handle survives the
    // other calls.
    return {
        [](CP213xHandle h) { return CP213x_SetSpiControlByte(h, 0, 0x0E); },
        [](CP213xHandle h) { return CP213x_SetChipSelect(h, 0, 1); },
        [](CP213xHandle h) { return CP213x_SetSpiDelay(h, 0, 3, 0, 10, 10); },
        [](CP213xHandle h) {
            uint32_t written = 99;
            // Starts at a value no valid call would give, so a count that was left untouched is
            // noticed.
            const CP213xStatus status = CP213x_TransferWrite(h, kDiscovery.data(), 20, true, 50, &written);
            EXPECT_EQ(written, 0u);
            return status;
        },
        [](CP213xHandle h) {
            Frame buffer(256);
            uint32_t read = 99;
            const CP213xStatus status = CP213x_TransferReadSync(h, buffer.data(), 256, true, 100, &read);
            EXPECT_EQ(read, 0u);
            return status;
        },
        [](CP213xHandle h) { return CP213x_Close(h); },
    };
}

class SimulatedBridgeTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Closes what a test left open. A test that closes the handle itself sets it to 0, so that
        // it isn't closed twice.
        if (m_handle != 0)
            CP213x_Close(m_handle);
    }

    void Open()
    {
        ASSERT_EQ(CP213x_OpenByIndex(0, &m_handle, m_bridge.get()), CP213X_SUCCESS);
        // Zero stands for no handle, so a successful open must give something else.
        ASSERT_NE(m_handle, 0u);
    }

    Frame Read(uint32_t length)
    {
        // Filled with a value other than 0, so padding that was never written can't pass for
        // zeros. The full length is expected each time, even when the device has less to say or
        // nothing.
        Frame buffer(length, 0xEE);
        uint32_t read = 0;
        EXPECT_EQ(CP213x_TransferReadSync(m_handle, buffer.data(), length, true, 100, &read), CP213X_SUCCESS);
        EXPECT_EQ(read, length);
        return buffer;
    }

    // The calls get the bare pointer, so the fixture keeps the bridge alive until after TearDown
    // has closed the handle.
    std::shared_ptr<CSimulatedBridge> m_bridge = std::make_shared<CSimulatedBridge>();
    CP213xHandle m_handle = 0;
};

} // namespace

TEST(LibUsbBridge, WithoutBridgeCountsZeroAndOpenFailsCleanly)
{
    uint32_t count = 77;
    const CP213xStatus status = CP213x_GetNumDevices(&count);
    // The default backend looks at the real USB bus, so the result depends on the computer.
    if (status == CP213X_SUCCESS && count > 0)
        GTEST_SKIP() << "a bridge is attached to this computer";
    // Finding no bridge is a success with a count of 0, not an error.
    EXPECT_EQ(status, CP213X_SUCCESS);
    EXPECT_EQ(count, 0u);

    CP213xHandle handle = 99;
    EXPECT_NE(CP213x_OpenByIndex(0, &handle), CP213X_SUCCESS);
    // A failed open overwrites the old value with 0, so a caller can't go on with a stale handle.
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(CP213x_GetNumDevices(nullptr), CP213X_INVALID_PARAMETER);
    EXPECT_EQ(CP213x_OpenByIndex(0, nullptr), CP213X_INVALID_PARAMETER);
}

TEST_F(SimulatedBridgeTest, OpenCloseAndRefusedHandles)
{
    uint32_t count = 0;
    EXPECT_EQ(CP213x_GetNumDevices(&count, m_bridge.get()), CP213X_SUCCESS);
    EXPECT_EQ(count, 1u);

    Open();
    EXPECT_TRUE(m_bridge->IsOpen());
    CP213xHandle second = 99;
    // The bridge can be open once at a time. Index 0 exists and is busy, while index 1 is past the
    // single bridge and is not found.
    EXPECT_EQ(CP213x_OpenByIndex(0, &second, m_bridge.get()), CP213X_DEVICE_BUSY);
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(CP213x_OpenByIndex(1, &second, m_bridge.get()), CP213X_DEVICE_NOT_FOUND);
    EXPECT_EQ(second, 0u);

    const CP213xHandle stale = m_handle;
    EXPECT_EQ(CP213x_Close(m_handle), CP213X_SUCCESS);
    EXPECT_FALSE(m_bridge->IsOpen());
    m_handle = 0;
    Open();
    // A handle is not given out again after its close, so an old copy can't reach the new
    // connection.
    EXPECT_NE(m_handle, stale);
    EXPECT_EQ(m_bridge->OpenCount(), 2u);

    // Three kinds are refused: the null handle, one already closed and one that was never given
    // out.
    for (const CP213xHandle refused : {CP213xHandle{0}, stale, m_handle + 1000})
        for (const auto& call : CallsOnHandle())
            EXPECT_EQ(call(refused), CP213X_INVALID_HANDLE) << refused;
    // The refusals stopped short of the bridge: nothing was moved or set, and closing a wrong
    // handle left the valid one open.
    EXPECT_TRUE(m_bridge->Transfers().empty());
    EXPECT_FALSE(m_bridge->Channel(0).controlByte.has_value());
    EXPECT_TRUE(m_bridge->IsOpen());
}

TEST_F(SimulatedBridgeTest, ProbeSettingsAreRecordedPerChannel)
{
    Open();
    EXPECT_EQ(CP213x_SetSpiControlByte(m_handle, 0, 0x0E), CP213X_SUCCESS);
    EXPECT_EQ(CP213x_SetChipSelect(m_handle, 0, 1), CP213X_SUCCESS);
    EXPECT_EQ(CP213x_SetSpiDelay(m_handle, 0, 3, 0, 10, 10), CP213X_SUCCESS);

    const CSimulatedBridge::SChannel channel = m_bridge->Channel(0);
    EXPECT_EQ(channel.controlByte, uint8_t{0x0E});
    EXPECT_EQ(channel.chipSelect, uint8_t{1});
    EXPECT_EQ(channel.delay, (SSpiDelay{3, 0, 10, 10}));
    const CSimulatedBridge::SChannel other = m_bridge->Channel(1);
    // A setting made on channel 0 must not show on another channel.
    EXPECT_FALSE(other.controlByte || other.chipSelect || other.delay);
}

TEST_F(SimulatedBridgeTest, BadArgumentsAreRefusedBeforeTheBridge)
{
    Open();
    Frame buffer(16);
    uint32_t count = 0;
    // Each call spoils one argument and keeps the rest valid, so a wrong status points at the
    // check for that argument.
    const std::function<CP213xStatus()> calls[] = {
        [&] { return CP213x_SetSpiControlByte(m_handle, 11, 0x0E); },
        [&] { return CP213x_SetChipSelect(m_handle, 11, 1); },
        [&] { return CP213x_SetChipSelect(m_handle, 0, 3); },
        [&] { return CP213x_SetSpiDelay(m_handle, 11, 3, 0, 10, 10); },
        [&] { return CP213x_SetSpiDelay(m_handle, 0, 0x10, 0, 10, 10); },
        [&] { return CP213x_TransferWrite(m_handle, nullptr, 20, true, 50, &count); },
        [&] { return CP213x_TransferWrite(m_handle, kDiscovery.data(), 20, true, 50, nullptr); },
        [&] { return CP213x_TransferReadSync(m_handle, nullptr, 16, true, 100, &count); },
        [&] { return CP213x_TransferReadSync(m_handle, buffer.data(), 16, true, 100, nullptr); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(call(), CP213X_INVALID_PARAMETER);

    // Nothing to move is done at once, without a transfer.
    count = 5;
    // A null buffer is allowed when the length is 0; the count still has to be written, here from
    // 5 to 0.
    EXPECT_EQ(CP213x_TransferWrite(m_handle, nullptr, 0, true, 50, &count), CP213X_SUCCESS);
    EXPECT_EQ(count, 0u);
    count = 5;
    EXPECT_EQ(CP213x_TransferReadSync(m_handle, nullptr, 0, true, 100, &count), CP213X_SUCCESS);
    EXPECT_EQ(count, 0u);

    EXPECT_TRUE(m_bridge->Transfers().empty());
    for (uint8_t ch = 0; ch < kBridgeChannelCount; ++ch) {
        const CSimulatedBridge::SChannel channel = m_bridge->Channel(ch);
        EXPECT_FALSE(channel.controlByte || channel.chipSelect || channel.delay) << int(ch);
    }
}

TEST_F(SimulatedBridgeTest, WrittenFrameReachesDeviceAndReplyIsReadInZeroPaddedChunks)
{
    std::vector<Frame> received;
    // The reply is queued from inside the write, so it is ready before the first read.
    m_bridge->SetDeviceHandler([&](const Frame& frame) {
        received.push_back(frame);
        EXPECT_TRUE(m_bridge->QueueReply(Reply300()));
    });
    Open();

    uint32_t written = 0;
    EXPECT_EQ(CP213x_TransferWrite(m_handle, kDiscovery.data(), 20, true, 50, &written), CP213X_SUCCESS);
    EXPECT_EQ(written, 20u);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], kDiscovery);

    const Frame reply = Reply300();
    // The 300 bytes were padded to two chunks of 256, so the first read is full and the second
    // holds the remaining 44.
    EXPECT_EQ(Read(256), Slice(reply, 0, 256));
    EXPECT_EQ(Read(256), Slice(reply, 256, 256)); // 44 bytes, then zeros
    EXPECT_EQ(Read(256), Frame(256, 0));          // nothing to say
    // One write and three reads, with the length, flag and timeout the caller passed. The read
    // that found nothing is recorded as well.
    EXPECT_EQ(m_bridge->Transfers(), (std::vector<CSimulatedBridge::STransfer>{
                                         {true, 20, true, 50},
                                         {false, 256, true, 100},
                                         {false, 256, true, 100},
                                         {false, 256, true, 100},
                                     }));
}

TEST_F(SimulatedBridgeTest, ReadIntoShortBufferStopsAtItsLength)
{
    Frame chunk(256);
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<uint8_t>(i);
    // Replies can be queued before the bridge is opened, and opening it doesn't discard them.
    ASSERT_TRUE(m_bridge->QueueReply(chunk));
    Open();

    // Exactly sized heap buffers: a write past their end is an ASan failure.
    EXPECT_EQ(Read(16), Slice(chunk, 0, 16));
    // A short read leaves the rest of the chunk in the queue, so this one goes on at byte 16.
    EXPECT_EQ(Read(1), Slice(chunk, 16, 1));
    // 16 and 1 bytes were taken, which leaves 239 of the 256.
    EXPECT_EQ(m_bridge->QueuedBytes(), 256u - 17u);
}

TEST_F(SimulatedBridgeTest, UnpluggedBridgeFailsTransfersAndIsNotCounted)
{
    Open();
    // Pulled out while the handle is open: the handle stays valid, but transfers through it fail.
    m_bridge->SetAttached(false);
    uint32_t count = 9;
    EXPECT_EQ(CP213x_GetNumDevices(&count, m_bridge.get()), CP213X_SUCCESS);
    EXPECT_EQ(count, 0u);
    uint32_t written = 9;
    EXPECT_NE(CP213x_TransferWrite(m_handle, kDiscovery.data(), 20, true, 50, &written), CP213X_SUCCESS);
    EXPECT_EQ(written, 0u);
    Frame buffer(256);
    uint32_t read = 9;
    EXPECT_NE(CP213x_TransferReadSync(m_handle, buffer.data(), 256, true, 100, &read), CP213X_SUCCESS);
    EXPECT_EQ(read, 0u);
    CP213xHandle other = 9;
    EXPECT_EQ(CP213x_OpenByIndex(0, &other, m_bridge.get()), CP213X_DEVICE_NOT_FOUND);
    // Closing still works without the device, so the handle can be given back.
    EXPECT_EQ(CP213x_Close(m_handle), CP213X_SUCCESS);
    m_handle = 0;
}

TEST_F(SimulatedBridgeTest, ReplyQueueIsBounded)
{
    // The number of whole chunks that fill the queue to its limit.
    const size_t chunks = CSimulatedBridge::kQueueLimit / CSimulatedBridge::kChunkSize;
    for (size_t i = 0; i < chunks; ++i)
        ASSERT_TRUE(m_bridge->QueueReply(Frame(CSimulatedBridge::kChunkSize, 1)));
    // One byte would take up a whole chunk, and the queue has no room left. The reply is refused
    // entirely, so the byte count below stays at the limit.
    EXPECT_FALSE(m_bridge->QueueReply(Frame(1, 1))); // pads to a whole chunk
    EXPECT_EQ(m_bridge->QueuedBytes(), CSimulatedBridge::kQueueLimit);
}

TEST_F(SimulatedBridgeTest, DeviceThreadFeedsWhileHostThreadReadsInOrder)
{
    // Below 256, so each reply is filled with a value of its own and none with 0, which marks a
    // read that found nothing.
    constexpr int kReplies = 200;
    Open();
    std::thread device([&] {
        for (int i = 1; i <= kReplies; ++i) {
            Frame reply(CSimulatedBridge::kChunkSize, static_cast<uint8_t>(i));
            // A full queue refuses the reply, so the device tries again until the host has read
            // something.
            while (!m_bridge->QueueReply(reply))
                std::this_thread::yield();
        }
    });
    std::vector<int> seen;
    // The limit on attempts turns a lost reply into a failed test instead of an endless loop.
    for (int attempt = 0; attempt < 1'000'000 && seen.size() < kReplies; ++attempt) {
        Frame buffer(256);
        uint32_t read = 0;
        if (CP213x_TransferReadSync(m_handle, buffer.data(), 256, true, 100, &read) != CP213X_SUCCESS)
            break;
        if (buffer[0] == 0) {
            std::this_thread::yield();
            continue;
        }
        // The 256 bytes must come from one reply: a chunk mixed from two would differ from its
        // first byte somewhere.
        EXPECT_EQ(buffer, Frame(256, buffer[0]));
        seen.push_back(buffer[0]);
    }
    // Joined before the ASSERT, which may leave the test: destroying a thread that is still
    // joinable ends the program.
    device.join();
    ASSERT_EQ(seen.size(), size_t{kReplies});
    for (int i = 0; i < kReplies; ++i)
        EXPECT_EQ(seen[i], i + 1);
}

namespace {

// A backend that throws wherever it can, or that claims more bytes than it
// was given room for.
class CHostileLink final : public CUsbBridgeLink
{
public:
    explicit CHostileLink(bool overclaim) : m_overclaim(overclaim) {}

    // The three setters throw different things: a standard error, a failed allocation and a plain
    // int. The last would slip past a handler for std::exception alone.
    CP213xStatus SetSpiControlByte(uint8_t, uint8_t) override { throw std::runtime_error("control"); }
    CP213xStatus SetChipSelect(uint8_t, uint8_t) override { throw std::bad_alloc(); }
    CP213xStatus SetSpiDelay(uint8_t, const SSpiDelay&) override { throw 7; }
    CP213xStatus Write(const uint8_t*, uint32_t length, bool, uint32_t, uint32_t& written) override
    {
        if (!m_overclaim)
            throw std::runtime_error("write");
        // Claims 100 bytes more than it was given, along with success, so only a check by the
        // caller can notice.
        written = length + 100;
        return CP213X_SUCCESS;
    }
    CP213xStatus Read(uint8_t*, uint32_t length, bool, uint32_t, uint32_t& read) override
    {
        if (!m_overclaim)
            throw std::runtime_error("read");
        read = length * 2;
        return CP213X_SUCCESS;
    }

private:
    bool m_overclaim;
};

class CHostileBackend final : public CUsbBridgeBackend
{
public:
    // Makes counting and opening throw. It is read at each call, so a test can switch it between
    // calls.
    bool throwOnFind = false;
    bool overclaim = false;

    CP213xStatus CountBridges(uint32_t&) override
    {
        if (throwOnFind)
            throw std::runtime_error("count");
        return CP213X_SUCCESS;
    }
    CP213xStatus OpenBridge(uint32_t, std::unique_ptr<CUsbBridgeLink>& link) override
    {
        if (throwOnFind)
            throw std::runtime_error("open");
        // The link takes overclaim as it is now; changing the flag later doesn't affect a link
        // already open.
        link = std::make_unique<CHostileLink>(overclaim);
        return CP213X_SUCCESS;
    }
};

} // namespace

TEST(UsbBridge, BackendExceptionsAndOverclaimsStayInside)
{
    const auto backend = std::make_shared<CHostileBackend>();
    backend->throwOnFind = true;
    uint32_t count = 9;
    // The exception becomes a status, and the count is set to 0 although the backend never wrote
    // it.
    EXPECT_EQ(CP213x_GetNumDevices(&count, backend.get()), CP213X_SYSTEM_ERROR);
    EXPECT_EQ(count, 0u);
    CP213xHandle handle = 9;
    EXPECT_EQ(CP213x_OpenByIndex(0, &handle, backend.get()), CP213X_SYSTEM_ERROR);
    EXPECT_EQ(handle, 0u);

    backend->throwOnFind = false;
    ASSERT_EQ(CP213x_OpenByIndex(0, &handle, backend.get()), CP213X_SUCCESS);
    auto calls = CallsOnHandle();
    calls.pop_back(); // keep the handle open
    // Each exception of the link ends as the same status, the int included, and the handle stays
    // valid for the close that follows.
    for (const auto& call : calls)
        EXPECT_EQ(call(handle), CP213X_SYSTEM_ERROR);
    EXPECT_EQ(CP213x_Close(handle), CP213X_SUCCESS);

    // Set before the open, as the new link copies it.
    backend->overclaim = true;
    ASSERT_EQ(CP213x_OpenByIndex(0, &handle, backend.get()), CP213X_SUCCESS);
    uint32_t written = 0;
    EXPECT_EQ(CP213x_TransferWrite(handle, kDiscovery.data(), 20, true, 50, &written), CP213X_SUCCESS);
    // The link claimed 20 + 100 = 120 bytes; the caller is told no more than the 20 it asked to
    // write.
    EXPECT_EQ(written, 20u);
    Frame buffer(16);
    uint32_t read = 0;
    EXPECT_EQ(CP213x_TransferReadSync(handle, buffer.data(), 16, true, 100, &read), CP213X_SUCCESS);
    // Here the claim was 16 * 2 = 32, cut to the size of the buffer so that a caller trusting the
    // count stays inside it.
    EXPECT_EQ(read, 16u);
    EXPECT_EQ(CP213x_Close(handle), CP213X_SUCCESS);
}
