#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "controls/BaseControl.h"
#include "core/codec/Colour.h"

// A drawn drop-down list: a box with the current choice's name and an arrow
// square at its right end. A press opens the list of (name, value) items
// below the box, drawn over the panel; a press on an item writes its value,
// or for a text parameter its name, and closes the list. No undo step.
//
// Rows are as high as the control; the list is as wide as the box without
// the arrow square and covers the box's own row too.
class CComboBoxControl : public CBaseControl
{
public:
    // The highlight colour is packed ARGB; the last argument is not read.
    CComboBoxControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     const CParameterAddress* address, uint32_t highlightColour, int unused);

    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    std::string GetClassName() override;
    // The list area while open, else the control; either grown by a pixel.
    CRectangle GetRect() override;
    CRectangle OnMouseLeave() override;
    CRectangle OnFocusLost() override;

    void AddItem(const std::string& name, int32_t value);
    void ClearItems();
    void SetTextSize(int32_t points) { m_textSize = points; }

    CRectangle GetBoxRect() const;
    CRectangle GetDropRowRect(int row) const;
    CRectangle GetDropListRect() const;
    bool IsOpen() const { return m_open; }
    int GetHighlightedRow() const { return m_highlightedRow; }
    size_t GetItemCount() const { return m_itemNames.size(); }
    int32_t GetItemValue(size_t row) const { return m_itemValues.at(row); }

private:
    void Close();
    // The highlighted row when it names an item, else -1.
    int ChosenRow() const;

    bool m_open = false;
    CColour m_highlightColour;
    CColour m_textColour{255, 255, 255, 255};
    int32_t m_textSize = 9; // points
    int m_highlightedRow = -1; // kept between openings
    std::vector<std::string> m_itemNames;
    std::vector<int32_t> m_itemValues;
};
