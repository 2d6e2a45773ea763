/*
 * Builds gradient brushes and resolves their colour settings into a list of stops. A factory fixes
 * the kind, the geometry and two end colours; the setters may then replace the plain ramp with
 * explicit colours or with blend factors between the two ends. Each setter clears the other's
 * list, so the last successful call decides what GetStops returns. Solid brushes refuse or ignore
 * the setters.
 */
#include "platform/Brush.h"

#include <algorithm>
#include <cmath>

namespace {

uint8_t Channel(uint32_t argb, int shift)
{
    return static_cast<uint8_t>(argb >> shift);
}

// Mixes the four 8-bit channels separately, alpha included. Halfway between 0x00 and 0xFF is
// 127.5, which rounds to 128.
uint32_t Lerp(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = Channel(a, shift);
        const float cb = Channel(b, shift);
        // Keeps the result within a byte, so it cannot spill into the next channel when shifted.
        const float c = std::clamp(ca + (cb - ca) * t, 0.0f, 255.0f);
        out |= static_cast<uint32_t>(std::lround(c)) << shift;
    }
    return out;
}

} // namespace

CBrush CBrush::LinearGradient(CPointF from, CPointF to, uint32_t fromArgb, uint32_t toArgb)
{
    CBrush brush;
    brush.m_kind = Kind::Linear;
    brush.m_from = from;
    brush.m_to = to;
    brush.m_fromArgb = fromArgb;
    brush.m_toArgb = toArgb;
    return brush;
}

CBrush CBrush::LinearGradient(const CRectF& rect, uint32_t fromArgb, uint32_t toArgb, LinearGradientMode mode)
{
    const float w = rect.width;
    const float h = rect.height;
    CPointF from(rect.x, rect.y);
    CPointF to;
    switch (mode) {
    case LinearGradientMode::Horizontal:
        to = {rect.x + w, rect.y};
        break;
    case LinearGradientMode::Vertical:
        to = {rect.x, rect.y + h};
        break;
    case LinearGradientMode::ForwardDiagonal:
    case LinearGradientMode::BackwardDiagonal: {
        // The gradient axis is normal to the other diagonal, so that the two
        // remaining corners share the middle colour.
        const float len2 = w * w + h * h;
        // A 200 x 100 rectangle at the origin gives k = 0.8 and an axis from (0, 0) to (80, 160).
        // The corner (200, 100) then projects onto its end, and (200, 0) and (0, 100) onto its
        // middle. An empty rectangle gets k = 0 rather than a division by zero.
        const float k = len2 > 0.0f ? 2.0f * w * h / len2 : 0.0f;
        if (mode == LinearGradientMode::ForwardDiagonal) {
            to = {rect.x + h * k, rect.y + w * k};
        } else {
            from = {rect.x + w, rect.y};
            to = {rect.x + w - h * k, rect.y + w * k};
        }
        break;
    }
    }
    return LinearGradient(from, to, fromArgb, toArgb);
}

CBrush CBrush::EllipseGradient(const CRectF& bounds, uint32_t centreArgb, uint32_t surroundArgb)
{
    CBrush brush;
    brush.m_kind = Kind::Ellipse;
    brush.m_ellipse = bounds;
    // Stored like a linear gradient from the edge (0) to the centre (1).
    brush.m_fromArgb = surroundArgb;
    brush.m_toArgb = centreArgb;
    return brush;
}

// The ends must be exactly 0 and 1. Equal neighbours are allowed, which makes a hard step between
// two colours.
bool CBrush::PositionsValid(std::span<const float> positions)
{
    if (positions.size() < 2 || positions.front() != 0.0f || positions.back() != 1.0f)
        return false;
    for (size_t i = 0; i < positions.size(); ++i) {
        const float p = positions[i];
        if (!(p >= 0.0f && p <= 1.0f)) // also refuses NaN
            return false;
        if (i > 0 && p < positions[i - 1])
            return false;
    }
    return true;
}

bool CBrush::SetInterpolationColours(std::span<const uint32_t> argb, std::span<const float> positions)
{
    // Checked before anything is cleared, so a refused call leaves the earlier stops in place.
    if (m_kind == Kind::Solid || argb.size() != positions.size() || !PositionsValid(positions))
        return false;
    m_blend.clear();
    m_preset.clear();
    for (size_t i = 0; i < argb.size(); ++i)
        m_preset.push_back({positions[i], argb[i]});
    return true;
}

// Factors are stored as given, whatever their range; GetStops clamps them to 0..1 when it mixes
// the colours.
bool CBrush::SetBlend(std::span<const float> factors, std::span<const float> positions)
{
    if (m_kind == Kind::Solid || factors.size() != positions.size() || !PositionsValid(positions))
        return false;
    m_preset.clear();
    m_blend.clear();
    for (size_t i = 0; i < factors.size(); ++i)
        m_blend.emplace_back(positions[i], factors[i]);
    return true;
}

void CBrush::SetBlendTriangularShape(float focus, float scale)
{
    if (m_kind == Kind::Solid)
        return;
    focus = std::clamp(focus, 0.0f, 1.0f);
    scale = std::clamp(scale, 0.0f, 1.0f);
    m_preset.clear();
    m_blend.clear();
    // A focus at either end gets two points. The general form would put two different factors at
    // the same position, such as 0 and scale both at 0.
    if (focus == 0.0f) {
        m_blend = {{0.0f, scale}, {1.0f, 0.0f}};
    } else if (focus == 1.0f) {
        m_blend = {{0.0f, 0.0f}, {1.0f, scale}};
    } else {
        // Focus 0.3 and scale 0.8 start at the first colour, reach 80% of the way to the second at
        // 0.3, and return to the first at 1.
        m_blend = {{0.0f, 0.0f}, {focus, scale}, {1.0f, 0.0f}};
    }
}

std::vector<CBrush::Stop> CBrush::GetStops() const
{
    if (m_kind == Kind::Solid)
        return {{0.0f, m_solid}, {1.0f, m_solid}};
    if (!m_preset.empty())
        return m_preset;
    if (m_blend.empty())
        return {{0.0f, m_fromArgb}, {1.0f, m_toArgb}};
    std::vector<Stop> stops;
    // The factor says how far to go from the first colour to the second: 0.25 at position 0.5 puts
    // a quarter mix in the middle.
    for (const auto& [position, factor] : m_blend)
        stops.push_back({position, Lerp(m_fromArgb, m_toArgb, std::clamp(factor, 0.0f, 1.0f))});
    return stops;
}
