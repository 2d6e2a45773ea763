/*
 * Draws a percentage read from the router as a two-part bar with an outline and an optional label.
 * Each Draw reads the value again, so a change only has to invalidate the rectangle. The mouse has
 * no effect on it.
 */
#include "controls/LoadProgressControl.h"

#include "controls/BaseControlPanel.h"
#include "core/codec/DrawingHelpers.h"
#include "core/system/ParameterRouter.h"
#include "platform/Graphics.h"

CLoadProgressControl::CLoadProgressControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right,
                                           int32_t bottom, const CParameterAddress* address, uint32_t barColour, int)
    : CBaseControl(owner, left, top, right, bottom, address, 0), m_barColour(barColour)
{
}

void CLoadProgressControl::Draw(CSurface&, CGraphics& graphics, const CRectangle&)
{
    if (!m_visible)
        return;
    CParameterRouter* router = GetRouter();
    if (!router)
        return;
    const int64_t percent = router->GetParameterValue(m_address).value;
    // Only 1 to 98 is drawn; a value outside that range leaves the area untouched.
    if (percent < 1 || percent > 98)
        return;
    const int64_t w = m_rect.Width();
    // Cut to whole pixels: 33 percent of a 200 px width fills 66.
    const auto filled = static_cast<float>(percent * w / 100);
    const auto left = static_cast<float>(m_rect.left);
    // The bar starts two thirds of the way down, so a control 30 px high has a 10 px bar.
    const auto y = static_cast<float>(m_rect.top + m_rect.Height() * 2 / 3);
    const float height = static_cast<float>(m_rect.bottom) - y;
    CColour bar = m_barColour;
    bar.A = 255;
    graphics.FillRectangle(CBrush(bar.GetARGB()), {left, y, filled - 1.0f, height});
    // The black part begins at the unreduced filled width, one pixel after the coloured part ends.
    graphics.FillRectangle(CBrush(0xFF000000u), {left + filled, y, static_cast<float>(w) - filled - 1.0f, height});
    CPen outline(0xFFFFFFFFu, 1.0f);
    outline.alignment = PenAlignment::Inset;
    graphics.DrawRectangle(outline, {left, y, static_cast<float>(w - 1), height - 1.0f});
    if (!m_label.empty())
        DrawTextInRect(graphics, CRectangle(m_rect.left, m_rect.top, m_rect.right, m_rect.top + m_rect.Height() / 2),
                       "Oxygen", static_cast<unsigned>(m_labelSize), m_label, kTextAlignLeft | 0x20, m_labelColour);
}

void CLoadProgressControl::OnMouse(int, const CPointValue&, unsigned, std::vector<CRectangle>&, int) {}

CRectangle CLoadProgressControl::OnParameterChanged(const CParameterValue&)
{
    return m_visible ? GetRect() : CRectangle();
}

std::string CLoadProgressControl::GetClassName()
{
    return "CLoadProgressControl";
}

CRectangle CLoadProgressControl::OnMouseLeave()
{
    m_hovered = false;
    return GetRect();
}

bool CLoadProgressControl::Matches(const CParameterValue& value)
{
    // A change of another parameter in the same band also repaints the bar, since neither
    // parameter nor sub is compared.
    const CParameterAddress& a = value.address;
    return a.deviceId == m_address.deviceId && a.channel == m_address.channel && a.object == m_address.object &&
           a.index == m_address.index;
}
