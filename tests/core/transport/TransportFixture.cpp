/*
 * Implements a device that records what the transport hands it and a fixture that connects such
 * devices to simulated peers. The recording handlers take no lock themselves and count on a caller
 * that holds the device mutex; the accessors take it to copy the records out. Tests poll those
 * copies, the peer's received frames and the fake window's posts, each with a time limit.
 */
#include "tests/core/transport/TransportFixture.h"

#include <thread>

#include "core/codec/ProtocolCommands.h"
#include "tests/peer/LoopbackDevice.h"

CTransportTestDevice::CTransportTestDevice(CCore* core, int32_t id)
    : CDSPDevice(core, 301, id, "Device " + std::to_string(id), CMacAddress())
{
}

void CTransportTestDevice::Queue(std::unique_ptr<CMessage> message)
{
    CScopedLock lock(*this);
    QueueMessage(std::move(message));
}

std::vector<CTransportTestDevice::SFrame> CTransportTestDevice::DeviceFrames()
{
    CScopedLock lock(*this);
    return m_deviceFrames;
}

std::vector<CTransportTestDevice::SFrame> CTransportTestDevice::ChannelFrames()
{
    CScopedLock lock(*this);
    return m_channelFrames;
}

bool CTransportTestDevice::IsIdle()
{
    CScopedLock lock(*this);
    return IsQueueIdle();
}

void CTransportTestDevice::SetKeepAlivesSuspended(bool suspended)
{
    CScopedLock lock(*this);
    SuspendKeepAlives(suspended);
}

std::vector<int32_t> CTransportTestDevice::Acknowledged()
{
    CScopedLock lock(*this);
    return m_acknowledged;
}

// Counts a call made while disconnected but still records the frame. At 4096 entries the oldest
// makes room for the new one, so the size then stops growing and no longer shows that frames
// arrive.
void CTransportTestDevice::Record(std::vector<SFrame>& list, SFrame frame)
{
    if (!IsConnected())
        ++*callsWhileDisconnected;
    if (list.size() == kRecordLimit)
        list.erase(list.begin());
    // Stamped here, which is why the callers leave the time empty.
    frame.at = std::chrono::steady_clock::now();
    list.push_back(std::move(frame));
}

// No target or index is passed in, so the record uses -1 and 0, the values a device-level frame
// carries in its header.
void CTransportTestDevice::OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload)
{
    Record(m_deviceFrames, {-1, 0, command, Bytes(payload, payload + length), {}});
    if (handOvers)
        HandOverCommand(*this, command, handOvers);
}

void CTransportTestDevice::OnAcknowledged(int32_t command)
{
    // Unlike the frame lists, this one keeps the first 4096 entries and ignores later ones.
    if (m_acknowledged.size() < kRecordLimit)
        m_acknowledged.push_back(command);
}

bool CTransportTestDevice::OnParameterMessage(const CMessage& frame)
{
    const uint8_t* payload = frame.GetPayload();
    Record(m_channelFrames, {frame.GetTarget(), frame.GetIndex(), frame.GetCommand(),
                             Bytes(payload, payload + frame.GetPayloadLength()), {}});
    return channelFramesAreLife;
}

// Queues copies and leaves the list as it is, so a reconnect queues the same messages again unless
// the test clears it.
void CTransportTestDevice::SyncToDevice(int)
{
    for (const CMessage& message : syncMessages)
        QueueMessage(std::make_unique<CMessage>(message));
}

// The condition is tested before the clock, so it runs at least once even with a zero timeout, and
// once more after the last sleep.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void TransportTest::SetUp()
{
    m_core.SetMainWindow(&m_window);
}

// Devices are disconnected and deleted while the window is still attached. The window is then
// detached because, as a later member, it is destroyed before the core.
void TransportTest::TearDown()
{
    for (auto& device : m_devices)
        device->Disconnect();
    m_devices.clear();
    m_core.SetMainWindow(nullptr);
}

// The seed is the suite and test name, as in "TransportTest.SomeName"; the slot tells apart
// several peers of one test. A failed start is only a non-fatal failure here, so callers must
// check for null.
std::unique_ptr<CSimulatedDevice> TransportTest::StartPeer(SSimulatedDeviceConfig config, unsigned slot)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string seed = std::string(info->test_suite_name()) + "." + info->name();
    std::string error;
    auto peer = StartLoopbackDevice(std::move(config), seed, slot, &error);
    EXPECT_TRUE(peer) << error;
    return peer;
}

std::unique_ptr<CSimulatedDevice> TransportTest::StartMeteringPeer(std::chrono::milliseconds meterPeriod,
                                                                   CTransportTestDevice*& device)
{
    SSimulatedDeviceConfig config;
    config.meterPeriod = meterPeriod;
    auto peer = StartPeer(std::move(config));
    if (!peer)
        return nullptr;
    device = &AddDevice(AddressOf(*peer));
    // Set before Connect, since the sync that follows the connection reads this list.
    device->syncMessages = {CMessage(0, Command::SyncRequest, 0)};
    device->Connect(1);
    const bool synced = peer->WaitForFrame(Command::SyncRequest, std::chrono::seconds(2)).has_value();
    EXPECT_TRUE(synced) << "no sync request reached the peer";
    return synced ? std::move(peer) : nullptr;
}

// Ids count from 1. The reference stays valid when more devices are added, because the vector
// moves only the pointers.
CTransportTestDevice& TransportTest::AddDevice(const std::string& ipAddress)
{
    auto device = std::make_unique<CTransportTestDevice>(&m_core, static_cast<int32_t>(m_devices.size() + 1));
    device->SetIpAddress(ipAddress);
    m_devices.push_back(std::move(device));
    return *m_devices.back();
}

std::string TransportTest::AddressOf(const CSimulatedDevice& peer)
{
    return peer.DeviceEndpoint().address().to_string();
}

// Gives the time stored with the first matching post, not the time the polling noticed it, so
// tests can measure intervals from it.
std::optional<TransportTest::Clock::time_point> TransportTest::WaitForPost(uint32_t message, const CDevice& device,
                                                                          std::chrono::milliseconds timeout)
{
    if (!WaitUntil([&] { return CountPosts(message, device) > 0; }, timeout))
        return std::nullopt;
    for (const CFakeMainWindow::SMessage& m : m_window.Posted())
        if (m.message == message && m.wParam == reinterpret_cast<uintptr_t>(&device))
            return m.at;
    return std::nullopt;
}

std::size_t TransportTest::CountPosts(uint32_t message, const CDevice& device) const
{
    std::size_t count = 0;
    // The device is matched by its address alone, carried in wParam.
    for (const CFakeMainWindow::SMessage& m : m_window.Posted())
        if (m.message == message && m.wParam == reinterpret_cast<uintptr_t>(&device))
            ++count;
    return count;
}

std::vector<CSimulatedDevice::SReceivedFrame> TransportTest::FramesOf(const CSimulatedDevice& peer, int32_t command)
{
    std::vector<CSimulatedDevice::SReceivedFrame> frames;
    for (CSimulatedDevice::SReceivedFrame& frame : peer.Received())
        if (frame.frame.GetCommand() == command)
            frames.push_back(std::move(frame));
    return frames;
}
