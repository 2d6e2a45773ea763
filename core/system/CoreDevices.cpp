// The device list: the factory, binding discovery replies, adding and
// removing devices, the devices found online, the wall panels' refreshes.
#include "core/system/Core.h"

#include <algorithm>

#include <boost/format.hpp>

#include "core/codec/ByteOrder.h"
#include "core/codec/DiscoveryFrames.h"
#include "core/system/LinkingPanelInterface.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/ModelCodes.h"
#include "core/system/SidebarInterface.h"

namespace {

std::string DeviceName(size_t deviceCount)
{
    return (boost::format("Device %d") % (deviceCount + 1)).str();
}

bool IsWallPanel(CDevice& device)
{
    const int type = device.GetDeviceType();
    return type == DeviceType::Zepa || type == DeviceType::Ivra;
}

} // namespace

int32_t CCore::TakeNextId()
{
    CDeviceListLock lock(*this);
    // The counter of a damaged file may lag behind its devices' ids: a new
    // device that shared one would have its changes sent to the other.
    int32_t id = m_fileProperties.TakeNextId();
    while (FindDeviceById(id))
        id = m_fileProperties.TakeNextId();
    return id;
}

void CCore::SetFileProperties(const CFileProperties& properties)
{
    CDeviceListLock lock(*this);
    m_fileProperties = properties;
}

std::unique_ptr<CDevice> CCore::CreateDevice(int32_t modelCode, int32_t deviceId, const std::string& ipText)
{
    SDeviceIdentity identity;
    identity.modelCode = modelCode;
    {
        CDeviceListLock lock(*this);
        if (!ipText.empty()) {
            for (const auto& device : m_devices) {
                if (device->GetModelCode() == modelCode && device->GetIpAddress() == ipText)
                    return nullptr;
            }
        }
        if (!m_registry.CanCreateDevice(modelCode))
            return nullptr;
        identity.name = DeviceName(m_devices.size());
        identity.deviceId = deviceId != 0 ? deviceId : TakeNextId();
    }
    std::unique_ptr<CDevice> device = m_registry.CreateDevice(*this, identity);
    if (device)
        device->SetIpAddress(ipText);
    return device;
}

std::unique_ptr<CDevice> CCore::CreateDeviceFromReply(const CMessage& reply, const std::string& ipText,
                                                      CDevice::UsbHandle usbHandle)
{
    const uint8_t* payload = reply.GetPayload();
    if (!payload || reply.GetPayloadLength() < kReplyIdentityLength ||
        reply.GetTotalLength() < kFrameHeaderSize + kReplyIdentityLength)
        return nullptr;
    SDeviceIdentity identity;
    identity.modelCode = static_cast<int32_t>(GetU32LE(payload + kReplyModelOffset));
    identity.mac = CMacAddress(payload + kReplyMacOffset);
    identity.usbHandle = usbHandle;
    {
        CDeviceListLock lock(*this);
        if (!identity.mac.IsZero()) {
            for (const auto& known : m_devices) {
                CDevice& device = *known;
                if (device.GetModelCode() != identity.modelCode || device.GetMac() != identity.mac)
                    continue;
                if (device.IsConnected()) {
                    // A reply over the bridge carries no address: a device that
                    // is connected over the network keeps its own.
                    const bool bridgeReply = ipText.empty() && usbHandle != 0;
                    if (!bridgeReply && device.GetIpAddress() != ipText)
                        device.SetIpAddress(ipText);
                    return nullptr;
                }
                device.SetIpAddress(ipText);
                if (usbHandle != 0)
                    device.SetUsbHandle(usbHandle);
                if (IsOnline())
                    device.Connect(GetIoContext(), GetSyncDirection());
                return nullptr;
            }
        }
        if (!m_registry.CanCreateDevice(identity.modelCode))
            return nullptr;
        identity.name = DeviceName(m_devices.size());
        identity.deviceId = TakeNextId();
    }
    std::unique_ptr<CDevice> device = m_registry.CreateDevice(*this, identity);
    if (!device)
        return nullptr;
    device->SetIpAddress(ipText);
    // The device takes the rest of its identity and state from the reply.
    CDevice::CScopedLock lock(*device);
    device->OnDeviceMessage(reply.GetCommand(), reply.GetPayloadLength(), payload);
    return device;
}

CDevice* CCore::AddDevice(std::unique_ptr<CDevice> device, int direction, bool recordUndo)
{
    if (!device)
        return nullptr;
    CDevice* added = device.get();
    {
        CDeviceListLock lock(*this);
        m_devices.push_back(std::move(device));
    }
    // Every device belongs to a rack, even in a system that was left without.
    if (m_racks.empty()) {
        auto rack = std::make_unique<CRack>(this);
        rack->SetName("Main Rack");
        m_racks.push_back(std::move(rack));
    }
    m_racks.front()->AddDevice(added);
    if (CSidebarInterface* sidebar = GetSidebar())
        sidebar->SetSelectedDeviceIndex(static_cast<int>(m_devices.size()) - 1);
    if (recordUndo)
        PushUndo(std::make_unique<CUndoRedoObject>(added));
    PostMainMessage(UWM_DEVICE_ADDED, reinterpret_cast<uintptr_t>(added), 0);
    if (m_currentPanel && m_currentPanel == SystemPanel(ESystemPanel::Linking)) {
        RefreshLinkingPanelIfCurrent();
        PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
    }
    if (IsOnline())
        added->Connect(GetIoContext(), direction);
    m_modified = true;
    RefreshRemotePanels();
    return added;
}

