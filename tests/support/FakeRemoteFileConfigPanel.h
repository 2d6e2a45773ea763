/*
 * Answers the core's questions about a remote file configuration panel from public fields. The row
 * and item preset count getters return them unchecked, while the available presets are counted and
 * looked up in the list itself.
 */
#pragma once
#include <vector>

#include "core/system/RemoteFileConfigPanelInterface.h"
#include "tests/support/FakeControlPanel.h"

// A remote file configuration panel whose lists a test fills; it counts the
// core's refreshes.
class CFakeRemoteFileConfigPanel : public CFakeControlPanel, public CRemoteFileConfigPanelInterface
{
public:
    void Refresh() override { ++refreshes; }
    void RefreshPresetRecallLists() override { ++presetListRefreshes; }
    int GetSelectedItemRow() override { return itemRow; }
    int GetItemPresetCount() override { return itemPresetCount; }
    int GetItemPresetRow() override { return itemPresetRow; }
    int GetAvailablePresetCount() override { return static_cast<int>(availablePresets.size()); }
    CRemotePresetEntry GetSelectedAvailablePreset() override
    {
        // A row outside the list, such as 2 with two presets, gives an empty entry instead of an
        // invalid access.
        if (availableRow < 0 || static_cast<size_t>(availableRow) >= availablePresets.size())
            return {};
        return availablePresets[static_cast<size_t>(availableRow)];
    }

    int refreshes = 0;
    int presetListRefreshes = 0;
    int itemRow = -1;
    int itemPresetCount = 0;
    int itemPresetRow = -1;
    std::vector<CRemotePresetEntry> availablePresets;
    int availableRow = 0;
};
