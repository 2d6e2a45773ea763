/*
 * Drives a simulated device through the host's own bridge calls and compares every chunk read back
 * byte for byte. A write runs the device's answer rules on the calling thread, so an undelayed
 * answer is queued before the write returns and the next read must hold it. The tests cover the
 * default answers, answers longer than a chunk, and the device's delay, silence and drop settings.
 */
#include "tests/peer/SimulatedBridgeDevice.h"

#include "core/codec/ProtocolCommands.h"
#include "platform/UsbBridge.h"
#include "tests/support/ByteHelpers.h"
#include "tests/peer/SimulatedBridge.h"
#include "tests/peer/SimulatedDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Four little-endian header words, then the payload: target -1, index 0, command 0x68 (104),
// length 4 and four zero bytes.
const Bytes kDiscovery = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x68, 0x00, 0x00, 0x00,
                              0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
// Laid out the same way with command 0x042A, which is 1066.
const Bytes kKeepAlive = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x2A, 0x04, 0x00, 0x00,
                              0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
// The acknowledgement repeats the request's target, index and command; its four payload bytes AE
// 08 00 00 read 0x08AE, or 2222.
const Bytes kKeepAliveAck = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x2A, 0x04, 0x00, 0x00,
                                 0x04, 0x00, 0x00, 0x00, 0xAE, 0x08, 0x00, 0x00});
const Bytes kZeroChunk(256, 0);

// The chunk as the host reads it: the bytes and zeros up to 256.
Bytes Chunk(const Bytes& start)
{
    Bytes chunk = start;
    chunk.resize(256, 0);
    return chunk;
}

// Opens a fresh bridge and device for each test. The adapter holds a reference to the device, so
// it is declared after it and goes first.
class SimulatedBridgeDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SSimulatedDeviceConfig config;
        config.modelCode = 235;
        const uint8_t mac[6] = {0x02, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0};
        config.mac = CMacAddress(mac);
        config.infoLength = 66;
        config.meterPayload = {0x01, 0x02};
        // The bridge needs no sockets: the device is never started.
        m_device = std::make_unique<CSimulatedDevice>(config);
        m_adapter = std::make_unique<CSimulatedBridgeDevice>(m_bridge, *m_device);
        // The bridge is handed in as the backend, so the open call reaches CSimulatedBridge
        // instead of USB hardware.
        ASSERT_EQ(CP213x_OpenByIndex(0, &m_handle, m_bridge.get()), CP213X_SUCCESS);
    }

    void TearDown() override
    {
        // The host stops first, then the adapter unhooks both sides while the device still exists.
        CP213x_Close(m_handle);
        m_adapter.reset();
    }

    void Write(const Bytes& frame)
    {
        uint32_t written = 0;
        ASSERT_EQ(CP213x_TransferWrite(m_handle, frame.data(), static_cast<uint32_t>(frame.size()), true, 50, &written),
                  CP213X_SUCCESS);
        ASSERT_EQ(written, frame.size());
    }

    Bytes Read()
    {
        // Filled with 0xEE so that bytes a read leaves unwritten cannot pass for zero padding.
        Bytes chunk(256, 0xEE);
        uint32_t read = 0;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(CP213x_TransferReadSync(m_handle, chunk.data(), 256, true, 100, &read), CP213X_SUCCESS);
        EXPECT_EQ(read, 256u);
        return chunk;
    }

    std::shared_ptr<CSimulatedBridge> m_bridge = std::make_shared<CSimulatedBridge>();
    std::unique_ptr<CSimulatedDevice> m_device;
    std::unique_ptr<CSimulatedBridgeDevice> m_adapter;
    CP213xHandle m_handle = 0;
};

