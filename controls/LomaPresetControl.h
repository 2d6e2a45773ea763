#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/BaseControl.h"
#include "controls/PresetNameEdit.h"
#include "controls/PresetSlots.h"
#include "core/codec/Colour.h"
#include "core/codec/FontInfo.h"

// The preset slots of a Loma device as a list of fixed rows, each with its
// number, name and four recall-flag boxes. A press selects a row or toggles
// a box of it, a double click on the selected slot's name renames it in
// place. The Kora list is the same list with more rows and its own commands.
class CLomaPresetControl : public CBaseControl, public CPresetRenameTarget
{
public:
    // The row count and the int are not used: the list has 20 rows.
    CLomaPresetControl(CBaseControlPanel* owner, const CParameterAddress* address, int32_t rows, int32_t,
                       int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~CLomaPresetControl() override;

    void SetAddress(const CParameterAddress& address) override;
    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;

    // Opens the name editor over the selected slot; nothing when no slot
    // is selected or the panel has no window.
    void BeginRename();
    void CommitRename(const std::string& text) override;

    std::string GetItemText(int row);
    CRectangle GetRowRect(int row) const;
    CRectangle GetRowTextRect(int row) const;
    CRectangle GetBoxRect(int row, int box) const;
    int GetRowCount() const { return m_slots.GetRowCount(); }
    int GetEditedSlot() const { return m_editedSlot; }
    CPresetNameEdit& GetNameEditor() { return *m_editor; }

    void SetSelectionColour(int32_t argb) { m_selectionColour.SetARGB(static_cast<uint32_t>(argb)); }

protected:
    CLomaPresetControl(CBaseControlPanel* owner, const CParameterAddress* address, int rows,
                       const CPresetSlots::SCommands& commands, std::unique_ptr<CPresetNameEdit> editor,
                       int32_t left, int32_t top, int32_t right, int32_t bottom);

    CColour m_textColour{255, 255, 255, 255};
    CColour m_frameColour{255, 255, 255, 255};
    CColour m_backgroundColour{176, 0, 0, 0};
    CColour m_selectionColour{255, 129, 27, 80};
    CFontInfo m_font;
    bool m_pressed = false;
    int32_t m_editedSlot = 0;

private:
    CPresetSlots m_slots;
    CPresetSlots::SCommands m_commands;
    std::unique_ptr<CPresetNameEdit> m_editor;
};
