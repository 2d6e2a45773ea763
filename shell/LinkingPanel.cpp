/*
 * Lays out and feeds the panel that edits link groups. The constructor makes the controls without
 * a size, OnSize places them and refills the lists, and RefreshLists picks the device pair or the
 * channel pair from the current group's type. The two Add methods join the selected available row
 * to the current group, first copying settings from the group's first member if there is one. The
 * two Selected methods turn a row back into a member position through m_linkedPositions, which
 * RefreshLists rebuilds, so that list must match what is shown.
 */
#include "shell/LinkingPanel.h"

#include <memory>

#include "controls/ButtonControl.h"
#include "controls/ChannelListControl.h"
#include "controls/CheckBoxControl.h"
#include "controls/DeviceListControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/FamilyIds.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "core/system/LinkGroup.h"
#include "shell/LinkListControl.h"
#include "shell/SystemPanelBackground.h"

namespace {

constexpr uint32_t kButtonColour = 0xFF929191u;
constexpr int32_t kButtonTextSize = 9;
constexpr uint32_t kCheckBoxFlags = 0x440000u;
constexpr int32_t kListSelection = static_cast<int32_t>(0xFF2B2B2Bu);
const CColour kWhite(255, 255, 255, 255);
const char kFace[] = "Oxygen";
constexpr unsigned kLeftMiddle = kTextAlignLeft | 0x20;

// The panel's controls share the device id -2 and are told apart by their code; the check boxes
// share code 17 as well and differ by index.
CParameterAddress Command(int32_t code, int32_t index = 0)
{
    return CParameterAddress(-2, 0, 0, code, index, 0);
}

// The flag is a single bit. It serves as the index in the box's address and, through BitOf, as its
// slot in m_kindBoxes.
struct SKindBox {
    uint32_t flag;
    const char* label;
};

// In the order the panel makes them: the two modes, the input column (with
// "Matrix" at its foot), the output column.
constexpr SKindBox kModeBoxes[] = {{0x1, "Link All"}, {0x2, "Link All Except"}};
// The order here is the order on screen from top to bottom, not that of the bits. OnSize relies on
// the 0x80 box being in this column to place the output column.
constexpr SKindBox kInputBoxes[] = {{0x4, "Input Gains"},   {0x20, "Input Delays"}, {0x8, "Input Compressors"},
                                    {0x10, "Input EQ"},     {0x40, "Input DEQ"},    {0x2000, "Input GEQ"},
                                    {0x80, "Matrix"}};
constexpr SKindBox kOutputBoxes[] = {{0x100, "Output Gains"}, {0x800, "Output Delays"}, {0x200, "Output Limiters"},
                                     {0x400, "Output EQ"},    {0x1000, "Output DEQ"}};

// Gives the position of the highest set bit: 0x80 is shifted down seven times and gives 7. Both 0
// and 1 give 0, so a flag should have exactly one bit.
int BitOf(uint32_t flag)
{
    int bit = 0;
    while (flag > 1) {
        flag >>= 1;
        ++bit;
    }
    return bit;
}

int S(int n)
{
    return ScaleForDpi(n);
}

void Place(CBaseControl* control, int left, int top, int width, int height)
{
    control->SetRect(left, top, left + width, top + height);
}

} // namespace

