// Devices joining and leaving the system: the factory, binding discovery
// replies, adding and removing, the wall panels' refreshes.
#include "core/system/Core.h"

#include <algorithm>

#include <boost/format.hpp>

#include "core/codec/ByteOrder.h"
#include "core/codec/DiscoveryFrames.h"
#include "core/system/LinkingPanelInterface.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/ModelCodes.h"
#include "core/system/SidebarInterface.h"
#include "core/system/ThreadChecks.h"

namespace {

// Numbers from the count of devices already there: with three in the system the next is "Device
// 4". The number is for display and has nothing to do with the device id.
std::string DeviceName(size_t deviceCount)
{
    return (boost::format("Device %d") % (deviceCount + 1)).str();
}

} // namespace

const SFamilyDescriptor* CCore::FindFamilyOf(CDevice& device) const
{
    return m_registry.FindFamily(device.GetDeviceType());
}

// Appends to the caller's vector without clearing it. A device whose MAC is still zero is left out
// even if its family takes the file. The pointers stay owned by the system, so they are good only
// while the devices remain in it.
void CCore::GetRemoteFileTargets(std::vector<CDevice*>& targets) const
{
    for (const auto& device : GetDevices()) {
        const SFamilyDescriptor* family = FindFamilyOf(*device);
        if (family && family->receivesRemoteFile && !device->GetMac().IsZero())
            targets.push_back(device.get());
    }
}

// Makes a device without putting it into the system; the caller owns it and hands it to AddDevice.
// Null means that the model cannot be made, or that a device of the same model already has this
// address. An empty address skips that comparison, so several devices without one can exist side
// by side.
std::unique_ptr<CDevice> CCore::CreateDevice(int32_t modelCode, int32_t deviceId, const std::string& ipText)
{
    SDeviceIdentity identity;
    identity.modelCode = modelCode;
    {
        CDeviceListLock lock(*this);
        if (!ipText.empty()) {
            for (const auto& device : GetDevices()) {
                if (device->GetModelCode() == modelCode && device->GetIpAddress() == ipText)
                    return nullptr;
            }
        }
        if (!m_registry.CanCreateDevice(modelCode))
            return nullptr;
        identity.name = DeviceName(GetDevices().size());
        // An id of 0 asks for a fresh one; any other is kept as given. The name and id are settled
        // under the list lock, while the factory below runs after it is released.
        identity.deviceId = deviceId != 0 ? deviceId : TakeNextId();
    }
    std::unique_ptr<CDevice> device = m_registry.CreateDevice(*this, identity);
    if (device)
        device->SetIpAddress(ipText);
    return device;
}

// A null answer does not have to mean failure: it is also what comes back when the reply belonged
// to a device of the system, which was updated in place. BindDiscoveryReply stops on null for
// either reason, and only a device not yet known is returned for it to place.
std::unique_ptr<CDevice> CCore::CreateDeviceFromReply(const CMessage& reply, const std::string& ipText,
                                                      CDevice::UsbHandle usbHandle)
{
    const uint8_t* payload = reply.GetPayload();
    // Both lengths are checked before the model code and MAC are read at their fixed offsets, so a
    // short reply is dropped here.
    if (!payload || reply.GetPayloadLength() < kReplyIdentityLength ||
        reply.GetTotalLength() < kFrameHeaderSize + kReplyIdentityLength)
        return nullptr;
    SDeviceIdentity identity;
    identity.modelCode = static_cast<int32_t>(GetU32LE(payload + kReplyModelOffset));
    identity.mac = CMacAddress(payload + kReplyMacOffset);
    identity.usbHandle = usbHandle;
    {
        CDeviceListLock lock(*this);
        // A zero MAC identifies nothing, so such a reply is never matched to a device of the
        // system and goes on to make a new one.
        CDevice* known =
            identity.mac.IsZero() ? nullptr : m_model.FindDeviceByModelAndMac(identity.modelCode, identity.mac);
        if (known) {
            if (known->IsConnected()) {
                // A reply over the bridge carries no address: a device that
                // is connected over the network keeps its own.
                const bool bridgeReply = ipText.empty() && usbHandle != 0;
                if (!bridgeReply && known->GetIpAddress() != ipText)
                    known->SetIpAddress(ipText);
                return nullptr;
            }
            // The known device is not connected: it takes the reply's address and, if there is
            // one, the USB handle before Connect is called. A handle of 0 leaves the one it has.
            known->SetIpAddress(ipText);
            if (usbHandle != 0)
                known->SetUsbHandle(usbHandle);
            if (IsOnline())
                known->Connect(GetSyncDirection());
            return nullptr;
        }
        if (!m_registry.CanCreateDevice(identity.modelCode))
            return nullptr;
        identity.name = DeviceName(GetDevices().size());
        identity.deviceId = TakeNextId();
    }
    std::unique_ptr<CDevice> device = m_registry.CreateDevice(*this, identity);
    if (!device)
        return nullptr;
    device->SetIpAddress(ipText);
    {
        // Decoded as on the I/O thread: the rest of its identity and state
        // stay in the device, and what it would show waits for the hand-over,
        // which finds it only once it joined the system.
        CDevice::CScopedLock lock(*device);
        device->OnDeviceMessage(reply.GetCommand(), reply.GetPayloadLength(), payload);
    }
    return device;
}

