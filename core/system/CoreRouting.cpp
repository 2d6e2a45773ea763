#include "core/system/Core.h"

#include <algorithm>

#include "core/system/CoreCommands.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/SidebarInterface.h"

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

// Which link-group flag boxes a channel group offers, by family and side.
struct SLinkFlagBoxes {
    int deviceType;
    uint32_t inputBits;
    uint32_t outputBits;
};

constexpr SLinkFlagBoxes kLinkFlagBoxes[] = {
    {DeviceType::Kora, 0x7C, 0x1F00},
    {DeviceType::Selva, 0x207C, 0x0F00},
};

bool HasMember(const CLinkGroup& group, const CParameterAddress& address, bool sameChannel)
{
    for (int i = 0; i < group.GetMemberCount(); ++i) {
        const CParameterAddress member = group.GetMember(i);
        if (member.deviceId == address.deviceId && (!sameChannel || member.channel == address.channel))
            return true;
    }
    return false;
}

} // namespace

void CCore::SetParameterValue(const CParameterValue& value, std::vector<CRectangle>& rects,
                              CControlPanelInterface* panel, bool send, bool messageFlag, bool propagate)
{
    if (value.address.deviceId == kCoreDeviceId) {
        if (RunCoreCommand(*this, value))
            SetModified(true);
        return;
    }
    if (value.address.deviceId == kNoDeviceId)
        return;
    CDevice* device = FindDeviceById(value.address.deviceId);
    if (!device || IsValueUnchanged(*device, value))
        return;

    device->SetParameterValue(value, send, messageFlag);
    if (propagate && !IsPhase(value.address))
        PropagateToLinkGroups(value, rects, panel, send, messageFlag);
    SetModified(true);
    NotifyParameterChanged(value);
}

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
    // Object and parameter groups link nothing here.
    const auto& groups = GetLinkGroups();
    for (size_t i = 0; i < groups.size(); ++i) {
        const CLinkGroup& group = *groups[i];
        const bool asked = (group.GetType() == CLinkGroup::kDeviceGroup && HasMember(group, value.address, false)) ||
                           (group.GetType() == CLinkGroup::kChannelGroup && HasMember(group, value.address, true));
        if (asked)
            group.PropagateParameter(*this, value, rects, panel, send, messageFlag);
    }
}

void CCore::NotifyParameterChanged(const CParameterValue& value)
{
    RepaintPanels(value, &CControlPanelInterface::OnParameterChanged);
}

void CCore::ApplyValueFromDevice(const CParameterValue& value)
{
    if (value.address.deviceId == kNoDeviceId)
        return;
    CDevice* device = FindDeviceById(value.address.deviceId);
    if (!device)
        return;
    device->SetParameterValue(value, false, false);
    RepaintPanels(value, &CControlPanelInterface::OnMeterParameterChanged);
}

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

CParameterValue CCore::GetParameterValue(const CParameterAddress& address)
{
    if (address.deviceId == kCoreDeviceId)
        return GetCoreValue(address);
    if (address.deviceId != kNoDeviceId) {
        if (CDevice* device = FindDeviceById(address.deviceId))
            return device->GetParameterValue(address);
    }
    return {};
}

CParameterValue CCore::GetCoreValue(const CParameterAddress& address) const
{
    const auto number = [&](int32_t kind, int32_t value) { return CParameterValue(address, value, kind); };
    const auto onOff = [&](bool on) { return number(ValueKind::OnOff, on ? 1 : 0); };
    const auto selection = [&](int32_t index) { return number(ValueKind::Enumeration, index); };

    switch (address.parameter) {
    case 1:
        return onOff(IsOnline());
    case 6:
        return onOff(GetGlobalMute() != 0);
    case 10:
        return onOff(!GetLinkGroups().empty());
    case 15:
        return selection(GetSelectedLinkGroup());
    case 17: {
        const CLinkGroup* group = GetLinkGroup(GetSelectedLinkGroup());
        return onOff(group && (group->GetFlags() & static_cast<uint32_t>(address.index)) != 0);
    }
    case 28:
        return selection(GetSelectedSnapshot());
    case 29:
        return onOff(!GetSnapshots().empty());
    case 38:
        return selection(GetRemoteFileTarget());
    case 39:
        return selection(GetSelectedRemoteUser());
    case 40:
    case 41:
    case 49:
    case 50:
    case 51:
    case 52:
    case 53:
        return selection(0);
    case 44: {
        // Bit sub of the page's user mask: user sub may use the page.
        const CRemoteFileBasePage* page = GetRemoteFile().GetPage(address.index);
        const bool bit = page && address.sub >= 0 && address.sub < 32 && ((page->GetUserMask() >> address.sub) & 1u);
        return onOff(bit);
    }
    case 46: {
        const CRemoteFileBasePage* page = GetRemoteFile().GetPage(address.index);
        return CParameterValue(address, page ? page->GetName() : std::string());
    }
    case 48:
        return selection(GetSelectedRemotePage());
    case 54: {
        const CRemoteFileBasePage* page = GetRemoteFile().GetPage(GetSelectedRemotePage());
        return CParameterValue(address, page ? page->GetItemName(address.index) : std::string());
    }
    case 42:
    case 43:
    case 45:
    case 47:
        return {};
    default:
        return address.parameter >= 1 && address.parameter <= 54 ? onOff(false) : CParameterValue();
    }
}

