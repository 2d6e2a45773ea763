#pragma once
#include <memory>
#include <span>

#include "platform/DrawingTypes.h"
#include "platform/PointF.h"
#include "platform/RectF.h"

// A path of figures. Lines, arcs and béziers added while a figure is open
// join on to it with a straight line from its last point; rectangles,
// ellipses and polygons are closed figures of their own. Angles are in
// degrees, clockwise on screen from the positive x axis; on an ellipse they
// are true angles from its centre.
class CGraphicsPath
{
public:
    CGraphicsPath();
    explicit CGraphicsPath(FillMode mode);
    CGraphicsPath(const CGraphicsPath& other);
    CGraphicsPath& operator=(const CGraphicsPath& other);
    ~CGraphicsPath();

    void Reset(); // empty, fill mode back to Alternate
    void StartFigure();
    void CloseFigure();

    void AddLine(CPointF from, CPointF to);
    void AddLine(float x1, float y1, float x2, float y2) { AddLine({x1, y1}, {x2, y2}); }
    void AddLines(std::span<const CPointF> points);
    // A zero-sized arc stands for its corner point, so that a rounded
    // rectangle of radius 0 is a plain rectangle.
    void AddArc(const CRectF& bounds, float startAngle, float sweepAngle);
    void AddArc(float x, float y, float w, float h, float startAngle, float sweepAngle)
    {
        AddArc({x, y, w, h}, startAngle, sweepAngle);
    }
    void AddBezier(CPointF p1, CPointF c1, CPointF c2, CPointF p2);
    // The first point, then three per segment; a shorter tail is ignored.
    void AddBeziers(std::span<const CPointF> points);
    void AddRectangle(const CRectF& rect);
    void AddEllipse(const CRectF& bounds);
    void AddPolygon(std::span<const CPointF> points);

    void SetFillMode(FillMode mode);
    FillMode GetFillMode() const;
    bool IsEmpty() const;
    CRectF GetBounds() const;

    struct Impl;
    const Impl& GetImpl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};
