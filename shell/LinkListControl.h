#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "controls/ScrollableListControl.h"
#include "shell/WinLinkNameEdit.h"

// The linking manager's list of the system's link groups. A press makes the
// row the current link group; a double click renames the current one in
// place.
class CLinkListControl : public CScrollableListControl, private CPresetRenameTarget
{
public:
    CLinkListControl(CBaseControlPanel* owner, const CParameterAddress* address, int32_t left, int32_t top,
                     int32_t right, int32_t bottom);
    ~CLinkListControl() override;

    // The selected row is the core's current link group.
    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    int GetItemCount() override;
    std::string GetItemText(int row) override;

    // Opens the rename box over the current link group's row; nothing
    // without a current group or a host window.
    void BeginRename();
    CWinLinkNameEdit& GetNameEditor() { return m_editor; }
    bool IsPressed() const { return m_pressed; }

private:
    void CommitRename(const std::string& text) override;
    int CurrentGroup();

    CWinLinkNameEdit m_editor;
    int m_renamedGroup = -1;
    bool m_pressed = false;
};
