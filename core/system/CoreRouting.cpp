/*
 * Carries parameter values between the user interface, the core's commands, the devices, their
 * link groups and the panels. A value set by the user goes through SetParameterValue, which writes
 * the device, passes the value to linked devices, marks the system modified and repaints; values
 * reported by a device go through the ApplyValue methods, which only store and repaint. A device
 * is touched under its own lock, and that lock is released before dialogs, link groups or panels
 * come into play. Most entry points assert the user-interface thread.
 */
#include "core/system/Core.h"

#include "core/system/CoreCommandTable.h"
#include "core/system/CoreNetworkInterface.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/ThreadChecks.h"

namespace {

// The phase of a gain object is never passed on to linked devices.
bool IsPhase(const CParameterAddress& address)
{
    return address.object == ObjectNumber::Gain && address.parameter == 2;
}

// A limiter's attack set from a frequency always counts as a change.
bool IsAlwaysChanged(const CParameterAddress& address)
{
    return address.object == ObjectNumber::Limiter && address.parameter == 6;
}

// With sameChannel false a member on any channel of the device counts. For a member on device 7,
// channel 2, an address on device 7, channel 3 matches without sameChannel and fails with it.
bool HasMember(const CLinkGroup& group, const CParameterAddress& address, bool sameChannel)
{
    for (int i = 0; i < group.GetMemberCount(); ++i) {
        const CParameterAddress member = group.GetMember(i);
        if (member.deviceId == address.deviceId && (!sameChannel || member.channel == address.channel))
            return true;
    }
    return false;
}

// Two devices' mutexes, the lower id first, so that pastes in opposite
// directions never take them in opposite orders.
class CPairLock
{
public:
    // Pasting from device 4 to device 9 and from 9 to 4 both lock 4 first. If both arguments are
    // one device, as when a channel is pasted within it, that device is locked twice and unlocked
    // twice, which its mutex has to allow.
    CPairLock(CDevice& a, CDevice& b) : m_first(a.GetId() <= b.GetId() ? a : b), m_second(&m_first == &a ? b : a)
    {
        m_first.Lock();
        m_second.Lock();
    }
    ~CPairLock()
    {
        m_second.Unlock();
        m_first.Unlock();
    }
    CPairLock(const CPairLock&) = delete;
    CPairLock& operator=(const CPairLock&) = delete;

private:
    // Must stay declared before m_second: members are initialised in this order, and m_second is
    // chosen by looking at m_first.
    CDevice& m_first;
    CDevice& m_second;
};

} // namespace

// The way for a change made by the user. The order is fixed: drop an unchanged value, warn, write
// the device, pass it on to the link groups, then mark and repaint. A caller that wants this one
// device written and no other passes propagate as false.
void CCore::SetParameterValue(const CParameterValue& value, std::vector<CRectangle>& rects,
                              CControlPanelInterface* panel, bool send, bool messageFlag, bool propagate)
{
    AssertUiThread();
    if (value.address.deviceId == kCoreDeviceId) {
        const SCoreCommandRow* command = FindCoreCommand(value.address.parameter);
        // A row may have no run, and then the value is ignored. The system is marked modified only
        // if the command reports that it did something and its row says that it changes the
        // system.
        if (command && command->run && command->run(*this, value) && command->changesSystem)
            SetModified(true);
        return;
    }
    if (value.address.deviceId == kNoDeviceId)
        return;
    CDevice* device = FindDeviceById(value.address.deviceId);
    if (!device)
        return;
    {
        // The lock ends with this block so that it is not held while a warning waits for the user.
        // An unchanged value returns here, with no write, warning, propagation or repaint.
        CDevice::CScopedLock lock(*device);
        if (IsValueUnchanged(*device, value))
            return;
    }
    const bool linked = propagate && !IsPhase(value.address);
    // A modal warning, answered before the device acts: a command's own
    // dialog, handed on to run after this call, must not open inside the
    // warning's loop and lie over it.
    if (linked) {
        WarnOfLocalChange(value);
        // The warning's loop may have taken the device out of the system.
        device = FindDeviceById(value.address.deviceId);
        if (!device)
            return;
    }
    {
        // Released before the linked devices, whose propagation may ask.
        CDevice::CScopedLock lock(*device);
        device->SetParameterValue(value, send, messageFlag);
        device->ForgetMeterFrame();
    }
    // The device is not used after this call: a linked write may run code that removes it, and
    // what follows needs only the value.
    if (linked)
        PropagateToLinkGroups(value, rects, panel, send, messageFlag);
    SetModified(true);
    NotifyParameterChanged(value);
}

