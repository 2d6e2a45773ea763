#include "platform/RasterQueue.h"

#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <QThreadStorage>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <semaphore>
#include <type_traits>

#include "platform/CoverageMasks.h"
#include "platform/QtDrawing.h"
#include "platform/TextLayouts.h"

namespace {

using ClipImpl = CClipRegion::Impl;

// Within the band when there is one (null: none). A rectangle is cut to the
// band before it is set: intersecting a clip set already makes Qt build it
// again row by row.
void ApplyClip(QPainter& p, const CRasterQueue::ClipState& state, const QRect& band)
{
    p.setRenderHint(QPainter::Antialiasing, state.antialias);
    const bool banded = !band.isNull();
    if (!state.clip && !state.hasDeviceClip) {
        if (banded) {
            p.setWorldTransform(QTransform());
            p.setClipRect(band);
        } else {
            p.setClipping(false);
        }
    } else if (!state.clip || state.clip->kind == ClipImpl::Kind::Rect) {
        p.setWorldTransform(QTransform());
        QRect r = state.clip ? state.clip->rect : state.deviceClip;
        if (state.clip && state.hasDeviceClip)
            r = r.intersected(state.deviceClip);
        if (banded && r.isValid())
            r = r.intersected(band);
        p.setClipRect(r.isValid() ? r : QRect());
    } else {
        p.setWorldTransform(state.shift);
        p.setClipPath(state.clip->path);
        if (state.hasDeviceClip || banded) {
            const QRect r = state.hasDeviceClip && banded ? state.deviceClip.intersected(band)
                            : banded                      ? band
                                                          : state.deviceClip;
            // Cut by a rectangle it lies within, a path clip keeps every
            // pixel it had, and the painter rasterizes it once, not twice.
            const QRect reach = state.clip->path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
            if (!r.isValid() || !r.contains(reach)) {
                p.setWorldTransform(QTransform());
                p.setClipRect(r.isValid() ? r : QRect(), Qt::IntersectClip);
            }
        }
    }
}

// The pixels a rectangular clip leaves (all the band's or the image's when
// there is no clip); none for a path clip.
std::optional<QRect> ClipRect(const CRasterQueue::ClipState& state, const QRect& band, const QRect& whole)
{
    if (state.clip && state.clip->kind != ClipImpl::Kind::Rect)
        return std::nullopt;
    QRect r = band.isNull() ? whole : band;
    if (state.clip)
        r = r.intersected(state.clip->rect);
    if (state.hasDeviceClip)
        r = r.intersected(state.deviceClip);
    return r;
}

// The numbers a smoothed fill's coverage follows from: the shape, where it
// lies, and for a stroke's outline the pen that made it.
void MaskKey(std::vector<double>& key, const CRasterQueue::Figure& figure, const QTransform& transform, const QPen* pen)
{
    key.clear();
    key.insert(key.end(), {pen ? 2.0 : 1.0, static_cast<double>(figure.shape), static_cast<double>(figure.fillRule),
                           figure.rect.x(), figure.rect.y(), figure.rect.width(), figure.rect.height(),
                           figure.startAngle, figure.sweepAngle, transform.dx(), transform.dy()});
    if (pen)
        key.insert(key.end(), {pen->widthF(), static_cast<double>(pen->capStyle()),
                               static_cast<double>(pen->joinStyle()), pen->miterLimit()});
    for (const QPointF& point : figure.Points()) {
        key.push_back(point.x());
        key.push_back(point.y());
    }
    if (figure.shape == CRasterQueue::Shape::Path) {
        key.push_back(static_cast<double>(figure.path->fillRule()));
        for (int i = 0; i < figure.path->elementCount(); ++i) {
            const QPainterPath::Element& e = figure.path->elementAt(i);
            key.insert(key.end(), {static_cast<double>(e.type), e.x, e.y});
        }
    }
}

// Copies that share nothing Qt fills in lazily while drawing, for bands drawn
// at the same time.
QPainterPath OwnPath(const QPainterPath& path)
{
    QPainterPath out;
    out.addPath(path);
    out.setFillRule(path.fillRule());
    return out;
}

QFont OwnFont(const QFont& font)
{
    QFont out(font);
    const bool kerning = out.kerning();
    out.setKerning(!kerning); // detaches
    out.setKerning(kerning);
    return out;
}

// A thread's own copies of the fonts it draws with, kept from one flush (and
// one surface) to the next: a copy sets its font up again when first drawn
// with, and a font last drawn with on another thread is set up again too.
class COwnFonts
{
public:
    struct Own {
        QFont font;
        // Tells the copies apart for as long as the thread lives, so that
        // the painter is given a font only when it changes: each time it is,
        // the painter sets the font up again.
        uint64_t id = 0;
    };