// The order of creation is fixed here, but the positions are not: the rectangles stay empty until
// OnSize.
CLinkingPanel::CLinkingPanel(CCore* core) : CBaseControlPanel(core)
{
    const auto button = [this](const char* text, int32_t code) {
        const CParameterAddress address = Command(code);
        auto* b = AddControl<CButtonControl>(kAllList | kDrawnList, 0, 0, 0, 0, &address, nullptr, nullptr,
                                            kButtonColour, CButtonControl::kNoUndo);
        b->SetText(text);
        b->SetTextSize(kButtonTextSize);
        return b;
    };
    const auto kindBox = [this](const SKindBox& box) {
        const CParameterAddress address = Command(17, static_cast<int32_t>(box.flag));
        m_kindBoxes[BitOf(box.flag)] =
            AddControl<CCheckBoxControl>(kAllList | kDrawnList, box.label, &address, kCheckBoxFlags, 0, 0, 0, 0);
    };
    // The linked and the available list get the same address, so the address can't tell them
    // apart; the panel does so by its two pointers. The channel lists below are made the same way
    // with their own code.
    const auto deviceList = [this] {
        const CParameterAddress address = Command(18);
        auto* list = AddControl<CDeviceListControl>(kAllList | kDrawnList, 0, 0, 0, 0, &address);
        list->SetSelectionColour(kListSelection);
        return list;
    };
    const auto channelList = [this] {
        const CParameterAddress address = Command(32);
        auto* list = AddControl<CChannelListControl>(kAllList | kDrawnList, 0, 0, 0, 0, &address);
        list->SetSelectionColour(kListSelection);
        return list;
    };

    m_buttons[kAddDeviceLink] = button("Add Device Link", 11);
    m_buttons[kAddChannelLink] = button("Add Channel Link", 12);
    m_buttons[kDeleteLink] = button("Delete Link", 16);
    const CParameterAddress linkList = Command(15);
    m_linkList = AddControl<CLinkListControl>(kAllList | kDrawnList, &linkList, 0, 0, 0, 0);
    for (const SKindBox& box : kModeBoxes)
        kindBox(box);
    for (const SKindBox& box : kInputBoxes)
        kindBox(box);
    for (const SKindBox& box : kOutputBoxes)
        kindBox(box);
    m_linkedDevices = deviceList();
    m_availableDevices = deviceList();
    m_linkedChannels = channelList();
    m_availableChannels = channelList();
    // The arrows follow the layout: the linked list is on the left, so "<<" moves an available row
    // into the link and ">>" takes one out.
    m_buttons[kAddDevice] = button("<<", 19);
    m_buttons[kRemoveDevice] = button(">>", 20);
    m_buttons[kAddChannel] = button("<<", 33);
    m_buttons[kRemoveChannel] = button(">>", 34);
}

// The controls go with the base panel.
CLinkingPanel::~CLinkingPanel() = default;

