#pragma once
#include <cstdint>
#include <string>

#include "controls/BaseControl.h"
#include "core/codec/Colour.h"
#include "core/codec/FontInfo.h"

// The base of every drawn list: a framed box of fixed-height rows with one
// selected row, and a vertical scroll bar (arrows, proportional thumb, page
// areas) whenever the rows do not fit. Derived lists supply the rows and
// usually extend OnMouse to select them.
//
// A press takes the mouse capture until the release, so a thumb drag goes on
// outside the list. The selection and scroll offset are plain numbers the
// owner may set; Draw corrects the selection and ClampScroll both.
class CScrollableListControl : public CBaseControl
{
public:
    CScrollableListControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t flags, int32_t left,
                           int32_t top, int32_t right, int32_t bottom);
    ~CScrollableListControl() override;

    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;

    virtual void DrawFrameAndScrollbar(CSurface& surface, CGraphics& graphics, const CRectangle& clip);
    virtual void DrawItem(CSurface& surface, CGraphics& graphics, int row);
    virtual int GetItemCount();
    virtual std::string GetItemText(int row); // UTF-8
    // Where the row's text goes; the row itself by default.
    virtual CRectangle GetItemRect(int row);

    // Rows move up by the scroll offset and lose the scroll bar's width
    // while it shows.
    CRectangle GetRowRect(int row);
    CRectangle GetScrollBarRect() const;
    CRectangle GetUpArrowRect() const;
    CRectangle GetDownArrowRect() const;
    CRectangle GetThumbRect();
    CRectangle GetPageUpRect();
    CRectangle GetPageDownRect();
    int GetContentHeight();
    bool NeedsScrollBar();
    // After the rows changed and after arrow and page moves: the offset back
    // inside the content, a selection past the end back to the first row.
    void ClampScroll();

    void SetSelectionColour(int32_t argb) { m_selectionColour.SetARGB(static_cast<uint32_t>(argb)); }
    uint32_t GetSelection() const { return m_selection; }
    void SetSelection(uint32_t row) { m_selection = row; }
    int32_t GetScrollOffset() const { return m_scrollOffset; }
    void SetScrollOffset(int32_t offset) { m_scrollOffset = offset; }
    bool IsDragging() const { return m_dragging; }

protected:
    // The look and the press of the linking manager's channel and device
    // lists: white on translucent black, and a press (after the base's)
    // selecting the row under it.
    void UseLinkListLook();
    void SelectRowOnPress(int code, const CPointValue& point, std::vector<CRectangle>& rects, bool& pressed);

    // Px of the thumb's track, and whether there is any: a list no taller
    // than its two arrows has none.
    int GetTrackLength() const;
    // Within 0 .. content height - list height.
    int LimitOffset(int64_t offset);

    CColour m_textColour{255, 0, 0, 0};
    CColour m_frameColour{255, 0, 0, 0};
    CColour m_backgroundColour{255, 0, 0, 0};
    CColour m_selectionColour{255, 0, 0, 0};
    CFontInfo m_font; // face and size of the rows; its colour is not used
    uint32_t m_selection = 0;
    int32_t m_scrollOffset = 0; // px of content above the top edge
    bool m_dragging = false;
    int32_t m_dragStartOffset = 0;
    CPointValue m_dragStartPoint;
};