bool CCore::IsParameterEnabled(const CParameterAddress& address)
{
    const CCore* core = GetGlobalCore();
    if (!core)
        return false;
    if (address.deviceId == kCoreDeviceId)
        return core->IsCoreParameterEnabled(address);
    if (address.deviceId == kNoDeviceId)
        return false;
    CDevice* device = core->FindDeviceById(address.deviceId);
    return device && device->IsParameterEnabled(address);
}

bool CCore::IsCoreParameterEnabled(const CParameterAddress& address) const
{
    const CLinkGroup* group = GetLinkGroup(GetSelectedLinkGroup());
    switch (address.parameter) {
    case 3:
    case 31:
        return !IsOnline();
    case 5:
        return !IsOnline() && !GetDevices().empty();
    case 7:
        return CanUndo();
    case 8:
        return CanRedo();
    case 16:
        return group != nullptr;
    case 17:
        return IsLinkFlagEnabled(address.index);
    case 19:
    case 20:
        return group && group->GetType() == CLinkGroup::kDeviceGroup;
    case 22: {
        // Delete Rack: never the first rack.
        CSidebarInterface* sidebar = GetSidebar();
        const CRack* rack = sidebar ? sidebar->GetSelectedDeviceRack() : nullptr;
        const auto& racks = GetRacks();
        const auto it = std::find_if(racks.begin(), racks.end(),
                                     [&](const std::unique_ptr<CRack>& r) { return r.get() == rack; });
        return rack && it != racks.end() && it != racks.begin();
    }
    case 23:
    case 35:
        return !GetDevices().empty();
    case 24:
    case 26:
        return GetSnapshot(GetSelectedSnapshot()) != nullptr;
    case 33:
    case 34:
        return group && group->GetType() == CLinkGroup::kChannelGroup;
    case 37: {
        std::vector<CDevice*> targets;
        GetRemoteFileTargets(targets);
        return IsOnline() && !targets.empty() && GetRemoteFileTarget() != 0;
    }
    case 18:
    case 27:
    case 32:
        return false;
    default:
        if ((address.parameter >= 42 && address.parameter <= 47) ||
            (address.parameter >= 54 && address.parameter <= 60))
            return false;
        return address.parameter >= 1 && address.parameter <= 64;
    }
}

bool CCore::IsLinkFlagEnabled(int32_t index) const
{
    const CLinkGroup* group = GetLinkGroup(GetSelectedLinkGroup());
    if (!group)
        return false;
    // The two mode buttons, "Link All" and "Link All Except".
    if (index == 1 || index == 2)
        return true;
    const uint32_t bits = static_cast<uint32_t>(index);
    if (group->GetType() == CLinkGroup::kDeviceGroup)
        return (group->GetFlags() & CLinkGroup::kLinkAllExcept) != 0;
    if (group->GetType() != CLinkGroup::kChannelGroup || (group->GetFlags() & CLinkGroup::kLinkAll) ||
        group->GetMemberCount() == 0)
        return false;

    const CParameterAddress first = group->GetMember(0);
    CDevice* device = FindDeviceById(first.deviceId);
    if (!device)
        return false;
    const auto boxes = std::find_if(std::begin(kLinkFlagBoxes), std::end(kLinkFlagBoxes),
                                    [&](const SLinkFlagBoxes& b) { return b.deviceType == device->GetDeviceType(); });
    if (boxes == std::end(kLinkFlagBoxes))
        return false;
    const auto channel = static_cast<uint32_t>(first.channel);
    if (channel < static_cast<uint32_t>(device->GetNumInputs()))
        return (bits & boxes->inputBits) != 0;
    if (channel < static_cast<uint32_t>(device->GetNumChannels()))
        return (bits & boxes->outputBits) != 0;
    return false;
}

void CCore::SendToRemotePanels(uint32_t length, const void* data)
{
    CCore* core = GetGlobalCore();
    if (!core || core->GetDevices().empty() || (length > 0 && !data))
        return;
    for (const auto& device : core->GetDevices()) {
        if (device->GetModelCode() != ModelCode::Zepa && device->GetModelCode() != ModelCode::Ivra)
            continue;
        CDevice::CScopedLock lock(*device);
        auto message = std::make_unique<CMessage>(kDeviceLevelChannel, 0, Command::RemoteGains, length, data);
        message->SetExpectReply(false);
        device->QueueMessage(std::move(message));
    }
}
