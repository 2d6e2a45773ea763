/*
 * Carries out the core's commands as free functions with the signature of CoreCommandRun. The
 * helpers in the unnamed namespace hold the steps that several commands share. A typical command
 * looks up its target through a selection kept in the core or reported by a panel, returns false
 * if there is none, changes the model, then refreshes the panels concerned and posts a repaint.
 * The selections are plain numbers that some select commands store unchecked, so the commands that
 * use them have to test the lookup. Panels, sidebar and main window are fetched on each call and
 * may be null.
 */
#include "core/system/CoreCommands.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <boost/format.hpp>

#include "core/system/Core.h"
#include "core/system/LinkingPanelInterface.h"
#include "core/system/MainWindowMessages.h"
#include "core/codec/ProtocolCommands.h"
#include "core/codec/RemoteFileBasicPage.h"
#include "core/system/RemoteFileConfigPanelInterface.h"
#include "core/codec/RemotePresetRecallItemData.h"
#include "core/system/SidebarInterface.h"

namespace {

// Users are bits in each page's mask, so this limit also bounds the shift in AddRemoteUser: the
// tenth user gets bit 9, inside the 16 bits that MaskWithoutUser keeps.
constexpr int kMaxRemoteUsers = 10;
// The page item menu's choices; less 35000 they are AddPageControl's kinds.
constexpr uint32_t kMenuAddPresetRecall = 35056;
constexpr uint32_t kMenuAddGainChange = 35057;
constexpr uint32_t kMenuAddSourceSelect = 35059;
constexpr uint32_t kMenuAddIPCommand = 35060;
constexpr uint32_t kPageControlMenuBase = 35000;

void PostRightPane(CCore& core)
{
    core.PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
}

void RefreshRemoteFilePanel(CCore& core)
{
    if (CRemoteFileConfigPanelInterface* panel = core.GetRemoteFileConfigPanel())
        panel->Refresh();
}

CRemoteFileBasicPage* SelectedBasicPage(CCore& core)
{
    // The cast yields null both when the selected number has no page and when the page is of
    // another type, so callers need only one test.
    return dynamic_cast<CRemoteFileBasicPage*>(core.GetRemoteFile().GetPage(core.GetSelectedRemotePage()));
}

bool ShowSystemPanel(CCore& core, ESystemPanel panel)
{
    // The core records the panel before the window shows it. RemoveSelectedDevice later compares
    // that record with the linking panel to decide whether its lists need a refresh.
    CControlPanelInterface* shown = core.GetSystemPanel(panel);
    core.SetCurrentPanel(shown);
    if (CMainWindowInterface* window = core.GetMainWindow())
        window->ShowInRightPane(shown);
    PostRightPane(core);
    return true;
}

void RefreshLinkLists(CCore& core)
{
    if (CLinkingPanelInterface* panel = core.GetLinkingPanel())
        panel->RefreshLists();
}

// What sets one kind of new link group apart from another; AddLinkGroup does the rest the same way
// for each kind.
struct SNewLinkGroup {
    int32_t type;
    uint32_t flags;
    // A boost format string with exactly one placeholder, since AddLinkGroup feeds it one number.
    const char* name;
    // Device and channel groups fill the linking manager's lists.
    bool showsLists;
};

constexpr SNewLinkGroup kNewDeviceLink{CLinkGroup::kDeviceGroup, CLinkGroup::kLinkAll, "Device Link %d", true};
constexpr SNewLinkGroup kNewChannelLink{CLinkGroup::kChannelGroup, CLinkGroup::kLinkAll, "Channel Link %d", true};
constexpr SNewLinkGroup kNewObjectLink{CLinkGroup::kObjectGroup, 0, "Object Link %d", false};
constexpr SNewLinkGroup kNewParameterLink{CLinkGroup::kParameterGroup, 0, "Parameter Link %d", false};

// Flags and name are set before the group is handed over, because the local pointer is empty after
// the move. The number in the name is the count of groups of every kind plus one: a channel link
// added after a single device link is called "Channel Link 2".
bool AddLinkGroup(CCore& core, const SNewLinkGroup& kind)
{
    auto group = std::make_unique<CLinkGroup>(kind.type);
    group->SetFlags(kind.flags);
    group->SetName(boost::str(boost::format(kind.name) % (core.GetLinkGroups().size() + 1)));
    core.AppendLinkGroup(std::move(group));
    PostRightPane(core);
    // A size of one after the append means that this is the first group. DeleteSelectedLinkGroup
    // does the counterpart, refreshing the toolbar when the last group goes.
    if (core.GetLinkGroups().size() == 1) {
        if (kind.showsLists)
            RefreshLinkLists(core);
        core.PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
    }
    return true;
}

// The panel adds the member itself (and may ask first, or refuse); the
// system changed when the group grew.
bool AddToLink(CCore& core, void (CLinkingPanelInterface::*add)())
{
    // The member count is taken before the panel runs, as the panel's call gives no result to go
    // by. Without a group the count is 0 and the answer is false unless a group is selected
    // afterwards.
    const CLinkGroup* group = core.GetLinkGroup(core.GetSelectedLinkGroup());
    const int before = group ? group->GetMemberCount() : 0;
    if (CLinkingPanelInterface* panel = core.GetLinkingPanel())
        (panel->*add)();
    PostRightPane(core);
    // Looked up again rather than reusing the earlier pointer, so the comparison does not depend
    // on the group having stayed in place during the panel's call.
    group = core.GetLinkGroup(core.GetSelectedLinkGroup());
    return group && group->GetMemberCount() != before;
}

// The member pointer chooses which of the panel's lists supplies the row, letting devices and
// channels share this code. The row is used directly as the member's index in the selected group.
bool RemoveFromLink(CCore& core, int (CLinkingPanelInterface::*selectedRow)())
{
    CLinkingPanelInterface* panel = core.GetLinkingPanel();
    CLinkGroup* group = core.GetLinkGroup(core.GetSelectedLinkGroup());
    if (!panel || !group)
        return false;
    const int row = (panel->*selectedRow)();
    // A negative row, or one past the group's members, is refused before it can reach
    // RemoveMember.
    if (row < 0 || row >= group->GetMemberCount())
        return false;
    group->RemoveMember(row);
    panel->RefreshLists();
    PostRightPane(core);
    return true;
}

// Drops bit n of a page's user mask and moves the bits above it down by one;
// the masks keep 16 bits.
uint32_t MaskWithoutUser(uint32_t bits, int n)
{
    // Shifting a 32-bit value by 32 or more is undefined, hence the separate case. Example: users
    // 0, 1 and 3 give mask 1011 in binary. Removing user 1 makes below 0001, which keeps bit 0,
    // and the shifted half gives 0100, so the result is 0101: user 3 has become user 2.
    const uint32_t below = n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
    return ((bits & below) | ((bits >> 1) & ~below)) & 0xFFFFu;
}

// The preset-recall item at the panel's item-list selection on the selected
// page, or null.
CRemotePresetRecallItemData* PanelPresetRecallItem(CCore& core, CRemoteFileConfigPanelInterface* panel)
{
    CRemoteFileBasicPage* page = SelectedBasicPage(core);
    if (!page || !panel)
        return nullptr;
    // The row comes from the panel's own list, not from the core's selected page item that
    // RenameSelectedPageItem uses. An item of another type gives null, like a row without an item.
    return dynamic_cast<CRemotePresetRecallItemData*>(page->GetItem(panel->GetSelectedItemRow()));
}

void RefreshPresetRecallPanel(CCore& core, CRemoteFileConfigPanelInterface& panel)
{
    panel.RefreshPresetRecallLists();
    panel.Refresh();
    PostRightPane(core);
}

} // namespace