// Places the controls in a chain, where a control's top comes from the bottom of the one above, so
// the order of the steps matters. At a scale of 1 the three buttons take 50 to 70, 80 to 100 and
// 110 to 130, and the link list runs from 160 to 500.
void CLinkingPanel::OnSize(const CRectangle& client)
{
    const int width = client.Width();
    const int buttonW = S(120);
    const int buttonH = S(20);
    Place(m_buttons[kAddDeviceLink], S(30), S(50), buttonW, buttonH);
    int bottom = m_buttons[kAddDeviceLink]->GetBoundingRect().bottom;
    Place(m_buttons[kAddChannelLink], S(30), bottom + S(10), buttonW, buttonH);
    bottom = m_buttons[kAddChannelLink]->GetBoundingRect().bottom;
    Place(m_buttons[kDeleteLink], S(30), bottom + S(10), buttonW, buttonH);
    bottom = m_buttons[kDeleteLink]->GetBoundingRect().bottom;
    m_linkList->SetRect(S(30), bottom + S(30), S(165), S(500));

    const int boxW = S(150);
    const int boxH = S(15);
    Place(m_kindBoxes[BitOf(0x1)], S(210), S(70), boxW, boxH);
    int top = m_kindBoxes[BitOf(0x1)]->GetBoundingRect().bottom + S(10);
    Place(m_kindBoxes[BitOf(0x2)], S(210), top, boxW, boxH);
    top = m_kindBoxes[BitOf(0x2)]->GetBoundingRect().bottom + S(10);
    // Kept so that the output column starts level with the input column, after top has moved down
    // through the input boxes.
    const int columnTop = top;
    for (const SKindBox& box : kInputBoxes) {
        CCheckBoxControl* control = m_kindBoxes[BitOf(box.flag)];
        Place(control, S(225), top, boxW, boxH);
        top = control->GetBoundingRect().bottom + S(10);
    }
    // Input and output boxes have the same width, so the right edge of one input box serves for
    // the column. At a scale of 1 it is 225 + 150, which puts the outputs at 390.
    const int outputLeft = m_kindBoxes[BitOf(0x80)]->GetBoundingRect().right + S(15);
    top = columnTop;
    for (const SKindBox& box : kOutputBoxes) {
        CCheckBoxControl* control = m_kindBoxes[BitOf(box.flag)];
        Place(control, outputLeft, top, boxW, boxH);
        top = control->GetBoundingRect().bottom + S(10);
    }

    const int listTop = S(320);
    const int listBottom = S(485);
    // The 310 is the 210 left of the lists, the 30 right of them and a gap of 70 between them. A
    // width of 1000 gives lists of 345, from 210 to 555 and from 625 to 970.
    const int w = (width - S(310)) / 2;
    const int leftL = S(210);
    const int rightR = width - S(30);
    // The device and channel lists lie on the same rectangles, which works because RefreshLists
    // shows at most one pair at a time.
    m_linkedDevices->SetRect(leftL, listTop, leftL + w, listBottom);
    m_linkedChannels->SetRect(leftL, listTop, leftL + w, listBottom);
    m_availableDevices->SetRect(rightR - w, listTop, rightR, listBottom);
    m_availableChannels->SetRect(rightR - w, listTop, rightR, listBottom);

    const int arrow = S(30);
    // Centres the arrows in the gap between the lists. With a width of 1000 the middle is (555 +
    // 625) / 2 = 590, so a 30-wide arrow starts at 575.
    const int arrowLeft = (leftL + w + rightR - w) / 2 - arrow / 2;
    const int middle = (listTop + listBottom) / 2;
    // The add arrow ends 10 above the lists' middle and the remove arrow starts 10 below it; the
    // device and channel arrows overlap just as their lists do.
    for (EButton add : {kAddDevice, kAddChannel})
        Place(m_buttons[add], arrowLeft, middle - S(10) - arrow, arrow, arrow);
    for (EButton remove : {kRemoveDevice, kRemoveChannel})
        Place(m_buttons[remove], arrowLeft, middle + S(10), arrow, arrow);

    // Comes after the lists have their new rectangles, since it ends by clamping their scroll
    // positions.
    RefreshLists();
    CBaseControlPanel::OnSize(client);
}

// Draws the fixed headings and the frame first. The captions over the lists depend on the current
// group's type and are left out when there is no group.
void CLinkingPanel::DrawBackground(const CRectangle& clip)
{
    if (!m_graphics)
        return;
    CGraphics& g = *m_graphics;
    const int width = m_contentSize.width;
    FillSystemPanelBackground(g, clip, width, m_contentSize.height);
    DrawTextInRect(g, CRectangle(S(30), S(20), S(250), S(40)), kFace, 14, "Linking Manager", kLeftMiddle, kWhite);
    DrawRoundRect(g, CRectangle(S(195), S(25), width - S(15), S(500)), S(5), 1, kWhite);
    DrawTextInRect(g, CRectangle(S(210), S(25), S(360), S(55)), kFace, 10, "Link Properties", kLeftMiddle, kWhite);
    DrawTextInRect(g, CRectangle(S(30), S(140), S(180), S(160)), kFace, 10, "Links", kLeftMiddle, kWhite);

    const CLinkGroup* group = CurrentGroup();
    if (!group)
        return;
    const bool devices = group->GetType() == CLinkGroup::kDeviceGroup;
    const auto caption = [&](const CRectangle& list, const char* text) {
        DrawTextInRect(g, CRectangle(list.left, list.top - S(20), list.left + S(150), list.top), kFace, 10, text,
                       kLeftMiddle, kWhite);
    };
    // The device lists give the position for channel captions too, since both pairs share their
    // rectangles.
    caption(m_linkedDevices->GetBoundingRect(), devices ? "Devices In Link" : "Channels In Link");
    caption(m_availableDevices->GetBoundingRect(), devices ? "Available Devices" : "Available Channels");
}

