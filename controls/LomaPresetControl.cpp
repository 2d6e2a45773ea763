/*
 * Lists preset slots as rows and turns clicks into slot writes. Names, flags and the selected slot
 * are asked of the slots object on each use, while this class adds the layout, the mouse handling
 * and the renaming. Drawing and hit testing share the same rectangle methods, so a change of
 * layout reaches both. Renaming takes two steps: BeginRename notes the slot and opens the editor,
 * and CommitRename later writes the text to the noted slot.
 */
#include "controls/LomaPresetControl.h"

#include "controls/BaseControlPanel.h"
#include "controls/PanelHost.h"
#include "controls/WinLomaPresetNameEdit.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"

namespace {

constexpr int kRows = 20;
constexpr CPresetSlots::SCommands kCommands{12, 14, {0, 1, 2, 3}};
constexpr int kBoxes = 4;
constexpr int kEditorId = 1067;

int RowHeight()
{
    // Multiplied before dividing, so fractional scaling counts: 14 px at 96 DPI, 21 at 144.
    return 14 * GetScreenDpi() / 96;
}

CRectangle Grown(const CRectangle& r)
{
    return CRectangle(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
}

} // namespace

CLomaPresetControl::CLomaPresetControl(CBaseControlPanel* owner, const CParameterAddress* address, int32_t, int32_t,
                                       int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CLomaPresetControl(owner, address, kRows, kCommands, std::make_unique<CWinLomaPresetNameEdit>(), left, top,
                         right, bottom)
{
}

// The base class is built first, so m_address is already set when the slots take it.
CLomaPresetControl::CLomaPresetControl(CBaseControlPanel* owner, const CParameterAddress* address, int rows,
                                       const CPresetSlots::SCommands& commands,
                                       std::unique_ptr<CPresetNameEdit> editor, int32_t left, int32_t top,
                                       int32_t right, int32_t bottom)
    : CBaseControl(owner, left, top, right, bottom, address, 0), m_slots(owner, m_address, rows),
      m_commands(commands), m_editor(std::move(editor))
{
    m_font.Set("Oxygen", CColour(255, 255, 255, 255), 11.0f);
}

CLomaPresetControl::~CLomaPresetControl() = default;

void CLomaPresetControl::SetAddress(const CParameterAddress& address)
{
    CBaseControl::SetAddress(address);
    // The slots are given the address too, or they would go on working with the earlier one.
    m_slots.SetAddress(address);
}

std::string CLomaPresetControl::GetItemText(int row)
{
    return m_slots.GetSlotName(row);
}

CRectangle CLomaPresetControl::GetRowRect(int row) const
{
    const int dpi = GetScreenDpi();
    const int h = RowHeight();
    const int m = dpi / 48;
    // Rows follow each other without a gap. At 96 DPI the margin is 2 px, so row 2 runs from 30 to
    // 44 below the top of the control.
    return CRectangle(m_rect.left + m, m_rect.top + m + row * h, m_rect.right - dpi / 96 - m,
                      m_rect.top + m + (row + 1) * h);
}

CRectangle CLomaPresetControl::GetRowTextRect(int row) const
{
    CRectangle r = GetRowRect(row);
    // Leaves room for the four boxes, each as wide as a row is high; this must change together
    // with kBoxes.
    r.right -= 4 * RowHeight();
    return r;
}

CRectangle CLomaPresetControl::GetBoxRect(int row, int box) const
{
    const CRectangle r = GetRowRect(row);
    const int h = RowHeight();
    // Boxes are counted from the left and end at the row's right edge: with 14 px rows, box 0
    // starts 56 px before it and box 3 starts 14 px before it.
    return CRectangle(r.right - (kBoxes - box) * h, r.top, r.right - (kBoxes - 1 - box) * h, r.bottom);
}

CRectangle CLomaPresetControl::OnParameterChanged(const CParameterValue& value)
{
    return value.kind != ValueKind::None && m_visible ? m_rect : CRectangle();
}

void CLomaPresetControl::Draw(CSurface&, CGraphics& graphics, const CRectangle&)
{
    if (!m_visible)
        return;
    const int dpi = GetScreenDpi();
    FillRoundRect(graphics, m_rect, dpi / 24, m_backgroundColour);
    DrawRoundRect(graphics, m_rect, dpi / 24, static_cast<unsigned>(dpi / 48), m_frameColour);
    // The Kora list's 30 rows run past its 250 pixels; they stay inside it.
    const CClipRegion listClip = graphics.GetClip();
    graphics.IntersectClip(ToRectF(m_rect));
    const int selected = m_slots.GetSelectedSlot();
    CPen box(m_textColour.GetARGB(), static_cast<float>(dpi / 96));
    box.alignment = PenAlignment::Inset;
    for (int i = 0; i < GetRowCount(); ++i) {
        // A negative slot number means no selection and matches no row, so nothing is highlighted.
        if (i == selected)
            graphics.FillRectangle(CBrush(m_selectionColour.GetARGB()), ToRectF(GetRowRect(i)));
        const CRectangle text = GetRowTextRect(i);
        const CClipRegion saved = graphics.GetClip();
        // Keeps a long name from running into the boxes. The clip is put back before the boxes are
        // drawn, because they lie outside the text area.
        graphics.IntersectClip(ToRectF(text));
        DrawTextInRect(graphics, text, m_font.GetFaceName(), static_cast<unsigned>(m_font.GetSize()),
                       std::to_string(i + 1) + ". " + GetItemText(i), kTextAlignLeft, m_textColour);
        graphics.SetClip(saved);
        for (int k = 0; k < kBoxes; ++k) {
            const CRectangle r = GetBoxRect(i, k);
            graphics.DrawRectangle(box, ToRectF(r));
            if (m_slots.IsFlagSet(m_commands, i, k))
                graphics.FillRectangle(CBrush(m_textColour.GetARGB()),
                                       ToRectF(CRectangle(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2)));
        }
    }
    graphics.SetClip(listClip);
}

void CLomaPresetControl::OnMouse(int code, const CPointValue& point, unsigned, std::vector<CRectangle>& rects, int)
{
    switch (code) {
    case MouseLeftDown:
        m_pressed = true;
        rects.push_back(m_rect);
        if (m_rect.PtInRect(point) && m_visible) {
            for (int i = 0; i < GetRowCount(); ++i) {
                if (!GetRowRect(i).PtInRect(point))
                    continue;
                // The row is selected before the boxes are tested, so a press on a box also
                // selects its row.
                m_slots.WriteSelectedSlot(i, rects);
                for (int k = 0; k < kBoxes; ++k)
                    if (GetBoxRect(i, k).PtInRect(point))
                        m_slots.ToggleFlag(m_commands, i, k, rects);
                break;
            }
        }
        // The mouse is captured even when the press hit no row, and the release hands it back in
        // any case.
        if (m_owner)
            m_owner->SetCapturedControl(this);
        return;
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
        // The boxes are outside the tested area, so a double click on them starts no rename. An
        // unused slot or an editor already open also prevents it.
        if (s >= 0 && Grown(GetRowTextRect(s)).PtInRect(point) && m_slots.IsSlotInUse(s) && !m_editor->IsOpen())
            BeginRename();
        return;
    }
    default:
        return;
    }
}

void CLomaPresetControl::BeginRename()
{
    const int s = m_slots.GetSelectedSlot();
    CPanelHost* host = m_owner ? m_owner->GetHostWindow() : nullptr;
    CHostWindow* window = host ? host->GetHostWindow() : nullptr;
    if (s < 0 || !window)
        return;
    // Kept apart from the selection, so the text goes to this slot even if another is selected
    // while the editor is open.
    m_editedSlot = s;
    CRectangle r = Grown(GetRowTextRect(s));
    // Row rectangles are in panel content coordinates and the editor sits in the window, so the
    // scroll offset is taken off: a row at y 300 with the panel scrolled by 120 is edited at 180.
    // A window was found through m_owner, so the pointer is not null here.
    r = CRectangle(r.left - m_owner->GetScrollX(), r.top - m_owner->GetScrollY(), r.right - m_owner->GetScrollX(),
                   r.bottom - m_owner->GetScrollY());
    m_editor->CreateEditor(*window, r, kEditorId, this, m_font, m_slots.GetSlotName(s));
}

void CLomaPresetControl::CommitRename(const std::string& text)
{
    // Relies on BeginRename having set the slot; the current selection is not read again.
    m_slots.WriteName(m_commands, m_editedSlot, text, m_rect);
}
