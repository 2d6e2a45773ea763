// Going online and offline: the broadcast sockets, the discovery timer, the
// USB probe, and binding what discovery found to the system.
#include "core/transport/CoreNetwork.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <boost/asio/error.hpp>
#include <boost/thread/lock_guard.hpp>

#include "core/codec/DiscoveryFrames.h"
#include "core/system/DiscoveryReply.h"
#include "core/system/ExceptionLog.h"
#include "core/transport/LocalAdapters.h"
#include "core/system/MainWindowMessages.h"
#include "platform/UsbBridge.h"

namespace asio = boost::asio;
using boost::asio::ip::udp;
using boost::system::error_code;

namespace {

constexpr uint16_t kDiscoveryPort = 7076;
constexpr uint16_t kBroadcastBindPort = 7077;
constexpr uint32_t kFirstRepeatMs = 5000;
constexpr uint32_t kRepeatMs = 1000;

// The bridge probe's settings and waits.
constexpr uint8_t kBridgeChannel = 0;
constexpr uint8_t kBridgeSpiControl = 0x0E;
constexpr uint8_t kBridgeChipSelect = 1;
constexpr uint8_t kBridgeDelayMode = 3;
constexpr uint16_t kBridgeInterByteDelay = 0;
constexpr uint16_t kBridgePostAssertDelay = 10;
constexpr uint16_t kBridgePreDeassertDelay = 10;
constexpr uint32_t kBridgeTimeoutMs = 100;
constexpr uint32_t kBridgeReadSize = 256;
constexpr auto kBridgeAnswerWait = std::chrono::milliseconds(20);
constexpr auto kBridgeFailureWait = std::chrono::milliseconds(10);

// A status after which the bridge is no longer there (unplugged, taken by
// another program): closed, so that the next probe looks for it afresh.
bool IsBridgeLost(CP213xStatus status)
{
    return status != CP213X_SUCCESS && status != CP213X_TIMEOUT;
}

} // namespace

template <class Handler>
auto CCore::NetworkHandler(uint64_t generation, Handler handler)
{
    return [this, network = m_network, generation, handler = std::move(handler)](auto&&... args) mutable {
        boost::lock_guard<boost::mutex> lock(network->mutex);
        if (network->generation != generation)
            return; // stopped since: the objects it was made for are gone
        try {
            handler(args...);
        } catch (...) {
            // Nothing may leave a handler: it would end the I/O thread.
            LogCaughtException("a network handler", this);
        }
    };
}

// --- Going online and offline ------------------------------------------------

bool CCore::SetOnline(bool online)
{
    if (online) {
        int direction = m_preferences.goOnlineMode == CAppPreferences::kGoOnlineSend ? 1 : 0;
        const bool ask = m_preferences.goOnlineMode != CAppPreferences::kGoOnlineGet &&
                         m_preferences.goOnlineMode != CAppPreferences::kGoOnlineSend;
        if (GetDevices().empty()) {
            direction = 0; // nothing to send
        } else if (ask) {
            CMainWindowInterface* window = MainWindow();
            CMainWindowInterface::SGoOnlineAnswer answer;
            if (!window || !window->RunGoOnlineDialog(answer))
                return false;
            direction = answer.getFromDevices ? 0 : 1;
            if (answer.remember) {
                m_preferences.goOnlineMode = static_cast<uint32_t>(direction);
                SaveAppPreferences(GetAppPrefsPath());
            }
        }
        m_syncDirection = direction;
        StartNetwork();
        for (const auto& device : GetDevices())
            device->Connect(GetIoContext(), direction);
    } else {
        for (const auto& device : GetDevices())
            device->Disconnect();
        StopNetwork();
        ClearFoundDevices();
    }
    m_online = online;
    PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
    PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
    PostMainMessage(UWM_DEVICE_TILE_CHANGED, 0, 0);
    return true;
}

void CCore::GetLocalAdapters(std::vector<std::string>& adapters)
{
    const std::vector<std::string> found = FilterLocalAdapters(ReadInterfacesForGoingOnline());
    adapters.insert(adapters.end(), found.begin(), found.end());
}

void CCore::StartNetwork()
{
    SNetwork& network = *m_network;
    boost::lock_guard<boost::mutex> lock(network.mutex);
    CloseNetwork(network, false);
    network.discoveryTimer = std::make_unique<asio::steady_timer>(GetIoContext());
    std::vector<std::string> adapters;
    GetLocalAdapters(adapters);
    const std::size_t used = std::min(adapters.size(), kMaxBroadcastAdapters);
    for (std::size_t slot = 0; slot < used; ++slot)
        OpenBroadcastSocket(network, slot, adapters[slot]);
    StartDiscoveryTimer(kFirstRepeatMs);
    SendDiscovery(network);
    for (std::size_t slot = 0; slot < used; ++slot)
        StartReceive(slot);
}