CLinkGroup* CLinkingPanel::CurrentGroup() const
{
    if (!m_core)
        return nullptr;
    // Reads the same address the link list writes on a press, so the panel and the list agree on
    // the current group.
    const CParameterValue current = m_core->GetParameterValue(Command(15));
    return m_core->GetLinkGroup(current.value);
}

// The first member is the group's reference: new members copy from it and must match its device
// type. The result is null for an empty group and also when that member's device can't be found,
// so callers that must tell these apart check the member count.
CDevice* CLinkingPanel::FirstMemberDevice(const CLinkGroup& group) const
{
    return group.GetMemberCount() > 0 ? m_core->FindDeviceById(group.GetMember(0).deviceId) : nullptr;
}

void CLinkingPanel::ShowDevicePair(bool show)
{
    for (CBaseControl* control : {static_cast<CBaseControl*>(m_linkedDevices),
                                  static_cast<CBaseControl*>(m_availableDevices),
                                  static_cast<CBaseControl*>(m_buttons[kAddDevice]),
                                  static_cast<CBaseControl*>(m_buttons[kRemoveDevice])})
        control->SetVisible(show);
}

void CLinkingPanel::ShowChannelPair(bool show)
{
    for (CBaseControl* control : {static_cast<CBaseControl*>(m_linkedChannels),
                                  static_cast<CBaseControl*>(m_availableChannels),
                                  static_cast<CBaseControl*>(m_buttons[kAddChannel]),
                                  static_cast<CBaseControl*>(m_buttons[kRemoveChannel])})
        control->SetVisible(show);
}

void CLinkingPanel::RefreshLists()
{
    // Emptied before the check for a core, so a panel without one shows empty lists rather than
    // old rows.
    m_linkedDevices->ClearDevices();
    m_availableDevices->ClearDevices();
    m_linkedChannels->ClearChannels();
    m_availableChannels->ClearChannels();
    m_linkedPositions.clear();
    if (!m_core)
        return;

    const CLinkGroup* group = CurrentGroup();
    // With no group both pairs are hidden. The available lists are still filled below, but they
    // can't be seen.
    if (!group) {
        ShowDevicePair(false);
        ShowChannelPair(false);
    } else if (group->GetType() == CLinkGroup::kDeviceGroup) {
        ShowDevicePair(true);
        ShowChannelPair(false);
    } else if (group->GetType() == CLinkGroup::kChannelGroup) {
        ShowDevicePair(false);
        ShowChannelPair(true);
    }
    if (group) {
        // A member whose device is gone is left out rather than shown blank.
        for (int i = 0; i < group->GetMemberCount(); ++i) {
            const CParameterAddress member = group->GetMember(i);
            CDevice* device = m_core->FindDeviceById(member.deviceId);
            if (!device)
                continue;
            // Keeps the member position of each row shown. If the group has members 0, 1 and 2 and
            // the device of 1 is gone, this holds 0 and 2, so row 1 stands for member 2.
            m_linkedPositions.push_back(i);
            if (group->GetType() == CLinkGroup::kDeviceGroup)
                m_linkedDevices->AddDevice(device);
            else if (group->GetType() == CLinkGroup::kChannelGroup)
                m_linkedChannels->AddChannel(device, member.channel);
        }
    }

    CDevice* first = group ? FirstMemberDevice(*group) : nullptr;
    // Kept apart from first, because a group can have members while the device of its first one is
    // missing. In that case no device is offered, whereas an empty group takes any unlinked
    // device.
    const bool hasMembers = group && group->GetMemberCount() > 0;
    for (const auto& owned : m_core->GetDevices()) {
        CDevice* device = owned.get();
        // A device is offered if it is in no device group yet and the current group is empty or of
        // the same type. Zepa devices are left out once the group has a member, so one can join
        // only as the first.
        if (!IsDeviceLinked(device) &&
            (!hasMembers || (first && device->GetDeviceType() == first->GetDeviceType() &&
                             device->GetDeviceType() != DeviceType::Zepa)))
            m_availableDevices->AddDevice(device);
        const int channels = device->GetNumChannels();
        for (int c = 0; c < channels; ++c)
            if (!IsChannelLinked(device, c) && IsChannelCompatible(device, c, group))
                m_availableChannels->AddChannel(device, c);
    }

    // The refilled lists may be shorter than before, which could leave a scroll position past the
    // last row.
    m_linkedDevices->ClampScroll();
    m_availableDevices->ClampScroll();
    m_linkedChannels->ClampScroll();
    m_availableChannels->ClampScroll();
}