namespace CoreCommand {

// --- Going online, files, devices ----------------------------------------

bool SwitchOnline(CCore& core, const CParameterValue& value)
{
    core.SetOnline(value.value != 0);
    return true;
}

bool SaveSystem(CCore& core, const CParameterValue&)
{
    if (CMainWindowInterface* window = core.GetMainWindow())
        window->SaveSystem();
    return true;
}

bool OpenSystem(CCore& core, const CParameterValue&)
{
    if (CMainWindowInterface* window = core.GetMainWindow())
        window->OpenSystem();
    return true;
}

bool ShowAddDeviceMenu(CCore& core, const CParameterValue&)
{
    if (CMainWindowInterface* window = core.GetMainWindow())
        window->ShowAddDeviceMenu();
    return true;
}

bool ShowApplicationSettings(CCore& core, const CParameterValue&)
{
    if (CMainWindowInterface* window = core.GetMainWindow())
        window->ShowApplicationSettings();
    return true;
}

bool RemoveSelectedDevice(CCore& core, const CParameterValue&)
{
    CSidebarInterface* sidebar = core.GetSidebar();
    // Without a sidebar the index is -1, which the test below treats the same as no selection.
    const int index = sidebar ? sidebar->GetSelectedDeviceIndex() : -1;
    const auto& devices = core.GetDevices();
    // Devices cannot be removed while the core is online. The sign is tested before the cast, as a
    // negative index would turn into a huge size_t.
    if (core.IsOnline() || index < 0 || static_cast<size_t>(index) >= devices.size())
        return false;
    core.RemoveDevice(devices[static_cast<size_t>(index)]->GetId(), true);
    // The first test keeps two null pointers from comparing equal when there is neither a current
    // panel nor a linking panel.
    if (core.GetCurrentPanel() && core.GetCurrentPanel() == core.GetSystemPanel(ESystemPanel::Linking)) {
        if (CLinkingPanelInterface* linking = core.GetLinkingPanel())
            linking->RefreshLists();
    }
    core.PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
    core.PostMainMessage(UWM_DEVICE_TILE_CHANGED, 0, 0);
    return true;
}

bool Undo(CCore& core, const CParameterValue&)
{
    if (!core.CanUndo())
        return false;
    core.Undo();
    return true;
}

bool Redo(CCore& core, const CParameterValue&)
{
    if (!core.CanRedo())
        return false;
    core.Redo();
    return true;
}

// Toggles whatever state the core holds; the written value is ignored. The new state is stored
// first, then a message carrying it is queued for each device.
bool SwitchGlobalMute(CCore& core, const CParameterValue&)
{
    const uint8_t mute = core.GetGlobalMute() ? 0 : 1;
    core.SetGlobalMute(mute);
    for (const auto& device : core.GetDevices()) {
        // Held while the message is queued and released at the end of each pass, so only one
        // device is locked by this loop at a time.
        CDevice::CScopedLock lock(*device);
        device->QueueMessage(std::make_unique<CMessage>(kDeviceLevelChannel, 0, Command::GlobalMute, mute, true));
    }
    core.PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
    core.PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
    PostRightPane(core);
    return true;
}

bool StoreGlobalPreset(CCore& core, const CParameterValue&)
{
    CMainWindowInterface* window = core.GetMainWindow();
    // Counted from zero and filled in by the dialog; the message below adds one for the user. With
    // index 4, a device with 4 slots is skipped and reported as having no preset 5.
    int presetIndex = 0;
    if (!window || !window->RunStoreGlobalPresetDialog(presetIndex))
        return false;
    // A device with fewer slots would store out of range; it is left out and
    // the user told which.
    std::string skipped;
    for (const auto& device : core.GetDevices()) {
        if (presetIndex < device->GetPresetSlotCount()) {
            device->StorePreset(presetIndex);
            continue;
        }
        // The separator goes in front of every name but the first, and an empty string afterwards
        // means that no device was skipped.
        skipped += (skipped.empty() ? "" : ", ") + device->GetName();
    }
    if (!skipped.empty())
        window->ShowMessageBox("These devices have no preset " + std::to_string(presetIndex + 1) +
                                   " and did not store it: " + skipped,
                               false);
    return true;
}

// --- The right pane ------------------------------------------------------

bool ShowSystemMonitor(CCore& core, const CParameterValue&)
{
    return ShowSystemPanel(core, ESystemPanel::SystemMonitor);
}

bool ShowLinkManager(CCore& core, const CParameterValue&)
{
    return ShowSystemPanel(core, ESystemPanel::Linking);
}

bool ShowSnapshotManager(CCore& core, const CParameterValue&)
{
    return ShowSystemPanel(core, ESystemPanel::Snapshots);
}

bool ShowRemoteFileConfig(CCore& core, const CParameterValue&)
{
    return ShowSystemPanel(core, ESystemPanel::RemoteFileConfig);
}

bool RepaintRightPane(CCore& core, const CParameterValue&)
{
    PostRightPane(core);
    return true;
}

// --- Link groups ---------------------------------------------------------

bool AddDeviceLink(CCore& core, const CParameterValue&)
{
    return AddLinkGroup(core, kNewDeviceLink);
}

bool AddChannelLink(CCore& core, const CParameterValue&)
{
    return AddLinkGroup(core, kNewChannelLink);
}

bool AddObjectLink(CCore& core, const CParameterValue&)
{
    return AddLinkGroup(core, kNewObjectLink);
}

bool AddParameterLink(CCore& core, const CParameterValue&)
{
    return AddLinkGroup(core, kNewParameterLink);
}

bool SelectLinkGroup(CCore& core, const CParameterValue& value)
{
    // The sign is tested first, because the cast would make a negative number large. A number
    // outside the list leaves the old selection alone, though the pane is still repainted.
    const bool exists = value.value >= 0 && static_cast<size_t>(value.value) < core.GetLinkGroups().size();
    if (exists) {
        core.SetSelectedLinkGroup(value.value);
        RefreshLinkLists(core);
    }
    PostRightPane(core);
    return exists;
}

bool DeleteSelectedLinkGroup(CCore& core, const CParameterValue&)
{
    if (!core.GetLinkGroup(core.GetSelectedLinkGroup()))
        return false;
    // The groups behind the deleted one may be looked up under the same selected number now, so
    // the lists are refreshed only after the deletion.
    core.DeleteLinkGroup(core.GetSelectedLinkGroup());
    RefreshLinkLists(core);
    PostRightPane(core);
    if (core.GetLinkGroups().empty())
        core.PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
    return true;
}

bool SetLinkFlag(CCore& core, const CParameterValue& value)
{
    CLinkGroup* group = core.GetLinkGroup(core.GetSelectedLinkGroup());
    if (!group)
        return false;
    // kLinkAll and kLinkAllExcept exclude each other: choosing either sets it and clears the
    // other, whatever value was written, so neither can be switched off by writing 0 to it. For
    // other bits the value 1 sets them and anything else clears them.
    const uint32_t flags = group->GetFlags();
    const auto bits = static_cast<uint32_t>(value.address.index);
    if (bits == CLinkGroup::kLinkAll)
        group->SetFlags((flags & ~CLinkGroup::kLinkAllExcept) | CLinkGroup::kLinkAll);
    else if (bits == CLinkGroup::kLinkAllExcept)
        group->SetFlags((flags & ~CLinkGroup::kLinkAll) | CLinkGroup::kLinkAllExcept);
    else
        group->SetFlags(value.value == 1 ? flags | bits : flags & ~bits);
    PostRightPane(core);
    return true;
}

bool AddDeviceToLink(CCore& core, const CParameterValue&)
{
    return AddToLink(core, &CLinkingPanelInterface::AddDeviceToLink);
}

bool RemoveDeviceFromLink(CCore& core, const CParameterValue&)
{
    return RemoveFromLink(core, &CLinkingPanelInterface::GetSelectedLinkedDeviceRow);
}

bool AddChannelToLink(CCore& core, const CParameterValue&)
{
    return AddToLink(core, &CLinkingPanelInterface::AddChannelToLink);
}

bool RemoveChannelFromLink(CCore& core, const CParameterValue&)
{
    return RemoveFromLink(core, &CLinkingPanelInterface::GetSelectedLinkedChannelRow);
}

// --- Racks ---------------------------------------------------------------

bool AddRack(CCore& core, const CParameterValue&)
{
    auto rack = std::make_unique<CRack>(&core);
    // The count is read before the rack is appended, so with two racks present the new one is
    // "Rack 3".
    rack->SetName(boost::str(boost::format("Rack %d") % (core.GetRacks().size() + 1)));
    core.AppendRack(std::move(rack));
    core.PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
    return true;
}

bool DeleteSelectedRack(CCore& core, const CParameterValue&)
{
    CSidebarInterface* sidebar = core.GetSidebar();
    const CRack* selected = sidebar ? sidebar->GetSelectedDeviceRack() : nullptr;
    const auto& racks = core.GetRacks();
    size_t position = 0;
    // Finds the rack's position by comparing pointers; reaching the end of the list means that the
    // sidebar's rack is not among the core's racks.
    while (position < racks.size() && racks[position].get() != selected)
        ++position;
    // The first rack stays: it takes the devices added to the system.
    if (!selected || position == 0 || position == racks.size())
        return false;
    // Position is at least 1 here, so there is a rack before it. Deleting rack 2 hands its devices
    // to rack 1, and this has to happen before DeleteRack, while the selected rack can still be
    // read.
    CRack& before = *racks[position - 1];
    for (CDevice* device : selected->GetDevices())
        before.AddDevice(device);
    core.DeleteRack(static_cast<int>(position));
    core.PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
    core.PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
    core.PostMainMessage(UWM_DEVICE_TILE_CHANGED, 0, 0);
    return true;
}

// --- Snapshots -----------------------------------------------------------

bool StoreSnapshot(CCore& core, const CParameterValue&)
{
    return core.OfferNewSnapshot();
}

bool DeleteSelectedSnapshot(CCore& core, const CParameterValue&)
{
    return core.DeleteSelectedSnapshot();
}

bool RecallSelectedSnapshot(CCore& core, const CParameterValue&)
{
    return core.RecallSelectedSnapshot();
}

bool RenameSelectedSnapshot(CCore& core, const CParameterValue& value)
{
    CSnapshot* snapshot = core.GetSnapshot(core.GetSelectedSnapshot());
    if (!snapshot)
        return false;
    snapshot->SetName(value.text);
    PostRightPane(core);
    return true;
}

bool SelectSnapshot(CCore& core, const CParameterValue& value)
{
    // Unlike SelectLinkGroup, a number out of range ends here without a repaint.
    if (value.value < 0 || static_cast<size_t>(value.value) >= core.GetSnapshots().size())
        return false;
    core.SetSelectedSnapshot(value.value);
    return true;
}

// --- The remote control file ---------------------------------------------

bool UploadRemoteFile(CCore& core, const CParameterValue&)
{
    // The device sends this image; it is built before the device is told.
    core.GetRemoteFile().BuildImage();
    // The target is kept as a device id and looked up at each upload. If no device has that id,
    // the image is still built but no upload is started.
    if (CDevice* target = core.FindDeviceById(core.GetRemoteFileTarget()))
        target->UploadRemoteFile();
    return true;
}

bool SelectRemoteFileTarget(CCore& core, const CParameterValue& value)
{
    core.SetRemoteFileTarget(value.value);
    return true;
}

bool SelectRemoteUser(CCore& core, const CParameterValue& value)
{
    // Stored without a range check; the commands that act on the selected user test for a null
    // user instead.
    core.SetSelectedRemoteUser(value.value);
    PostRightPane(core);
    return true;
}

bool AddRemoteUser(CCore& core, const CParameterValue&)
{
    CRemoteFile& file = core.GetRemoteFile();
    if (file.GetUserCount() >= kMaxRemoteUsers) {
        CCore::ShowMessageBox(boost::str(boost::format("Maximum number of remote file users = %d") % kMaxRemoteUsers),
                              false);
        return false;
    }
    // The count in the name is read before the append and the one for the bit after it. With three
    // users present the new one is "User 4", the count becomes 4 and the bit is 1 << 3, that is 8.
    file.AppendUser(std::make_unique<CRemoteUser>(boost::str(boost::format("User %d") % (file.GetUserCount() + 1))));
    // A new user may use every page.
    const uint32_t bit = 1u << (file.GetUserCount() - 1);
    for (int i = 0; i < file.GetPageCount(); ++i)
        file.GetPage(i)->SetUserMask(file.GetPage(i)->GetUserMask() | bit);
    PostRightPane(core);
    return true;
}

bool DeleteSelectedRemoteUser(CCore& core, const CParameterValue&)
{
    CRemoteFile& file = core.GetRemoteFile();
    const int n = core.GetSelectedRemoteUser();
    if (!file.GetUser(n))
        return false;
    // A user's bit in the page masks is its position in this list. Removing a user moves the later
    // ones down by one, so every page's mask must be shifted along with it, or those users would
    // take over each other's pages.
    file.RemoveUser(n);
    for (int i = 0; i < file.GetPageCount(); ++i)
        file.GetPage(i)->SetUserMask(MaskWithoutUser(file.GetPage(i)->GetUserMask(), n));
    PostRightPane(core);
    return true;
}

bool RenameSelectedRemoteUser(CCore& core, const CParameterValue& value)
{
    CRemoteUser* user = core.GetRemoteFile().GetUser(core.GetSelectedRemoteUser());
    if (!user)
        return false;
    user->SetName(value.text);
    PostRightPane(core);
    return true;
}

bool SetSelectedRemoteUserCode(CCore& core, const CParameterValue& value)
{
    CRemoteUser* user = core.GetRemoteFile().GetUser(core.GetSelectedRemoteUser());
    if (!user)
        return false;
    // Decimal as far as the digits go: the PIN edit shows a code with its
    // leading zeros, which must not turn it octal.
    const char* text = value.text.c_str();
    char* end = nullptr;
    // Parsing stops at the first character that is not a digit: "0042" gives 42 and "12ab" gives
    // 12. If nothing could be read, end stays at the start of the text and the old code is kept.
    const unsigned long code = std::strtoul(text, &end, 10);
    if (end == text)
        return false;
    // A number past 32 bits stops at the largest code rather than wrapping.
    user->SetUserCode(static_cast<uint32_t>(std::min<unsigned long>(code, UINT32_MAX)));
    PostRightPane(core);
    return true;
}

bool SetPageUser(CCore& core, const CParameterValue& value)
{
    CRemoteFileBasePage* page = core.GetRemoteFile().GetPage(value.address.index);
    const int32_t user = value.address.sub;
    // The bounds keep the shift below defined for a 32-bit mask.
    if (!page || user < 0 || user >= 32)
        return false;
    const uint32_t bit = 1u << user;
    // The value 1 grants the page and any other value withdraws it. For user 2 the bit is 4, so a
    // mask of 3 becomes 7 when granted.
    page->SetUserMask(value.value == 1 ? page->GetUserMask() | bit : page->GetUserMask() & ~bit);
    PostRightPane(core);
    return true;
}

bool RenameSelectedRemotePage(CCore& core, const CParameterValue& value)
{
    CRemoteFileBasePage* page = core.GetRemoteFile().GetPage(core.GetSelectedRemotePage());
    if (!page)
        return false;
    page->SetName(value.text);
    PostRightPane(core);
    return true;
}

bool SelectRemotePage(CCore& core, const CParameterValue& value)
{
    // The selection is set before the panel is refreshed, so that the refresh can already read the
    // new page number.
    core.SetSelectedRemotePage(value.value);
    RefreshRemoteFilePanel(core);
    PostRightPane(core);
    return true;
}

bool AddRemotePage(CCore& core, const CParameterValue&)
{
    CRemoteFile& file = core.GetRemoteFile();
    auto page = std::make_unique<CRemoteFileBasicPage>();
    // Numbered by the count it makes, so that pages added in a row differ.
    page->SetName(boost::str(boost::format("Page %d") % (file.GetPageCount() + 1)));
    // Every user of the file may use a new page, as a new user may use every
    // page.
    const int users = file.GetUserCount();
    // Sets one bit for each existing user: three users give 7 and none gives 0. The case for 32
    // avoids an undefined shift.
    page->SetUserMask(users >= 32 ? 0xFFFFFFFFu : (1u << users) - 1u);
    file.AppendPage(std::move(page));
    RefreshRemoteFilePanel(core);
    PostRightPane(core);
    return true;
}

bool DeleteSelectedRemotePage(CCore& core, const CParameterValue&)
{
    CRemoteFile& file = core.GetRemoteFile();
    if (!file.GetPage(core.GetSelectedRemotePage()))
        return false;
    // The selected number is not changed here, so from now on it refers to whatever page, if any,
    // holds that position.
    file.RemovePage(core.GetSelectedRemotePage());
    RefreshRemoteFilePanel(core);
    PostRightPane(core);
    return true;
}

bool SelectPageItem(CCore& core, const CParameterValue& value)
{
    core.SetSelectedPageItem(value.value);
    RefreshRemoteFilePanel(core);
    PostRightPane(core);
    return true;
}

bool ShowPageItemMenu(CCore& core, const CParameterValue&)
{
    CMainWindowInterface* window = core.GetMainWindow();
    if (!window)
        return false;
    const uint32_t choice = window->TrackPopupMenu({
        {kMenuAddPresetRecall, "Add Preset Recall"},
        {kMenuAddGainChange, "Add Gain Change"},
        {kMenuAddSourceSelect, "Add Source Select"},
        {kMenuAddIPCommand, "Add IP Command"},
    });
    // Zero means that no entry was chosen; it must not reach the subtraction below, which would
    // wrap around.
    if (choice == 0)
        return false;
    // The item count before and after shows whether an item was really added, which becomes the
    // answer. The page is looked up afresh each time, and a missing or differently typed page
    // counts as nothing added.
    const int itemsBefore = SelectedBasicPage(core) ? SelectedBasicPage(core)->GetItemCount() : 0;
    // The menu number less the base is the kind: "Add Gain Change", 35057, is passed on as 57.
    core.AddPageControl(static_cast<int>(choice - kPageControlMenuBase));
    PostRightPane(core);
    return SelectedBasicPage(core) && SelectedBasicPage(core)->GetItemCount() != itemsBefore;
}

bool RenameSelectedPageItem(CCore& core, const CParameterValue& value)
{
    CRemoteFileBasicPage* page = SelectedBasicPage(core);
    CRemoteControlItemData* item = page ? page->GetItem(core.GetSelectedPageItem()) : nullptr;
    if (!item)
        return false;
    item->SetName(value.text);
    PostRightPane(core);
    return true;
}

bool AddItemPreset(CCore& core, const CParameterValue&)
{
    CRemoteFileConfigPanelInterface* panel = core.GetRemoteFileConfigPanel();
    // Returns null for a null panel too, so once the item has been tested the panel can be
    // dereferenced below.
    CRemotePresetRecallItemData* item = PanelPresetRecallItem(core, panel);
    if (!item)
        return false;
    // The selected preset is read only if the list of available ones has entries. The new entry
    // goes to the end of the item's list, without a check for one already there.
    const bool added = panel->GetAvailablePresetCount() > 0;
    if (added)
        item->GetEntries().push_back(panel->GetSelectedAvailablePreset());
    RefreshPresetRecallPanel(core, *panel);
    return added;
}

bool RemoveItemPreset(CCore& core, const CParameterValue&)
{
    CRemoteFileConfigPanelInterface* panel = core.GetRemoteFileConfigPanel();
    CRemotePresetRecallItemData* item = PanelPresetRecallItem(core, panel);
    if (!item)
        return false;
    // A reference to the item's own list, so the erase below changes the item itself.
    std::vector<CRemotePresetEntry>& entries = item->GetEntries();
    const int row = panel->GetItemPresetRow();
    // The row is checked against the item's entries as well as the panel's count, since erasing at
    // or past the end is undefined. The panel is refreshed even if nothing was removed.
    const bool removed = panel->GetItemPresetCount() > 0 && row >= 0 && static_cast<size_t>(row) < entries.size();
    if (removed)
        entries.erase(entries.begin() + row);
    RefreshPresetRecallPanel(core, *panel);
    return removed;
}

} // namespace CoreCommand