    const Own& For(const QFont& font)
    {
        for (size_t i = 0; i < m_fonts.size(); ++i) {
            if (m_fonts[i].first == font) {
                // The most used stay in front, where the search starts.
                if (i > 0)
                    std::swap(m_fonts[i], m_fonts[i - 1]);
                return m_fonts[i > 0 ? i - 1 : 0].second;
            }
        }
        if (m_fonts.size() == kKept)
            m_fonts.pop_back();
        m_fonts.emplace_back(font, Own{OwnFont(font), ++m_made});
        return m_fonts.back().second;
    }

    // Laid out with the fonts kept here, and so named by their ids.
    CTextLayouts& Layouts() { return m_layouts; }

    // Qt's storage, so that the copies go before the thread's font cache
    // does when the thread ends.
    static COwnFonts& ThisThread()
    {
        static QThreadStorage<COwnFonts*> s_fonts;
        if (!s_fonts.hasLocalData())
            s_fonts.setLocalData(new COwnFonts);
        return *s_fonts.localData();
    }

private:
    static constexpr size_t kKept = 16;
    std::vector<std::pair<QFont, Own>> m_fonts;
    uint64_t m_made = 0;
    CTextLayouts m_layouts;
};

// Bands follow from the surface's height alone. Qt clips long smoothed lines
// in floating point before it steps along them, which can move a pixel's
// shade by one at a band's edge; with bands fixed per surface the pixels of
// a redraw never depend on how it was batched or on which threads it ran.
constexpr int kRowsPerBand = 128;
constexpr int kMaxBands = 4;

// Qt shares out a batch of 96 spans or more: a row gives a span for a hard
// edged shape, an image or a glyph, and a few for a smoothed shape.
constexpr int kSplitSpans = 96;
constexpr int kSmoothSpansPerRow = 4;

// A hand-over to the pool costs more than Qt sharing out the few large
// shapes of a small redraw (a tile's meter, a single fill): those are played
// where they stand, Qt's share-out and all.
constexpr size_t kOpsWorthAHandOver = 32;
// Nor are many small shapes (the meters of several tiles in one frame): a
// hand-over wakes threads for less work than it costs.
constexpr qint64 kPixelsWorthAHandOver = 128 * 1024;

// Qt keeps each thread's fonts and glyphs with the thread. A pool thread
// that ends after Qt's half minute of idling takes them along, and the first
// large redraw after a pause would load every face again on each thread it
// lands on, which nearly doubles its cost.
QThreadPool* DrawingPool()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    static std::once_flag kept;
    if (pool)
        std::call_once(kept, [pool] { pool->setExpiryTimeout(-1); });
    return pool;
}

// Work handed to the pool's threads and its end, in terms that a thread
// checker sees too: Qt's own locks are out of its sight. The pool thread
// takes the hand-over before it reads anything of the task, its own closure
// included.
class CHandOver
{
public:
    bool Start(QThreadPool& pool, std::function<void()> play)
    {
        std::function<void()> task = [this, play = std::move(play)] {
            (void)s_published.load(std::memory_order_acquire);
            play();
            m_done.release();
        };
        s_published.fetch_add(1, std::memory_order_release);
        return pool.tryStart(std::move(task));
    }
    void Wait(int count)
    {
        for (int i = 0; i < count; ++i)
            m_done.acquire();
    }

private:
    static inline std::atomic<uint64_t> s_published{0};
    std::counting_semaphore<> m_done{0};
};

