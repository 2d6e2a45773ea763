#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "controls/ScrollableListControl.h"
#include "devices/remotes/RemoteListRename.h"
#include "devices/remotes/RemotePageEntries.h"

// The named states of a source-select item. A press makes the state under
// the pointer the device's current one; a double click renames it in place.
class CSourceSelectListControl : public CScrollableListControl
{
public:
    // The word is not read.
    CSourceSelectListControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t unused,
                             int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~CSourceSelectListControl() override;

    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue&) override { return {}; }
    int GetItemCount() override { return static_cast<int>(m_states.size()); }
    std::string GetItemText(int row) override;

    void ClearGroups() { m_states.clear(); }
    void AppendGroup(const CSourceSelectGroup& state) { m_states.push_back(state); }
    // The row under the pointer; nothing while an edit is open.
    void BeginRename(int row);
    CPresetNameEdit& GetNameEditor() { return m_rename.GetEditor(); }

private:
    std::vector<CSourceSelectGroup> m_states;
    bool m_pressed = false;
    CRemoteListRename m_rename;
};
