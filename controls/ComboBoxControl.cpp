/*
 * Shows the bound parameter's current choice and, while open, a list of items to pick from. A
 * press on the closed control opens the list and captures the mouse; moves then set the
 * highlighted row, and the next press writes that row's item through the router and closes the
 * list. The open flag decides what is drawn, what a press means and which area is repainted. Names
 * and values lie in two vectors that share their index.
 */
#include "controls/ComboBoxControl.h"

#include <array>

#include "controls/BaseControlPanel.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/system/ParameterRouter.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"

namespace {

const CColour kDisabledInk(255, 127, 127, 127);
const CColour kListBackground(255, 32, 32, 32);
constexpr unsigned kNameAlignment = kTextAlignLeft | 0x20; // left, vertically centred

// A negative amount shrinks the rectangle, which Draw uses for the highlight.
CRectangle Grown(CRectangle r, int by)
{
    r.left -= by;
    r.top -= by;
    r.right += by;
    r.bottom += by;
    return r;
}

} // namespace

CComboBoxControl::CComboBoxControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right,
                                   int32_t bottom, const CParameterAddress* address, uint32_t highlightColour, int)
    : CBaseControl(owner, left, top, right, bottom, address, 0), m_highlightColour(highlightColour)
{
}

CRectangle CComboBoxControl::GetBoxRect() const
{
    const int32_t h = m_rect.Height();
    return CRectangle(m_rect.right - h, m_rect.top, m_rect.right, m_rect.bottom);
}

CRectangle CComboBoxControl::GetDropRowRect(int row) const
{
    // The control's own row comes first, so item rows start one height lower: with the top at 100
    // and a height of 20, row 0 spans 120 to 140 and row 1 spans 140 to 160.
    const int32_t h = m_rect.Height();
    return CRectangle(m_rect.left, m_rect.top + (row + 1) * h, m_rect.right - h, m_rect.top + (row + 2) * h);
}

CRectangle CComboBoxControl::GetDropListRect() const
{
    const int32_t h = m_rect.Height();
    // The extra row is the control's own: three items at a height of 20 make a list of 80.
    const auto rows = static_cast<int32_t>(m_itemNames.size()) + 1;
    return CRectangle(m_rect.left, m_rect.top, m_rect.right - h, m_rect.top + rows * h);
}

CRectangle CComboBoxControl::GetRect()
{
    return Grown(m_open ? GetDropListRect() : m_rect, 1);
}

void CComboBoxControl::AddItem(const std::string& name, int32_t value)
{
    m_itemNames.push_back(name);
    m_itemValues.push_back(value);
}

void CComboBoxControl::ClearItems()
{
    m_itemNames.clear();
    m_itemValues.clear();
    // The old highlight would otherwise point into whatever items are added next.
    m_highlightedRow = -1;
}

int CComboBoxControl::ChosenRow() const
{
    return m_highlightedRow >= 0 && static_cast<size_t>(m_highlightedRow) < m_itemNames.size() ? m_highlightedRow
                                                                                                 : -1;
}

void CComboBoxControl::Draw(CSurface&, CGraphics& graphics, const CRectangle&)
{
    if (!m_visible)
        return;
    CParameterRouter* router = GetRouter();
    const CParameterValue value = router ? router->GetParameterValue(m_address) : CParameterValue();
    const CColour ink = IsDisabled() ? kDisabledInk : m_textColour;
    CPen pen(ink.GetARGB(), 1.0f);
    pen.alignment = PenAlignment::Inset;
    pen.cap = LineCap::Round;
    const CBrush brush(ink.GetARGB());
    const CRectangle box = GetBoxRect();

    // The background goes down first so that the outlines and names stay visible on it.
    if (m_open)
        graphics.FillRectangle(CBrush(kListBackground.GetARGB()), ToRectF(GetDropListRect()));
    graphics.DrawRectangle(pen, ToRectF(m_rect));
    graphics.DrawRectangle(pen, ToRectF(box));
    if (m_open)
        graphics.DrawRectangle(pen, ToRectF(GetDropListRect()));

    // The arrow points down around the square's centre: with a centre of (50, 50) and e at 3, its
    // corners are (47, 47), (53, 47) and (50, 53).
    const int e = ScaleForDpi(3);
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    const std::array<CPointF, 3> arrow = {CPointF(static_cast<float>(cx - e), static_cast<float>(cy - e)),
                                          CPointF(static_cast<float>(cx + e), static_cast<float>(cy - e)),
                                          CPointF(static_cast<float>(cx), static_cast<float>(cy + e))};
    graphics.FillPolygon(brush, arrow);

    // A hidden parameter still shows the box and arrow, but no names or value.
    if (IsParameterHidden())
        return;
    const auto size = static_cast<unsigned>(m_textSize);
    if (m_open) {
        for (size_t i = 0; i < m_itemNames.size(); ++i) {
            const CRectangle row = GetDropRowRect(static_cast<int>(i));
            // The highlight is painted before the name and one pixel smaller on each side than its
            // row.
            if (static_cast<int>(i) == m_highlightedRow)
                graphics.FillRectangle(CBrush(m_highlightColour.GetARGB()), ToRectF(Grown(row, -1)));
            DrawTextInRect(graphics, row, "Oxygen", size, m_itemNames[i], kNameAlignment, ink);
        }
        return;
    }
    std::string shown;
    // A value of -1, or one that no item has, shows no name; if two items share a value, the first
    // one's name is shown.
    if (value.kind == ValueKind::Enumeration && value.value != -1) {
        for (size_t i = 0; i < m_itemValues.size(); ++i)
            if (m_itemValues[i] == value.value) {
                shown = m_itemNames[i];
                break;
            }
    } else if (value.kind == ValueKind::Text) {
        shown = value.text;
    }
    if (!shown.empty())
        DrawTextInRect(graphics, CRectangle(m_rect.left, m_rect.top, box.left, m_rect.bottom), "Oxygen", size, shown,
                       kNameAlignment, ink);
}