bool IsWhole(const QRectF& r)
{
    const auto whole = [](double v) { return v == std::floor(v); };
    return whole(r.left()) && whole(r.top()) && whole(r.right()) && whole(r.bottom());
}

// A straight stroke that the painter draws as a line of its own.
bool IsPlainLine(const CRasterQueue::Figure& figure)
{
    return figure.stroke && figure.shape == CRasterQueue::Shape::Polyline && figure.pointCount == 2 &&
           !figure.cutByShape && !figure.outline;
}

// A filled rectangle that lands on whole pixels has no smoothed edge: a span
// a row.
bool OnWholePixels(const CRasterQueue::Figure& figure, const QTransform& transform)
{
    if (figure.shape != CRasterQueue::Shape::Rect || figure.stroke || transform.type() > QTransform::TxTranslate)
        return false;
    return IsWhole(figure.rect.translated(transform.dx(), transform.dy()));
}

// The block of whole pixels that a smoothed straight line along an axis, in
// a solid pen with flat or square ends, covers fully when that is all it
// covers: 1, or 0 for none.
int LineBlock(const QPointF& from, const QPointF& to, const QPen& pen, const QTransform& transform, bool antialias,
              QRectF& block)
{
    if (!antialias || transform.type() > QTransform::TxTranslate || pen.style() != Qt::SolidLine ||
        pen.capStyle() == Qt::RoundCap)
        return 0;
    const double w = pen.widthF();
    if (w <= 0.0)
        return 0;
    const QPointF offset(transform.dx(), transform.dy());
    const QPointF a = from + offset;
    const QPointF b = to + offset;
    const double end = pen.capStyle() == Qt::SquareCap ? w / 2 : 0.0;
    if (a.y() == b.y() && a.x() != b.x())
        block = QRectF(QPointF(std::min(a.x(), b.x()) - end, a.y() - w / 2),
                       QPointF(std::max(a.x(), b.x()) + end, a.y() + w / 2));
    else if (a.x() == b.x() && a.y() != b.y())
        block = QRectF(QPointF(a.x() - w / 2, std::min(a.y(), b.y()) - end),
                       QPointF(a.x() + w / 2, std::max(a.y(), b.y()) + end));
    else
        return 0;
    return IsWhole(block) ? 1 : 0;
}

// The blocks of whole pixels that a figure covers fully, when that is all it
// covers: a plain fill of them gives the very pixels the figure's path would,
// without the rasterizer (Qt 6.4's, checked case by case). So do a filled
// rectangle whose edges land on whole pixels and, smoothed, a straight line
// along an axis with flat or square ends and an inset rectangle's frame that
// land so. Otherwise none.
int WholePixelBlocks(const CRasterQueue::Figure& figure, const QTransform& transform, bool antialias,
                     std::array<QRectF, 4>& blocks)
{
    using Shape = CRasterQueue::Shape;
    if (transform.type() > QTransform::TxTranslate)
        return 0;
    const QPointF offset(transform.dx(), transform.dy());
    if (!figure.stroke) {
        if (figure.shape != Shape::Rect)
            return 0;
        blocks[0] = figure.rect.normalized().translated(offset);
        return IsWhole(blocks[0]) ? 1 : 0;
    }
    if (!antialias || !figure.pen || figure.pen->style() != Qt::SolidLine)
        return 0;
    const double w = figure.pen->widthF();
    if (w <= 0.0)
        return 0;
    if (figure.shape == Shape::Polyline && figure.pointCount == 2 && figure.pen->capStyle() != Qt::RoundCap)
        return LineBlock(figure.few[0], figure.few[1], *figure.pen, transform, antialias, blocks[0]);
    if (figure.shape == Shape::Rect && figure.cutByShape && figure.pen->joinStyle() == Qt::MiterJoin) {
        // The inner half of a stroke twice the pen's width.
        const double band = w / 2;
        const QRectF outer = figure.rect.normalized().translated(offset);
        if (band != std::floor(band) || !IsWhole(outer) || outer.width() <= 2 * band || outer.height() <= 2 * band)
            return 0;
        const QRectF inner = outer.adjusted(band, band, -band, -band);
        blocks[0] = QRectF(outer.left(), outer.top(), outer.width(), band);
        blocks[1] = QRectF(outer.left(), inner.bottom(), outer.width(), band);
        blocks[2] = QRectF(outer.left(), inner.top(), band, inner.height());
        blocks[3] = QRectF(inner.right(), inner.top(), band, inner.height());
        return 4;
    }
    return 0;
}

} // namespace

