/*
 * Handles a two-stage pick: a press on the face arms it, the release opens the list and captures
 * the panel's mouse, and the next press picks an entry, closes the list or leaves it open in a gap
 * between entries. The open flag decides both the hit testing and the area GetRect reports, so
 * repaint rectangles must be taken while the flag still matches what is on the screen. Entry
 * rectangles are laid out on opening and then serve hovering and picking. Each way of closing the
 * list by mouse or by loss of focus also gives up the capture.
 */
#include "controls/TypeSelectorControl.h"

#include <array>
#include <memory>

#include "controls/BaseControlPanel.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/system/Core.h"
#include "core/system/ParameterRouter.h"
#include "core/system/UndoRedoObject.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"

namespace {

constexpr int kFaceRadius = 5; // not scaled
constexpr float kCornerArc = 12.0f;
constexpr float kPointerHalfWidth = 5.0f;
constexpr uint32_t kCalloutFill = 0xFF0A0A0Au;
constexpr uint32_t kCalloutOutline = 0xFFE6E6E6u;

// Multiplies before it divides, so the fraction is cut once at the end: 7 at 144 DPI is 1008 / 96
// = 10.
int Scaled(int n)
{
    return n * GetScreenDpi() / 96;
}

uint8_t Halved(uint8_t c)
{
    return static_cast<uint8_t>(c / 255.0 * 0.5 * 255.0);
}

} // namespace

CTypeSelectorControl::CTypeSelectorControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right,
                                           int32_t bottom, const CParameterAddress* address, uint32_t colour,
                                           uint32_t flags)
    : CButtonControl(owner, left, top, right, bottom, address, nullptr, nullptr, colour, flags)
{
}

// Centres the list over the face and shifts it sideways to stay in the panel. It is computed
// afresh on each call, so it follows the face, while the entry rectangles keep their place from
// the last opening.
CRectangle CTypeSelectorControl::GetListRect()
{
    const int n = GetEntryCount();
    const int width = Scaled(ListWidth(n));
    const int half = width / 2;
    const int centre = m_rect.left + m_rect.Width() / 2;
    CRectangle list;
    list.left = centre - half;
    list.right = centre + half;
    list.top = m_rect.top - Scaled(ListHeight(n) + 7);
    list.bottom = m_rect.top - Scaled(7);
    const int visible = m_owner ? m_owner->GetVisibleSize().width : 0;
    // The width is kept by moving the right edge first: left -12 and right 88 become 0 and 100.
    // The left edge has priority, so a list wider than the panel starts at 0 and runs out on the
    // right.
    if (list.left < 0) {
        list.right -= list.left;
        list.left = 0;
    } else if (list.right > visible && m_owner) {
        list.left -= list.right - visible;
        list.right = visible;
    }
    return list;
}

// The area to repaint, which depends on the open flag: callers closing the list must ask before
// they clear it, callers opening it after they set it. The extra pixel on each side leaves room
// for the outline drawn along the face's edge.
CRectangle CTypeSelectorControl::GetRect()
{
    CRectangle r = m_rect;
    if (m_listOpen)
        r.UnionRect(m_rect, GetListRect());
    r.left -= 1;
    r.top -= 1;
    r.right += 1;
    r.bottom += 1;
    return r;
}

CRectangle CTypeSelectorControl::OnFocusLost()
{
    const CRectangle before = GetRect();
    const bool wasOpen = m_listOpen;
    m_listOpen = false;
    // The capture is given up only if this control holds it, so another control's capture survives
    // the focus change.
    if (wasOpen && m_owner && m_owner->GetCapturedControl() == this)
        m_owner->SetCapturedControl(nullptr);
    // The first rectangle still contains the list and the second does not; their union erases the
    // list.
    CRectangle both;
    both.UnionRect(before, GetRect());
    return both;
}

// Toggles the list but leaves the mouse capture to the caller. When closing, the rectangle is
// pushed before the flag falls, or the list's area would not be repainted.
void CTypeSelectorControl::OnClick(std::vector<CRectangle>& rects)
{
    if (m_listOpen) {
        rects.push_back(GetRect());
        m_listOpen = false;
        return;
    }
    m_hoverIndex = -1;
    m_listOpen = true;
    // The entries must be placed before any hit test, since EntryAt reads the stored rectangles.
    const CRectangle list = GetListRect();
    for (int i = 0; i < GetEntryCount(); ++i)
        EntryRect(i) = LayoutEntry(list, i);
    rects.push_back(GetRect());
}

int CTypeSelectorControl::EntryAt(const CPointValue& point)
{
    for (int i = 0; i < GetEntryCount(); ++i)
        if (EntryRect(i).PtInRect(point))
            return i;
    return -1;
}

int32_t CTypeSelectorControl::CurrentValue()
{
    CParameterRouter* router = GetRouter();
    return router ? router->GetParameterValue(m_address).value : 0;
}

