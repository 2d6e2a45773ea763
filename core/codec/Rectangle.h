#pragma once
#include <cstdint>

#include "core/codec/PointValue.h"

class CXPArchive;

// The program's own integer rectangle. The constructor and SetRect normalise;
// plain assignment and direct field writes store what they are given.
class CRectangle
{
public:
    CRectangle() = default;
    CRectangle(int32_t l, int32_t t, int32_t r, int32_t b) { SetRect(l, t, r, b); }

    void SetRect(int32_t l, int32_t t, int32_t r, int32_t b);
    void NormalizeRect();
    void SetEmpty() { left = top = right = bottom = 0; }

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    // Empty for redrawing: no width or no height.
    bool IsEmpty() const { return right == left || bottom == top; }

    // Touching edges count as overlapping.
    bool Intersects(const CRectangle& other) const;
    bool IntersectRect(const CRectangle& a, const CRectangle& b);
    bool UnionRect(const CRectangle& a, const CRectangle& b);
    // All four edges count as inside.
    bool PtInRect(const CPointValue& point) const;

    // Version 1, then left, right, top, bottom (not the fields' own order).
    // Another version or a truncated record leaves the rectangle as it was.
    bool Serialize(CXPArchive& ar);

    bool operator==(const CRectangle&) const = default;

    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
