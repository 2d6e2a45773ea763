#include "platform/Graphics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <algorithm>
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

double PenWidth(const CPen& pen)
{
    return Finite(pen.width) && pen.width > 0.0f ? pen.width : 0.0;
}

// Pixel rectangle of a rectangle given in pixel coordinates: the pixels whose
// centres lie inside it.
QRect PixelRect(const QRectF& r)
{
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

struct CGraphics::Impl {
    enum class Mode { Unknown, Vector, Pixel, Device };

    QImage* image = nullptr;
    QPainter painter;
    bool active = false;
    QTransform user;
    Mode mode = Mode::Unknown;
    SmoothingMode smoothing = SmoothingMode::Default;
    TextRenderingHint textHint = TextRenderingHint::SystemDefault;
    bool hasDeviceClip = false;
    QRect deviceClip;
    // Null: no graphics clip. Rectangles are held in pixels, paths in
    // untransformed drawing coordinates.
    std::shared_ptr<const ClipImpl> clip;

    bool Smoothing() const { return smoothing == SmoothingMode::HighQuality || smoothing == SmoothingMode::AntiAlias; }

    // Qt puts pixel centres on halves when it smooths and behaves as if they
    // were on whole numbers when it does not; the half-pixel shift gives the
    // drawing model in both.
    QTransform Shift() const { return Smoothing() ? QTransform::fromTranslate(0.5, 0.5) : QTransform(); }

    void UseVector()
    {
        if (mode != Mode::Vector) {
            painter.setWorldTransform(user * Shift());
            mode = Mode::Vector;
        }
    }
    // Images and text: whole pixels.
    void UsePixel()
    {
        if (mode != Mode::Pixel) {
            painter.setWorldTransform(user);
            mode = Mode::Pixel;
        }
    }
    void UseDevice()
    {
        if (mode != Mode::Device) {
            painter.setWorldTransform(QTransform());
            mode = Mode::Device;
        }
    }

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

    void ApplyClip()
    {
        if (!active)
            return;
        if (!clip && !hasDeviceClip) {
            painter.setClipping(false);
        } else if (!clip || clip->kind == ClipImpl::Kind::Rect) {
            UseDevice();
            QRect r = clip ? clip->rect : deviceClip;
            if (clip && hasDeviceClip)
                r = r.intersected(deviceClip);
            painter.setClipRect(r.isValid() ? r : QRect());
        } else {
            painter.setWorldTransform(Shift());
            mode = Mode::Unknown;
            painter.setClipPath(clip->path);
            if (hasDeviceClip) {
                UseDevice();
                painter.setClipRect(deviceClip, Qt::IntersectClip);
            }
        }
    }

    void Fill(const QPainterPath& path, const CBrush& brush)
    {
        QBrush b = platform::ToQtBrush(brush);
        if (b.style() == Qt::NoBrush)
            return;
        // Hard edges need no shift, but Qt samples the brush at pixel
        // centres on halves all the same.
        if (!Smoothing() && brush.GetKind() != CBrush::Kind::Solid)
            b.setTransform(b.transform() * QTransform::fromTranslate(0.5, 0.5));
        UseVector();
        painter.fillPath(path, b);
    }

    // Inset strokes: a stroke twice as wide, cut by the shape itself, is
    // exactly the inner half.
    void Stroke(const QPainterPath& path, const CPen& pen, bool closedShape)
    {
        UseVector();
        const double width = PenWidth(pen);
        if (pen.alignment == PenAlignment::Inset && closedShape && width > 0.0) {
            painter.setClipPath(path, Qt::IntersectClip);
            painter.strokePath(path, ToQtPen(pen, 2.0 * width));
            ApplyClip();
            return;
        }
        painter.strokePath(path, ToQtPen(pen, width));
    }
};

CGraphics::CGraphics(CSurface& surface) : m_impl(std::make_unique<Impl>())
{
    QImage& image = surface.GetImpl().image;
    if (image.isNull())
        return;
    m_impl->image = &image;
    m_impl->active = m_impl->painter.begin(&image);
    if (m_impl->active) {
        m_impl->painter.setRenderHint(QPainter::Antialiasing, false);
        m_impl->painter.setRenderHint(QPainter::TextAntialiasing, true);
    }
}

CGraphics::~CGraphics()
{
    if (m_impl->active)
        m_impl->painter.end();
}

bool CGraphics::IsValid() const
{
    return m_impl->active;
}

int CGraphics::GetWidth() const
{
    return m_impl->image ? m_impl->image->width() : 0;
}

int CGraphics::GetHeight() const
{
    return m_impl->image ? m_impl->image->height() : 0;
}

void CGraphics::SetSmoothingMode(SmoothingMode mode)
{
    const bool before = m_impl->Smoothing();
    m_impl->smoothing = mode;
    if (!m_impl->active || before == m_impl->Smoothing())
        return;
    m_impl->painter.setRenderHint(QPainter::Antialiasing, m_impl->Smoothing());
    m_impl->mode = Impl::Mode::Unknown;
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
    if (Finite(dx) && Finite(dy)) {
        m_impl->user = QTransform::fromTranslate(dx, dy) * m_impl->user;
        m_impl->mode = Impl::Mode::Unknown;
    }
}

void CGraphics::RotateTransform(float degrees)
{
    if (Finite(degrees)) {
        m_impl->user = QTransform().rotate(degrees) * m_impl->user;
        m_impl->mode = Impl::Mode::Unknown;
    }
}

void CGraphics::ResetTransform()
{
    m_impl->user.reset();
    m_impl->mode = Impl::Mode::Unknown;
}

void CGraphics::FillRectangle(const CBrush& brush, const CRectF& rect)
{
    if (!m_impl->active || !Finite(rect) || rect.IsEmptyArea())
        return;
    QPainterPath path;
    path.addRect(ToQt(rect));
    m_impl->Fill(path, brush);
}

void CGraphics::FillEllipse(const CBrush& brush, const CRectF& bounds)
{
    if (!m_impl->active || !Finite(bounds) || bounds.IsEmptyArea())
        return;
    QPainterPath path;
    path.addEllipse(ToQt(bounds));
    m_impl->Fill(path, brush);
}

void CGraphics::FillPolygon(const CBrush& brush, std::span<const CPointF> points, FillMode mode)
{
    if (!m_impl->active || points.size() < 3 || !Finite(points))
        return;
    QPainterPath path;
    path.setFillRule(mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    path.moveTo(ToQt(points[0]));
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(ToQt(points[i]));
    path.closeSubpath();
    m_impl->Fill(path, brush);
}

void CGraphics::FillPath(const CBrush& brush, const CGraphicsPath& path)
{
    if (m_impl->active && !path.IsEmpty())
        m_impl->Fill(path.GetImpl().path, brush);
}

void CGraphics::DrawLine(const CPen& pen, CPointF from, CPointF to)
{
    const CPointF points[] = {from, to};
    DrawLines(pen, points);
}

void CGraphics::DrawLines(const CPen& pen, std::span<const CPointF> points)
{
    if (!m_impl->active || points.size() < 2 || !Finite(points))
        return;
    QPainterPath path;
    path.moveTo(ToQt(points[0]));
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(ToQt(points[i]));
    m_impl->Stroke(path, pen, false);
}

void CGraphics::DrawRectangle(const CPen& pen, const CRectF& rect)
{
    if (!m_impl->active || !Finite(rect) || rect.width < 0.0f || rect.height < 0.0f)
        return;
    QPainterPath path;
    path.addRect(ToQt(rect));
    m_impl->Stroke(path, pen, true);
}

void CGraphics::DrawEllipse(const CPen& pen, const CRectF& bounds)
{
    if (!m_impl->active || !Finite(bounds) || bounds.width < 0.0f || bounds.height < 0.0f)
        return;
    QPainterPath path;
    path.addEllipse(ToQt(bounds));
    m_impl->Stroke(path, pen, true);
}

void CGraphics::DrawArc(const CPen& pen, const CRectF& bounds, float startAngle, float sweepAngle)
{
    if (!m_impl->active)
        return;
    CGraphicsPath arc;
    arc.AddArc(bounds, startAngle, sweepAngle);
    if (!arc.IsEmpty())
        m_impl->Stroke(arc.GetImpl().path, pen, false);
}

void CGraphics::DrawBezier(const CPen& pen, CPointF p1, CPointF c1, CPointF c2, CPointF p2)
{
    const CPointF points[] = {p1, c1, c2, p2};
    if (!m_impl->active || !Finite(points))
        return;
    QPainterPath path;
    path.moveTo(ToQt(p1));
    path.cubicTo(ToQt(c1), ToQt(c2), ToQt(p2));
    m_impl->Stroke(path, pen, false);
}

void CGraphics::DrawPolygon(const CPen& pen, std::span<const CPointF> points)
{
    if (!m_impl->active || points.size() < 2 || !Finite(points))
        return;
    QPainterPath path;
    path.moveTo(ToQt(points[0]));
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(ToQt(points[i]));
    path.closeSubpath();
    m_impl->Stroke(path, pen, true);
}

void CGraphics::DrawPath(const CPen& pen, const CGraphicsPath& path)
{
    if (m_impl->active && !path.IsEmpty())
        m_impl->Stroke(path.GetImpl().path, pen, !path.GetImpl().HasOpenFigure());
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
    if (IsEllipsis(format.trimming))
        shown = TrimmedText(shown, QFontMetricsF(qtFont, m_impl->image), format, l.rect.width());
    QPainter& p = m_impl->painter;
    m_impl->UsePixel();
    p.setFont(qtFont);
    p.setPen(QPen(qtBrush, 0.0));
    p.setRenderHint(QPainter::TextAntialiasing, !singleBit);
    p.drawText(l.rect, l.flags, shown);
}

CRectF CGraphics::MeasureString(const std::string& text, const CFontHandle& font, const CRectF& layout,
                                const CStringFormat& format) const
{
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
    if (!m_impl->active || image.isNull() || !Finite(dest) || !Finite(source) || !Finite(alpha) ||
        dest.IsEmptyArea() || source.IsEmptyArea() || alpha <= 0.0f)
        return;
    QPainter& p = m_impl->painter;
    m_impl->UsePixel();
    p.setOpacity(std::min(alpha, 1.0f));
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(ToQt(dest), image, ToQt(source));
    p.setOpacity(1.0);
}

void CGraphics::DrawImage(const CBitmapHandle& bitmap, const CRectF& dest, float alpha)
{
    DrawImage(bitmap, dest,
              CRectF(0.0f, 0.0f, static_cast<float>(bitmap.GetWidth()), static_cast<float>(bitmap.GetHeight())),
              alpha);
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
    // A block copy ignores the graphics clip; the device clip still holds.
    auto saved = std::move(m_impl->clip);
    m_impl->clip.reset();
    m_impl->ApplyClip();
    QPainter& p = m_impl->painter;
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (&from == m_impl->image)
        p.drawImage(to, from.copy(area));
    else
        p.drawImage(to, from, area);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_impl->clip = std::move(saved);
    m_impl->ApplyClip();
}
