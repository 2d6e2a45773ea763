/*
 * Paints a vertical level bar step by step: each drawing turns the current reading into a fraction
 * from 0 to 1 and compares it with the fraction painted last. Draw takes the reading itself,
 * through Fraction and the subclass's ReadFraction, while OnParameterChanged only names the area
 * to redraw. The shared state is m_fullRepaint and m_lastFraction: a step is right only if the
 * pixels of the last drawing are still there, so whatever disturbs them has to set m_fullRepaint
 * first.
 */
#include "controls/BarMeterControl.h"

#include <algorithm>
#include <array>

#include "controls/BaseControlPanel.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/Rounding.h"
#include "core/system/ParameterRouter.h"
#include "platform/Graphics.h"

namespace {

// Opaque, so that painting it over lit pixels puts them out without the background being redrawn.
constexpr uint32_t kUnlit = 0xFF202020u;
constexpr int32_t kBlockSize = 100; // 1 dB

} // namespace

CBarMeterControl::CBarMeterControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t flags,
                                   int32_t left, int32_t top, int32_t right, int32_t bottom, const SLook& look)
    : CBaseControl(owner, left, top, right, bottom, address, flags), m_range(look.range),
      m_scaleMarks(look.scaleMarks), m_minorTicks(look.minorTicks), m_minorDivisor(look.minorDivisor),
      m_segmentedFlag(look.segmentedFlag), m_fillsUp(look.fillsUp), m_topColour(look.top),
      m_middleColour(look.middle), m_bottomColour(look.bottom)
{
    // Built here too, so that a meter drawn before any layout has its colours.
    RebuildBrush();
}

// The gradient is fixed to the control's position, not to the piece being filled, so a strip added
// later has the same colours as a whole drawing. It has to be rebuilt whenever m_rect changes.
void CBarMeterControl::RebuildBrush()
{
    const auto x = static_cast<float>(m_rect.left);
    // One pixel beyond each end, so that fills shifted down by half a pixel still lie inside the
    // gradient.
    m_barBrush = CBrush::LinearGradient(CPointF(x, static_cast<float>(m_rect.top - 1)),
                                        CPointF(x, static_cast<float>(m_rect.bottom + 1)), m_topColour, m_bottomColour);
    const std::array<uint32_t, 3> colours = {m_topColour, m_middleColour, m_bottomColour};
    const std::array<float, 3> positions = {0.0f, 0.5f, 1.0f};
    m_barBrush.SetInterpolationColours(colours, positions);
}

int32_t CBarMeterControl::ReadLevel()
{
    CParameterRouter* router = GetRouter();
    if (!router)
        return 0;
    const CParameterValue value = router->GetParameterValue(m_address);
    return value.kind == ValueKind::Level ? value.level : value.value;
}

// The half block adds 0.5 to the block count that DrawBlocks rounds: with a range of 6000 it is
// 50/6000 of the bar, times 60 blocks. Clamping comes last, so the offset cannot push a full
// reading past 1.
float CBarMeterControl::Fraction()
{
    if (m_range <= 0)
        return 0.0f;
    float u = ReadFraction();
    if (IsSegmented())
        u += static_cast<float>(kBlockSize / 2) / static_cast<float>(m_range); // half a block
    return std::clamp(u, 0.0f, 1.0f);
}

// The middle half of the control, where DrawBar paints. With left 0, right 20 and a width of 20
// the strip runs from 5 to 16, and the extra pixel takes in the bar's 5.5 to 15.5.
CRectangle CBarMeterControl::GetBarStrip() const
{
    const int32_t quarter = m_rect.Width() / 4;
    return CRectangle(m_rect.left + quarter, m_rect.top, m_rect.right - quarter + 1, m_rect.bottom);
}

CRectangle CBarMeterControl::GetRect()
{
    return m_fullRepaint || IsSegmented() ? m_rect : GetBarStrip();
}

// Unlike GetRect, this does not widen to the whole control while a full repaint is pending.
CRectangle CBarMeterControl::GetDrawRect()
{
    return IsSegmented() ? m_rect : GetBarStrip();
}

