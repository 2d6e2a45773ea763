/*
 * Shows a device's preset slots as list rows, reading names, selection and flags through m_slots
 * whenever it draws. Clicks write to the device the same way, and a later draw marks whichever
 * slot the device then reports as selected. A double click on the selected name opens an editor
 * over the row. The edited text comes back through CommitRename, which writes it to the slot
 * remembered when editing began.
 */
#include "controls/SelvaPresetControl.h"

#include <algorithm>

#include "controls/BaseControlPanel.h"
#include "controls/PanelHost.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/FamilyIds.h"
#include "core/system/Core.h"
#include "core/system/Device.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"

namespace {

constexpr int kBoxes = 4;
constexpr int kEditorId = 1067;
// The Selva and Mirta commands; the Paxo family takes the same rename.
constexpr CPresetSlots::SCommands kSelvaCommands{17, 19, {0, 1, 2, 3}};
constexpr CPresetSlots::SCommands kQuentaCommands{15, 17, {0, 2, 3, 4}};

int RowHeight()
{
    return ScaleForDpi(14);
}

CRectangle Grown(const CRectangle& r)
{
    return CRectangle(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
}

} // namespace

CSelvaPresetControl::CSelvaPresetControl(CBaseControlPanel* owner, const CParameterAddress* address, int32_t rows,
                                         int32_t, int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CScrollableListControl(owner, address, 0, left, top, right, bottom), m_slots(owner, m_address, std::max(rows, 0))
{
    UseLinkListLook();
}

CSelvaPresetControl::~CSelvaPresetControl() = default;

void CSelvaPresetControl::SetAddress(const CParameterAddress& address)
{
    CScrollableListControl::SetAddress(address);
    // m_slots keeps its own copy of the address; without this line it would go on reading and
    // writing the old device.
    m_slots.SetAddress(address);
}

// Looked up on each call, so a device that appears or goes is noticed. A missing panel, core or
// device gives None, which means no boxes and no rename command.
int CSelvaPresetControl::DeviceType() const
{
    CCore* core = m_owner ? m_owner->GetCore() : nullptr;
    CDevice* device = core ? core->FindDeviceById(m_address.deviceId) : nullptr;
    return device ? device->GetDeviceType() : DeviceType::None;
}

bool CSelvaPresetControl::HasBoxes() const
{
    const int type = DeviceType();
    return type == DeviceType::Selva || type == DeviceType::Mirta || type == DeviceType::Quenta;
}

CPresetSlots::SCommands CSelvaPresetControl::Commands() const
{
    switch (DeviceType()) {
    case DeviceType::Selva:
    case DeviceType::Mirta:
    case DeviceType::Paxo:
        return kSelvaCommands;
    case DeviceType::Quenta:
        return kQuentaCommands;
    default:
        return {};
    }
}

std::string CSelvaPresetControl::GetItemText(int row)
{
    return m_slots.GetSlotName(row);
}

CRectangle CSelvaPresetControl::GetItemRect(int row)
{
    CRectangle r = GetRowRect(row);
    if (HasBoxes())
        r.right -= kBoxes * RowHeight();
    return r;
}

// The boxes are packed against the row's right edge, each one row height wide. With a right edge
// of 200 and a row height of 14, box 0 spans 144 to 158 and box 3 spans 186 to 200, and the text
// area from GetItemRect ends at 144.
CRectangle CSelvaPresetControl::GetBoxRect(int row, int box)
{
    const CRectangle r = GetRowRect(row);
    const int h = RowHeight();
    return CRectangle(r.right - (kBoxes - box) * h, r.top, r.right - (kBoxes - 1 - box) * h, r.bottom);
}

// The value is not examined beyond its kind: the whole list repaints and Draw reads everything
// again.
CRectangle CSelvaPresetControl::OnParameterChanged(const CParameterValue& value)
{
    return value.kind != ValueKind::None && m_visible ? m_rect : CRectangle();
}

void CSelvaPresetControl::Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip)
{
    // Read once and used for every row of this draw, so the rows agree on the selection. At -1,
    // m_selection keeps its old value.
    m_shownSelection = m_slots.GetSelectedSlot();
    if (m_shownSelection >= 0)
        m_selection = static_cast<uint32_t>(m_shownSelection);
    CScrollableListControl::Draw(surface, graphics, clip);
}

void CSelvaPresetControl::DrawItem(CSurface&, CGraphics& graphics, int row)
{
    // The device's selection, not the base's corrected one: a slot outside
    // the rows marks none.
    if (row == m_shownSelection)
        graphics.FillRectangle(CBrush(m_selectionColour.GetARGB()), ToRectF(GetRowRect(row)));
    const CRectangle area = GetItemRect(row);
    const CClipRegion saved = graphics.GetClip();
    graphics.IntersectClip(ToRectF(area));
    DrawTextInRect(graphics, area, m_font.GetFaceName(), static_cast<unsigned>(m_font.GetSize()), GetItemText(row),
                   kTextAlignLeft, m_textColour);
    graphics.SetClip(saved);
    if (!HasBoxes())
        return;
    const CPresetSlots::SCommands commands = Commands();
    CPen pen(m_textColour.GetARGB(), 1.0f);
    pen.alignment = PenAlignment::Inset;
    for (int k = 0; k < kBoxes; ++k) {
        const CRectangle r = GetBoxRect(row, k);
        graphics.DrawRectangle(pen, ToRectF(r));
        if (m_slots.IsFlagSet(commands, row, k))
            graphics.FillRectangle(CBrush(m_textColour.GetARGB()),
                                   ToRectF(CRectangle(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2)));
    }
}

void CSelvaPresetControl::OnMouse(int code, const CPointValue& point, unsigned keyFlags,
                                  std::vector<CRectangle>& rects, int notches)
{
    // The base goes first because it sets m_dragging, which keeps a press on the thumb from being
    // taken as a row press below.
    CScrollableListControl::OnMouse(code, point, keyFlags, rects, notches);
    switch (code) {
    case MouseLeftDown: {
        if (!m_rect.PtInRect(point) || !m_visible || m_dragging)
            return;
        // The arrows and page areas of the bar lie outside every row.
        m_pressed = true;
        rects.push_back(m_rect);
        const bool boxes = HasBoxes();
        const CPresetSlots::SCommands commands = Commands();
        for (int i = 0; i < GetItemCount(); ++i) {
            if (!GetRowRect(i).PtInRect(point))
                continue;
            // A press on a box selects its row too, and the selection is written before the flag.
            m_slots.WriteSelectedSlot(i, rects);
            for (int k = 0; boxes && k < kBoxes; ++k)
                if (GetBoxRect(i, k).PtInRect(point))
                    m_slots.ToggleFlag(commands, i, k, rects);
            break;
        }
        if (m_owner)
            m_owner->SetCapturedControl(this);
        return;
    }
    case MouseLeftUp:
        m_pressed = false;
        rects.push_back(m_rect);
        if (m_owner)
            m_owner->SetCapturedControl(nullptr);
        return;
    case MouseLeftDoubleClick: {
        if (!m_rect.PtInRect(point) || !m_visible)
            return;
        const int s = m_slots.GetSelectedSlot();
        // The first click of the pair has already written the selection, so testing the selected
        // slot is enough. GetItemRect leaves out the boxes, so a double click well inside one
        // opens no editor.
        if (s >= 0 && Grown(GetItemRect(s)).PtInRect(point) && m_slots.IsSlotInUse(s) && !m_editor.IsOpen())
            BeginRename();
        return;
    }
    default:
        return;
    }
}

void CSelvaPresetControl::BeginRename()
{
    const int s = m_slots.GetSelectedSlot();
    CPanelHost* host = m_owner ? m_owner->GetHostWindow() : nullptr;
    CHostWindow* window = host ? host->GetHostWindow() : nullptr;
    if (s < 0 || !window)
        return;
    // Remembered because the device's selection may move while the editor is open, and
    // CommitRename must still write to this slot.
    m_editedSlot = s;
    const CRectangle r = Grown(GetItemRect(s));
    // Row rectangles are in panel coordinates, so the panel's scroll position is taken off to
    // place the editor in the window: a grown top of 499 with a vertical scroll of 480 lands at
    // 19.
    const int x = m_owner->GetScrollX();
    const int y = m_owner->GetScrollY();
    m_editor.CreateEditor(*window, CRectangle(r.left - x, r.top - y, r.right - x, r.bottom - y), kEditorId, this,
                          m_font, m_slots.GetSlotName(s));
}

void CSelvaPresetControl::CommitRename(const std::string& text)
{
    m_slots.WriteName(Commands(), m_editedSlot, text, m_rect);
}
