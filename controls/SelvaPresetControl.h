#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "controls/PresetNameEdit.h"
#include "controls/PresetSlots.h"
#include "controls/ScrollableListControl.h"
#include "controls/WinSelvaPresetNameEdit.h"

// The preset slots of the Selva, Mirta, Quenta and Paxo devices: a
// scrolling list of names with recall-flag boxes for the device types that
// have them (Selva, Mirta, Quenta). The device's type, looked up by the
// address's device id, picks the rename and flag commands.
class CSelvaPresetControl : public CScrollableListControl, public CPresetRenameTarget
{
public:
    // The int is not used.
    CSelvaPresetControl(CBaseControlPanel* owner, const CParameterAddress* address, int32_t rows, int32_t,
                        int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~CSelvaPresetControl() override;

    void SetAddress(const CParameterAddress& address) override;
    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    void DrawItem(CSurface& surface, CGraphics& graphics, int row) override;
    int GetItemCount() override { return m_slots.GetRowCount(); }
    std::string GetItemText(int row) override;
    CRectangle GetItemRect(int row) override;

    void BeginRename();
    void CommitRename(const std::string& text) override;

    CRectangle GetBoxRect(int row, int box);
    int GetEditedSlot() const { return m_editedSlot; }
    CPresetNameEdit& GetNameEditor() { return m_editor; }

private:
    int DeviceType() const;
    bool HasBoxes() const;
    CPresetSlots::SCommands Commands() const;

    CPresetSlots m_slots;
    bool m_pressed = false;
    int32_t m_editedSlot = 0;
    // The slot the last draw read, -1 for none.
    int m_shownSelection = -1;
    CWinSelvaPresetNameEdit m_editor;
};
