/*
 * Draws a scrolling list of fixed-height rows and turns mouse input into changes of the scroll
 * offset. The geometry is worked out afresh from the list's rectangle, the item count and the
 * offset, so drawing and hit testing use the same rectangle functions and agree. A press on the
 * thumb stores the offset and point it began at, and later moves scroll relative to those until
 * the release ends the drag. A derived list that selects rows should let the base handle the press
 * first, because that decides whether a drag began.
 */
#include "controls/ScrollableListControl.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "controls/BaseControlPanel.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"

namespace {

constexpr int kWheelStep = 5; // px per notch, at any DPI

int RowHeight()
{
    return ScaleForDpi(14);
}

int BarWidth()
{
    return ScaleForDpi(15);
}

// Saturates a 64-bit result to the int range, so a huge row count or offset stops at the limit and
// does not wrap to the other sign.
int Clamped(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

uint32_t Darkened(const CColour& colour)
{
    const auto dim = [](uint8_t c) { return static_cast<uint8_t>(c * 0.6); };
    return CColour(colour.A, dim(colour.R), dim(colour.G), dim(colour.B)).GetARGB();
}

} // namespace

CScrollableListControl::CScrollableListControl(CBaseControlPanel* owner, const CParameterAddress* address,
                                               uint32_t flags, int32_t left, int32_t top, int32_t right,
                                               int32_t bottom)
    : CBaseControl(owner, left, top, right, bottom, address, flags)
{
}

CScrollableListControl::~CScrollableListControl() = default;

int CScrollableListControl::GetItemCount()
{
    return 0;
}

std::string CScrollableListControl::GetItemText(int)
{
    return {};
}

CRectangle CScrollableListControl::GetItemRect(int row)
{
    return GetRowRect(row);
}

// A negative item count is treated as zero, which leaves just the padding. With a row height of 14
// and padding of 5, ten rows give 10 * 14 + 5 = 145.
int CScrollableListControl::GetContentHeight()
{
    return Clamped(static_cast<int64_t>(std::max(GetItemCount(), 0)) * RowHeight() + ScaleForDpi(5));
}

bool CScrollableListControl::NeedsScrollBar()
{
    // The comparison is strict, so content of exactly the list's height shows no bar. Both sides
    // are unsigned, so a rectangle with a negative height counts as very tall and shows none
    // either.
    return static_cast<uint32_t>(m_rect.Height()) < static_cast<uint32_t>(GetContentHeight());
}

CRectangle CScrollableListControl::GetRowRect(int row)
{
    const int dpi = GetScreenDpi();
    const int64_t r = RowHeight();
    // At 96 DPI with 14 px rows, a list top of 100 and an offset of 20, row 3 starts at 100 + 2 +
    // 42 - 20 = 124. Rows scrolled away get rectangles above or below the list, so drawing relies
    // on the clip and hit tests must check m_rect first.
    const int64_t top = static_cast<int64_t>(m_rect.top) + dpi / 48 + row * r - m_scrollOffset;
    int right = m_rect.right - dpi / 96 - dpi / 48;
    if (NeedsScrollBar())
        right -= BarWidth();
    return CRectangle(m_rect.left + dpi / 48, Clamped(top), right, Clamped(top + r));
}

CRectangle CScrollableListControl::GetScrollBarRect() const
{
    return CRectangle(m_rect.right - BarWidth(), m_rect.top, m_rect.right, m_rect.bottom);
}

CRectangle CScrollableListControl::GetUpArrowRect() const
{
    const CRectangle bar = GetScrollBarRect();
    return CRectangle(bar.left, bar.top, bar.right, bar.top + BarWidth());
}

CRectangle CScrollableListControl::GetDownArrowRect() const
{
    const CRectangle bar = GetScrollBarRect();
    return CRectangle(bar.left, bar.bottom - BarWidth(), bar.right, bar.bottom);
}

int CScrollableListControl::GetTrackLength() const
{
    // The 30 covers the two arrow squares of 15, one at either end. A short list makes the result
    // zero or negative, so callers test it before they scale or divide by it.
    return m_rect.Height() - ScaleForDpi(30);
}

CRectangle CScrollableListControl::GetThumbRect()
{
    const CRectangle bar = GetScrollBarRect();
    const int k = GetScreenDpi() / 96;
    const double track = GetTrackLength();
    const double content = GetContentHeight();
    int top = bar.top + BarWidth();
    int length = 0;
    // Without a track the thumb shrinks to nothing below the up arrow.
    if (track > 0.0 && content > 0.0) {
        // With height 130, track 100, content 260 and offset 65, the thumb starts 25 px into the
        // track and is 50 px long. At the largest offset, 130, it starts at 50 and ends exactly
        // where the track does.
        top += Clamped(static_cast<int64_t>(std::trunc(m_scrollOffset / content * track)));
        length = static_cast<int>(std::trunc(m_rect.Height() / content * track));
    }
    return CRectangle(bar.left + k, top, bar.right - k, top + length);
}

CRectangle CScrollableListControl::GetPageUpRect()
{
    const CRectangle thumb = GetThumbRect();
    return CRectangle(GetScrollBarRect().left, GetUpArrowRect().bottom, thumb.right, thumb.top);
}

CRectangle CScrollableListControl::GetPageDownRect()
{
    const CRectangle thumb = GetThumbRect();
    return CRectangle(thumb.left, thumb.bottom, GetScrollBarRect().right, GetDownArrowRect().top);
}

// Expects content at least as tall as the list, which callers ensure by testing NeedsScrollBar
// first; with less, the second branch would give a negative offset. With content 260 and height
// 130, an offset of 200 becomes 130.
int CScrollableListControl::LimitOffset(int64_t offset)
{
    const int64_t content = GetContentHeight();
    const int64_t h = m_rect.Height();
    if (offset < 0)
        return 0;
    if (h + offset > content)
        return Clamped(content - h);
    return Clamped(offset);
}

void CScrollableListControl::ClampScroll()
{
    const int content = GetContentHeight();
    const int h = m_rect.Height();
    if (content < h || m_scrollOffset < 0)
        m_scrollOffset = 0;
    else if (static_cast<int64_t>(h) + m_scrollOffset > content)
        m_scrollOffset = content - h;
    // A stale selection goes to row 0 here, while Draw moves it to the last row.
    if (static_cast<int64_t>(m_selection) >= GetItemCount())
        m_selection = 0;
}

void CScrollableListControl::Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip)
{
    if (!IsVisible())
        return;
    const int dpi = GetScreenDpi();
    graphics.FillRectangle(CBrush(m_backgroundColour.GetARGB()), ToRectF(m_rect));
    graphics.DrawRectangle(CPen(m_frameColour.GetARGB(), static_cast<float>(dpi / 48)), ToRectF(m_rect));

    const CClipRegion savedClip = graphics.GetClip();
    const SmoothingMode smoothing = graphics.GetSmoothingMode();
    const TextRenderingHint hint = graphics.GetTextRenderingHint();
    // From here rows can be drawn at any offset, since the clip cuts them at the list's edge. The
    // clip and both quality modes are put back at the end, so later drawing with this graphics
    // object is unaffected.
    graphics.SetClip(ToRectF(m_rect));
    graphics.SetSmoothingMode(SmoothingMode::HighQuality);
    graphics.SetTextRenderingHint(TextRenderingHint::ClearTypeGridFit);

    const int n = GetItemCount();
    if (n > 0 && m_selection > static_cast<uint32_t>(n - 1))
        m_selection = static_cast<uint32_t>(n - 1);
    for (int row = 0; row < n; ++row)
        DrawItem(surface, graphics, row);
    if (NeedsScrollBar())
        DrawFrameAndScrollbar(surface, graphics, clip);

    graphics.SetSmoothingMode(smoothing);
    graphics.SetTextRenderingHint(hint);
    graphics.SetClip(savedClip);
}

