#pragma once
#include <cstdint>
#include <vector>

#include "controls/ButtonControl.h"
#include "core/codec/Rectangle.h"

class CGraphicsPath;

// What the filter and crossover type selectors share: a face that opens a
// list of types in a callout above it, holding the panel's mouse while open,
// and a pick that writes the chosen code with one undo step. The derived
// selector says how big the list is, where its entries lie and how they look.
class CTypeSelectorControl : public CButtonControl
{
public:
    CTypeSelectorControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const CParameterAddress* address, uint32_t colour, uint32_t flags);

    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle GetRect() override;
    // Also lets go of the mouse, so that Tab does not leave the panel captured.
    CRectangle OnFocusLost() override;
    void OnClick(std::vector<CRectangle>& rects) override;

    CRectangle GetListRect();
    bool IsListOpen() const { return m_listOpen; }
    int GetHoverIndex() const { return m_hoverIndex; }

protected:
    virtual int GetEntryCount() const = 0;
    virtual int32_t GetEntryCode(int entry) const = 0;
    virtual CRectangle& EntryRect(int entry) = 0;
    // The list's size in 96-DPI pixels for the entry count, and where entry
    // i lies in it once the list is at `list`.
    virtual int ListWidth(int entries) const = 0;
    virtual int ListHeight(int entries) const = 0;
    virtual CRectangle LayoutEntry(const CRectangle& list, int entry) const = 0;
    // Whether a press on an entry may write it.
    virtual bool IsPickAllowed() { return true; }

    // The rounded face at half its colour, and the outline and sheen while
    // hovered.
    void DrawFace(CGraphics& graphics);
    // The callout around the list with its pointer to the face: filled, its
    // outline drawn, and left as the graphics clip.
    void DrawCallout(CGraphics& graphics, const CRectangle& list);
    // The first entry whose rectangle holds the point; -1 for none.
    int EntryAt(const CPointValue& point);
    int32_t CurrentValue();

    bool m_listOpen = false;
    int m_hoverIndex = -1;

private:
    void Pick(int entry, std::vector<CRectangle>& rects);
};