void CCore::OpenBroadcastSocket(SNetwork& network, std::size_t slot, const std::string& adapter)
{
    auto socket = std::make_unique<udp::socket>(GetIoContext());
    error_code error;
    const asio::ip::address_v4 address = asio::ip::make_address_v4(adapter, error);
    if (!error)
        socket->open(udp::v4(), error);
    if (!error)
        socket->set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        socket->set_option(asio::socket_base::broadcast(true), error);
    if (!error)
        socket->bind(udp::endpoint(address, kBroadcastBindPort), error);
    // An adapter that cannot take a socket goes without; stopping the whole
    // network here would end discovery on every other adapter too.
    if (error)
        return;
    network.sockets[slot].socket = std::move(socket);
    network.sockets[slot].adapter = adapter;
}

void CCore::StopNetwork()
{
    SNetwork& network = *m_network;
    boost::lock_guard<boost::mutex> lock(network.mutex);
    CloseNetwork(network, true);
}

void CCore::CloseNetwork(SNetwork& network, bool closeBridge)
{
    ++network.generation;
    if (closeBridge && network.bridge != 0) {
        CP213x_Close(network.bridge);
        network.bridge = 0;
    }
    if (network.discoveryTimer) {
        network.discoveryTimer->cancel();
        network.discoveryTimer.reset();
    }
    for (SNetwork::SBroadcastSocket& slot : network.sockets) {
        if (!slot.socket)
            continue;
        error_code ignored;
        slot.socket->cancel(ignored);
        slot.socket->close(ignored);
        slot.socket.reset();
        slot.adapter.clear();
    }
}

CP213xHandle CCore::GetUsbBridgeHandle() const
{
    boost::lock_guard<boost::mutex> lock(m_network->mutex);
    return m_network->bridge;
}

// --- Discovery ---------------------------------------------------------------

void CCore::StartDiscoveryTimer(uint32_t milliseconds)
{
    SNetwork& network = *m_network;
    if (!network.discoveryTimer)
        return;
    network.discoveryTimer->expires_after(std::chrono::milliseconds(milliseconds));
    network.discoveryTimer->async_wait(
        NetworkHandler(network.generation, [this](const error_code& error) { OnDiscoveryTimer(error); }));
}

void CCore::OnDiscoveryTimer(const error_code& error)
{
    if (!error) {
        if (IsOnline()) {
            SendDiscovery(*m_network);
            StartDiscoveryTimer(kRepeatMs);
        }
        return;
    }
    if (error == asio::error::operation_aborted || error == asio::error::connection_reset)
        return;
    std::printf("vOnTimeout error, %s\n", error.message().c_str());
}

void CCore::SendDiscoveryMessage()
{
    SNetwork& network = *m_network;
    boost::lock_guard<boost::mutex> lock(network.mutex);
    SendDiscovery(network);
}

void CCore::SendDiscovery(SNetwork& network)
{
    const CMessage request = CMessage::DiscoveryRequest();
    // The adapters are counted again: a socket sends while its own adapter
    // is still usable. Counting by position would silence the second
    // adapter whenever the first one goes.
    std::vector<std::string> adapters;
    GetLocalAdapters(adapters);
    const udp::endpoint everyone(asio::ip::address_v4::broadcast(), kDiscoveryPort);
    for (SNetwork::SBroadcastSocket& slot : network.sockets) {
        udp::socket* socket = slot.socket.get();
        if (!socket || std::find(adapters.begin(), adapters.end(), slot.adapter) == adapters.end())
            continue;
        // A send that fails is logged; the other adapter and the bridge are
        // still asked.
        error_code error;
        socket->send_to(asio::buffer(request.GetFrame(), request.GetTotalLength()), everyone, 0, error);
        if (error)
            WriteLog("vSendDiscoveryMessage() error - " + error.message());
    }
    ProbeUsbBridge(network, request);
}

