/*
 * Hands out the fill outline of a wide stroke, made with Qt's path stroker and kept under a key of
 * the pen's and the figure's numbers. A look-up tries the current generation, then the previous
 * one, and what it finds or adds ends up in the current one. One lock covers the whole look-up,
 * since every surface shares the object.
 */
#include "platform/StrokeOutlines.h"

#include "platform/KeyedGenerations.h"

#include <QHashFunctions>
#include <QPainterPathStroker>
#include <span>
#include <utility>

bool CStrokeOutlines::StrokesByOutline(const QPen& pen)
{
    // Thinner pens take the painter's cosmetic stroker, which draws other
    // pixels than the outline would.
    return pen.style() == Qt::SolidLine && !pen.isCosmetic() && pen.widthF() > 1.0;
}

CStrokeOutlines& CStrokeOutlines::Shared()
{
    static CStrokeOutlines outlines;
    return outlines;
}

QPainterPath CStrokeOutlines::For(const CRasterQueue::Figure& figure, const QPen& pen)
{
    const std::lock_guard lock(m_lock);
    using Shape = CRasterQueue::Shape;
    const std::span<const QPointF> points = figure.Points();
    const int elements = figure.shape == Shape::Path ? figure.path->elementCount() : 0;
    m_key.clear();
    // Twelve numbers come first, then two for each point and three for each path element: 3 points
    // and no path give 12 + 6 = 18.
    m_key.reserve(12 + 2 * points.size() + 3 * static_cast<std::size_t>(elements));
    m_key.insert(m_key.end(), {pen.widthF(), static_cast<double>(pen.capStyle()),
                               static_cast<double>(pen.joinStyle()), pen.miterLimit(),
                               static_cast<double>(figure.shape), static_cast<double>(figure.fillRule),
                               figure.rect.x(), figure.rect.y(), figure.rect.width(), figure.rect.height(),
                               figure.startAngle, figure.sweepAngle});
    for (const QPointF& p : points) {
        m_key.push_back(p.x());
        m_key.push_back(p.y());
    }
    for (int i = 0; i < elements; ++i) {
        const QPainterPath::Element& e = figure.path->elementAt(i);
        m_key.insert(m_key.end(), {static_cast<double>(e.type), e.x, e.y});
    }
    const std::size_t hash = qHashBits(m_key.data(), m_key.size() * sizeof(double));
    Entry* entry = FindKeyed(m_current, hash, m_key);
    bool seenBefore = entry != nullptr;
    if (!entry) {
        Entry moved;
        if (Entry* old = FindKeyed(m_previous, hash, m_key)) {
            moved = std::move(*old);
            seenBefore = true;
        } else {
            moved.key = m_key;
        }
        // A full generation becomes the previous one and the older is dropped. An entry found
        // there was moved out above, before this assignment would destroy it.
        if (m_currentCount == kPerGeneration) {
            m_previous = std::move(m_current);
            m_current.clear();
            m_currentCount = 0;
        }
        std::vector<Entry>& bucket = m_current[hash];
        bucket.push_back(std::move(moved));
        ++m_currentCount;
        entry = &bucket.back();
    }
    if (seenBefore && entry->outline.isEmpty())
        entry->outline = QPainterPathStroker(pen).createStroke(figure.MakePath());
    // The path is copied out while the lock is still held, so a look-up on another thread cannot
    // move the entry meanwhile.
    return entry->outline;
}
