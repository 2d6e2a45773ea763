#pragma once
// What the touch panel's commands ask of its control panel: the views, the
// lists' selections, and the edits the panel itself makes. The panel
// implements it beside CControlPanelInterface.
#include <optional>

#include "core/codec/RemoteItemEntry.h"
#include "core/codec/RemotePresetEntry.h"

class CIvraPanelHooks
{
public:
    virtual ~CIvraPanelHooks() = default;

    // 75 panes, 76 timed presets, 77 settings.
    virtual int GetView() = 0;
    virtual void SetView(int view) = 0;
    // Lays the panel out again (after a lock or an unlock).
    virtual void Relayout() = 0;
    // The lists of the selected pane or timed preset show the model again.
    virtual void RefillLists() = 0;
    // The in-place rename of the pane list's selected row.
    virtual void BeginPaneRename() = 0;

    // None when the available list is empty or nothing in it is selected.
    virtual std::optional<CRemotePresetEntry> GetSelectedAvailablePreset() = 0;
    // The available gain, mute target, output or source, by the pane shown.
    virtual std::optional<CRemoteItemEntry> GetSelectedAvailableItem() = 0;
    // The row selected in the pane's (or timed preset's) changed list, -1 for none.
    virtual int GetSelectedChangedEntry() = 0;

    // The edits the panel makes on the selected source-select pane.
    virtual void RemoveSelectedOutput() = 0;
    virtual void AddState() = 0;
};
