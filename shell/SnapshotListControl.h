#pragma once
#include <string>
#include <vector>

#include "controls/BaseControl.h"
#include "core/codec/Colour.h"
#include "core/codec/FontInfo.h"
#include "shell/WinSnapshotNameEdit.h"

// The snapshot manager's list: one fixed row per snapshot, no scrolling.
// A press makes the row under it the current snapshot; a double click
// renames the current one in place.
class CSnapshotListControl : public CBaseControl, private CPresetRenameTarget
{
public:
    CSnapshotListControl(CBaseControlPanel* owner, const CParameterAddress* address, int32_t left, int32_t top,
                         int32_t right, int32_t bottom);
    ~CSnapshotListControl() override;

    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;

    // Snapshot i's row, whether or not it lies inside the list.
    CRectangle GetRowRect(int row) const;
    // Opens the rename box over the current snapshot's row; nothing without
    // a current snapshot or a host window.
    void BeginRename();
    CWinSnapshotNameEdit& GetNameEditor() { return m_editor; }
    bool IsPressed() const { return m_pressed; }

private:
    void CommitRename(const std::string& text) override;
    int SnapshotCount() const;
    int CurrentSnapshot() const;
    std::string SnapshotName(int index) const;

    CColour m_textColour{255, 255, 255, 255};
    CColour m_frameColour{255, 255, 255, 255};
    CColour m_backgroundColour{176, 0, 0, 0};
    CColour m_selectionColour{255, 0x2B, 0x2B, 0x2B};
    CFontInfo m_font;
    CWinSnapshotNameEdit m_editor;
    bool m_pressed = false;
};