// Searches all device groups, not just the current one, so a device that is linked elsewhere isn't
// offered again. Membership in a channel group doesn't count here.
bool CLinkingPanel::IsDeviceLinked(const CDevice* device) const
{
    if (!m_core || !device)
        return false;
    for (const auto& group : m_core->GetLinkGroups()) {
        if (group->GetType() != CLinkGroup::kDeviceGroup)
            continue;
        for (int i = 0; i < group->GetMemberCount(); ++i)
            if (group->GetMember(i).deviceId == device->GetId())
                return true;
    }
    return false;
}

// The channel counterpart of IsDeviceLinked: the device id and the channel must both match, so the
// other channels of the same device stay available.
bool CLinkingPanel::IsChannelLinked(const CDevice* device, int32_t channel) const
{
    if (!m_core || !device)
        return false;
    for (const auto& group : m_core->GetLinkGroups()) {
        if (group->GetType() != CLinkGroup::kChannelGroup)
            continue;
        for (int i = 0; i < group->GetMemberCount(); ++i) {
            const CParameterAddress member = group->GetMember(i);
            if (member.deviceId == device->GetId() && member.channel == channel)
                return true;
        }
    }
    return false;
}

bool CLinkingPanel::IsChannelCompatible(CDevice* device, int32_t channel, const CLinkGroup* group) const
{
    // An empty group sets no conditions, and neither does the lack of a group; the first member to
    // join decides what fits later.
    if (!group || group->GetMemberCount() == 0)
        return true;
    const CParameterAddress first = group->GetMember(0);
    CDevice* firstDevice = m_core ? m_core->FindDeviceById(first.deviceId) : nullptr;
    if (!device || !firstDevice)
        return false;
    if (device->GetDeviceType() == DeviceType::Zepa || device->GetDeviceType() != firstDevice->GetDeviceType())
        return false;
    // Channels are numbered with the inputs first and the outputs after them. With 4 inputs and 8
    // outputs, 0 to 3 are inputs and 4 to 11 outputs.
    const int inputs = device->GetNumInputs();
    const int end = inputs + device->GetNumOutputs();
    const int firstInputs = firstDevice->GetNumInputs();
    // Inputs pair with inputs and outputs with outputs. With those 4 inputs, a first member on
    // channel 2 accepts 0 to 3 and one on channel 5 accepts 4 to 11; a mixed pair fails the second
    // test.
    if (channel < inputs && first.channel < firstInputs)
        return channel >= 0 && first.channel >= 0;
    return channel >= inputs && channel < end && first.channel >= firstInputs && first.channel < end;
}

// Joins the selected available device to the current group. A locked device is refused before
// anything changes, and a missing selection, core or group ends the call quietly.
void CLinkingPanel::AddDeviceToLink()
{
    CDevice* device = m_availableDevices->GetDeviceAt(static_cast<int>(m_availableDevices->GetSelection()));
    if (!device || !m_core)
        return;
    if (device->IsLocked()) {
        CCore::ShowMessageBox("Cannot add a locked device to a link - unlock the device first", false);
        return;
    }
    CLinkGroup* group = CurrentGroup();
    if (!group)
        return;
    // The first member has nothing to copy from, so it joins without a question and keeps its own
    // settings.
    if (group->GetMemberCount() == 0) {
        group->AddMember(CParameterAddress(device->GetId(), 0, 0, 0, 0, 0));
        RefreshLists();
        return;
    }
    CDevice* first = FirstMemberDevice(*group);
    if (!first)
        return;
    // Joining overwrites the new device's settings, so the user has to agree; a refusal leaves
    // both the device and the group as they were.
    if (CCore::ShowMessageBox("This will copy current settings from " + first->GetName() + " to " + device->GetName(),
                              true))
        CopyDeviceIntoLink(device, *group);
}

