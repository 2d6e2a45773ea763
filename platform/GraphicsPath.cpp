/*
 * Collects lines, curves and closed shapes in one QPainterPath, converting float points and
 * clockwise angles to Qt's terms. Pieces that join go through ConnectTo, which starts a figure or
 * draws the joining line, as figureOpen tells; closed shapes first pass through LeaveFigure. The
 * flag has to change together with the path, or a piece would join on to the wrong figure. A
 * figure dropped without being closed stays noted in figureLeftOpen until Reset.
 */
#include "platform/GraphicsPath.h"

#include <algorithm>
#include <cmath>

#include "platform/QtDrawing.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Arcs are given by true angles on the ellipse; Qt takes the ellipse's
// parameter angle. Both agree on circles, and the difference never reaches
// 90 degrees, which keeps the mapping continuous.
double ParametricAngle(double trueDegrees, double rx, double ry)
{
    if (rx == ry)
        return trueDegrees;
    // With rx = 2 and ry = 1, a true 45 degrees gives atan2(1.41, 0.71), about 63.4.
    const double t = trueDegrees * kPi / 180.0;
    const double p = std::atan2(rx * std::sin(t), ry * std::cos(t)) * 180.0 / kPi;
    // atan2 loses whole turns, so the difference is added instead, brought within half a turn: 405
    // degrees gives 63.4 - 405 = -341.6, which becomes 18.4, and the result is 423.4.
    return trueDegrees + std::remainder(p - trueDegrees, 360.0);
}

void ConnectTo(CGraphicsPath::Impl& d, QPointF point)
{
    if (!d.figureOpen) {
        d.path.moveTo(point);
        d.figureOpen = true;
    } else if (d.path.currentPosition() != point) {
        d.path.lineTo(point);
    }
}

// Ends the figure without a closing line. The path itself is untouched; the next piece begins with
// a move of its own.
void LeaveFigure(CGraphicsPath::Impl& d)
{
    if (d.figureOpen)
        d.figureLeftOpen = true;
    d.figureOpen = false;
}

QPointF ToQt(CPointF p)
{
    return {p.x, p.y};
}

} // namespace

CGraphicsPath::CGraphicsPath() : m_impl(std::make_unique<Impl>())
{
    m_impl->path.setFillRule(Qt::OddEvenFill);
}

CGraphicsPath::CGraphicsPath(FillMode mode) : CGraphicsPath()
{
    SetFillMode(mode);
}

// The copy gets its own path and both flags, so it can carry on an open figure independently.
// Declaring the copies suppresses moves: a std::move copies too, and m_impl is never null.
CGraphicsPath::CGraphicsPath(const CGraphicsPath& other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}

CGraphicsPath& CGraphicsPath::operator=(const CGraphicsPath& other)
{
    if (this != &other)
        *m_impl = *other.m_impl;
    return *this;
}

CGraphicsPath::~CGraphicsPath() = default;

void CGraphicsPath::Reset()
{
    m_impl->path.clear();
    m_impl->path.setFillRule(Qt::OddEvenFill);
    m_impl->figureOpen = false;
    m_impl->figureLeftOpen = false;
}

void CGraphicsPath::StartFigure()
{
    LeaveFigure(*m_impl);
}

void CGraphicsPath::CloseFigure()
{
    if (m_impl->figureOpen)
        m_impl->path.closeSubpath();
    m_impl->figureOpen = false;
}

void CGraphicsPath::AddLine(CPointF from, CPointF to)
{
    ConnectTo(*m_impl, ToQt(from));
    m_impl->path.lineTo(ToQt(to));
}

void CGraphicsPath::AddLines(std::span<const CPointF> points)
{
    if (points.size() < 2)
        return;
    ConnectTo(*m_impl, ToQt(points[0]));
    for (size_t i = 1; i < points.size(); ++i)
        m_impl->path.lineTo(ToQt(points[i]));
}