// The caller holds the device's lock. Text and level are compared only for values of those kinds,
// and the plain number is compared as well, so equal text with a different number is still a
// change. An address that always counts as changed gets false even if the number is the same.
bool CCore::IsValueUnchanged(CDevice& device, const CParameterValue& value) const
{
    const CParameterValue current = device.GetParameterValue(value.address);
    if (value.kind == ValueKind::Text && value.text != current.text)
        return false;
    if (value.kind == ValueKind::Level && value.level != current.level)
        return false;
    if (IsAlwaysChanged(value.address))
        return false;
    return value.value == current.value;
}

void CCore::PropagateToLinkGroups(const CParameterValue& value, std::vector<CRectangle>& rects,
                                  CControlPanelInterface* panel, bool send, bool messageFlag)
{
    // Object and parameter groups link nothing here. The list is copied: a
    // member's write may delete a group, and every other one is still asked,
    // each once.
    std::vector<const CLinkGroup*> groups;
    for (const auto& group : GetLinkGroups())
        groups.push_back(group.get());
    for (const CLinkGroup* held : groups) {
        // The pointer may be stale by now, so it is only looked up here and not followed until the
        // core confirms that it still holds the group.
        if (!HoldsLinkGroup(held))
            continue;
        const CLinkGroup& group = *held;
        // A device group takes the change whichever channel it is on; a channel group needs both
        // device and channel to match a member.
        const bool asked = (group.GetType() == CLinkGroup::kDeviceGroup && HasMember(group, value.address, false)) ||
                           (group.GetType() == CLinkGroup::kChannelGroup && HasMember(group, value.address, true));
        if (asked)
            group.PropagateParameter(*this, value, rects, panel, send, messageFlag);
    }
}

// Shows one box for each group that has the device and keeps this value local, so a device in two
// such groups gives two. The reference to the group is not used after its box opens, and the size
// is read again on each round.
void CCore::WarnOfLocalChange(const CParameterValue& value)
{
    // By index: the groups may change while a warning is open.
    for (size_t i = 0; i < GetLinkGroups().size(); ++i) {
        const CLinkGroup& group = *GetLinkGroups()[i];
        if (HasMember(group, value.address, false) && group.KeepsLocalWithWarning(*this, value))
            ShowMessageBox("This function will not be executed on linked devices", false);
    }
}

void CCore::NotifyParameterChanged(const CParameterValue& value)
{
    AssertUiThread();
    RepaintPanels(value, &CControlPanelInterface::OnParameterChanged);
}

// Stores what the device itself reported: nothing is sent back, linked devices are left alone and
// the system is not marked modified. The panels are asked through their meter query, not the one
// used for a user's change.
void CCore::ApplyValueFromDevice(const CParameterValue& value)
{
    AssertUiThread();
    if (value.address.deviceId == kNoDeviceId)
        return;
    CDevice* device = FindDeviceById(value.address.deviceId);
    if (!device)
        return;
    {
        CDevice::CScopedLock lock(*device);
        device->SetParameterValue(value, false, false);
    }
    RepaintPanels(value, &CControlPanelInterface::OnMeterParameterChanged);
}

void CCore::ApplyValuesFromDevice(const CParameterValueBatch& values)
{
    AssertUiThread();
    // A frame's values are one device's: found and locked once for each run
    // of one device's values, the panels asked after the lock is let go.
    std::size_t first = 0;
    // Values for devices 5, 5, 8 make two runs: device 5 is found and locked once for both of its
    // values, then device 8. Values come out in their given order, and an entry without a device
    // is stepped over.
    while (first < values.size()) {
        if (values[first].address.deviceId == kNoDeviceId) {
            ++first;
            continue;
        }
        const int32_t id = values[first].address.deviceId;
        std::size_t end = first + 1;
        while (end < values.size() && values[end].address.deviceId == id)
            ++end;
        // If the device has left the system its whole run is passed over, and the next run goes on
        // as usual.
        if (CDevice* device = FindDeviceById(id)) {
            {
                CDevice::CScopedLock lock(*device);
                for (std::size_t n = first; n < end; ++n)
                    device->SetParameterValue(values[n], false, false);
            }
            for (std::size_t n = first; n < end; ++n)
                RepaintPanels(values[n], &CControlPanelInterface::OnMeterParameterChanged);
        }
        first = end;
    }
}

// The query is a member function that fills in the rectangles a value touches, so one walk serves
// both user changes and meters. Open panels get their rectangles by posted message, each a heap
// copy that travels with it, while the current panel's are redrawn directly by the main window.
void CCore::RepaintPanels(const CParameterValue& value, PanelQuery query)
{
    // By index: a panel may not close while it answers, but nothing here
    // relies on that.
    for (size_t i = 0; i < m_openPanels.size(); ++i) {
        CControlPanelInterface* panel = m_openPanels[i];
        std::vector<CRectangle> rects;
        (panel->*query)(value, rects);
        for (const CRectangle& rect : rects) {
            if (!rect.IsEmpty())
                PostMainRecord(UWM_INVALIDATE_PANEL_RECT, reinterpret_cast<uintptr_t>(panel),
                               std::make_unique<CRectangle>(rect));
        }
    }

    if (!m_currentPanel)
        return;
    std::vector<CRectangle> rects;
    (m_currentPanel->*query)(value, rects);
    if (rects.empty())
        return;
    if (CMainWindowInterface* window = MainWindow())
        window->RedrawRects(rects);
}

