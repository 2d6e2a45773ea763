/*
 * Lists mute targets and, where state boxes are enabled, lets a press in a box switch the mute of
 * its entry. Rows, selection and the lookup of devices come from the gain list; only the target's
 * words, the box and its press are added. The box shows the value field of the entry, a local copy
 * that is refreshed from the router after each switch. Drawing and hit testing use the same box
 * rectangle, so the two cannot drift apart.
 */
#include "devices/remotes/DeviceMuteListControl.h"

#include "controls/BaseControlPanel.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ParameterValue.h"
#include "core/system/Device.h"
#include "core/system/ParameterRouter.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"

namespace {

constexpr int32_t kEntryMute = 26;
constexpr uint32_t kMutedFill = 0xFFFF0000u;

} // namespace

CDeviceMuteListControl::CDeviceMuteListControl(CBaseControlPanel* owner, const CParameterAddress* address,
                                               bool showStateBoxes, int32_t left, int32_t top, int32_t right,
                                               int32_t bottom)
    : CDeviceGainListControl(owner, address, 0, left, top, right, bottom), m_showStateBoxes(showStateBoxes)
{
}

CDeviceMuteListControl::~CDeviceMuteListControl() = default;

std::string CDeviceMuteListControl::GetTargetText(CDevice& device, const CRemoteItemEntry& entry)
{
    return device.GetMuteItemText(entry.channel, entry.source, entry.kind);
}

CRectangle CDeviceMuteListControl::GetStateBoxRect(int row)
{
    CRectangle r = GetRowRect(row);
    // Only the left edge moves, so the box keeps the full height of the row. At a scale of 1 a row
    // ending at 200 has its box from 186 to 200.
    r.left = r.right - ScaleForDpi(14);
    return r;
}

void CDeviceMuteListControl::DrawItem(CSurface& surface, CGraphics& graphics, int row)
{
    // The row comes first, so that the box is painted over its right end.
    CScrollableListControl::DrawItem(surface, graphics, row);
    if (!m_showStateBoxes || row < 0 || static_cast<size_t>(row) >= m_entries.size())
        return;
    const CRectangle box = GetStateBoxRect(row);
    graphics.DrawRectangle(CPen(m_textColour.GetARGB(), 1.0f), ToRectF(box));
    if (m_entries[static_cast<size_t>(row)].value != 0) {
        // The inset on all four sides keeps the outline visible around the red: at a scale of 1 a
        // box 14 wide gets a fill 10 wide.
        const int inset = ScaleForDpi(2);
        graphics.FillRectangle(CBrush(kMutedFill), ToRectF(CRectangle(box.left + inset, box.top + inset,
                                                                      box.right - inset, box.bottom - inset)));
    }
}

void CDeviceMuteListControl::OnMouse(int code, const CPointValue& point, unsigned keyFlags,
                                     std::vector<CRectangle>& rects, int notches)
{
    // Read before the base handling, which may change it. A press is taken as a switch only if no
    // drag was under way before it and none has begun through it.
    const bool wasDragging = m_dragging;
    CDeviceGainListControl::OnMouse(code, point, keyFlags, rects, notches);
    if (code != MouseLeftDown || !m_showStateBoxes || wasDragging || m_dragging || !IsVisible())
        return;
    const int row = RowAt(point);
    CParameterRouter* router = GetRouter();
    if (row < 0 || !router || !GetStateBoxRect(row).PtInRect(point))
        return;
    const int32_t state = m_entries[static_cast<size_t>(row)].value != 1 ? 1 : 0;
    // The address names both the row and the wanted state, and the same address serves for reading
    // back below.
    const CParameterAddress mute(m_address.deviceId, kDeviceLevelChannel, 0, kEntryMute, row, state);
    router->SetParameterValue(CParameterValue(mute, state, ValueKind::OnOff), rects, m_owner, true, false, true);
    // Reads back what is now held instead of assuming success, so a change that was not accepted
    // leaves the box showing the real state. The result is reduced to 0 or 1.
    const int32_t held = router->GetParameterValue(mute).value != 0 ? 1 : 0;
    // The device may have refilled the list meanwhile.
    if (static_cast<size_t>(row) < m_entries.size())
        m_entries[static_cast<size_t>(row)].value = held;
    rects.push_back(m_rect);
}