void CScrollableListControl::DrawItem(CSurface&, CGraphics& graphics, int row)
{
    if (row >= 0 && static_cast<uint32_t>(row) == m_selection)
        graphics.FillRectangle(CBrush(m_selectionColour.GetARGB()), ToRectF(GetRowRect(row)));
    const CRectangle area = GetItemRect(row);
    const CClipRegion saved = graphics.GetClip();
    graphics.IntersectClip(ToRectF(area));
    DrawTextInRect(graphics, area, m_font.GetFaceName(), static_cast<unsigned>(m_font.GetSize()), GetItemText(row),
                   kTextAlignLeft | 0x20, m_textColour);
    graphics.SetClip(saved);
}

void CScrollableListControl::DrawFrameAndScrollbar(CSurface&, CGraphics& graphics, const CRectangle&)
{
    const int dpi = GetScreenDpi();
    const CPen frame(m_frameColour.GetARGB(), static_cast<float>(dpi / 96));
    const CRectangle up = GetUpArrowRect();
    const CRectangle down = GetDownArrowRect();
    graphics.DrawRectangle(frame, ToRectF(GetScrollBarRect()));
    graphics.DrawRectangle(frame, ToRectF(up));
    graphics.DrawRectangle(frame, ToRectF(down));

    const float a = static_cast<float>(dpi / 24);
    const CBrush arrow(m_frameColour.GetARGB());
    // The tip lies at cy + pointing * a and y grows downwards, so -1 points up and 1 points down.
    // At 96 DPI a is 4, which makes the triangle 8 px wide and 8 px high.
    const auto triangle = [&](const CRectangle& r, float pointing) {
        const float cx = static_cast<float>((r.left + r.right) / 2);
        const float cy = static_cast<float>((r.top + r.bottom) / 2);
        const CPointF corners[] = {{cx - a, cy - pointing * a}, {cx + a, cy - pointing * a}, {cx, cy + pointing * a}};
        graphics.FillPolygon(arrow, corners);
    };
    triangle(up, -1.0f);
    triangle(down, 1.0f);

    const CColour& thumbColour = m_dragging ? m_selectionColour : m_frameColour;
    const CRectangle thumb = GetThumbRect();
    graphics.FillRectangle(CBrush(Darkened(thumbColour)), ToRectF(thumb));
    graphics.DrawRectangle(CPen(thumbColour.GetARGB(), static_cast<float>(dpi / 96)), ToRectF(thumb));
}

