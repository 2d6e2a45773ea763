/*
 * Turns drawing calls into operations on a surface's queue instead of painting them at once. A
 * call checks its input, builds a figure, text, image or copy, works out which pixels it can
 * reach, and queues it with the current transformation and clip state. Clips go through the
 * transformation when they are set, so changing it later does not move them. The queue belongs to
 * the surface, which must outlive the graphics object; transformation, clip, modes and the last
 * pens and brushes belong to the object itself. On a surface without an image the object stays
 * inactive and draws nothing.
 */
#include "platform/Graphics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/QtDrawing.h"

namespace {

using ClipImpl = CClipRegion::Impl;

bool Finite(float v)
{
    return std::isfinite(v);
}

bool Finite(const CRectF& r)
{
    return Finite(r.x) && Finite(r.y) && Finite(r.width) && Finite(r.height);
}

bool Finite(std::span<const CPointF> points)
{
    return std::all_of(points.begin(), points.end(), [](const CPointF& p) { return Finite(p.x) && Finite(p.y); });
}

QRectF ToQt(const CRectF& r)
{
    return {r.x, r.y, r.width, r.height};
}

QPointF ToQt(CPointF p)
{
    return {p.x, p.y};
}

CRectF FromQt(const QRectF& r)
{
    return {static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
            static_cast<float>(r.height())};
}

// The width is passed apart from the pen because Stroke doubles it for inset strokes. A width of 0
// makes a cosmetic pen, which Qt draws one pixel wide under any transformation.
QPen ToQtPen(const CPen& pen, double width)
{
    QPen out(QBrush(platform::ColourFromArgb(pen.colour)), width, Qt::SolidLine);
    switch (pen.cap) {
    case LineCap::Flat: out.setCapStyle(Qt::FlatCap); break;
    case LineCap::Square: out.setCapStyle(Qt::SquareCap); break;
    case LineCap::Round: out.setCapStyle(Qt::RoundCap); break;
    }
    switch (pen.join) {
    case LineJoin::Miter: out.setJoinStyle(Qt::MiterJoin); break;
    case LineJoin::Bevel: out.setJoinStyle(Qt::BevelJoin); break;
    case LineJoin::Round: out.setJoinStyle(Qt::RoundJoin); break;
    }
    return out;
}

// Zero, negative, infinite and NaN widths all become 0, the cosmetic pen.
double PenWidth(const CPen& pen)
{
    return Finite(pen.width) && pen.width > 0.0f ? pen.width : 0.0;
}

// Pixel rectangle of a rectangle given in pixel coordinates: the pixels whose
// centres lie inside it.
QRect PixelRect(const QRectF& r)
{
    // Edges are rounded, not the size, so rectangles that share an edge neither overlap nor leave
    // a gap. From 1.4 to 3.6 gives left 1 and right 4, that is pixels 1, 2 and 3.
    const QRectF n = r.normalized();
    const int left = static_cast<int>(std::lround(n.left()));
    const int top = static_cast<int>(std::lround(n.top()));
    const int right = static_cast<int>(std::lround(n.right()));
    const int bottom = static_cast<int>(std::lround(n.bottom()));
    return {left, top, right - left, bottom - top};
}

// A clip as a path in drawing coordinates: pixel x spans x - 0.5 to x + 0.5.
QPainterPath AsPath(const ClipImpl& clip)
{
    if (clip.kind == ClipImpl::Kind::Path)
        return clip.path;
    // Pixel rectangles count whole pixels from their edges, while drawing coordinates have whole
    // numbers at pixel centres, hence the half pixel back.
    QPainterPath path;
    path.addRect(QRectF(clip.rect).translated(-0.5, -0.5));
    return path;
}

int AlignmentFlags(const CStringFormat& format)
{
    int flags = 0;
    switch (format.alignment) {
    case StringAlignment::Near: flags |= Qt::AlignLeft; break;
    case StringAlignment::Center: flags |= Qt::AlignHCenter; break;
    case StringAlignment::Far: flags |= Qt::AlignRight; break;
    }
    switch (format.lineAlignment) {
    case StringAlignment::Near: flags |= Qt::AlignTop; break;
    case StringAlignment::Center: flags |= Qt::AlignVCenter; break;
    case StringAlignment::Far: flags |= Qt::AlignBottom; break;
    }
    if (!format.noWrap)
        flags |= Qt::TextWordWrap;
    if (format.noClip)
        flags |= Qt::TextDontClip;
    return flags;
}

// A layout rectangle without area leaves the text unbounded from its corner.
struct TextLayout {
    QRectF rect;
    int flags;
};

// One missing dimension is enough: a layout 100 wide and 0 high also loses its width, and with it
// the alignment, wrapping and trimming asked for.
TextLayout MakeLayout(const CRectF& layout, const CStringFormat& format)
{
    if (layout.width > 0.0f && layout.height > 0.0f)
        return {ToQt(layout), AlignmentFlags(format)};
    return {QRectF(layout.x, layout.y, 0.0, 0.0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip};
}

bool IsEllipsis(StringTrimming trimming)
{
    return trimming == StringTrimming::EllipsisCharacter || trimming == StringTrimming::EllipsisWord ||
           trimming == StringTrimming::EllipsisPath;
}

// Only unwrapped text with a width is trimmed. Each line is cut by itself, so a long first line
// does not swallow those after it. Paths lose their middle, which keeps the file name in view;
// word trimming cuts at the right just as character trimming does.
QString TrimmedText(const QString& text, const QFontMetricsF& metrics, const CStringFormat& format, double width)
{
    const Qt::TextElideMode mode = format.trimming == StringTrimming::EllipsisPath ? Qt::ElideMiddle : Qt::ElideRight;
    if (!format.noWrap || width <= 0.0)
        return text;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = metrics.elidedText(line, mode, width);
    return lines.join(QLatin1Char('\n'));
}

// Far more than a full redraw of a busy panel queues.
constexpr std::size_t kMaxQueued = 1 << 15;

// The pixels a shape can touch once transformed, with a pixel to spare for
// smoothing; null (anywhere) when it is too far out to say.
QRect Reach(const QTransform& transform, const QRectF& bounds, double margin)
{
    // The margin is added before mapping, so it is in the units of the drawing and grows with the
    // scale.
    const QRectF r = transform.mapRect(bounds.normalized().adjusted(-margin, -margin, margin, margin));
    constexpr double kLimit = 1 << 24;
    // Written as a negated "all inside" so that a NaN, which fails every comparison, also ends up
    // as anywhere. The limit keeps the conversion to whole pixels within the range of int.
    if (!(r.left() > -kLimit && r.top() > -kLimit && r.right() < kLimit && r.bottom() < kLimit))
        return {};
    return r.toAlignedRect().adjusted(-2, -2, 2, 2);
}

// May be larger than the shape but never smaller: an arc gives its whole ellipse, and a curve the
// box of its control points, which always encloses it. Shapes made of points need at least one;
// the callers here pass two or more.
QRectF Bounds(const CRasterQueue::Figure& figure)
{
    using Shape = CRasterQueue::Shape;
    switch (figure.shape) {
    case Shape::Rect:
    case Shape::Ellipse:
    case Shape::Arc: return figure.rect;
    case Shape::Path: return figure.path->controlPointRect();
    default: break;
    }
    const std::span<const QPointF> points = figure.Points();
    double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (const QPointF& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// A device to measure text against when no surface is at hand, made on first use and shared from
// then on.
const QImage& ReferenceDevice()
{
    static const QImage reference = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        platform::SetReferenceResolution(image);
        return image;
    }();
    return reference;
}

} // namespace

// Everything a CGraphics remembers between calls. The surface is not owned, and is null exactly
// when active is false. The clip objects are shared with queued operations, so they are replaced
// and never changed in place.
struct CGraphics::Impl {
    CSurface::Impl* surface = nullptr;
    bool active = false;
    // Applies to shapes, text and images as they are queued, and to clips as they are set; block
    // copies ignore it.
    QTransform user;
    SmoothingMode smoothing = SmoothingMode::Default;
    TextRenderingHint textHint = TextRenderingHint::SystemDefault;
    bool hasDeviceClip = false;
    QRect deviceClip;
    // Null: no graphics clip. Rectangles are held in pixels, paths in
    // untransformed drawing coordinates.
    std::shared_ptr<const ClipImpl> clip;
    // The clip as the queued operations get it.
    std::shared_ptr<const CRasterQueue::ClipState> clipState;
    std::shared_ptr<const CRasterQueue::ClipState> deviceClipState;

    // The other modes, Default among them, draw hard edges.
    bool Smoothing() const { return smoothing == SmoothingMode::HighQuality || smoothing == SmoothingMode::AntiAlias; }

    // Qt puts pixel centres on halves when it smooths and behaves as if they
    // were on whole numbers when it does not; the half-pixel shift gives the
    // drawing model in both.
    QTransform Shift() const { return Smoothing() ? QTransform::fromTranslate(0.5, 0.5) : QTransform(); }
    // The shift comes after the user transformation, so it is half a device pixel however the
    // drawing is scaled or turned.
    QTransform Vector() const { return user * Shift(); }
    // Images and text: whole pixels.
    const QTransform& Pixel() const { return user; }

    // The last pens and solid brushes made, handed out again while asked for
    // alike: Qt sets a pen or brush up again only when it is another object.
    struct PenEntry {
        uint32_t colour;
        double width;
        LineCap cap;
        LineJoin join;
        QPen pen;
    };
    std::array<PenEntry, 4> pens{};
    size_t penCount = 0;
    size_t nextPen = 0;
    std::array<std::pair<uint32_t, QBrush>, 4> brushes{};
    size_t brushCount = 0;
    size_t nextBrush = 0;

    // Looks through the kept pens and, on a miss, overwrites the slots in turn. The result refers
    // into the array and holds only until its slot is reused, so the caller copies it. The width
    // is part of the key, which keeps a doubled inset pen apart from the plain one.
    const QPen& PenFor(const CPen& pen, double width)
    {
        for (size_t i = 0; i < penCount; ++i) {
            const PenEntry& e = pens[i];
            if (e.colour == pen.colour && e.width == width && e.cap == pen.cap && e.join == pen.join)
                return e.pen;
        }
        PenEntry& e = pens[nextPen];
        e = {pen.colour, width, pen.cap, pen.join, ToQtPen(pen, width)};
        nextPen = (nextPen + 1) % pens.size();
        // nextPen is also the number of slots filled until it wraps: after the third pen it is 3;
        // after the fourth it is 0 and the count becomes 4, where max keeps it.
        penCount = std::max(penCount, nextPen == 0 ? pens.size() : nextPen);
        return e.pen;
    }

    // Solid brushes are kept by colour in the same round of slots as the pens. Others are built
    // anew each time, since their transformation depends on the smoothing mode.
    QBrush BrushFor(const CBrush& brush)
    {
        if (brush.GetKind() != CBrush::Kind::Solid) {
            QBrush b = platform::ToQtBrush(brush);
            // Hard edges need no shift, but Qt samples the brush at pixel
            // centres on halves all the same.
            if (b.style() != Qt::NoBrush && !Smoothing())
                b.setTransform(b.transform() * QTransform::fromTranslate(0.5, 0.5));
            return b;
        }
        const uint32_t colour = brush.GetSolidColour();
        for (size_t i = 0; i < brushCount; ++i)
            if (brushes[i].first == colour)
                return brushes[i].second;
        auto& e = brushes[nextBrush];
        e = {colour, platform::ToQtBrush(brush)};
        nextBrush = (nextBrush + 1) % brushes.size();
        brushCount = std::max(brushCount, nextBrush == 0 ? brushes.size() : nextBrush);
        return e.second;
    }

    template <class Kind>
    void Queue(const QTransform& transform, const QRect& reach, Kind&& what)
    {
        QueueClipped(clipState, transform, reach, std::forward<Kind>(what));
    }

    // What the clip leaves nothing of is not queued at all, and the rest
    // reaches no further than the clip.
    template <class Kind>
    void QueueClipped(const std::shared_ptr<const CRasterQueue::ClipState>& state, const QTransform& transform,
                      QRect reach, Kind&& what)
    {
        // Bounds are set only when there is some clip. A null reach means anywhere and so becomes
        // the clip's bounds; it must not be intersected, as that would come out empty and drop the
        // drawing. With no clip a null reach is passed on as it is.
        if (state->bounds) {
            reach = reach.isNull() ? *state->bounds : reach.intersected(*state->bounds);
            if (reach.isEmpty())
                return;
        }
        surface->queue.Add(state, transform, Smoothing(), reach, std::forward<Kind>(what));
        // A surface drawn on and never shown (a hidden panel's meters) would
        // otherwise keep its drawing for ever.
        if (surface->queue.Size() >= kMaxQueued)
            surface->Drawn();
    }

    // While the transformation only moves or scales, a rectangle stays upright and can be held in
    // whole pixels, which intersect cheaply and exactly. Once it is rotated it has to become a
    // path.
    std::shared_ptr<const ClipImpl> MapClip(const CRectF& rect) const
    {
        auto out = std::make_shared<ClipImpl>();
        if (user.type() <= QTransform::TxScale) {
            out->kind = ClipImpl::Kind::Rect;
            out->rect = PixelRect(user.mapRect(ToQt(rect)));
        } else {
            QPainterPath path;
            path.addRect(ToQt(rect));
            out->kind = ClipImpl::Kind::Path;
            out->path = user.map(path);
        }
        return out;
    }

    std::shared_ptr<const ClipImpl> MapClip(const CGraphicsPath& path) const
    {
        auto out = std::make_shared<ClipImpl>();
        out->kind = ClipImpl::Kind::Path;
        out->path = user.map(path.GetImpl().path);
        return out;
    }

    // Two rectangles stay a rectangle; as soon as a path is involved both sides are turned into
    // paths in drawing coordinates. The result goes into a new object because queued states may
    // still hold the old one.
    void Intersect(const std::shared_ptr<const ClipImpl>& next)
    {
        if (!clip) {
            clip = next;
        } else if (clip->kind == ClipImpl::Kind::Rect && next->kind == ClipImpl::Kind::Rect) {
            auto out = std::make_shared<ClipImpl>();
            out->kind = ClipImpl::Kind::Rect;
            out->rect = clip->rect.intersected(next->rect);
            clip = out;
        } else {
            auto out = std::make_shared<ClipImpl>();
            out->kind = ClipImpl::Kind::Path;
            out->path = AsPath(*clip).intersected(AsPath(*next));
            clip = out;
        }
        ApplyClip();
    }

    // Bundles the given clip with the device clip, shift and smoothing of this moment, so later
    // changes do not reach operations already queued. Bounds is the overlap of both clips: a
    // device clip over pixels 0 to 99 and a clip over 50 to 149 leave 50 to 99. It stays unset
    // when there is neither.
    std::shared_ptr<const CRasterQueue::ClipState> MakeClipState(std::shared_ptr<const ClipImpl> graphicsClip) const
    {
        auto state = std::make_shared<CRasterQueue::ClipState>();
        state->clip = std::move(graphicsClip);
        state->hasDeviceClip = hasDeviceClip;
        state->deviceClip = deviceClip;
        state->shift = Shift();
        state->antialias = Smoothing();
        if (hasDeviceClip)
            state->bounds = deviceClip;
        if (state->clip) {
            // A path clip with a pixel to spare for smoothing and the shift.
            const QRect own = state->clip->kind == ClipImpl::Kind::Rect
                                  ? state->clip->rect
                                  : state->clip->path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
            state->bounds = state->bounds ? state->bounds->intersected(own) : own;
        }
        return state;
    }

    static bool SameClip(const CRasterQueue::ClipState& a, const CRasterQueue::ClipState& b)
    {
        // Setting a region makes a new clip object, so comparing pointers alone would miss a
        // restored rectangle. Paths are compared by pointer only: an equal path in another object
        // counts as a change, which costs a fresh setup but draws the same.
        const bool sameGraphicsClip =
            a.clip == b.clip || (a.clip && b.clip && a.clip->kind == ClipImpl::Kind::Rect &&
                                 b.clip->kind == ClipImpl::Kind::Rect && a.clip->rect == b.clip->rect);
        return sameGraphicsClip && a.hasDeviceClip == b.hasDeviceClip && a.deviceClip == b.deviceClip &&
               a.shift == b.shift && a.antialias == b.antialias && a.bounds == b.bounds;
    }

    // A clip set back as it was (a control restoring the one it found) keeps
    // the state it had: the painter sets a clip up again only on a change.
    void ApplyClip()
    {
        auto next = MakeClipState(clip);
        if (!clipState || !SameClip(*clipState, *next))
            clipState = std::move(next);
    }

    // The device clip alone, as block copies take it.
    std::shared_ptr<const CRasterQueue::ClipState> DeviceClipState()
    {
        if (!clip)
            return clipState;
        auto next = MakeClipState(nullptr);
        if (!deviceClipState || !SameClip(*deviceClipState, *next))
            deviceClipState = std::move(next);
        return deviceClipState;
    }

    // A fill does not go past its shape, so the margin is 0; Reach adds the spare pixels for
    // smoothing.
    void Fill(CRasterQueue::Figure&& figure, const CBrush& brush)
    {
        figure.brush = BrushFor(brush);
        if (figure.brush->style() == Qt::NoBrush)
            return;
        const QTransform transform = Vector();
        const QRect reach = Reach(transform, Bounds(figure), 0.0);
        Queue(transform, reach, std::move(figure));
    }

    // Inset strokes: a stroke twice as wide, cut by the shape itself, is
    // exactly the inner half.
    void Stroke(CRasterQueue::Figure&& figure, const CPen& pen, bool closedShape)
    {
        const double width = PenWidth(pen);
        figure.stroke = true;
        // Only a closed shape has an inside to cut by, so inset pens on lines, arcs and open paths
        // stay centred. A width of 3 is stroked with 6, of which the shape keeps the inner 3. A
        // cosmetic pen has no width to double and is left alone.
        figure.cutByShape = pen.alignment == PenAlignment::Inset && closedShape && width > 0.0;
        figure.pen = PenFor(pen, figure.cutByShape ? 2.0 * width : width);
        const QTransform transform = Vector();
        // Joins and caps reach out by at most the width.
        const QRect reach = Reach(transform, Bounds(figure), 2.0 * std::max(figure.pen->widthF(), 1.0));
        // A straight line with flat or square ends is the painter's quick
        // line, not its stroker's outline.
        const bool quickLine = ((figure.shape == CRasterQueue::Shape::Polyline && figure.pointCount == 2) ||
                                figure.shape == CRasterQueue::Shape::Segments) &&
                               figure.pen->capStyle() != Qt::RoundCap;
        // Ready outlines are used only while the transformation at most moves the drawing, so that
        // one outline fits wherever the shape stands. An empty outline leaves the figure to be
        // stroked in the ordinary way.
        if (!figure.cutByShape && !quickLine && transform.type() <= QTransform::TxTranslate &&
            CStrokeOutlines::StrokesByOutline(*figure.pen))
            if (QPainterPath outline = CStrokeOutlines::Shared().For(figure, *figure.pen); !outline.isEmpty())
                figure.outline = std::move(outline);
        Queue(transform, reach, std::move(figure));
    }
};

namespace {

using Shape = CRasterQueue::Shape;

CRasterQueue::Figure Figure(Shape shape, const CRectF& rect = {})
{
    CRasterQueue::Figure f;
    f.shape = shape;
    f.rect = ToQt(rect);
    return f;
}

CRasterQueue::Figure Figure(Shape shape, std::span<const CPointF> points)
{
    CRasterQueue::Figure f;
    f.shape = shape;
    // Up to four points, enough for a line or a Bezier curve, are converted without allocating
    // memory.
    std::array<QPointF, 4> few;
    std::vector<QPointF> many;
    std::span<QPointF> to(few.data(), points.size());
    if (points.size() > few.size()) {
        many.resize(points.size());
        to = many;
    }
    std::transform(points.begin(), points.end(), to.begin(), [](CPointF p) { return ToQt(p); });
    f.SetPoints(to);
    return f;
}

CRasterQueue::Figure Figure(const QPainterPath& path)
{
    CRasterQueue::Figure f;
    f.shape = Shape::Path;
    f.path = path;
    return f;
}

} // namespace

CGraphics::CGraphics(CSurface& surface) : m_impl(std::make_unique<Impl>())
{
    CSurface::Impl& target = surface.GetImpl();
    if (target.image.isNull())
        return;
    // The surface is held by plain pointer, and what is queued on it remains there after this
    // object is gone.
    m_impl->surface = &target;
    m_impl->active = true;
    // Gives clipState its first value; QueueClipped dereferences it even when no clip was ever
    // set.
    m_impl->ApplyClip();
}

CGraphics::~CGraphics() = default;

bool CGraphics::IsValid() const
{
    return m_impl->active;
}

int CGraphics::GetWidth() const
{
    return m_impl->surface ? m_impl->surface->image.width() : 0;
}

int CGraphics::GetHeight() const
{
    return m_impl->surface ? m_impl->surface->image.height() : 0;
}

void CGraphics::SetSmoothingMode(SmoothingMode mode)
{
    const bool before = m_impl->Smoothing();
    m_impl->smoothing = mode;
    // Only the step between smoothed and hard edges matters here; going from HighQuality to
    // AntiAlias changes nothing in the clip.
    if (!m_impl->active || before == m_impl->Smoothing())
        return;
    // A path clip is rasterized again under the new mode.
    if (m_impl->clip && m_impl->clip->kind == ClipImpl::Kind::Path)
        m_impl->ApplyClip();
}

SmoothingMode CGraphics::GetSmoothingMode() const
{
    return m_impl->smoothing;
}

void CGraphics::SetTextRenderingHint(TextRenderingHint hint)
{
    m_impl->textHint = hint;
}

TextRenderingHint CGraphics::GetTextRenderingHint() const
{
    return m_impl->textHint;
}

void CGraphics::SetDeviceClip(int left, int top, int right, int bottom)
{
    m_impl->hasDeviceClip = true;
    // QRect takes its second corner as the last pixel inside, hence the -1: 10 to 20 covers pixels
    // 10 to 19. Swapped edges are put in order, and equal edges give an empty clip that lets
    // nothing through.
    m_impl->deviceClip = QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                               QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
    m_impl->ApplyClip();
}

void CGraphics::ResetDeviceClip()
{
    m_impl->hasDeviceClip = false;
    m_impl->ApplyClip();
}

void CGraphics::SetClip(const CRectF& rect)
{
    // A rectangle that is not finite leaves the clip as it was; it does not remove it.
    if (!Finite(rect))
        return;
    m_impl->clip = m_impl->MapClip(rect);
    m_impl->ApplyClip();
}

void CGraphics::SetClip(const CGraphicsPath& path)
{
    m_impl->clip = m_impl->MapClip(path);
    m_impl->ApplyClip();
}

void CGraphics::SetClip(const CClipRegion& region)
{
    if (region.IsInfinite())
        m_impl->clip.reset();
    else
        m_impl->clip = std::make_shared<const ClipImpl>(region.GetImpl());
    m_impl->ApplyClip();
}

void CGraphics::IntersectClip(const CRectF& rect)
{
    if (Finite(rect))
        m_impl->Intersect(m_impl->MapClip(rect));
}

void CGraphics::IntersectClip(const CGraphicsPath& path)
{
    m_impl->Intersect(m_impl->MapClip(path));
}

void CGraphics::ResetClip()
{
    m_impl->clip.reset();
    m_impl->ApplyClip();
}

CClipRegion CGraphics::GetClip() const
{
    return CClipRegion(m_impl->clip);
}

void CGraphics::TranslateTransform(float dx, float dy)
{
    // The new step goes in front of the earlier ones, so the last call acts first on a point.
    // After a translation by (10, 0) and a rotation by 90 degrees, the point (1, 0) turns to (0,
    // 1) and then moves to (10, 1).
    if (Finite(dx) && Finite(dy)) {
        m_impl->user = QTransform::fromTranslate(dx, dy) * m_impl->user;
    }
}

void CGraphics::RotateTransform(float degrees)
{
    if (Finite(degrees)) {
        m_impl->user = QTransform().rotate(degrees) * m_impl->user;
    }
}

void CGraphics::ResetTransform()
{
    m_impl->user.reset();
}

void CGraphics::FillRectangle(const CBrush& brush, const CRectF& rect)
{
    if (m_impl->active && Finite(rect) && !rect.IsEmptyArea())
        m_impl->Fill(Figure(Shape::Rect, rect), brush);
}

void CGraphics::FillEllipse(const CBrush& brush, const CRectF& bounds)
{
    if (m_impl->active && Finite(bounds) && !bounds.IsEmptyArea())
        m_impl->Fill(Figure(Shape::Ellipse, bounds), brush);
}

void CGraphics::FillPolygon(const CBrush& brush, std::span<const CPointF> points, FillMode mode)
{
    if (!m_impl->active || points.size() < 3 || !Finite(points))
        return;
    CRasterQueue::Figure figure = Figure(Shape::Polygon, points);
    // The points carry no fill rule of their own, so it travels with the figure; it decides
    // whether overlapping parts of the polygon are filled.
    figure.fillRule = mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill;
    m_impl->Fill(std::move(figure), brush);
}

void CGraphics::FillPath(const CBrush& brush, const CGraphicsPath& path)
{
    if (m_impl->active && !path.IsEmpty())
        m_impl->Fill(Figure(path.GetImpl().path), brush);
}

void CGraphics::DrawLine(const CPen& pen, CPointF from, CPointF to)
{
    const CPointF points[] = {from, to};
    DrawLines(pen, points);
}

void CGraphics::DrawLines(const CPen& pen, std::span<const CPointF> points)
{
    if (m_impl->active && points.size() >= 2 && Finite(points))
        m_impl->Stroke(Figure(Shape::Polyline, points), pen, false);
}

void CGraphics::DrawLineSegments(const CPen& pen, std::span<const CPointF> ends)
{
    if (!m_impl->active || ends.size() < 2)
        return;
    // An odd point at the end has no partner and is dropped: 5 points give 2 lines.
    ends = ends.first(ends.size() & ~std::size_t{1});
    // Round ends are the stroker's outlines, each line on its own.
    if (ends.size() == 2 || pen.cap == LineCap::Round || !Finite(ends)) {
        // Going line by line also means that a point that is not finite costs only its own line,
        // as DrawLines turns down just that pair.
        for (std::size_t i = 0; i < ends.size(); i += 2)
            DrawLine(pen, ends[i], ends[i + 1]);
        return;
    }
    m_impl->Stroke(Figure(Shape::Segments, ends), pen, false);
}

void CGraphics::DrawRectangle(const CPen& pen, const CRectF& rect)
{
    // A rectangle without width or height is accepted here, unlike in FillRectangle, because its
    // outline still shows as a line.
    if (m_impl->active && Finite(rect) && rect.width >= 0.0f && rect.height >= 0.0f)
        m_impl->Stroke(Figure(Shape::Rect, rect), pen, true);
}

void CGraphics::DrawEllipse(const CPen& pen, const CRectF& bounds)
{
    if (m_impl->active && Finite(bounds) && bounds.width >= 0.0f && bounds.height >= 0.0f)
        m_impl->Stroke(Figure(Shape::Ellipse, bounds), pen, true);
}

void CGraphics::DrawArc(const CPen& pen, const CRectF& bounds, float startAngle, float sweepAngle)
{
    if (!m_impl->active)
        return;
    CRasterQueue::Figure figure = Figure(Shape::Arc, bounds);
    figure.startAngle = startAngle;
    figure.sweepAngle = sweepAngle;
    m_impl->Stroke(std::move(figure), pen, false);
}

void CGraphics::DrawBezier(const CPen& pen, CPointF p1, CPointF c1, CPointF c2, CPointF p2)
{
    const CPointF points[] = {p1, c1, c2, p2};
    if (m_impl->active && Finite(points))
        m_impl->Stroke(Figure(Shape::Bezier, points), pen, false);
}

void CGraphics::DrawPolygon(const CPen& pen, std::span<const CPointF> points)
{
    if (m_impl->active && points.size() >= 2 && Finite(points))
        m_impl->Stroke(Figure(Shape::Polygon, points), pen, true);
}

void CGraphics::DrawPath(const CPen& pen, const CGraphicsPath& path)
{
    // One open figure is enough to make the path count as open, and an inset pen is then drawn
    // centred.
    if (m_impl->active && !path.IsEmpty())
        m_impl->Stroke(Figure(path.GetImpl().path), pen, !path.GetImpl().HasOpenFigure());
}

void CGraphics::DrawString(const std::string& text, const CFontHandle& font, const CRectF& layout,
                           const CStringFormat& format, const CBrush& brush)
{
    if (!m_impl->active || text.empty() || !font.IsValid() || !platform::HasGuiApplication() || !Finite(layout))
        return;
    const QBrush qtBrush = platform::ToQtBrush(brush);
    if (qtBrush.style() == Qt::NoBrush)
        return;
    QFont qtFont = font.GetImpl().font;
    const bool singleBit = m_impl->textHint == TextRenderingHint::SingleBitPerPixel ||
                           m_impl->textHint == TextRenderingHint::SingleBitPerPixelGridFit;
    if (singleBit)
        qtFont.setStyleStrategy(QFont::NoAntialias);
    const TextLayout l = MakeLayout(layout, format);
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Trimmed with the metrics of the font as it will be drawn, after smoothing has been switched
    // off for it, so that the widths agree.
    if (IsEllipsis(format.trimming))
        shown = TrimmedText(shown, QFontMetricsF(qtFont, &m_impl->surface->image), format, l.rect.width());
    // Text left unclipped can reach anywhere.
    const QRect reach = (l.flags & Qt::TextDontClip) || l.rect.isEmpty() ? QRect() : Reach(m_impl->Pixel(), l.rect, 1.0);
    m_impl->Queue(m_impl->Pixel(), reach, CRasterQueue::Text{l.rect, l.flags, std::move(shown), std::move(qtFont), qtBrush,
                                                      !singleBit});
}

CRectF CGraphics::MeasureString(const std::string& text, const CFontHandle& font, const CRectF& layout,
                                const CStringFormat& format) const
{
    // Touches neither the surface nor the transformation, so it also works on an inactive object,
    // and the result is in the units of the layout.
    if (!font.IsValid() || !platform::HasGuiApplication() || !Finite(layout))
        return {};
    const TextLayout l = MakeLayout(layout, format);
    const QFontMetricsF metrics(font.GetImpl().font, &ReferenceDevice());
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (IsEllipsis(format.trimming))
        shown = TrimmedText(shown, metrics, format, l.rect.width());
    return FromQt(metrics.boundingRect(l.rect, l.flags, shown));
}

void CGraphics::DrawImage(const CBitmapHandle& bitmap, const CRectF& dest, const CRectF& source, float alpha)
{
    const QImage& image = bitmap.GetImpl().image;
    // Alpha is checked for NaN before it is compared; above 1 it is later capped, and at 0 or
    // below there is nothing to draw.
    if (!m_impl->active || image.isNull() || !Finite(dest) || !Finite(source) || !Finite(alpha) ||
        dest.IsEmptyArea() || source.IsEmptyArea() || alpha <= 0.0f)
        return;
    m_impl->Queue(m_impl->Pixel(), Reach(m_impl->Pixel(), ToQt(dest), 1.0), CRasterQueue::Image{ToQt(dest), image, ToQt(source), std::min(alpha, 1.0f)});
}

void CGraphics::DrawImage(const CBitmapHandle& bitmap, const CRectF& dest, float alpha)
{
    DrawImage(bitmap, dest,
              CRectF(0.0f, 0.0f, static_cast<float>(bitmap.GetWidth()), static_cast<float>(bitmap.GetHeight())),
              alpha);
}

void CGraphics::CopyBitmap(const CBitmapHandle& source, int srcX, int srcY, int width, int height, int destX,
                           int destY)
{
    const QImage& from = source.GetImpl().image;
    if (!m_impl->active || from.isNull() || width <= 0 || height <= 0)
        return;
    const QRect area = QRect(srcX, srcY, width, height).intersected(from.rect());
    if (area.isEmpty())
        return;
    // What the source lacks on its left or top moves the target along, so the remaining pixels
    // land where they would have. With srcX -5, width 20 and destX 100, the area starts at 0 with
    // width 15 and goes to 105.
    const QPoint to(destX + (area.x() - srcX), destY + (area.y() - srcY));
    m_impl->QueueClipped(m_impl->DeviceClipState(), QTransform(), QRect(to, area.size()).adjusted(-1, -1, 1, 1),
                         CRasterQueue::Copy{to, from, area});
}

void CGraphics::CopySurface(const CSurface& source, int srcX, int srcY, int width, int height, int destX, int destY)
{
    const QImage& from = source.GetImpl().image;
    if (!m_impl->active || from.isNull() || width <= 0 || height <= 0)
        return;
    const QRect area = QRect(srcX, srcY, width, height).intersected(from.rect());
    if (area.isEmpty())
        return;
    const QPoint to(destX + (area.x() - srcX), destY + (area.y() - srcY));
    // Another surface's pixels are copied out now, as they stand: a share of
    // its image would be painted over by the painter that surface keeps.
    const CSurface::Impl& sourceImpl = source.GetImpl();
    // Stays null for a copy within the same surface, where piece keeps the surface's own
    // coordinates. For another surface it holds just the area, so piece starts at 0, 0.
    QImage pixels;
    QRect piece = area;
    if (&sourceImpl != m_impl->surface) {
        pixels = sourceImpl.Drawn().copy(area);
        piece = QRect(QPoint(), area.size());
    }
    // A block copy ignores the graphics clip and the transformation; the
    // device clip still holds.
    m_impl->QueueClipped(m_impl->DeviceClipState(), QTransform(), QRect(to, area.size()).adjusted(-1, -1, 1, 1),
                         CRasterQueue::Copy{to, std::move(pixels), piece});
}
