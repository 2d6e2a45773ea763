#pragma once
// What the transport tests share: a device family that records what the
// transport hands it, and a fixture with a core (and so its I/O thread) and a
// fake main window. The core's network lists no adapter and no bridge, and
// runs on short timings unless a test asks for the devices' own. Every wait
// is bounded.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/system/Core.h"
#include "core/system/DSPDevice.h"
#include "tests/support/ByteHelpers.h"
#include "tests/peer/SimulatedDevice.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/HandOverProbe.h"
#include "tests/support/OfflineNetwork.h"

class CTransportTestDevice : public CDSPDevice
{
public:
    struct SFrame {
        int32_t target = 0;
        int32_t index = 0;
        int32_t command = 0;
        Bytes payload;
        std::chrono::steady_clock::time_point at;
    };

    CTransportTestDevice(CCore* core, int32_t id);
    using CDevice::StartLoading;

    // As user-interface code queues: under the device mutex.
    void Queue(std::unique_ptr<CMessage> message);
    // Copies, taken under the device mutex.
    std::vector<SFrame> DeviceFrames();
    std::vector<SFrame> ChannelFrames();
    // Nothing queued and nothing pending.
    bool IsIdle();
    // As a family does around a firmware upload, under the device mutex.
    void SetKeepAlivesSuspended(bool suspended);
    // The commands the transport reported acknowledged, in order; a copy
    // taken under the device mutex.
    std::vector<int32_t> Acknowledged();

    // What the family answers and does.
    int capacity = 12;
    bool channelFramesAreLife = true;
    std::vector<CMessage> syncMessages; // queued by SyncToDevice, either way

    // Family handlers that ran while the device was not connected; after
    // Disconnect or CloseConnection none may run. Shared, so that a test can
    // read it once the device is gone.
    std::shared_ptr<std::atomic<int>> callsWhileDisconnected = std::make_shared<std::atomic<int>>(0);
    // When set, every device-level frame is handed over as well.
    std::shared_ptr<SHandOverProbe> handOvers;

    int GetChannelCapacity() override { return capacity; }
    void OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload) override;
    bool OnParameterMessage(const CMessage& frame) override;
    void OnAcknowledged(int32_t command) override;
    void SyncToDevice(int direction) override;
    void QueueMessage(std::unique_ptr<CMessage> message) override { QueueProcessorMessage(std::move(message)); }
    int DrawTile(CGraphics*, const CRectangle&) override { return 0; }
    int DrawTileChannelNames(CGraphics*, bool, const CPointValue&) override { return 0; }
    CRectangle DrawTileMeters(CGraphics*, const CRectangle&) override { return {}; }

private:
    static constexpr std::size_t kRecordLimit = 4096;
    void Record(std::vector<SFrame>& list, SFrame frame);

    std::vector<SFrame> m_deviceFrames;
    std::vector<SFrame> m_channelFrames;
    std::vector<int32_t> m_acknowledged;
};

// Polls until the condition holds or the time is up; true when it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

class TransportTest : public ::testing::Test
{
protected:
    using Clock = std::chrono::steady_clock;

    TransportTest() : TransportTest(ShortTransportTimings()) {}
    explicit TransportTest(const CTransportTimings& timings)
        : m_timings(timings), m_core(m_registry, OfflineNetworkEnvironment(timings))
    {
    }

    void SetUp() override;
    void TearDown() override;

    // A simulated device on a loopback address of this test's own.
    std::unique_ptr<CSimulatedDevice> StartPeer(SSimulatedDeviceConfig config = {}, unsigned slot = 0);
    CTransportTestDevice& AddDevice(const std::string& ipAddress = {});
    // A simulated device sending meters at that period and a device of the
    // core connected to it, once the peer has its sync request (meters start
    // then); null, the test failed, when either step did not happen.
    std::unique_ptr<CSimulatedDevice> StartMeteringPeer(std::chrono::milliseconds meterPeriod,
                                                        CTransportTestDevice*& device);
    static std::string AddressOf(const CSimulatedDevice& peer);

    // When the message for the device was first posted, waiting up to the
    // timeout for it.
    std::optional<Clock::time_point> WaitForPost(uint32_t message, const CDevice& device,
                                                 std::chrono::milliseconds timeout);
    std::size_t CountPosts(uint32_t message, const CDevice& device) const;
    // The frames of that command the peer received, in order.
    static std::vector<CSimulatedDevice::SReceivedFrame> FramesOf(const CSimulatedDevice& peer, int32_t command);

    // In milliseconds, as the tests compare them.
    std::chrono::milliseconds IdleTick() const { return std::chrono::milliseconds(m_timings.idleTickMs); }
    std::chrono::milliseconds KeepAliveStep() const { return std::chrono::milliseconds(m_timings.keepAliveStepMs); }
    std::chrono::milliseconds ConnectRetry() const { return std::chrono::milliseconds(m_timings.connectRetryMs); }

    const CTransportTimings m_timings;
    CFamilyRegistry m_registry;
    CCore m_core;
    CFakeMainWindow m_window;
    std::vector<std::unique_ptr<CTransportTestDevice>> m_devices; // gone before the core
};

inline Bytes FrameBytes(const CMessage& message)
{
    return Bytes(message.GetFrame(), message.GetFrame() + message.GetTotalLength());
}