void CRasterQueue::Figure::SetPoints(std::span<const QPointF> from)
{
    pointCount = static_cast<uint32_t>(from.size());
    if (from.size() <= few.size())
        std::copy(from.begin(), from.end(), few.begin());
    else
        points.assign(from.begin(), from.end());
}

QPainterPath CRasterQueue::Figure::MakePath() const
{
    QPainterPath out;
    const std::span<const QPointF> p = Points();
    switch (shape) {
    case Shape::Rect: out.addRect(rect); break;
    case Shape::Ellipse: out.addEllipse(rect); break;
    case Shape::Arc: {
        CGraphicsPath arc;
        arc.AddArc(CRectF(static_cast<float>(rect.x()), static_cast<float>(rect.y()), static_cast<float>(rect.width()),
                          static_cast<float>(rect.height())),
                   startAngle, sweepAngle);
        out = arc.GetImpl().path;
        break;
    }
    case Shape::Polyline:
    case Shape::Polygon:
        out.setFillRule(fillRule);
        out.moveTo(p[0]);
        for (size_t i = 1; i < p.size(); ++i)
            out.lineTo(p[i]);
        if (shape == Shape::Polygon)
            out.closeSubpath();
        break;
    case Shape::Bezier:
        out.moveTo(p[0]);
        out.cubicTo(p[1], p[2], p[3]);
        break;
    case Shape::Segments:
        for (size_t i = 0; i + 1 < p.size(); i += 2) {
            out.moveTo(p[i]);
            out.lineTo(p[i + 1]);
        }
        break;
    case Shape::Path: out = *path; break;
    }
    return out;
}

// The operations' room of the queues gone, kept for one that starts: a panel
// opened after another closed fills its queue without growing it step by
// step, each step copying what it held. One room only, the largest. Never
// destroyed: queues of surfaces held by statics go after it.
std::vector<CRasterQueue::Op>& CRasterQueue::SpareRoom(std::unique_lock<std::mutex>& lock)
{
    static auto* mutex = new std::mutex;
    static auto* room = new std::vector<Op>;
    lock = std::unique_lock(*mutex);
    return *room;
}

CRasterQueue::~CRasterQueue()
{
    m_ops.clear();
    std::unique_lock<std::mutex> lock;
    std::vector<Op>& spare = SpareRoom(lock);
    if (m_ops.capacity() > spare.capacity())
        spare.swap(m_ops);
}

void CRasterQueue::Grow()
{
    static_assert(std::is_nothrow_move_constructible_v<Op>, "growing would copy every operation");
    {
        std::unique_lock<std::mutex> lock;
        std::vector<Op>& spare = SpareRoom(lock);
        if (spare.capacity() > m_ops.capacity() && m_ops.empty()) {
            m_ops.swap(spare);
            return;
        }
    }
    m_ops.reserve(std::max<std::size_t>(64, 2 * m_ops.capacity()));
}

void CRasterQueue::Place(Op& op, const std::shared_ptr<const ClipState>& clip, const QTransform& transform)
{
    const What& what = op.what;
    const QRect& reach = op.reach;
    if (const auto* copy = std::get_if<Copy>(&what); copy && copy->from.isNull())
        m_readsItself = true;
    const auto* figure = std::get_if<Figure>(&what);
    const int spansPerRow = op.antialias && figure && !OnWholePixels(*figure, transform) ? kSmoothSpansPerRow : 1;
    if (reach.isNull() || reach.height() >= kSplitSpans / spansPerRow)
        ++m_splits;
    m_reachPixels += reach.isNull() ? kPixelsWorthAHandOver : qint64(reach.width()) * reach.height();
    if (m_clips.empty() || m_clips.back() != clip)
        m_clips.push_back(clip);
    if (m_transforms.empty() || m_transforms.back() != transform)
        m_transforms.push_back(transform);
    op.clip = static_cast<uint32_t>(m_clips.size() - 1);
    op.transform = static_cast<uint32_t>(m_transforms.size() - 1);
}