// Answers with a default CParameterValue when there is no device, it is not in the system, or the
// command has no value to report. The result is returned by value, so it stays good after the lock
// is released.
CParameterValue CCore::GetParameterValue(const CParameterAddress& address)
{
    AssertUiThread();
    if (address.deviceId == kCoreDeviceId) {
        const SCoreCommandRow* command = FindCoreCommand(address.parameter);
        return command && command->value ? command->value(*this, address) : CParameterValue();
    }
    if (address.deviceId != kNoDeviceId) {
        if (CDevice* device = FindDeviceById(address.deviceId)) {
            CDevice::CScopedLock lock(*device);
            return device->GetParameterValue(address);
        }
    }
    return {};
}

// Asks the global core and not a particular one, since there is no object to ask. Without a core,
// a device or a row with an enabled check the answer is false, so a control stays disabled in
// doubt.
bool CCore::IsParameterEnabled(const CParameterAddress& address)
{
    CCore* core = GetGlobalCore();
    if (!core)
        return false;
    AssertUiThread();
    if (address.deviceId == kCoreDeviceId) {
        const SCoreCommandRow* command = FindCoreCommand(address.parameter);
        return command && command->enabled && command->enabled(*core, address);
    }
    if (address.deviceId == kNoDeviceId)
        return false;
    CDevice* device = core->FindDeviceById(address.deviceId);
    if (!device)
        return false;
    CDevice::CScopedLock lock(*device);
    return device->IsParameterEnabled(address);
}

// No data is accepted only with a length of 0. Each receiving device gets a message of its own,
// because QueueMessage takes ownership of it, and no reply is expected.
void CCore::SendToRemotePanels(uint32_t length, const void* data)
{
    CCore* core = GetGlobalCore();
    if (!core || core->GetDevices().empty() || (length > 0 && !data))
        return;
    AssertUiThread();
    for (const auto& device : core->GetDevices()) {
        const SFamilyDescriptor* family = core->FindFamilyOf(*device);
        if (!family || !family->receivesGainBroadcasts)
            continue;
        CDevice::CScopedLock lock(*device);
        auto message = std::make_unique<CMessage>(kDeviceLevelChannel, 0, Command::RemoteGains, length, data);
        message->SetExpectReply(false);
        device->QueueMessage(std::move(message));
    }
}

// Moves the payload to the I/O thread, where DeliverWallPanelEvent hands it round. Without a
// network the event is dropped.
void CCore::RelayWallPanelEvent(std::vector<uint8_t> payload)
{
    if (m_network)
        m_network->RelayWallPanelEvent(std::move(payload));
}

void CCore::DeliverWallPanelEvent(const uint8_t* payload, uint32_t length)
{
    constexpr uint32_t kEventOffset = 4;
    if (!payload || length < kEventOffset)
        return;
    // The list lock is held for the whole walk, and the devices' locks are taken inside it one at
    // a time. Code that needs both must take them in this order, or two threads could wait for
    // each other.
    CDeviceListLock lock(*this);
    for (const auto& device : GetDevices()) {
        const SFamilyDescriptor* family = FindFamilyOf(*device);
        // Wall panels are passed over; the event is for the other devices, including those whose
        // family is not found.
        if (family && family->isWallPanel)
            continue;
        CDevice::CScopedLock deviceLock(*device);
        device->OnDeviceMessage(Command::WallPanelRelay, length, payload + kEventOffset);
    }
}

// The address is compared as text, so it has to be written just as the device stores it.
bool CCore::IsWallPanelAddress(const std::string& ipText) const
{
    for (const auto& device : GetDevices()) {
        const SFamilyDescriptor* family = FindFamilyOf(*device);
        if (family && family->isWallPanel && device->GetIpAddress() == ipText)
            return true;
    }
    return false;
}

void CCore::PasteDevice(CDevice& target, CDevice& source, uint32_t flags)
{
    AssertUiThread();
    // Both devices stay locked for the whole paste, as the target reads the source while it is
    // being written.
    const CPairLock lock(target, source);
    target.PasteDevice(&source, flags);
}

void CCore::PasteChannel(CDevice& target, CDevice& source, int sourceChannel, int targetChannel, uint32_t flags)
{
    AssertUiThread();
    const CPairLock lock(target, source);
    target.PasteChannel(&source, sourceChannel, targetChannel, flags);
}
