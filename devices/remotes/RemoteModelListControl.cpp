/*
 * Draws and operates a list whose contents live behind the parameter router. Draw reads the
 * current row once and keeps it for the row painting that follows, while HandlePress turns a press
 * into a write of the row number. Read, Write and Toggle build on At, which places a parameter
 * within the list's own device, channel and object. Derived lists supply the item count and texts.
 */
#include "devices/remotes/RemoteModelListControl.h"

#include <algorithm>

#include "controls/BaseControlPanel.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/system/ParameterRouter.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"

CRemoteModelListControl::CRemoteModelListControl(CBaseControlPanel* owner, const CParameterAddress* address,
                                                 std::unique_ptr<CPresetNameEdit> editor, int32_t left,
                                                 int32_t top, int32_t right, int32_t bottom)
    : CScrollableListControl(owner, address, 0, left, top, right, bottom), m_rename(std::move(editor))
{
    UseLinkListLook();
}

CRemoteModelListControl::~CRemoteModelListControl() = default;

CParameterAddress CRemoteModelListControl::At(int32_t parameter, int32_t index, int32_t sub) const
{
    return CParameterAddress(m_address.deviceId, m_address.channel, m_address.object, parameter, index, sub);
}

CParameterValue CRemoteModelListControl::Read(int32_t parameter, int32_t index, int32_t sub)
{
    CParameterRouter* router = GetRouter();
    // Without a router a default value is returned, so callers need no check of their own.
    return router ? router->GetParameterValue(At(parameter, index, sub)) : CParameterValue();
}

void CRemoteModelListControl::Write(const CParameterValue& value, std::vector<CRectangle>& rects)
{
    if (CParameterRouter* router = GetRouter())
        router->SetParameterValue(value, rects, m_owner, true, false, true);
}

int CRemoteModelListControl::ReadCount(int32_t parameter, int limit)
{
    // Guards loops over the count against a negative or oversized value: with a limit of 16, a
    // reading of -1 gives 0 and 40 gives 16.
    return std::clamp(Read(parameter).value, 0, limit);
}

int CRemoteModelListControl::GetModelSelection()
{
    const int32_t current = Read(m_address.parameter).value;
    // With three rows, values 0 to 2 are accepted, while 3 or -1 gives -1.
    return current >= 0 && current < GetItemCount() ? current : -1;
}

CRectangle CRemoteModelListControl::OnParameterChanged(const CParameterValue& value)
{
    // Any change carrying a value repaints the whole list, as rows are not tracked singly; an
    // empty rectangle means nothing to repaint.
    return value.kind != ValueKind::None && IsVisible() ? m_rect : CRectangle();
}

void CRemoteModelListControl::Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip)
{
    if (!IsVisible())
        return;
    // Must precede the base Draw, so rows are painted with a fresh value. The base's selection is
    // unsigned and cannot hold -1, so it falls back to 0, while m_current keeps the -1 and no row
    // is filled.
    m_current = GetModelSelection();
    m_selection = m_current >= 0 ? static_cast<uint32_t>(m_current) : 0;
    CScrollableListControl::Draw(surface, graphics, clip);
}

void CRemoteModelListControl::DrawRow(CGraphics& graphics, int row, const CColour& colour)
{
    if (row == m_current)
        graphics.FillRectangle(CBrush(m_selectionColour.GetARGB()), ToRectF(GetRowRect(row)));
    const CRectangle area = GetItemRect(row);
    // Narrowed so that long text stays inside the item rectangle, then restored, or later rows
    // would be clipped to this one.
    const CClipRegion saved = graphics.GetClip();
    graphics.IntersectClip(ToRectF(area));
    DrawTextInRect(graphics, area, m_font.GetFaceName(), static_cast<unsigned>(m_font.GetSize()), GetItemText(row),
                   kTextAlignLeft | 0x20, colour);
    graphics.SetClip(saved);
}

void CRemoteModelListControl::DrawItem(CSurface&, CGraphics& graphics, int row)
{
    DrawRow(graphics, row, m_textColour);
}

void CRemoteModelListControl::DrawBox(CGraphics& graphics, const CRectangle& box, const CColour& colour,
                                      bool filled)
{
    graphics.DrawRectangle(CPen(colour.GetARGB(), 1.0f), ToRectF(box));
    if (!filled)
        return;
    const int inset = ScaleForDpi(2);
    graphics.FillRectangle(CBrush(colour.GetARGB()),
                           ToRectF(CRectangle(box.left + inset, box.top + inset, box.right - inset,
                                              box.bottom - inset)));
}

void CRemoteModelListControl::Toggle(const CParameterAddress& address, std::vector<CRectangle>& rects)
{
    CParameterRouter* router = GetRouter();
    if (!router)
        return;
    // The value is read again at the time of the toggle. Only 1 counts as on: 1 becomes 0, and 0
    // or anything else becomes 1.
    const int32_t next = router->GetParameterValue(address).value == 1 ? 0 : 1;
    Write(CParameterValue(address, next, ValueKind::OnOff), rects);
}

int CRemoteModelListControl::HandlePress(int code, const CPointValue& point, std::vector<CRectangle>& rects)
{
    // Handled before the hit test, so a release outside the list still ends the press and gives up
    // the mouse capture.
    if (code == MouseLeftUp) {
        m_pressed = false;
        rects.push_back(m_rect);
        m_owner->SetCapturedControl(nullptr);
        return -1;
    }
    if (code != MouseLeftDown || !m_rect.PtInRect(point) || !IsVisible() || m_dragging)
        return -1;
    m_pressed = true;
    rects.push_back(m_rect);
    // A press on the scroll bar still marks the list pressed and repaints it, but must not select
    // the row lying beneath.
    if (NeedsScrollBar() && GetScrollBarRect().PtInRect(point))
        return -1;
    const int n = GetItemCount();
    for (int row = 0; row < n; ++row) {
        if (!GetRowRect(row).PtInRect(point))
            continue;
        // The model is written first; the local selection set next lasts only until Draw reads the
        // model again.
        Write(CParameterValue(At(m_address.parameter), row, ValueKind::Enumeration), rects);
        m_selection = static_cast<uint32_t>(row);
        return row;
    }
    return -1;
}