std::unique_ptr<CDevice> CCore::RemoveDevice(int32_t deviceId, bool recordUndo)
{
    CDevice* device = FindDeviceById(deviceId);
    return device ? TakeOutOfSystem(device, recordUndo) : nullptr;
}

std::unique_ptr<CDevice> CCore::TakeOutOfSystem(CDevice* device, bool recordUndo)
{
    std::unique_ptr<CDevice> removed;
    {
        CDeviceListLock lock(*this);
        const auto it = std::find_if(m_devices.begin(), m_devices.end(),
                                     [&](const std::unique_ptr<CDevice>& d) { return d.get() == device; });
        if (it == m_devices.end())
            return nullptr;
        removed = std::move(*it);
        m_devices.erase(it);
    }
    // Out of the list first, so that discovery cannot reconnect it; then no
    // I/O handler may reach it while undo keeps it or after it is deleted.
    removed->DisconnectIfNeeded();

    if (CControlPanelInterface* panel = removed->GetControlPanel()) {
        SendMainMessage(UWM_DEVICE_REMOVED, reinterpret_cast<uintptr_t>(panel));
        panel->CloseWindow();
        // The main window drops it too; without one it must not stay behind.
        RemoveOpenPanel(panel);
    }
    for (const auto& rack : m_racks)
        rack->RemoveDevice(removed.get());
    RemoveDeviceFromLinkGroups(removed->GetId());
    if (CSidebarInterface* sidebar = GetSidebar()) {
        const int count = static_cast<int>(m_devices.size());
        if (sidebar->GetSelectedDeviceIndex() >= count)
            sidebar->SetSelectedDeviceIndex(count - 1);
    }
    m_modified = true;
    if (recordUndo) {
        PushUndo(std::make_unique<CUndoRedoObject>(std::move(removed)));
        return nullptr;
    }
    return removed;
}

bool CCore::IsKnownDevice(const CDevice& device) const
{
    const CMacAddress mac = device.GetMac();
    if (mac.IsZero())
        return false;
    CDeviceListLock lock(*this);
    return std::any_of(m_devices.begin(), m_devices.end(), [&](const std::unique_ptr<CDevice>& d) {
        return d->GetModelCode() == device.GetModelCode() && d->GetMac() == mac;
    });
}

void CCore::GetPlaceholders(int32_t modelCode, std::vector<CDevice*>& placeholders) const
{
    CDeviceListLock lock(*this);
    for (const auto& device : m_devices) {
        if (device->GetModelCode() == modelCode && device->GetMac().IsZero())
            placeholders.push_back(device.get());
    }
}

void CCore::ReplaceMacInRemoteItems(int32_t deviceId, const CMacAddress& mac)
{
    CCore* core = GetGlobalCore();
    if (!core || core->m_devices.size() < 2)
        return;
    for (const auto& device : core->m_devices) {
        if (IsWallPanel(*device))
            device->AssignDeviceMac(deviceId, mac);
    }
}

void CCore::RefreshRemotePanels()
{
    if (m_devices.size() < 2)
        return;
    for (const auto& device : m_devices) {
        const int type = device->GetDeviceType();
        if (type != DeviceType::Zepa && type != DeviceType::Ivra)
            continue;
        CControlPanelInterface* panel = device->GetControlPanel();
        if (!panel || std::find(m_openPanels.begin(), m_openPanels.end(), panel) == m_openPanels.end())
            continue;
        if (type == DeviceType::Zepa)
            panel->UpdateView();
        else
            panel->UpdateLockButton();
        PostMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel), 0);
    }
}

// --- The devices found online -------------------------------------------------

void CCore::AddFoundDevice(std::unique_ptr<CDevice> device)
{
    if (!device)
        return;
    {
        boost::lock_guard<boost::mutex> lock(m_foundDevicesMutex);
        const CMacAddress mac = device->GetMac();
        const bool waiting = std::any_of(m_foundDevices.begin(), m_foundDevices.end(),
                                         [&](const std::unique_ptr<CDevice>& d) { return d->GetMac() == mac; });
        if (!waiting) {
            m_foundDevices.push_back(std::move(device));
            return;
        }
    }
    device->DisconnectIfNeeded();
}

bool CCore::HasFoundDevices() const
{
    boost::lock_guard<boost::mutex> lock(m_foundDevicesMutex);
    return !m_foundDevices.empty();
}

CDevice* CCore::GetFirstFoundDevice() const
{
    boost::lock_guard<boost::mutex> lock(m_foundDevicesMutex);
    return m_foundDevices.empty() ? nullptr : m_foundDevices.front().get();
}

std::unique_ptr<CDevice> CCore::TakeFoundDevice(CDevice* device)
{
    boost::lock_guard<boost::mutex> lock(m_foundDevicesMutex);
    const auto it = std::find_if(m_foundDevices.begin(), m_foundDevices.end(),
                                 [&](const std::unique_ptr<CDevice>& d) { return d.get() == device; });
    if (it == m_foundDevices.end())
        return nullptr;
    std::unique_ptr<CDevice> taken = std::move(*it);
    m_foundDevices.erase(it);
    return taken;
}

void CCore::ClearFoundDevices()
{
    std::vector<std::unique_ptr<CDevice>> found;
    {
        boost::lock_guard<boost::mutex> lock(m_foundDevicesMutex);
        found.swap(m_foundDevices);
    }
    for (auto& device : found) {
        device->DisconnectIfNeeded();
        device.reset();
    }
}
