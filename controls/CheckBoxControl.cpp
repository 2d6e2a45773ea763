/*
 * Draws a square box with a label beside it and flips the bound parameter between 0 and 1 on a
 * press. The control keeps no copy of the state: drawing and pressing both ask the router, so a
 * repaint shows what the parameter holds at that moment. One box rectangle serves drawing and hit
 * testing alike, so a press on the label does nothing.
 */
#include "controls/CheckBoxControl.h"

#include "controls/BaseControlPanel.h"
#include "controls/DimmedColour.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/system/ParameterRouter.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"

namespace {

// Frame and background corners are not scaled with the DPI.
constexpr int kCornerRadius = 4;
constexpr unsigned kFrameWidth = 2;
constexpr int kFillInset = 2;

} // namespace

CCheckBoxControl::CCheckBoxControl(CBaseControlPanel* owner, const std::string& label,
                                   const CParameterAddress* address, uint32_t flags, int32_t left, int32_t top,
                                   int32_t right, int32_t bottom)
    : CBaseControl(owner, left, top, right, bottom, address, flags), m_font(10.0f, m_textColour), m_label(label)
{
}

CRectangle CCheckBoxControl::GetBoxRect() const
{
    // The height sets the box's side: a control from x 10 to 110 that is 20 high has its box at 10
    // to 30, or at 90 to 110 with kBoxRight.
    const int32_t side = m_rect.Height();
    if (m_flags & kBoxRight)
        return CRectangle(m_rect.right - side, m_rect.top, m_rect.right, m_rect.bottom);
    return CRectangle(m_rect.left, m_rect.top, m_rect.left + side, m_rect.bottom);
}

unsigned CCheckBoxControl::LabelAlignment() const
{
    unsigned alignment = 0;
    if (m_flags & kLabelLeft)
        alignment |= kTextAlignLeft;
    else if (m_flags & kLabelRight)
        alignment |= kTextAlignRight;
    if (m_flags & kLabelTop)
        alignment |= kTextAlignTop;
    else if (m_flags & kLabelBottom)
        alignment |= kTextAlignBottom;
    return alignment; // a missing bit centres that direction
}

void CCheckBoxControl::Draw(CSurface&, CGraphics& graphics, const CRectangle&)
{
    if (!m_visible)
        return;
    if (m_flags & kBackground)
        FillRoundRect(graphics, m_rect, kCornerRadius, m_backgroundColour);
    if (m_flags & kFrame)
        DrawRoundRect(graphics, m_rect, kCornerRadius, kFrameWidth, m_frameColour);
    const CColour ink = IsDisabled() ? DimmedColour(m_textColour) : m_textColour;
    const CRectangle box = GetBoxRect();
    const int32_t gap = ScaleForDpi(3);
    // The label gets what the box and the gap leave, on whichever side the box is not.
    const CRectangle label = (m_flags & kBoxRight) ? CRectangle(m_rect.left, box.top, box.left - gap, box.bottom)
                                                   : CRectangle(box.right + gap, box.top, m_rect.right, box.bottom);
    DrawTextInRect(graphics, label, m_font.GetFaceName(), static_cast<unsigned>(m_font.GetSize()), m_label,
                   LabelAlignment(), ink);
    CPen outline(ink.GetARGB(), 1.0f);
    outline.alignment = PenAlignment::Inset;
    graphics.DrawRectangle(outline, ToRectF(box));
    CParameterRouter* router = GetRouter();
    // Exactly 1 counts as on; another value, or no router, leaves the outline empty.
    if (router && router->GetParameterValue(m_address).value == 1) {
        // Two pixels stay free on each side, so a box of 20 gets a fill of 16.
        const CRectangle tick(box.left + kFillInset, box.top + kFillInset, box.right - kFillInset,
                              box.bottom - kFillInset);
        graphics.FillRectangle(CBrush(ink.GetARGB()), ToRectF(tick));
    }
}

void CCheckBoxControl::OnMouse(int code, const CPointValue& point, unsigned, std::vector<CRectangle>& rects, int)
{
    // A disabled parameter's box is shown dimmed, so it must not toggle
    // either.
    if (code != MouseLeftDown || !GetBoxRect().PtInRect(point) || IsDisabled())
        return;
    CParameterRouter* router = GetRouter();
    // The value read is changed and sent back, so its other fields go along as they were.
    CParameterValue value = router->GetParameterValue(m_address);
    value.value = value.value == 1 ? 0 : 1;
    router->SetParameterValue(value, rects, m_owner, true, false, true);
    // The control adds its own rectangle because its OnParameterChanged asks for no repaint.
    rects.push_back(m_rect);
}

CRectangle CCheckBoxControl::OnParameterChanged(const CParameterValue&)
{
    return {};
}

CRectangle CCheckBoxControl::OnMouseLeave()
{
    m_hovered = false;
    return GetRect();
}