void CLinkingPanel::CopyDeviceIntoLink(CDevice* device, CLinkGroup& group)
{
    CDevice* first = FirstMemberDevice(group);
    if (!device || !first)
        return;
    // The copy comes before the membership, so the device takes over the first member's settings
    // before it counts as linked. The refresh has to be last to see the new member.
    device->PasteDevice(first, group.GetFlags());
    group.AddMember(CParameterAddress(device->GetId(), 0, 0, 0, 0, 0));
    RefreshLists();
}

void CLinkingPanel::AddChannelToLink()
{
    // Device and channel are read from the same row before anything can refresh the list and move
    // its rows.
    const int row = static_cast<int>(m_availableChannels->GetSelection());
    CDevice* device = m_availableChannels->GetDeviceAt(row);
    const int32_t channel = m_availableChannels->GetChannelAt(row);
    if (!device || !m_core)
        return;
    if (device->IsLocked()) {
        CCore::ShowMessageBox("Cannot add a locked device to a link - unlock the device first", false);
        return;
    }
    CLinkGroup* group = CurrentGroup();
    if (!group)
        return;
    if (group->GetMemberCount() == 0) {
        // Unlike a device member, which stores 0 there, a channel member keeps its channel in the
        // address; IsChannelLinked and IsChannelCompatible read it back.
        group->AddMember(CParameterAddress(device->GetId(), channel, 0, 0, 0, 0));
        RefreshLists();
        return;
    }
    CDevice* first = FirstMemberDevice(*group);
    if (!first)
        return;
    if (CCore::ShowMessageBox("This will copy current settings from " + first->GetName() + " to " + device->GetName(),
                              true))
        CopyChannelIntoLink(device, channel, *group);
}

// Checks the device and the first member again, as the direct way in has no dialog before it. The
// source is the first member's channel and the target the given one, so the two numbers may
// differ.
void CLinkingPanel::CopyChannelIntoLink(CDevice* device, int32_t channel, CLinkGroup& group)
{
    CDevice* first = FirstMemberDevice(group);
    if (!device || !first)
        return;
    device->PasteChannel(first, group.GetMember(0).channel, channel, group.GetFlags());
    group.AddMember(CParameterAddress(device->GetId(), channel, 0, 0, 0, 0));
    RefreshLists();
}

// The core removes the member at the answer, so a row answers the member
// position it shows.
int CLinkingPanel::GetSelectedLinkedDeviceRow()
{
    // The cast turns a negative selection into a huge row, which the range check below then
    // answers with -1.
    const auto row = static_cast<size_t>(m_linkedDevices->GetSelection());
    const CLinkGroup* group = CurrentGroup();
    // The type is checked because m_linkedPositions serves device and channel groups alike;
    // without it a channel group's positions could be returned as device rows.
    if (!group || group->GetType() != CLinkGroup::kDeviceGroup || row >= m_linkedPositions.size())
        return -1;
    return m_linkedPositions[row];
}

// Works like GetSelectedLinkedDeviceRow but answers for channel groups, so at most one of the two
// gives a position for the current group.
int CLinkingPanel::GetSelectedLinkedChannelRow()
{
    const auto row = static_cast<size_t>(m_linkedChannels->GetSelection());
    const CLinkGroup* group = CurrentGroup();
    if (!group || group->GetType() != CLinkGroup::kChannelGroup || row >= m_linkedPositions.size())
        return -1;
    return m_linkedPositions[row];
}

// Registers a factory rather than a panel: a new one is made for the core passed in at the time of
// the call, and the caller owns it.
void RegisterLinkingPanel(CFamilyRegistry& registry)
{
    registry.RegisterSystemPanel(ESystemPanel::Linking,
                                 [](CCore& core) { return std::make_unique<CLinkingPanel>(&core); });
}