void CComboBoxControl::OnMouse(int code, const CPointValue& point, unsigned, std::vector<CRectangle>& rects, int)
{
    if (IsDisabled()) {
        // Disabled while open: a press only closes it, so that the panel gets
        // the mouse back.
        if (m_open && code == MouseLeftDown) {
            rects.push_back(GetRect());
            Close();
        }
        return;
    }
    if (code == MouseMove) {
        // Moves outside the list leave the last highlight standing.
        if (!m_open || !GetDropListRect().PtInRect(point))
            return;
        // The list rectangle includes the control's own row, which is no item, so the pointer
        // there gives -1.
        int row = -1;
        for (size_t i = 0; i < m_itemNames.size(); ++i)
            if (GetDropRowRect(static_cast<int>(i)).PtInRect(point)) {
                row = static_cast<int>(i);
                break;
            }
        // Moves within one row ask for no repaint.
        if (row != m_highlightedRow) {
            m_highlightedRow = row;
            rects.push_back(GetRect());
        }
        return;
    }
    if (code != MouseLeftDown)
        return;
    if (!m_open) {
        if (m_rect.PtInRect(point)) {
            m_open = true;
            // Taken after the flag is set, so that the rectangle covers the opened list.
            rects.push_back(GetRect());
            // With the mouse captured, a press outside the list can reach this control and close
            // it.
            m_owner->SetCapturedControl(this);
        }
        return;
    }
    if (GetDropListRect().PtInRect(point)) {
        // The row comes from the highlight that the moves have set, not from the press point.
        const int row = ChosenRow();
        if (row < 0)
            return; // the box's own row keeps the list open
        CParameterRouter* router = GetRouter();
        const CParameterValue current = router->GetParameterValue(m_address);
        const auto index = static_cast<size_t>(row);
        // The parameter's present kind decides what is written; for a kind other than these two
        // the list just closes.
        if (current.kind == ValueKind::Enumeration) {
            router->SetParameterValue(CParameterValue(m_address, m_itemValues[index], ValueKind::Enumeration), rects,
                                      m_owner, true, false, true);
        } else if (current.kind == ValueKind::Text) {
            // The first row of a text list stands for no text.
            const std::string text = row > 0 ? m_itemNames[index] : std::string();
            router->SetParameterValue(CParameterValue(m_address, text), rects, m_owner, true, false, true);
        }
    }
    // A press outside the list also ends here, closing it with nothing written. The rectangle must
    // be taken before Close, because GetRect then returns the closed control and the list would
    // stay on the panel.
    rects.push_back(GetRect());
    Close();
}

void CComboBoxControl::Close()
{
    m_open = false;
    // The capture is released only if it is this control's, so that another control's is not taken
    // away.
    if (m_owner && m_owner->GetCapturedControl() == this)
        m_owner->SetCapturedControl(nullptr);
}

CRectangle CComboBoxControl::OnParameterChanged(const CParameterValue&)
{
    return m_visible ? GetRect() : CRectangle();
}

std::string CComboBoxControl::GetClassName()
{
    return "CComboBoxControl";
}

CRectangle CComboBoxControl::OnMouseLeave()
{
    m_hovered = false;
    return GetRect();
}

// Losing the focus closes the list without writing, so the parameter keeps its value.
CRectangle CComboBoxControl::OnFocusLost()
{
    if (!m_open)
        return m_rect;
    const CRectangle list = GetDropListRect();
    Close();
    return list;
}