// An operation that no other band plays lets go of its path and the rest
// once played, on the thread that played it, so that the memory Qt takes for
// one path serves the next and the thread that waits for the bands has little
// left to free.
void CRasterQueue::Play(QPainter& p, const std::vector<uint32_t>* list, const QRect& band, bool keep)
{
    if (!p.isActive())
        return;
    QImage& image = *static_cast<QImage*>(p.device());
    // Whatever state a kept painter was left in: each operation sets what it
    // uses, and these the first one takes for granted.
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const bool shared = !band.isNull();
    COwnFonts& ownFonts = COwnFonts::ThisThread();
    uint32_t clip = UINT32_MAX;
    uint32_t transform = UINT32_MAX;
    bool antialias = false;
    std::optional<QRect> clipRect;
    uint64_t fontSet = 0; // none yet: the painter's font is whatever it was left with
    CCoverageMasks& masks = CCoverageMasks::Instance();
    std::vector<double> key;
    std::vector<QLineF> lines;
    // A smoothed solid fill under a rectangle clip and a translation, from
    // its kept coverage when there is one.
    const auto filledFromMask = [&](const Figure& figure, const QPen* pen, const QBrush& brush, const QTransform& at,
                                    const std::function<QPainterPath()>& path) {
        // Kept plays are the painter's own floor.
        if (keep || !antialias || !clipRect || brush.style() != Qt::SolidPattern ||
            at.type() > QTransform::TxTranslate || image.format() != QImage::Format_ARGB32_Premultiplied)
            return false;
        MaskKey(key, figure, at, pen);
        const auto mask = masks.For(key, path, QPointF(at.dx(), at.dy()));
        if (!mask)
            return false;
        CCoverageMasks::Blend(image, *mask, qPremultiply(brush.color().rgba()), *clipRect);
        return true;
    };
    const size_t count = list ? list->size() : m_ops.size();
    for (size_t i = 0; i < count; ++i) {
        Op& op = m_ops[list ? (*list)[i] : i];
        if (op.clip != clip) {
            const ClipState& state = *m_clips[op.clip];
            if (shared && state.clip && state.clip->kind == CClipRegion::Impl::Kind::Path) {
                ClipState own = state;
                auto path = std::make_shared<CClipRegion::Impl>(*state.clip);
                path->path = OwnPath(state.clip->path);
                own.clip = std::move(path);
                ApplyClip(p, own, band);
            } else {
                ApplyClip(p, state, band);
            }
            clip = op.clip;
            antialias = m_clips[op.clip]->antialias;
            clipRect = ClipRect(*m_clips[op.clip], band, image.rect());
            transform = UINT32_MAX;
        }
        if (op.antialias != antialias) {
            p.setRenderHint(QPainter::Antialiasing, op.antialias);
            antialias = op.antialias;
        }
        if (op.transform != transform) {
            p.setWorldTransform(m_transforms[op.transform]);
            transform = op.transform;
        }
        std::array<QRectF, 4> blocks;
        const auto* figure = std::get_if<Figure>(&op.what);
        if (const int blockCount = figure ? WholePixelBlocks(*figure, m_transforms[op.transform], op.antialias, blocks) : 0) {
            // The same pixels either way; hard edges take the quick road.
            if (antialias) {
                p.setRenderHint(QPainter::Antialiasing, false);
                antialias = false;
            }
            const QBrush& brush = figure->stroke ? figure->pen->brush() : *figure->brush;
            for (int b = 0; b < blockCount; ++b)
                p.fillRect(blocks[static_cast<size_t>(b)].translated(-m_transforms[op.transform].dx(),
                                                                    -m_transforms[op.transform].dy()),
                           brush);
        } else if (figure && figure->outline) {
            // Kept outlines are shared by every surface, whichever thread
            // plays it.
            const auto outline = [&] { return OwnPath(*figure->outline); };
            if (!filledFromMask(*figure, &*figure->pen, figure->pen->brush(), m_transforms[op.transform], outline))
                p.fillPath(outline(), figure->pen->brush());
        } else if (figure && !figure->stroke &&
                   filledFromMask(*figure, nullptr, *figure->brush, m_transforms[op.transform], [&] {
                       return shared && figure->shape == Shape::Path ? OwnPath(*figure->path) : figure->MakePath();
                   })) {
            // Its path is made only for its mask, once.
        } else if (figure && figure->shape == Shape::Segments) {
            // As plain lines one after the other would be: runs of them in
            // one call, those on whole pixels filled as blocks in their turn.
            const std::span<const QPointF> ends = figure->Points();
            const QTransform& at = m_transforms[op.transform];
            const QPen& pen = *figure->pen;
            lines.clear();
            const auto drawRun = [&] {
                if (lines.empty())
                    return;
                if (antialias != op.antialias) {
                    p.setRenderHint(QPainter::Antialiasing, op.antialias);
                    antialias = op.antialias;
                }
                p.setPen(pen);
                p.drawLines(lines.data(), static_cast<int>(lines.size()));
                lines.clear();
            };
            for (size_t e = 0; e + 1 < ends.size(); e += 2) {
                QRectF block;
                if (!LineBlock(ends[e], ends[e + 1], pen, at, op.antialias, block)) {
                    lines.emplace_back(ends[e], ends[e + 1]);
                    continue;
                }
                drawRun();
                if (antialias) {
                    p.setRenderHint(QPainter::Antialiasing, false);
                    antialias = false;
                }
                p.fillRect(block.translated(-at.dx(), -at.dy()), pen.brush());
            }
            drawRun();
        } else if (figure && IsPlainLine(*figure)) {
            // The painter's own line: the same pixels as its path's stroke,
            // without making the path. The lines that follow in the same pen
            // and state (a scale's ticks) go in the same call, which strokes
            // each on its own as it would alone.
            lines.clear();
            lines.emplace_back(figure->few[0], figure->few[1]);
            for (; i + 1 < count; ++i) {
                Op& next = m_ops[list ? (*list)[i + 1] : i + 1];
                const auto* line = std::get_if<Figure>(&next.what);
                if (next.clip != op.clip || next.transform != op.transform || next.antialias != op.antialias ||
                    !line || !IsPlainLine(*line) || *line->pen != *figure->pen ||
                    WholePixelBlocks(*line, m_transforms[next.transform], next.antialias, blocks) != 0)
                    break;
                lines.emplace_back(line->few[0], line->few[1]);
                if (!keep && next.alone)
                    next.what = std::monostate{};
            }
            p.setPen(*figure->pen);
            p.drawLines(lines.data(), static_cast<int>(lines.size()));
        } else if (figure) {
            const QPainterPath path = shared && figure->shape == Shape::Path ? OwnPath(*figure->path) : figure->MakePath();
            if (!figure->stroke) {
                p.fillPath(path, *figure->brush);
            } else if (!path.isEmpty()) {
                if (figure->cutByShape) {
                    p.setClipPath(path, Qt::IntersectClip);
                    clip = UINT32_MAX; // set again before the next operation
                }
                p.strokePath(path, *figure->pen);
            }
        } else if (const auto* text = std::get_if<Text>(&op.what)) {
            const COwnFonts::Own& own = ownFonts.For(text->font);
            if (own.id != fontSet) {
                p.setFont(own.font);
                fontSet = own.id;
            }
            p.setPen(QPen(text->brush, 0.0));
            p.setRenderHint(QPainter::TextAntialiasing, text->antialias);
            ownFonts.Layouts().Draw(p, own.id, text->rect, text->flags, text->text);
        } else if (const auto* picture = std::get_if<Image>(&op.what)) {
            p.setOpacity(picture->opacity);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawImage(picture->dest, picture->image, picture->source);
            p.setOpacity(1.0);
        } else if (const auto* copy = std::get_if<Copy>(&op.what)) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            if (copy->from.isNull())
                p.drawImage(copy->to, image.copy(copy->area));
            else
                p.drawImage(copy->to, copy->from, copy->area);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        if (!keep && op.alone)
            op.what = std::monostate{};
    }
}

