/*
 * Keeps rectangles in order, combines them and tests points against them. Edges are inclusive when
 * testing overlap or containment, yet a rectangle without width or height is empty for a union.
 * The tests expect normalised operands, which direct field writes do not ensure.
 */
#include "core/codec/Rectangle.h"

#include <algorithm>
#include <utility>

#include "core/codec/VersionedRecord.h"

void CRectangle::SetRect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    left = l;
    top = t;
    right = r;
    bottom = b;
    NormalizeRect();
}

void CRectangle::NormalizeRect()
{
    // Each axis is swapped on its own, so any two opposite corners give the same rectangle.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}

bool CRectangle::Intersects(const CRectangle& other) const
{
    return right >= other.left && other.right >= left && bottom >= other.top && other.bottom >= top;
}

bool CRectangle::IntersectRect(const CRectangle& a, const CRectangle& b)
{
    // Rectangles that only touch pass: x ranges 0 to 10 and 10 to 20 give 10 to 10, a true result
    // with zero width.
    if (!a.Intersects(b)) {
        SetEmpty();
        return false;
    }
    const CRectangle r = a; // a or b may be *this
    left = std::max(r.left, b.left);
    top = std::max(r.top, b.top);
    right = std::min(r.right, b.right);
    bottom = std::min(r.bottom, b.bottom);
    return true;
}

bool CRectangle::UnionRect(const CRectangle& a, const CRectangle& b)
{
    // Both operands are copied first, since either may be *this.
    const CRectangle first = a;
    const CRectangle second = b;
    *this = first;
    // An empty operand adds nothing, not even its position; if both are empty, b is copied and the
    // result is false.
    if (first.IsEmpty()) {
        *this = second;
    } else if (!second.IsEmpty()) {
        left = std::min(first.left, second.left);
        top = std::min(first.top, second.top);
        right = std::max(first.right, second.right);
        bottom = std::max(first.bottom, second.bottom);
    }
    return !IsEmpty();
}

bool CRectangle::PtInRect(const CPointValue& point) const
{
    return left <= point.x && point.x <= right && top <= point.y && point.y <= bottom;
}

bool CRectangle::Serialize(CXPArchive& ar)
{
    // Read as it was stored, not normalised.
    return SerializeVersionedRecord(ar, *this, [](CRecordFields& io, CRectangle& r) {
        io.Int(r.left);
        io.Int(r.right);
        io.Int(r.top);
        io.Int(r.bottom);
    });
}