// Takes ownership and does all that joining involves: model, first rack, sidebar selection, undo,
// messages, connection. The device must be in the model before the rest, because the others are
// handed only the plain pointer. The direction matters only when online; a device added offline is
// connected later by SetOnline.
CDevice* CCore::AddDevice(std::unique_ptr<CDevice> device, int direction, bool recordUndo)
{
    AssertUiThread();
    if (!device)
        return nullptr;
    // Taken before the move, which leaves the unique_ptr empty; the object itself stays at the
    // same address in the model.
    CDevice* added = device.get();
    m_model.AppendDevice(std::move(device));
    m_model.EnsureFirstRack(this).AddDevice(added);
    if (CSidebarInterface* sidebar = GetSidebar())
        sidebar->SetSelectedDeviceIndex(static_cast<int>(GetDevices().size()) - 1);
    // The undo record gets a plain pointer here, since the system owns the device. In
    // TakeOutOfSystem it gets the device itself.
    if (recordUndo)
        PushUndo(std::make_unique<CUndoRedoObject>(added));
    PostMainMessage(UWM_DEVICE_ADDED, reinterpret_cast<uintptr_t>(added), 0);
    if (m_currentPanel && m_currentPanel == SystemPanel(ESystemPanel::Linking)) {
        RefreshLinkingPanelIfCurrent();
        PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
    }
    if (IsOnline())
        added->Connect(direction);
    SetModified(true);
    RefreshRemotePanels();
    return added;
}

// Null comes back both for an unknown id and when recordUndo is set, because undo then owns the
// device. Only a call without undo hands the device to the caller.
std::unique_ptr<CDevice> CCore::RemoveDevice(int32_t deviceId, bool recordUndo)
{
    AssertUiThread();
    CDevice* device = FindDeviceById(deviceId);
    return device ? TakeOutOfSystem(device, recordUndo) : nullptr;
}

std::unique_ptr<CDevice> CCore::TakeOutOfSystem(CDevice* device, bool recordUndo)
{
    std::unique_ptr<CDevice> removed = m_model.TakeDevice(device);
    if (!removed)
        return nullptr;
    // Out of the list first, so that discovery cannot reconnect it; then no
    // I/O handler may reach it while undo keeps it or after it is deleted.
    removed->DisconnectIfNeeded();

    if (CControlPanelInterface* panel = removed->GetBuiltControlPanel()) {
        // Sent rather than posted, as the panel is closed on the next line and a message waiting
        // in the queue would arrive after that.
        SendMainMessage(UWM_DEVICE_REMOVED, reinterpret_cast<uintptr_t>(panel));
        panel->CloseWindow();
        // The main window drops it too; without one it must not stay behind.
        RemoveOpenPanel(panel);
    }
    m_model.RemoveDeviceFromRacks(removed.get());
    m_model.RemoveDeviceFromLinkGroups(removed->GetId());
    if (CSidebarInterface* sidebar = GetSidebar()) {
        // The count is already without the removed device. With three devices and index 2
        // selected, removing one leaves a count of 2 and moves the selection to 1; removing the
        // sole device gives -1, no selection.
        const int count = static_cast<int>(GetDevices().size());
        if (sidebar->GetSelectedDeviceIndex() >= count)
            sidebar->SetSelectedDeviceIndex(count - 1);
    }
    SetModified(true);
    if (recordUndo) {
        // Ownership goes last, after the racks and link groups were cleaned with the device's
        // pointer and id.
        PushUndo(std::make_unique<CUndoRedoObject>(std::move(removed)));
        return nullptr;
    }
    return removed;
}

// Works on the global core's devices and offers the new MAC to the wall panels among them. With
// fewer than two devices there is no panel and other device to relate, so it returns early.
void CCore::ReplaceMacInRemoteItems(int32_t deviceId, const CMacAddress& mac)
{
    CCore* core = GetGlobalCore();
    if (!core || core->GetDevices().size() < 2)
        return;
    for (const auto& device : core->GetDevices()) {
        const SFamilyDescriptor* family = core->FindFamilyOf(*device);
        if (family && family->isWallPanel)
            device->AssignDeviceMac(deviceId, mac);
    }
}

void CCore::RefreshRemotePanels()
{
    if (GetDevices().size() < 2)
        return;
    for (const auto& device : GetDevices()) {
        const SFamilyDescriptor* family = FindFamilyOf(*device);
        if (!family || !family->isWallPanel)
            continue;
        // Takes a panel only if it was already built, and then only if it is among the open ones,
        // so a refresh does not create a window for a device nobody is looking at.
        CControlPanelInterface* panel = device->GetBuiltControlPanel();
        if (!panel || std::find(m_openPanels.begin(), m_openPanels.end(), panel) == m_openPanels.end())
            continue;
        if (family->wallPanelRefresh == EWallPanelRefresh::UpdateView)
            panel->UpdateView();
        else
            panel->UpdateLockButton();
        PostMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel), 0);
    }
}