void CRasterQueue::PlayHere(QImage& image)
{
    QPainter p(&image);
    Play(p, nullptr, {}, true);
}

QPainter& CRasterQueue::PainterHere(QImage& image)
{
    if (!m_here || m_hereImage != &image || !m_here->isActive()) {
        m_here = std::make_unique<QPainter>();
        m_here->begin(&image);
        m_hereImage = &image;
    }
    return *m_here;
}

// Each band paints through an image of its own over the same pixels (a
// painter holds its image to itself), kept with its paint engine.
void CRasterQueue::MakeViews(QImage& image)
{
    const uchar* pixels = image.constBits();
    if (m_viewPixels == pixels && !m_views.empty() && m_views[0].size() == image.size())
        return;
    m_views.clear();
    for (int b = 0; b < kMaxBands; ++b) {
        QImage view(const_cast<uchar*>(pixels), image.width(), image.height(), image.bytesPerLine(), image.format());
        view.setDotsPerMeterX(image.dotsPerMeterX());
        view.setDotsPerMeterY(image.dotsPerMeterY());
        m_views.push_back(std::move(view));
    }
    m_viewPixels = pixels;
}

int CRasterQueue::BandCount(const QImage& image) const
{
    // A copy of the surface onto itself reads what other bands draw.
    if (m_readsItself)
        return 1;
    return std::clamp(image.height() / kRowsPerBand, 1, kMaxBands);
}