void CCore::ProbeUsbBridge(SNetwork& network, const CMessage& request)
{
    if (network.bridge != 0 && IsBridgeInUse(network.bridge))
        return;
    if (network.bridge == 0) {
        uint32_t count = 0;
        if (CP213x_GetNumDevices(&count) != CP213X_SUCCESS || count < 1)
            return;
        CP213xHandle handle = 0;
        if (CP213x_OpenByIndex(0, &handle) != CP213X_SUCCESS || handle == 0)
            return;
        network.bridge = handle;
        CP213x_SetSpiControlByte(handle, kBridgeChannel, kBridgeSpiControl);
        CP213x_SetChipSelect(handle, kBridgeChannel, kBridgeChipSelect);
        CP213x_SetSpiDelay(handle, kBridgeChannel, kBridgeDelayMode, kBridgeInterByteDelay, kBridgePostAssertDelay,
                           kBridgePreDeassertDelay);
    }
    // An open bridge that no connected device uses is asked again, so that a
    // device closed for silence is found on it once it answers.
    const CP213xHandle bridge = network.bridge;
    uint32_t written = 0;
    const CP213xStatus writeStatus =
        CP213x_TransferWrite(bridge, request.GetFrame(), request.GetTotalLength(), true, kBridgeTimeoutMs, &written);
    if (writeStatus != CP213X_SUCCESS)
        std::this_thread::sleep_for(kBridgeFailureWait);
    std::this_thread::sleep_for(kBridgeAnswerWait);
    std::array<uint8_t, kBridgeReadSize> answer{};
    uint32_t read = 0;
    const CP213xStatus readStatus =
        CP213x_TransferReadSync(bridge, answer.data(), kBridgeReadSize, true, kBridgeTimeoutMs, &read);
    if (read == 0)
        std::this_thread::sleep_for(kBridgeFailureWait);
    if (IsBridgeLost(writeStatus) || IsBridgeLost(readStatus)) {
        CP213x_Close(bridge);
        network.bridge = 0;
        return;
    }
    CFrameView frame;
    if (!ReadBridgeReply(answer.data(), std::min(read, kBridgeReadSize), frame))
        return;
    auto found = std::make_unique<CDiscoveryReply>();
    found->reply = CMessage::FromFrame(frame);
    found->usbHandle = bridge;
    PostMainRecord(UWM_DISCOVERY_REPLY, 0, std::move(found));
}

bool CCore::IsBridgeInUse(CP213xHandle bridge) const
{
    CDeviceListLock lock(*this);
    return std::any_of(GetDevices().begin(), GetDevices().end(), [&](const std::unique_ptr<CDevice>& device) {
        return device->IsConnected() && device->GetUsbHandle() == bridge;
    });
}

// --- The broadcast sockets' receive handlers -----------------------------------

void CCore::StartReceive(std::size_t slot)
{
    SNetwork& network = *m_network;
    SNetwork::SBroadcastSocket& entry = network.sockets[slot];
    if (!entry.socket)
        return;
    entry.socket->async_receive_from(
        asio::buffer(entry.buffer), entry.sender,
        NetworkHandler(network.generation, [this, slot](const error_code& error, std::size_t bytes) {
            OnReceiveSocket(slot, error, bytes);
        }));
}

void CCore::OnReceiveSocket(std::size_t slot, const error_code& error, std::size_t bytes)
{
    if (error)
        return; // this socket's loop ends until the network starts again
    SNetwork::SBroadcastSocket& entry = m_network->sockets[slot];
    try {
        CFrameView frame;
        switch (ReadBroadcastFrame(entry.buffer.data(), std::min(bytes, entry.buffer.size()), frame)) {
        case EBroadcastFrame::DeviceReply: {
            // The user-interface thread binds it: a new device builds its
            // panel, and the system belongs to that thread.
            auto found = std::make_unique<CDiscoveryReply>();
            found->reply = CMessage::FromFrame(frame);
            found->ipText = entry.sender.address().to_string();
            PostMainRecord(UWM_DISCOVERY_REPLY, 0, std::move(found));
            break;
        }
        case EBroadcastFrame::WallPanelRelay:
            RelayToDevices(frame);
            break;
        case EBroadcastFrame::Ignored:
            break;
        }
    } catch (...) {
        // The next datagram is taken all the same.
        LogCaughtException("CCore::OnReceiveSocket", this);
    }
    StartReceive(slot);
}

void CCore::RelayToDevices(const CFrameView& frame)
{
    CDeviceListLock lock(*this);
    for (const auto& device : GetDevices()) {
        CDevice::CScopedLock deviceLock(*device);
        device->OnDeviceMessage(frame.command, frame.length, frame.payload);
    }
}

// --- Binding what discovery found ----------------------------------------------

void CCore::BindDiscoveryReply(std::unique_ptr<CDiscoveryReply> found)
{
    if (!found || !IsOnline())
        return;
    std::unique_ptr<CDevice> device = CreateDeviceFromReply(found->reply, found->ipText, found->usbHandle);
    if (!device)
        return; // a device of the system, updated, or nothing to be made
    if (found->usbHandle != 0) {
        AddDevice(std::move(device), GetSyncDirection(), true);
        return;
    }
    if (IsKnownDevice(*device))
        return;
    std::vector<CDevice*> placeholders;
    GetPlaceholders(device->GetModelCode(), placeholders);
    if (placeholders.empty() || GetSyncDirection() != 1 || device->IsLocked()) {
        AddDevice(std::move(device), 0, true);
        return;
    }
    // The match dialog offers it to the placeholders, unless one of them
    // holds remote items that could not take it.
    if (std::all_of(placeholders.begin(), placeholders.end(), [](CDevice* p) { return p->AreRemoteItemsValid(); }))
        AddFoundDevice(std::move(device));
}
