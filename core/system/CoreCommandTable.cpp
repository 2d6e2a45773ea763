/*
 * Joins, for each command in the table, the action it runs, the value its control reads and the
 * test for whether that control is usable. A caller finds a row by command number or walks the
 * whole table, then calls through the row's function pointers. The values and tests keep no state:
 * they work out each answer afresh from the core, often through its current selection, so a
 * changed selection shows at the next read. They read the core's lists without taking a lock, so
 * they belong on the user-interface thread.
 */
#include "core/system/CoreCommandTable.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/system/Core.h"
#include "core/system/CoreCommands.h"
#include "core/system/Snapshot.h"
#include "core/system/SidebarInterface.h"

namespace {

// --- What a command's address reads ---------------------------------------

CParameterValue OnOff(const CParameterAddress& address, bool on)
{
    return CParameterValue(address, on ? 1 : 0, ValueKind::OnOff);
}

// Carries a list position or, for the remote file's target, a device id; the value kind is the
// same for both, so the reader must know which one its command gives.
CParameterValue Selection(const CParameterAddress& address, int32_t index)
{
    return CParameterValue(address, index, ValueKind::Enumeration);
}

// What the other commands up to 54 read: their buttons show off.
CParameterValue Off(CCore&, const CParameterAddress& address)
{
    return OnOff(address, false);
}

// The remote file's add and delete buttons and its item list read 0.
CParameterValue FirstRow(CCore&, const CParameterAddress& address)
{
    return Selection(address, 0);
}

CParameterValue Online(CCore& core, const CParameterAddress& address)
{
    return OnOff(address, core.IsOnline());
}

CParameterValue GlobalMute(CCore& core, const CParameterAddress& address)
{
    // The mute is a byte in the model, so it is reduced to zero or not zero here: a stored 2 reads
    // as on, just like a stored 1.
    return OnOff(address, core.GetGlobalMute() != 0);
}

// The value of ShowLinkManager: its button shows on as soon as one link group exists, whether or
// not the manager is the current panel.
CParameterValue HasLinkGroups(CCore& core, const CParameterAddress& address)
{
    return OnOff(address, !core.GetLinkGroups().empty());
}

CParameterValue SelectedLinkGroup(CCore& core, const CParameterAddress& address)
{
    return Selection(address, core.GetSelectedLinkGroup());
}

// The address's index is the flag's bit value, not its bit number: index 4 tests bit 2, so group
// flags of 6 (binary 110) read on and flags of 3 (binary 011) read off. Without a selected group
// every flag reads off.
CParameterValue LinkFlag(CCore& core, const CParameterAddress& address)
{
    const CLinkGroup* group = core.GetLinkGroup(core.GetSelectedLinkGroup());
    return OnOff(address, group && (group->GetFlags() & static_cast<uint32_t>(address.index)) != 0);
}

CParameterValue SelectedSnapshot(CCore& core, const CParameterAddress& address)
{
    return Selection(address, core.GetSelectedSnapshot());
}

// The snapshot manager's list reads its names here, one index each.
CParameterValue SnapshotName(CCore& core, const CParameterAddress& address)
{
    const CSnapshot* snapshot = core.GetSnapshot(address.index);
    // A position past the last snapshot reads as an empty name, so a list may ask for more rows
    // than there are snapshots.
    return CParameterValue(address, snapshot ? snapshot->GetName() : std::string());
}

CParameterValue HasSnapshots(CCore& core, const CParameterAddress& address)
{
    return OnOff(address, !core.GetSnapshots().empty());
}

CParameterValue RemoteFileTarget(CCore& core, const CParameterAddress& address)
{
    return Selection(address, core.GetRemoteFileTarget());
}

CParameterValue SelectedRemoteUser(CCore& core, const CParameterAddress& address)
{
    return Selection(address, core.GetSelectedRemoteUser());
}

// Bit sub of page index's user mask: user sub may use the page.
CParameterValue PageUser(CCore& core, const CParameterAddress& address)
{
    const CRemoteFileBasePage* page = core.GetRemoteFile().GetPage(address.index);
    // The range test must come before the shift, because shifting by a negative count or by the
    // full width is undefined. With a user mask of 5 (bits 0 and 2), sub 2 gives 5 >> 2 = 1 and
    // reads on, while sub 1 gives 5 >> 1 = 2, whose lowest bit is 0, and reads off.
    return OnOff(address, page && address.sub >= 0 && address.sub < 32 && ((page->GetUserMask() >> address.sub) & 1u));
}

CParameterValue PageName(CCore& core, const CParameterAddress& address)
{
    const CRemoteFileBasePage* page = core.GetRemoteFile().GetPage(address.index);
    return CParameterValue(address, page ? page->GetName() : std::string());
}

CParameterValue SelectedRemotePage(CCore& core, const CParameterAddress& address)
{
    return Selection(address, core.GetSelectedRemotePage());
}

// The button list shows the selected button at every paint.
CParameterValue SelectedPageItem(CCore& core, const CParameterAddress& address)
{
    return Selection(address, core.GetSelectedPageItem());
}

// Only the item comes from the address; the page is the selected one. The same address therefore
// reads another name once the page selection changes, and an empty one while no page is selected.
CParameterValue ItemName(CCore& core, const CParameterAddress& address)
{
    const CRemoteFileBasePage* page = core.GetRemoteFile().GetPage(core.GetSelectedRemotePage());
    return CParameterValue(address, page ? page->GetItemName(address.index) : std::string());
}

// --- When a command's control is usable -----------------------------------

bool Always(CCore&, const CParameterAddress&)
{
    return true;
}

// Speaks only of the control. Several rows pair it with an action, SetPageUser among them, so it
// does not mean that a command has nothing to run.
bool Never(CCore&, const CParameterAddress&)
{
    return false;
}

bool Offline(CCore& core, const CParameterAddress&)
{
    return !core.IsOnline();
}

bool HasDevices(CCore& core, const CParameterAddress&)
{
    return !core.GetDevices().empty();
}

// Removing the selected device needs both conditions, so the control is off while the system is
// online even if it holds devices.
bool OfflineWithDevices(CCore& core, const CParameterAddress& address)
{
    return Offline(core, address) && HasDevices(core, address);
}

bool CanUndo(CCore& core, const CParameterAddress&)
{
    // The core hands its online state to the undo history along with the question, so the answer
    // may change on going online or offline with the same entries. Redo does not depend on it.
    return core.CanUndo();
}

bool CanRedo(CCore& core, const CParameterAddress&)
{
    return core.CanRedo();
}

// Looks the group up instead of checking the stored index, so a selection left pointing past the
// end of the list counts as no selection.
bool LinkGroupSelected(CCore& core, const CParameterAddress&)
{
    return core.GetLinkGroup(core.GetSelectedLinkGroup()) != nullptr;
}

bool DeviceGroupSelected(CCore& core, const CParameterAddress&)
{
    const CLinkGroup* group = core.GetLinkGroup(core.GetSelectedLinkGroup());
    return group && group->GetType() == CLinkGroup::kDeviceGroup;
}

bool ChannelGroupSelected(CCore& core, const CParameterAddress&)
{
    const CLinkGroup* group = core.GetLinkGroup(core.GetSelectedLinkGroup());
    return group && group->GetType() == CLinkGroup::kChannelGroup;
}

// Decides for one flag box, whose bit value is the address's index as in LinkFlag. The tests run
// from the general to the particular: a group must be selected, the mode buttons are then usable
// at once, a device group depends on its mode alone, and a channel group also on its first member.
bool LinkFlagEnabled(CCore& core, const CParameterAddress& address)
{
    const CLinkGroup* group = core.GetLinkGroup(core.GetSelectedLinkGroup());
    if (!group)
        return false;
    // The two mode buttons, "Link All" and "Link All Except".
    if (address.index == 1 || address.index == 2)
        return true;
    const auto bits = static_cast<uint32_t>(address.index);
    // A device group's boxes need the Link All Except bit set, while a channel group's only need
    // Link All to be clear. With neither bit set, a device group's boxes are off and a channel
    // group's can still be on.
    if (group->GetType() == CLinkGroup::kDeviceGroup)
        return (group->GetFlags() & CLinkGroup::kLinkAllExcept) != 0;
    if (group->GetType() != CLinkGroup::kChannelGroup || (group->GetFlags() & CLinkGroup::kLinkAll) ||
        group->GetMemberCount() == 0)
        return false;

    // The first member stands for the whole channel group: its device gives the family and its
    // channel gives the side. If that device is no longer in the system, or its family did not
    // register, no box is offered.
    const CParameterAddress first = group->GetMember(0);
    CDevice* device = core.FindDeviceById(first.deviceId);
    const SFamilyDescriptor* family = device ? core.FindFamilyOf(*device) : nullptr;
    if (!family)
        return false;
    // Which boxes a channel group offers is the family's, by side.
    const SLinkFlagBoxes& boxes = family->linkFlagBoxes;
    // The cast turns a negative channel into a very large number, so it fails both range tests
    // below and needs no check of its own.
    const auto channel = static_cast<uint32_t>(first.channel);
    // Inputs are numbered first and outputs follow up to the channel count. With 4 inputs and 12
    // channels, channel 2 is tested against the input bits, channel 9 against the output bits, and
    // channel 12 matches neither.
    if (channel < static_cast<uint32_t>(device->GetNumInputs()))
        return (bits & boxes.inputBits) != 0;
    if (channel < static_cast<uint32_t>(device->GetNumChannels()))
        return (bits & boxes.outputBits) != 0;
    return false;
}

// The first rack stays: it takes the devices added to the system.
bool LaterRackSelected(CCore& core, const CParameterAddress&)
{
    CSidebarInterface* sidebar = core.GetSidebar();
    const CRack* rack = sidebar ? sidebar->GetSelectedDeviceRack() : nullptr;
    const auto& racks = core.GetRacks();
    // The sidebar's pointer is only compared with the racks the model holds, never followed, so a
    // rack that has left the system is simply not found.
    const auto it = std::find_if(racks.begin(), racks.end(),
                                 [&](const std::unique_ptr<CRack>& r) { return r.get() == rack; });
    // Each part rules out one case: no rack selected, a rack the system does not hold, and the
    // first rack.
    return rack && it != racks.end() && it != racks.begin();
}

bool SnapshotSelected(CCore& core, const CParameterAddress&)
{
    // The lookup also covers a selection that lies past the end after a deletion.
    return core.GetSnapshot(core.GetSelectedSnapshot()) != nullptr;
}

// Needs the system online, at least one device that can take the file, and a chosen target; id 0
// stands for no choice.
bool CanUploadRemoteFile(CCore& core, const CParameterAddress&)
{
    std::vector<CDevice*> targets;
    core.GetRemoteFileTargets(targets);
    return core.IsOnline() && !targets.empty() && core.GetRemoteFileTarget() != 0;
}

// --- The table --------------------------------------------------------------

// A command's run has the command's name.
using namespace CoreCommand;

// The run or the value may be null, so a caller must test each before calling it; the enabled test
// is set in every row. The second column is true for edits such as AddRack and false for plain
// selections such as SelectSnapshot. A function defined above with the same name as a run would
// hide that run here, because the using directive does not bring names into this inner scope.
constexpr SCoreCommandRow kCoreCommands[] = {
    // command, changes the system, run, value, enabled
    {ECoreCommand::SwitchOnline, false, SwitchOnline, Online, Always},
    {ECoreCommand::SaveSystem, false, SaveSystem, Off, Always},
    {ECoreCommand::OpenSystem, false, OpenSystem, Off, Offline},
    {ECoreCommand::ShowAddDeviceMenu, false, ShowAddDeviceMenu, Off, Always},
    {ECoreCommand::RemoveSelectedDevice, true, RemoveSelectedDevice, Off, OfflineWithDevices},
    {ECoreCommand::SwitchGlobalMute, false, SwitchGlobalMute, GlobalMute, Always},
    {ECoreCommand::Undo, true, Undo, Off, CanUndo},
    {ECoreCommand::Redo, true, Redo, Off, CanRedo},
    {ECoreCommand::ShowSystemMonitor, false, ShowSystemMonitor, Off, Always},
    {ECoreCommand::ShowLinkManager, false, ShowLinkManager, HasLinkGroups, Always},
    {ECoreCommand::AddDeviceLink, true, AddDeviceLink, Off, Always},
    {ECoreCommand::AddChannelLink, true, AddChannelLink, Off, Always},
    {ECoreCommand::AddObjectLink, true, AddObjectLink, Off, Always},
    {ECoreCommand::AddParameterLink, true, AddParameterLink, Off, Always},
    {ECoreCommand::SelectLinkGroup, false, SelectLinkGroup, SelectedLinkGroup, Always},
    {ECoreCommand::DeleteSelectedLinkGroup, true, DeleteSelectedLinkGroup, Off, LinkGroupSelected},
    {ECoreCommand::SetLinkFlag, true, SetLinkFlag, LinkFlag, LinkFlagEnabled},
    {ECoreCommand::LinkDeviceLists, false, nullptr, Off, Never},
    {ECoreCommand::AddDeviceToLink, true, AddDeviceToLink, Off, DeviceGroupSelected},
    {ECoreCommand::RemoveDeviceFromLink, true, RemoveDeviceFromLink, Off, DeviceGroupSelected},
    {ECoreCommand::AddRack, true, AddRack, Off, Always},
    {ECoreCommand::DeleteSelectedRack, true, DeleteSelectedRack, Off, LaterRackSelected},
    {ECoreCommand::StoreSnapshot, true, StoreSnapshot, Off, HasDevices},
    {ECoreCommand::DeleteSelectedSnapshot, true, DeleteSelectedSnapshot, Off, SnapshotSelected},
    {ECoreCommand::RenameSelectedSnapshot, true, RenameSelectedSnapshot, Off, Always},
    {ECoreCommand::RecallSelectedSnapshot, true, RecallSelectedSnapshot, Off, SnapshotSelected},
    {ECoreCommand::SnapshotList, false, nullptr, SnapshotName, Never},
    {ECoreCommand::SelectSnapshot, false, SelectSnapshot, SelectedSnapshot, Always},
    {ECoreCommand::ShowSnapshotManager, false, ShowSnapshotManager, HasSnapshots, Always},
    {ECoreCommand::ShowApplicationSettings, false, ShowApplicationSettings, Off, Always},
    {ECoreCommand::Reserved31, false, nullptr, Off, Offline},
    {ECoreCommand::LinkChannelLists, false, nullptr, Off, Never},
    {ECoreCommand::AddChannelToLink, true, AddChannelToLink, Off, ChannelGroupSelected},
    {ECoreCommand::RemoveChannelFromLink, true, RemoveChannelFromLink, Off, ChannelGroupSelected},
    {ECoreCommand::StoreGlobalPreset, true, StoreGlobalPreset, Off, HasDevices},
    {ECoreCommand::ShowRemoteFileConfig, false, ShowRemoteFileConfig, Off, Always},
    {ECoreCommand::UploadRemoteFile, false, UploadRemoteFile, Off, CanUploadRemoteFile},
    {ECoreCommand::SelectRemoteFileTarget, false, SelectRemoteFileTarget, RemoteFileTarget, Always},
    {ECoreCommand::SelectRemoteUser, false, SelectRemoteUser, SelectedRemoteUser, Always},
    {ECoreCommand::AddRemoteUser, true, AddRemoteUser, FirstRow, Always},
    {ECoreCommand::DeleteSelectedRemoteUser, true, DeleteSelectedRemoteUser, FirstRow, Always},
    {ECoreCommand::RenameSelectedRemoteUser, true, RenameSelectedRemoteUser, nullptr, Never},
    {ECoreCommand::SetSelectedRemoteUserCode, true, SetSelectedRemoteUserCode, nullptr, Never},
    {ECoreCommand::SetPageUser, true, SetPageUser, PageUser, Never},
    {ECoreCommand::MoveRemoteListRow, false, nullptr, nullptr, Never},
    {ECoreCommand::RemotePageName, false, nullptr, PageName, Never},
    {ECoreCommand::RenameSelectedRemotePage, true, RenameSelectedRemotePage, nullptr, Never},
    {ECoreCommand::SelectRemotePage, false, SelectRemotePage, SelectedRemotePage, Always},
    {ECoreCommand::AddRemotePage, true, AddRemotePage, FirstRow, Always},
    {ECoreCommand::DeleteSelectedRemotePage, true, DeleteSelectedRemotePage, FirstRow, Always},
    {ECoreCommand::SelectPageItem, false, SelectPageItem, SelectedPageItem, Always},
    {ECoreCommand::ShowPageItemMenu, true, ShowPageItemMenu, FirstRow, Always},
    {ECoreCommand::RepaintRightPane, false, RepaintRightPane, FirstRow, Always},
    {ECoreCommand::PageItemName, false, nullptr, ItemName, Never},
    {ECoreCommand::RenameSelectedPageItem, true, RenameSelectedPageItem, nullptr, Never},
    {ECoreCommand::Reserved56, false, nullptr, nullptr, Never},
    {ECoreCommand::Reserved57, false, nullptr, nullptr, Never},
    {ECoreCommand::Reserved58, false, nullptr, nullptr, Never},
    {ECoreCommand::Reserved59, false, nullptr, nullptr, Never},
    {ECoreCommand::Reserved60, false, nullptr, nullptr, Never},
    {ECoreCommand::RecalledPresetList, false, nullptr, nullptr, Always},
    {ECoreCommand::AvailablePresetList, false, nullptr, nullptr, Always},
    {ECoreCommand::AddItemPreset, true, AddItemPreset, nullptr, Always},
    {ECoreCommand::RemoveItemPreset, true, RemoveItemPreset, nullptr, Always},
};

} // namespace

// Compares numbers instead of indexing, so any number may be asked for and the rows need not
// follow the commands' numbering. An unknown number gives null. If two rows named the same
// command, the first would win.
const SCoreCommandRow* FindCoreCommand(int32_t number)
{
    const auto row = std::find_if(std::begin(kCoreCommands), std::end(kCoreCommands), [number](const SCoreCommandRow& r) {
        return static_cast<int32_t>(r.command) == number;
    });
    // The iterator is a plain pointer into a static table, so the result stays valid for the whole
    // run and is not the caller's to free.
    return row == std::end(kCoreCommands) ? nullptr : row;
}

std::span<const SCoreCommandRow> GetCoreCommandTable()
{
    // The span refers to the table itself without copying it, and may be kept as long as the
    // program runs.
    return kCoreCommands;
}
