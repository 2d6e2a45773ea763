#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/codec/ParameterAddress.h"
#include "core/codec/Rectangle.h"

class CBaseControlPanel;
class CParameterRouter;

// The device-level values behind a preset list, all read and written
// through the panel's router: the selected slot, each slot's name, use and
// recall flags, and the rename command. The list holds no preset data.
class CPresetSlots
{
public:
    struct SCommands {
        int32_t rename = 0;    // 0: the list has no rename command
        int32_t recallFlags = 0;
        std::array<int32_t, 4> flagSubs{0, 1, 2, 3};
    };

    // The list's address names the device and the select command.
    CPresetSlots(CBaseControlPanel* panel, const CParameterAddress& address, int rows);

    void SetAddress(const CParameterAddress& address) { m_address = address; }
    int GetRowCount() const { return m_rows; }

    // -1 when what the device reads lies outside the rows.
    int GetSelectedSlot() const;
    std::string GetSlotName(int slot) const;
    bool IsSlotInUse(int slot) const;
    bool IsFlagSet(const SCommands& commands, int slot, int box) const;

    // Interactive writes with the panel's redraw list; no undo step.
    void WriteSelectedSlot(int slot, std::vector<CRectangle>& rects) const;
    void ToggleFlag(const SCommands& commands, int slot, int box, std::vector<CRectangle>& rects) const;
    // Writes the name with a redraw list of its own, adds the list's
    // rectangle to it, and posts each rectangle to the main window, since
    // the editor ends outside any panel event.
    void WriteName(const SCommands& commands, int slot, const std::string& text, const CRectangle& listRect) const;

private:
    CParameterRouter* Router() const;
    CParameterAddress At(int32_t command, int32_t band, int32_t sub) const;

    CBaseControlPanel* m_panel;
    CParameterAddress m_address;
    int m_rows;
};