void CRasterQueue::Flush(QImage& image)
{
    if (m_ops.empty())
        return;
    QThreadPool* pool = DrawingPool();
    const bool handOver = m_splits > 1 && m_ops.size() >= kOpsWorthAHandOver && m_reachPixels >= kPixelsWorthAHandOver &&
                          pool && !pool->contains(QThread::currentThread());
    const int bands = BandCount(image);
    std::vector<QRect> rects(static_cast<size_t>(bands));
    std::vector<std::vector<uint32_t>> lists(static_cast<size_t>(bands));
    if (bands > 1) {
        const int rows = image.height();
        for (int b = 0; b < bands; ++b) {
            const int top = rows * b / bands;
            rects[static_cast<size_t>(b)] = QRect(0, top, image.width(), rows * (b + 1) / bands - top);
        }
        for (uint32_t i = 0; i < m_ops.size(); ++i) {
            const QRect& reach = m_ops[i].reach;
            int in = 0;
            for (int b = 0; b < bands; ++b) {
                const QRect& band = rects[static_cast<size_t>(b)];
                if (reach.isNull() || (reach.bottom() >= band.top() && reach.top() <= band.bottom())) {
                    lists[static_cast<size_t>(b)].push_back(i);
                    ++in;
                }
            }
            m_ops[i].alone = in <= 1;
        }
    }
    const auto list = [&](size_t band) { return bands > 1 ? &lists[band] : nullptr; };
    if (!handOver) {
        // Nothing Qt would share out, or inside the pool already: here, band
        // after band, to the same pixels.
        QPainter& here = PainterHere(image);
        for (size_t band = 0; band < rects.size(); ++band)
            if (bands == 1 || !lists[band].empty())
                Play(here, list(band), rects[band]);
    } else {
        MakeViews(image);
        CHandOver handOff;
        int started = 0;
        for (size_t band = 0; band < rects.size(); ++band) {
            if (bands > 1 && lists[band].empty())
                continue;
            auto play = [this, band, &rects, &list] {
                QPainter p(&m_views[band]);
                Play(p, list(band), rects[band]);
            };
            if (handOff.Start(*pool, play))
                ++started;
            else
                Play(PainterHere(image), list(band), rects[band]); // no thread of the pool free
        }
        handOff.Wait(started);
    }
    m_ops.clear();
    m_clips.clear();
    m_transforms.clear();
    m_readsItself = false;
    m_splits = 0;
    m_reachPixels = 0;
}
