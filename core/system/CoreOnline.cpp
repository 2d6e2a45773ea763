// Going online and offline, and binding what discovery found to the system;
// the network itself is the environment's (core/transport).
#include "core/system/Core.h"

#include <algorithm>
#include <stdexcept>

#include "core/codec/Message.h"
#include "core/system/CoreNetworkInterface.h"
#include "core/system/DeviceConnectionInterface.h"
#include "core/system/DiscoveryReply.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/ThreadChecks.h"

// Returns false only if the user had to be asked and no answer came, because there is no window or
// the dialog was dismissed. That happens before the network or a device is touched, so the
// previous state stands. Directions are 1 for sending to the devices and 0 for getting from them.
bool CCore::SetOnline(bool online)
{
    AssertUiThread();
    if (online) {
        int direction = m_preferences.goOnlineMode == CAppPreferences::kGoOnlineSend ? 1 : 0;
        // A stored mode that is neither get nor send means ask. With no devices in the system the
        // question is skipped and the direction is 0.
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
                // The direction is stored as the mode itself, so kGoOnlineGet and kGoOnlineSend
                // have to be 0 and 1 for the remembered answer to be read back correctly.
                m_preferences.goOnlineMode = static_cast<uint32_t>(direction);
                SaveAppPreferences(GetAppPrefsPath());
            }
        }
        m_syncDirection = direction;
        // The network is started before the first Connect, since a device's connection is made by
        // it and runs on its I/O thread.
        StartNetwork();
        for (const auto& device : GetDevices())
            device->Connect(direction);
    } else {
        // The reverse order of going online: a connection must go before the network it was made
        // by, so every device is disconnected before StopNetwork.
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

// Adds to what the vector already holds; a core without a network adds nothing.
void CCore::GetLocalAdapters(std::vector<std::string>& adapters) const
{
    if (!m_network)
        return;
    const std::vector<std::string> found = m_network->GetLocalAdapters();
    adapters.insert(adapters.end(), found.begin(), found.end());
}

void CCore::StartNetwork()
{
    AssertUiThread();
    if (m_network)
        m_network->Start();
}

void CCore::StopNetwork()
{
    AssertUiThread();
    if (m_network)
        m_network->Stop();
}

void CCore::SendDiscoveryMessage()
{
    if (m_network)
        m_network->SendDiscovery();
}

void CCore::SendFlashId(const std::string& ipText)
{
    if (!m_network)
        return;
    const CMessage message(-1, 0, 112, 0u, true);
    m_network->SendFromBroadcastSockets(ipText, message.GetFrame(), message.GetTotalLength());
}

CP213xHandle CCore::GetUsbBridgeHandle() const
{
    return m_network ? m_network->GetUsbBridgeHandle() : 0;
}

// Throws where its neighbours answer 0, false or null, because a reference has no empty value to
// return. A core made without createNetwork must not be asked.
boost::asio::io_context& CCore::GetIoContext()
{
    if (!m_network)
        throw std::logic_error("a core without a network has no I/O context");
    return m_network->GetIoContext();
}

bool CCore::IsIoThread() const
{
    return m_network && m_network->IsIoThread();
}

std::unique_ptr<CDeviceConnectionInterface> CCore::CreateDeviceConnection(CDevice& device)
{
    return m_network ? m_network->CreateDeviceConnection(device) : nullptr;
}

// Decides what becomes of a found device: it updates a known one, joins the system at once, or
// waits as a found device for the user to match it. A reply that was queued before going offline
// is dropped by the IsOnline check.
void CCore::BindDiscoveryReply(std::unique_ptr<CDiscoveryReply> found)
{
    AssertUiThread();
    if (!found || !IsOnline())
        return;
    std::unique_ptr<CDevice> device = CreateDeviceFromReply(found->reply, found->ipText, found->usbHandle);
    if (!device)
        return; // a device of the system, updated, or nothing to be made
    // A device on the USB bridge joins at once with the current sync direction, without being
    // compared with the placeholders.
    if (found->usbHandle != 0) {
        AddDevice(std::move(device), GetSyncDirection(), true);
        return;
    }
    if (IsKnownDevice(*device))
        return;
    std::vector<CDevice*> placeholders;
    GetPlaceholders(device->GetModelCode(), placeholders);
    // Matching is worth offering only if a placeholder of this model exists, the system is sending
    // and the device is not locked. Otherwise it is added with direction 0, so that its own
    // settings are read and not overwritten.
    if (placeholders.empty() || GetSyncDirection() != 1 || device->IsLocked()) {
        AddDevice(std::move(device), 0, true);
        return;
    }
    // The match dialog offers it to the placeholders, unless one of them
    // holds remote items that could not take it.
    if (std::all_of(placeholders.begin(), placeholders.end(), [](CDevice* p) { return p->AreRemoteItemsValid(); }))
        AddFoundDevice(std::move(device));
}