// Without a router or a panel nothing happens, and Pick relies on this check.
void CTypeSelectorControl::OnMouse(int code, const CPointValue& point, unsigned, std::vector<CRectangle>& rects, int)
{
    CParameterRouter* router = GetRouter();
    if (!router || !m_owner)
        return;
    switch (code) {
    case MouseLeftDown: {
        const bool allowed = IsPickAllowed();
        if (!router->IsParameterEnabled(m_address))
            return;
        // A press on the face closes an open list at once; with a closed list it only arms the
        // button, and the release opens it.
        if (!m_pressed && m_rect.PtInRect(point)) {
            if (m_listOpen) {
                OnClick(rects);
                m_owner->SetCapturedControl(nullptr);
                m_listOpen = false;
            } else {
                m_pressed = true;
                rects.push_back(m_rect);
            }
            return;
        }
        if (!m_listOpen)
            return;
        // When picking is not allowed, a press inside the list falls through to the code below and
        // closes it without writing.
        if (allowed && GetListRect().PtInRect(point)) {
            // The entry under the press, which the last move has normally
            // made the hover entry already.
            m_hoverIndex = EntryAt(point);
            if (m_hoverIndex != -1)
                Pick(m_hoverIndex, rects);
            return;
        }
        rects.push_back(GetRect());
        m_listOpen = false;
        m_owner->SetCapturedControl(nullptr);
        return;
    }
    case MouseLeftUp:
        // The capture is taken after the list has opened, so that presses outside the face reach
        // this control and can close it.
        if (m_pressed && router->IsParameterEnabled(m_address)) {
            OnClick(rects);
            m_owner->SetCapturedControl(this);
        }
        m_pressed = false;
        return;
    case MouseMove: {
        const bool allowed = IsPickAllowed();
        if (!router->IsParameterEnabled(m_address) || !m_listOpen || !allowed || !GetListRect().PtInRect(point))
            return;
        const int entry = EntryAt(point);
        // Repaints only when the entry changes. A move outside the list returns earlier, so the
        // last hover entry stays marked.
        if (entry != m_hoverIndex) {
            m_hoverIndex = entry;
            rects.push_back(GetRect());
        }
        return;
    }
    default:
        return;
    }
}

// Closes the list, records the old value for undo, writes the new one and then frees the mouse.
// The old value must be read before the write, or undo would restore the new code. Picking the
// current entry again records an undo step too.
void CTypeSelectorControl::Pick(int entry, std::vector<CRectangle>& rects)
{
    const int32_t code = GetEntryCode(entry);
    OnClick(rects);
    m_listOpen = false;
    CParameterRouter* router = GetRouter();
    const CParameterValue before = router->GetParameterValue(m_address);
    if (CCore* core = m_owner->GetCore())
        core->PushUndo(std::make_unique<CUndoRedoObject>(before));
    router->SetParameterValue(CParameterValue(m_address, code, ValueKind::Enumeration), rects, m_owner, true, false,
                              true);
    m_owner->SetCapturedControl(nullptr);
}

void CTypeSelectorControl::DrawFace(CGraphics& graphics)
{
    // Each channel is halved and cut to a whole number, so 255 becomes 127; the alpha stays full.
    const CColour face(255, Halved(m_colour.R), Halved(m_colour.G), Halved(m_colour.B));
    FillRoundRect(graphics, m_rect, kFaceRadius, face);
    if (!m_hovered || IsParameterHidden())
        return;
    CGraphicsPath shape;
    AddRoundRectPath(shape, kFaceRadius, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    graphics.DrawPath(CPen(m_pressed ? 0xFF202020u : 0xFFD0D0D0u, 1.0f), shape);
    // The sheen fills a plain rectangle, so it is clipped to the rounded shape, and the saved clip
    // is put back for whatever is drawn next.
    const CClipRegion saved = graphics.GetClip();
    graphics.IntersectClip(shape);
    const uint32_t rgb = m_pressed ? 0x646464u : 0xFFFFFFu;
    // The opacity falls from the top edge to nothing in the middle and rises again to the bottom,
    // which leaves the face's own colour at its centre.
    const std::array<uint32_t, 5> colours = {0x9C000000u | rgb, 0x34000000u | rgb, rgb, 0x34000000u | rgb,
                                             0x9C000000u | rgb};
    const std::array<float, 5> positions = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    CBrush sheen = CBrush::LinearGradient(CPointF(0.0f, static_cast<float>(m_rect.top - 1)),
                                          CPointF(0.0f, static_cast<float>(m_rect.bottom + 1)), colours.front(),
                                          colours.back());
    sheen.SetInterpolationColours(colours, positions);
    graphics.FillRectangle(sheen, ToRectF(m_rect));
    graphics.SetClip(saved);
}

// The path starts at the pointer's tip on the face, goes up to the list's bottom edge, round the
// four corners and back to the tip. The tip follows the face's centre, so it still points there
// when the list was shifted to stay in the panel. A caller that draws outside the callout
// afterwards must save the clip beforehand.
void CTypeSelectorControl::DrawCallout(CGraphics& graphics, const CRectangle& list)
{
    const float cx = static_cast<float>(m_rect.left + m_rect.Width() / 2);
    const float top = static_cast<float>(m_rect.top);
    const float l = static_cast<float>(list.left);
    const float t = static_cast<float>(list.top);
    const float r = static_cast<float>(list.right);
    const float b = static_cast<float>(list.bottom);
    CGraphicsPath callout;
    callout.AddLine(cx, top, cx - kPointerHalfWidth, b);
    callout.AddArc(l, b - kCornerArc, kCornerArc, kCornerArc, 90.0f, 90.0f);
    callout.AddArc(l, t, kCornerArc, kCornerArc, 180.0f, 90.0f);
    callout.AddArc(r - kCornerArc, t, kCornerArc, kCornerArc, 270.0f, 90.0f);
    callout.AddArc(r - kCornerArc, b - kCornerArc, kCornerArc, kCornerArc, 0.0f, 90.0f);
    callout.AddLine(cx + kPointerHalfWidth, b, cx, top);
    callout.CloseFigure();
    graphics.IntersectClip(callout);
    graphics.FillPath(CBrush(kCalloutFill), callout);
    CPen outline(kCalloutOutline, 2.0f);
    // The inset keeps the whole pen width inside the path, where the clip set above does not cut
    // it.
    outline.alignment = PenAlignment::Inset;
    graphics.DrawPath(outline, callout);
}
