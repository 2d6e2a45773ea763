#pragma once
// What the core's remote file commands ask of the "Remote File
// Configuration" panel beyond being a panel: its lists and their selections.
#include "core/codec/RemotePresetEntry.h"

class CRemoteFileConfigPanelInterface
{
public:
    virtual ~CRemoteFileConfigPanelInterface() = default;

    // Refills the device, user, page and item lists from the core.
    virtual void Refresh() = 0;
    // Refills the two preset lists from the selected preset-recall item.
    virtual void RefreshPresetRecallLists() = 0;
    // The item list's selected row, -1 for none.
    virtual int GetSelectedItemRow() = 0;
    // The list of the item's presets: its entries and its selected row.
    virtual int GetItemPresetCount() = 0;
    virtual int GetItemPresetRow() = 0;
    // The list of presets the devices offer: its entries and a copy of the
    // selected one (all zero when the list is empty).
    virtual int GetAvailablePresetCount() = 0;
    virtual CRemotePresetEntry GetSelectedAvailablePreset() = 0;
};