TEST_F(SimulatedBridgeDeviceTest, AnswersTheProbeAndThePollAndReadsZerosWhenIdle)
{
    // Model 235 (0xEB), MAC 02:A0:B0:C0:D0:E0, 66 payload bytes.
    const Bytes info = Concat({
        Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x68, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00}),
        Hex({0xEB, 0x00, 0x00, 0x00}),
        Bytes(56, 0),
        Hex({0x02, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0}),
    });
    struct SCase {
        const char* what;
        Bytes frame;
        Bytes chunk;
    };
    const SCase cases[] = {
        {"discovery probe", kDiscovery, Chunk(info)},
        {"meter poll",
         Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x6F, 0x00, 0x00, 0x00,
              0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
         Chunk(Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x6F, 0x00, 0x00, 0x00,
                    0x02, 0x00, 0x00, 0x00, 0x01, 0x02}))},
        {"keep-alive", kKeepAlive, Chunk(kKeepAliveAck)},
        {"firmware completion",
         Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x6C, 0x00, 0x00, 0x00,
              0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
         kZeroChunk},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.frame);
        EXPECT_EQ(Read(), c.chunk);
        // A second read of zeros shows that the request brought one chunk and no more.
        EXPECT_EQ(Read(), kZeroChunk);
    }
    const auto received = m_device->Received();
    // The firmware completion counts as well: a frame is recorded whether or not it gets an
    // answer.
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0].link, CSimulatedDevice::ELink::Bridge);
    EXPECT_EQ(received[0].frame.GetCommand(), Command::DeviceInfo);
}

// The header is 16 bytes, so 16 + 240 = 256 fills a chunk, while 16 + 241 = 257 is padded to 512.
TEST_F(SimulatedBridgeDeviceTest, LongAnswersAreReadInFollowingChunks)
{
    // A frame of 240 payload bytes fills one chunk; one byte more needs two.
    for (uint32_t length : {240u, 241u, 300u}) {
        SCOPED_TRACE(length);
        // Replaces the handler of the previous round, which had captured another length.
        m_device->SetAnswer(Command::PresetSettingsBlock, [length](const CFrameView& request) {
            Bytes payload(length);
            for (uint32_t i = 0; i < length; ++i)
                payload[i] = static_cast<uint8_t>(i + 1);
            return std::vector<CMessage>{
                CMessage(-1, request.index, Command::PresetSettingsBlock, length, payload.data())};
        });
        Write(Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 0x78, 0x00, 0x00, 0x00,
                   0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
        // The length is split into bytes, low one first: 300 is 0x012C and gives 2C 01. The
        // payload counts up from 1 and wraps, so byte 255 is 0.
        Bytes frame = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 0x78, 0x00, 0x00, 0x00,
                           static_cast<int>(length & 0xFF), static_cast<int>(length >> 8), 0x00, 0x00});
        for (uint32_t i = 0; i < length; ++i)
            frame.push_back(static_cast<uint8_t>(i + 1));
        Bytes read = Read();
        if (length > 240) {
            const Bytes second = Read();
            read.insert(read.end(), second.begin(), second.end());
        }
        // Pads the expected frame to the one or two chunks read, so the comparison covers the
        // padding too.
        frame.resize(read.size(), 0);
        EXPECT_EQ(read, frame);
        EXPECT_EQ(Read(), kZeroChunk);
    }
}

TEST_F(SimulatedBridgeDeviceTest, DelaySilenceAndExplicitSendsActOnTheBridge)
{
    m_device->SetAnswerDelay(200ms);
    const auto written = std::chrono::steady_clock::now();
    Write(kKeepAlive);
    EXPECT_EQ(Read(), kZeroChunk); // not yet
    Bytes chunk = kZeroChunk;
    // Polls for at least two seconds in all, ten times the delay, before giving up on the answer.
    for (int i = 0; i < 200 && chunk == kZeroChunk; ++i) {
        std::this_thread::sleep_for(10ms);
        chunk = Read();
    }
    EXPECT_EQ(chunk, Chunk(kKeepAliveAck));
    EXPECT_GE(std::chrono::steady_clock::now() - written, 200ms);

    m_device->SetAnswerDelay(0ms);
    m_device->SetSilent(true);
    Write(kKeepAlive);
    EXPECT_EQ(Read(), kZeroChunk);
    // Explicit sends pass by the silence, and they go to the bridge because it wrote last.
    ASSERT_TRUE(m_device->SendMalformed(CSimulatedDevice::EMalformed::CutShort));
    EXPECT_EQ(Read(), Chunk(CSimulatedDevice::MalformedDatagram(CSimulatedDevice::EMalformed::CutShort)));

    m_device->SetSilent(false);
    // The first keep-alive uses up the drop, so the second is answered again.
    m_device->DropNext(1);
    Write(kKeepAlive);
    EXPECT_EQ(Read(), kZeroChunk);
    Write(kKeepAlive);
    EXPECT_EQ(Read(), Chunk(kKeepAliveAck));
}

} // namespace