// The base call comes first because RebuildBrush reads the new m_rect.
void CBarMeterControl::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CBaseControl::SetRect(left, top, right, bottom);
    m_fullRepaint = true;
    RebuildBrush();
}

// No drawing happens while hidden, so the last fraction may no longer match the screen when the
// meter is shown again.
void CBarMeterControl::SetVisible(bool visible)
{
    CBaseControl::SetVisible(visible);
    m_fullRepaint = true;
}

void CBarMeterControl::OnMouse(int, const CPointValue&, unsigned, std::vector<CRectangle>&, int) {}

CRectangle CBarMeterControl::OnMouseLeave()
{
    return {};
}

CRectangle CBarMeterControl::OnMouseEnter()
{
    return {};
}

// The passed value is not used, as Draw reads the current one. A hidden meter returns an empty
// rectangle.
CRectangle CBarMeterControl::OnParameterChanged(const CParameterValue&)
{
    if (!m_visible)
        return {};
    return m_fullRepaint ? m_rect : GetRect();
}

void CBarMeterControl::Draw(CSurface&, CGraphics& graphics, const CRectangle&)
{
    // Leaving here keeps m_fullRepaint set, so a whole drawing asked for while hidden still takes
    // place later.
    if (!m_visible)
        return;
    const float fraction = Fraction();
    if (IsSegmented()) {
        DrawBlocks(graphics, fraction);
    } else {
        // The scale goes first, since its lines cross the full width and the bar then covers their
        // middle.
        if (m_fullRepaint && m_showScale)
            DrawScale(graphics);
        DrawBar(graphics, fraction);
    }
    // Both are updated only after painting, because DrawBar and DrawBlocks read the old values.
    m_fullRepaint = false;
    m_lastFraction = fraction;
}

void CBarMeterControl::DrawScale(CGraphics& graphics)
{
    // Both values end up in divisors below: the marks less one, and the minor divisor.
    if (m_scaleMarks < 2 || m_minorDivisor < 1)
        return;
    const CPen pen(m_scaleColour.GetARGB(), 1.0f);
    const float left = static_cast<float>(m_rect.left + 1);
    const float right = static_cast<float>(m_rect.right);
    // With a height of 121, 7 marks and a divisor of 5, major ticks are 120/6 = 20 pixels apart
    // and minor ones 4.
    const float a = static_cast<float>(m_rect.Height() - 1) / static_cast<float>(m_scaleMarks - 1);
    const float m = a / static_cast<float>(m_minorDivisor);
    auto row = [](float y) { return static_cast<float>(static_cast<int>(y)); };
    for (int b = 0; b < m_scaleMarks - 1; ++b) {
        const float y = static_cast<float>(m_rect.top + 1) + static_cast<float>(b) * a;
        graphics.DrawLine(pen, left, row(y), right, row(y));
        for (int i = 1; i < m_minorTicks; ++i) {
            const float tick = row(y + static_cast<float>(i) * m);
            graphics.DrawLine(pen, static_cast<float>(m_rect.left + 3), tick, static_cast<float>(m_rect.right - 2),
                              tick);
        }
    }
    // The loop stops before the last mark, which is set exactly on the bottom edge, free of
    // rounding.
    const auto bottom = static_cast<float>(m_rect.bottom);
    graphics.DrawLine(pen, left, bottom, right, bottom);
}

