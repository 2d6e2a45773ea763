#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/DrawingTypes.h"
#include "platform/PointF.h"
#include "platform/RectF.h"

// What a shape or text is filled with: a solid colour, a linear gradient
// between two points, or a gradient from the centre of an ellipse out to its
// edge. Colours are packed ARGB.
//
// A linear gradient repeats beyond its two points. Its colours along the way
// come from either a blend (factors of the end colour at positions) or a set
// of interpolation colours; setting one replaces the other. Both want at least
// two entries with positions rising from exactly 0 to exactly 1 and none
// outside that range; anything else is refused, the setter answers false and
// the brush keeps what it had.
class CBrush
{
public:
    enum class Kind { Solid, Linear, Ellipse };

    struct Stop {
        float position;
        uint32_t argb;
    };

    CBrush() = default;
    explicit CBrush(uint32_t argb) : m_solid(argb) {}

    static CBrush LinearGradient(CPointF from, CPointF to, uint32_t fromArgb, uint32_t toArgb);
    // The gradient runs across the rectangle in the mode's direction: the
    // start colour on the left or top edge (top-left corner for the
    // diagonals, top-right for the backward one), the end colour on the
    // opposite one; diagonal colour lines run through the two other corners.
    static CBrush LinearGradient(const CRectF& rect, uint32_t fromArgb, uint32_t toArgb, LinearGradientMode mode);
    // The centre colour at the ellipse's centre, the surround colour on its
    // edge and beyond.
    static CBrush EllipseGradient(const CRectF& bounds, uint32_t centreArgb, uint32_t surroundArgb);

    // Linear: position 0 is the start point, 1 the end point. Ellipse:
    // position 0 is the edge, 1 the centre.
    bool SetInterpolationColours(std::span<const uint32_t> argb, std::span<const float> positions);
    // factor 0 gives the start (surround) colour, 1 the end (centre) colour.
    bool SetBlend(std::span<const float> factors, std::span<const float> positions);
    // The end colour at scale strength at focus (0 to 1), the start colour at
    // both ends.
    void SetBlendTriangularShape(float focus, float scale = 1.0f);

    Kind GetKind() const { return m_kind; }
    uint32_t GetSolidColour() const { return m_solid; }
    CPointF GetFrom() const { return m_from; }
    CPointF GetTo() const { return m_to; }
    uint32_t GetFromColour() const { return m_fromArgb; }
    uint32_t GetToColour() const { return m_toArgb; }
    const CRectF& GetEllipse() const { return m_ellipse; }
    // The colour stops from position 0 to 1 that the settings make, in order.
    std::vector<Stop> GetStops() const;

private:
    static bool PositionsValid(std::span<const float> positions);

    Kind m_kind = Kind::Solid;
    uint32_t m_solid = 0xFF000000u;
    CPointF m_from;
    CPointF m_to;
    uint32_t m_fromArgb = 0;
    uint32_t m_toArgb = 0;
    CRectF m_ellipse;
    std::vector<Stop> m_preset;                        // interpolation colours
    std::vector<std::pair<float, float>> m_blend;      // position, factor
};
