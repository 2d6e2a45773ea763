#pragma once
#include <cstdint>
#include <span>

#include "core/codec/ParameterValue.h"

class CCore;

// The core's own commands: the parameter of an address with device id -2,
// the number that the toolbar's, the sidebar's and the system panels'
// controls are bound to. Index and sub are a command's arguments, the
// written value or text its input.
enum class ECoreCommand : int32_t {
    SwitchOnline = 1,
    SaveSystem = 2,
    OpenSystem = 3,
    ShowAddDeviceMenu = 4,
    RemoveSelectedDevice = 5,
    SwitchGlobalMute = 6,
    Undo = 7,
    Redo = 8,
    ShowSystemMonitor = 9,
    ShowLinkManager = 10,
    AddDeviceLink = 11,
    AddChannelLink = 12,
    AddObjectLink = 13,
    AddParameterLink = 14,
    SelectLinkGroup = 15,
    DeleteSelectedLinkGroup = 16,
    // Index: the flag bits of one check box of the selected group.
    SetLinkFlag = 17,
    // The linking manager's device and channel lists are bound here and
    // fill themselves.
    LinkDeviceLists = 18,
    AddDeviceToLink = 19,
    RemoveDeviceFromLink = 20,
    AddRack = 21,
    DeleteSelectedRack = 22,
    StoreSnapshot = 23,
    DeleteSelectedSnapshot = 24,
    RenameSelectedSnapshot = 25,
    RecallSelectedSnapshot = 26,
    SnapshotList = 27,
    SelectSnapshot = 28,
    ShowSnapshotManager = 29,
    ShowApplicationSettings = 30,
    // Numbered, enabled offline, and bound by nothing.
    Reserved31 = 31,
    LinkChannelLists = 32,
    AddChannelToLink = 33,
    RemoveChannelFromLink = 34,
    StoreGlobalPreset = 35,
    ShowRemoteFileConfig = 36,
    UploadRemoteFile = 37,
    SelectRemoteFileTarget = 38,
    SelectRemoteUser = 39,
    AddRemoteUser = 40,
    DeleteSelectedRemoteUser = 41,
    RenameSelectedRemoteUser = 42,
    SetSelectedRemoteUserCode = 43,
    // Index: the page; sub: the user.
    SetPageUser = 44,
    // A row dragged in the page or item list; nothing moves.
    MoveRemoteListRow = 45,
    // Index: the page.
    RemotePageName = 46,
    RenameSelectedRemotePage = 47,
    SelectRemotePage = 48,
    AddRemotePage = 49,
    DeleteSelectedRemotePage = 50,
    SelectPageItem = 51,
    ShowPageItemMenu = 52,
    // The item list's delete button: no item is deleted, the pane repaints.
    RepaintRightPane = 53,
    // Index: the item on the selected page.
    PageItemName = 54,
    RenameSelectedPageItem = 55,
    Reserved56 = 56,
    Reserved57 = 57,
    Reserved58 = 58,
    Reserved59 = 59,
    Reserved60 = 60,
    RecalledPresetList = 61,
    AvailablePresetList = 62,
    AddItemPreset = 63,
    RemoveItemPreset = 64,
};

// A command answers whether it did anything.
using CoreCommandRun = bool (*)(CCore& core, const CParameterValue& value);
using CoreCommandValue = CParameterValue (*)(CCore& core, const CParameterAddress& address);
using CoreCommandEnabled = bool (*)(CCore& core, const CParameterAddress& address);

struct SCoreCommandRow {
    ECoreCommand command;
    // A run that did something and changes the system marks it modified:
    // selections, panes, the global mute and going online are no change.
    bool changesSystem;
    // Null: writing the number does nothing.
    CoreCommandRun run;
    // Null: reading gives the empty record.
    CoreCommandValue value;
    CoreCommandEnabled enabled;
};

// The row of a command number; null for a number without one, which does
// nothing, reads as the empty record and is never enabled.
const SCoreCommandRow* FindCoreCommand(int32_t number);
std::span<const SCoreCommandRow> GetCoreCommandTable();
