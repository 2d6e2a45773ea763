/*
 * Declares the functions behind the values addressed to the core itself rather than to a device.
 * CCore::SetParameterValue takes a value whose device id is kCoreDeviceId, looks up a row by the
 * address's parameter with FindCoreCommand and calls the row's run with the core and the whole
 * value, on the user-interface thread. The functions share one signature so that a table row can
 * hold one without knowing which it is. No state is kept here: what a command works on is reached
 * through the CCore reference, and its bool goes back to SetParameterValue, which uses it to
 * decide whether the system counts as modified.
 */
#pragma once
#include "core/codec/ParameterValue.h"

class CCore;

// The runs of the core's commands, one for each that does something (see
// CoreCommandTable.h). Each answers whether it did anything; the value is
// the write, index and sub its arguments.
namespace CoreCommand {

// --- Going online, files, devices ----------------------------------------
bool SwitchOnline(CCore& core, const CParameterValue& value);
// A true answer marks the system modified only if the command's row also has changesSystem set.
// Whether a command leaves unsaved changes is therefore settled in the table, and an answer of
// true here is not enough by itself.
bool SaveSystem(CCore& core, const CParameterValue& value);
bool OpenSystem(CCore& core, const CParameterValue& value);
bool ShowAddDeviceMenu(CCore& core, const CParameterValue& value);
bool ShowApplicationSettings(CCore& core, const CParameterValue& value);
bool RemoveSelectedDevice(CCore& core, const CParameterValue& value);
bool Undo(CCore& core, const CParameterValue& value);
bool Redo(CCore& core, const CParameterValue& value);
bool SwitchGlobalMute(CCore& core, const CParameterValue& value);
bool StoreGlobalPreset(CCore& core, const CParameterValue& value);

// --- The right pane ------------------------------------------------------
bool ShowSystemMonitor(CCore& core, const CParameterValue& value);
bool ShowLinkManager(CCore& core, const CParameterValue& value);
bool ShowSnapshotManager(CCore& core, const CParameterValue& value);
bool ShowRemoteFileConfig(CCore& core, const CParameterValue& value);
bool RepaintRightPane(CCore& core, const CParameterValue& value);

// --- Link groups ---------------------------------------------------------
bool AddDeviceLink(CCore& core, const CParameterValue& value);
bool AddChannelLink(CCore& core, const CParameterValue& value);
// A value set through CCore::SetParameterValue is offered to device groups and channel groups
// only; see PropagateToLinkGroups for how a group of each type is matched.
bool AddObjectLink(CCore& core, const CParameterValue& value);
bool AddParameterLink(CCore& core, const CParameterValue& value);
bool SelectLinkGroup(CCore& core, const CParameterValue& value);
// A group may go while a value is being passed on, so CCore::PropagateToLinkGroups asks
// HoldsLinkGroup about each group before it touches it. Code that keeps a CLinkGroup pointer
// across a command needs the same check.
bool DeleteSelectedLinkGroup(CCore& core, const CParameterValue& value);
bool SetLinkFlag(CCore& core, const CParameterValue& value);
bool AddDeviceToLink(CCore& core, const CParameterValue& value);
bool RemoveDeviceFromLink(CCore& core, const CParameterValue& value);
bool AddChannelToLink(CCore& core, const CParameterValue& value);
bool RemoveChannelFromLink(CCore& core, const CParameterValue& value);

// --- Racks ---------------------------------------------------------------
bool AddRack(CCore& core, const CParameterValue& value);
bool DeleteSelectedRack(CCore& core, const CParameterValue& value);

// --- Snapshots -----------------------------------------------------------
bool StoreSnapshot(CCore& core, const CParameterValue& value);
bool DeleteSelectedSnapshot(CCore& core, const CParameterValue& value);
bool RecallSelectedSnapshot(CCore& core, const CParameterValue& value);
bool RenameSelectedSnapshot(CCore& core, const CParameterValue& value);
bool SelectSnapshot(CCore& core, const CParameterValue& value);

// --- The remote control file ---------------------------------------------
bool UploadRemoteFile(CCore& core, const CParameterValue& value);
bool SelectRemoteFileTarget(CCore& core, const CParameterValue& value);
bool SelectRemoteUser(CCore& core, const CParameterValue& value);
bool AddRemoteUser(CCore& core, const CParameterValue& value);
bool DeleteSelectedRemoteUser(CCore& core, const CParameterValue& value);
bool RenameSelectedRemoteUser(CCore& core, const CParameterValue& value);
bool SetSelectedRemoteUserCode(CCore& core, const CParameterValue& value);
bool SetPageUser(CCore& core, const CParameterValue& value);
bool RenameSelectedRemotePage(CCore& core, const CParameterValue& value);
bool SelectRemotePage(CCore& core, const CParameterValue& value);
bool AddRemotePage(CCore& core, const CParameterValue& value);
bool DeleteSelectedRemotePage(CCore& core, const CParameterValue& value);
bool SelectPageItem(CCore& core, const CParameterValue& value);
bool ShowPageItemMenu(CCore& core, const CParameterValue& value);
bool RenameSelectedPageItem(CCore& core, const CParameterValue& value);
bool AddItemPreset(CCore& core, const CParameterValue& value);
bool RemoveItemPreset(CCore& core, const CParameterValue& value);

} // namespace CoreCommand