void CGraphicsPath::AddArc(const CRectF& bounds, float startAngle, float sweepAngle)
{
    // Refused before the path or the flags change, so a bad arc leaves the open figure as it was.
    if (bounds.width < 0.0f || bounds.height < 0.0f || !std::isfinite(startAngle) || !std::isfinite(sweepAngle))
        return;
    if (bounds.width == 0.0f && bounds.height == 0.0f) {
        ConnectTo(*m_impl, {bounds.x, bounds.y});
        return;
    }
    const double sweep = std::clamp<double>(sweepAngle, -360.0, 360.0);
    const double rx = bounds.width / 2.0;
    const double ry = bounds.height / 2.0;
    const double start = ParametricAngle(startAngle, rx, ry);
    const double end = ParametricAngle(startAngle + sweep, rx, ry);
    double parametricSweep = end - start;
    // For a full turn the difference of the mapped ends is 360 but for rounding; the exact value
    // makes the ellipse meet itself.
    if (std::abs(sweep) >= 360.0)
        parametricSweep = sweep;
    const QRectF rect(bounds.x, bounds.y, bounds.width, bounds.height);
    // Qt counts angles counter-clockwise. The start of an arc joined to an
    // open figure is found on a path kept for it, which spares a path made
    // and freed for every corner of every rounded box.
    if (!m_impl->figureOpen) {
        m_impl->path.arcMoveTo(rect, -start);
        m_impl->figureOpen = true;
    } else {
        thread_local QPainterPath arc;
        arc.clear();
        arc.arcMoveTo(rect, -start);
        ConnectTo(*m_impl, arc.currentPosition());
    }
    // The path already stands at the arc's start, so arcTo adds no line of its own. A start of 90
    // and a sweep of 90 go in as -90 and -90: from the bottom to the left.
    m_impl->path.arcTo(rect, -start, -parametricSweep);
}

void CGraphicsPath::AddBezier(CPointF p1, CPointF c1, CPointF c2, CPointF p2)
{
    ConnectTo(*m_impl, ToQt(p1));
    m_impl->path.cubicTo(ToQt(c1), ToQt(c2), ToQt(p2));
}

void CGraphicsPath::AddBeziers(std::span<const CPointF> points)
{
    if (points.size() < 4)
        return;
    ConnectTo(*m_impl, ToQt(points[0]));
    // Six points give one segment from points 0 to 3; points 4 and 5 are left over.
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        m_impl->path.cubicTo(ToQt(points[i]), ToQt(points[i + 1]), ToQt(points[i + 2]));
}

void CGraphicsPath::AddRectangle(const CRectF& rect)
{
    LeaveFigure(*m_impl);
    m_impl->path.addRect(QRectF(rect.x, rect.y, rect.width, rect.height));
}

void CGraphicsPath::AddEllipse(const CRectF& bounds)
{
    LeaveFigure(*m_impl);
    m_impl->path.addEllipse(QRectF(bounds.x, bounds.y, bounds.width, bounds.height));
}

void CGraphicsPath::AddPolygon(std::span<const CPointF> points)
{
    if (points.size() < 2)
        return;
    LeaveFigure(*m_impl);
    // Moves directly, not through ConnectTo, so figureOpen stays false and the next line starts a
    // new figure.
    m_impl->path.moveTo(ToQt(points[0]));
    for (size_t i = 1; i < points.size(); ++i)
        m_impl->path.lineTo(ToQt(points[i]));
    m_impl->path.closeSubpath();
}

void CGraphicsPath::SetFillMode(FillMode mode)
{
    m_impl->path.setFillRule(mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
}

FillMode CGraphicsPath::GetFillMode() const
{
    return m_impl->path.fillRule() == Qt::WindingFill ? FillMode::Winding : FillMode::Alternate;
}

bool CGraphicsPath::IsEmpty() const
{
    return m_impl->path.isEmpty();
}

CRectF CGraphicsPath::GetBounds() const
{
    const QRectF r = m_impl->path.boundingRect();
    return {static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
            static_cast<float>(r.height())};
}