void CScrollableListControl::OnMouse(int code, const CPointValue& point, unsigned, std::vector<CRectangle>& rects,
                                     int notches)
{
    const int row = RowHeight();
    const int h = m_rect.Height();
    switch (code) {
    case MouseLeftDown:
        // Captured before the scroll bar test, so a list whose rows all fit also gets a release
        // that happens outside it.
        m_owner->SetCapturedControl(this);
        if (!NeedsScrollBar())
            return;
        if (GetUpArrowRect().PtInRect(point)) {
            // Moving up can pass only the top limit, which this test handles; the moves down need
            // ClampScroll for the bottom.
            m_scrollOffset = m_scrollOffset > row ? m_scrollOffset - row : 0;
            rects.push_back(m_rect);
        } else if (GetDownArrowRect().PtInRect(point)) {
            m_scrollOffset = Clamped(static_cast<int64_t>(m_scrollOffset) + row);
            ClampScroll();
            rects.push_back(m_rect);
        } else if (GetThumbRect().PtInRect(point)) {
            m_dragging = true;
            m_dragStartOffset = m_scrollOffset;
            m_dragStartPoint = point;
        } else if (GetPageDownRect().PtInRect(point)) {
            m_scrollOffset = Clamped(static_cast<int64_t>(m_scrollOffset) + h);
            ClampScroll();
            rects.push_back(m_rect);
        } else if (GetPageUpRect().PtInRect(point)) {
            m_scrollOffset = Clamped(static_cast<int64_t>(m_scrollOffset) - h);
            ClampScroll();
            rects.push_back(m_rect);
        }
        return;
    case MouseLeftUp:
        if (NeedsScrollBar() && m_dragging) {
            rects.push_back(m_rect);
            m_dragging = false;
        }
        m_owner->SetCapturedControl(nullptr);
        return;
    case MouseMove: {
        const int track = GetTrackLength();
        if (!NeedsScrollBar() || !m_dragging || track <= 0)
            return;
        // Content px per mouse px: with content 260 and track 100, a 10 px move scrolls by 26. The
        // distance is taken from the press point, not from the last move, so rounding does not
        // build up.
        const double perPixel = static_cast<double>(GetContentHeight()) / track;
        const double moved = std::trunc((static_cast<double>(point.y) - m_dragStartPoint.y) * perPixel);
        // The clamp comes before the cast because converting an out-of-range double to an integer
        // is undefined; LimitOffset then brings the sum inside the content.
        m_scrollOffset = LimitOffset(static_cast<int64_t>(std::clamp(moved, -1.0e12, 1.0e12)) + m_dragStartOffset);
        rects.push_back(m_rect);
        return;
    }
    case MouseWheel:
        if (!NeedsScrollBar())
            return;
        m_scrollOffset = LimitOffset(static_cast<int64_t>(m_scrollOffset) - static_cast<int64_t>(kWheelStep) * notches);
        rects.push_back(m_rect);
        return;
    // Windows can report the second of two quick presses as a double click, so the arrows step
    // here too and fast clicking loses no step.
    case MouseLeftDoubleClick:
        if (GetUpArrowRect().PtInRect(point)) {
            m_scrollOffset = m_scrollOffset > row ? m_scrollOffset - row : 0;
            rects.push_back(m_rect);
        } else if (GetDownArrowRect().PtInRect(point)) {
            m_scrollOffset = Clamped(static_cast<int64_t>(m_scrollOffset) + row);
            ClampScroll();
            rects.push_back(m_rect);
        }
        return;
    default:
        return;
    }
}

void CScrollableListControl::UseLinkListLook()
{
    m_textColour = CColour(255, 255, 255, 255);
    m_frameColour = CColour(255, 255, 255, 255);
    m_backgroundColour = CColour(176, 0, 0, 0);
    m_selectionColour = CColour(255, 129, 27, 80);
    m_font.Set("Oxygen", CColour(255, 255, 255, 255), 11.0f);
}

// Call this after the base's OnMouse, which sets m_dragging when the press hit the thumb; such a
// press then leaves the caller's flag unset. A press on an arrow or below the last row sets the
// flag and repaints but keeps the selection, because no row's rectangle reaches there.
void CScrollableListControl::SelectRowOnPress(int code, const CPointValue& point, std::vector<CRectangle>& rects,
                                              bool& pressed)
{
    if (code == MouseLeftDown) {
        m_owner->SetCapturedControl(this);
        if (!m_rect.PtInRect(point) || !IsVisible() || m_dragging)
            return;
        pressed = true;
        rects.push_back(m_rect);
        const int n = GetItemCount();
        for (int row = 0; row < n; ++row) {
            if (GetRowRect(row).PtInRect(point)) {
                m_selection = static_cast<uint32_t>(row);
                rects.push_back(m_rect);
                return;
            }
        }
    } else if (code == MouseLeftUp) {
        pressed = false;
        rects.push_back(m_rect);
        m_owner->SetCapturedControl(nullptr);
    }
}