// Shapes start half a pixel in, so that their edges fall between pixels.
void CBarMeterControl::DrawBar(CGraphics& graphics, float fraction)
{
    const int32_t w = m_rect.Width();
    const int32_t h = m_rect.Height();
    const float x = static_cast<float>(m_rect.left + w / 4) + 0.5f;
    const auto width = static_cast<float>(w / 2);
    const float top = static_cast<float>(m_rect.top) + 0.5f;
    const float bottom = static_cast<float>(m_rect.bottom) + 0.5f;
    const CBrush unlit(kUnlit);
    // Lit and dark parts together fill the height: at 100 pixels and a fraction of 0.25, 25 are
    // lit and 75 dark.
    if (m_fullRepaint) {
        const float lit = fraction * static_cast<float>(h);
        const float dark = static_cast<float>(h) - lit;
        if (m_fillsUp) {
            graphics.FillRectangle(m_barBrush, {x, bottom - lit, width, lit});
            graphics.FillRectangle(unlit, {x, top, width, dark});
        } else {
            graphics.FillRectangle(m_barBrush, {x, top, width, lit});
            graphics.FillRectangle(unlit, {x, top + lit, width, dark});
        }
        return;
    }
    // Both heights are cut to whole rows in the same way, so successive steps join up. At 100
    // pixels, going from 0.25 to 0.5 paints rows 25 to 50 with the gradient; falling back paints
    // the same rows unlit. Changes within one row paint nothing, and are not lost, since the
    // stored fraction still moves.
    const auto before = static_cast<int>(m_lastFraction * static_cast<float>(h));
    const auto now = static_cast<int>(fraction * static_cast<float>(h));
    if (now == before)
        return;
    const CBrush& brush = now > before ? m_barBrush : unlit;
    const auto span = static_cast<float>(std::abs(now - before));
    const auto high = static_cast<float>(std::max(now, before));
    const auto low = static_cast<float>(std::min(now, before));
    if (m_fillsUp)
        graphics.FillRectangle(brush, {x, bottom - high, width, span});
    else
        graphics.FillRectangle(brush, {x, top + low, width, span});
}

void CBarMeterControl::DrawBlocks(CGraphics& graphics, float fraction)
{
    const int32_t blocks = m_range / kBlockSize;
    if (blocks <= 0)
        return;
    const int32_t w = m_rect.Width();
    const int32_t h = m_rect.Height();
    // This works out as height over blocks: 180 pixels and 60 blocks give a pitch of 3, a block of
    // 2 and a gap of 1. The check above keeps the divisor from being zero.
    const float pitch = static_cast<float>(h - blocks) / static_cast<float>(blocks) + 1.0f; // 1 px gaps
    const float block = pitch - 1.0f;
    const float x = static_cast<float>(m_rect.left) + 0.5f;
    const float top = static_cast<float>(m_rect.top) + 0.5f;
    const float bottom = static_cast<float>(m_rect.bottom) + 0.5f;
    const float perBlock = static_cast<float>(m_range) / static_cast<float>(kBlockSize);
    const int lit = RoundToInt(fraction * perBlock);
    // Top edge of the n-th block from the start of the fill (n from 0).
    auto blockTop = [&](int n) {
        return m_fillsUp ? bottom - static_cast<float>(n + 1) * pitch : top + static_cast<float>(n) * pitch;
    };
    if (m_fullRepaint) {
        // The unlit ground is laid first and shows through as the gaps between lit blocks.
        graphics.FillRectangle(CBrush(kUnlit), {x, top, static_cast<float>(w - 1), static_cast<float>(h)});
        for (int n = 0; n < lit; ++n)
            graphics.FillRectangle(m_barBrush, {x, blockTop(n), static_cast<float>(w - 1), block});
        return;
    }
    const int before = RoundToInt(m_lastFraction * perBlock);
    const auto width = static_cast<float>(w);
    if (lit > before) {
        for (int n = before; n < lit; ++n)
            graphics.FillRectangle(m_barBrush, {x, blockTop(n), width, block});
    } else if (lit < before) {
        // The blocks that went out, gaps included, from the outermost one.
        const float span = static_cast<float>(before - lit) * pitch;
        // Going from 10 blocks to 7 at a pitch of 3 clears 9 pixels. Filling up, they start at the
        // top of block 9, 30 above the bottom; filling down, at block 7, 21 below the top.
        const float from = m_fillsUp ? blockTop(before - 1) : blockTop(lit);
        graphics.FillRectangle(CBrush(kUnlit), {x, from, width, span});
    }
}
