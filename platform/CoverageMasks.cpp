/*
 * Turns a filled path into runs of equal pixel coverage, keeps them by key, and paints them in a
 * colour straight into an image's memory. For looks the key up: the first request only records it
 * and answers null, a second one while the key is still remembered has Make rasterize the path on
 * the calling thread's scratch image, and later ones share the stored mask. Blend needs only the
 * mask, not the cache or its lock. The entries sit in two generations under one shared lock; the
 * scratch images are per thread and need none.
 */
#include "platform/CoverageMasks.h"

#include "platform/KeyedGenerations.h"

#include <QHashFunctions>
#include <QPainter>
#include <QThreadStorage>
#include <algorithm>
#include <cstring>
#include <emmintrin.h>
#include <mutex>

namespace {

// Shapes beyond these are not kept: a mask is made on an image reaching from
// the origin to the shape.
constexpr int kMaxSide = 4096;
constexpr int kMaxPixels = 1024 * 1024;

// x * a / 255 on each channel, rounded as the painter's own blending does.
inline uint32_t ByteMul(uint32_t x, uint32_t a)
{
    // Two channels share the word 16 bits apart, and a product of at most 255 * 255 cannot carry
    // into the other one. For 200 * 128: 25600 + 100 + 128 = 25828, whose high byte is 100.
    uint32_t t = (x & 0xff00ffu) * a;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return x | t;
}

// ByteMul on four pixels at once, channel by channel in 16-bit lanes, to the
// same rounding.
inline __m128i ByteMul4(__m128i x, __m128i a)
{
    const __m128i low = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    __m128i rb = _mm_mullo_epi16(_mm_and_si128(x, low), a);
    __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(x, 8), a);
    rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
    // Alpha and green end up in the high byte of their lanes, which is where they belong in the
    // pixel, so masking replaces the shift.
    ag = _mm_andnot_si128(low, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
    return _mm_or_si128(ag, rb);
}

// Premultiplied s over the pixels from..to of the row.
void BlendSpan(uint32_t* row, int from, int to, uint32_t s)
{
    const uint32_t keep = 255u - (s >> 24);
    int x = from;
    const __m128i source = _mm_set1_epi32(static_cast<int>(s));
    const __m128i keeps = _mm_set1_epi16(static_cast<short>(keep));
    for (; x + 4 <= to; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        // One add per whole pixel is enough: in a premultiplied s no channel exceeds its alpha,
        // and the kept part is at most 255 minus that alpha, so no byte carries into the next.
        _mm_storeu_si128(at, _mm_add_epi32(source, ByteMul4(_mm_loadu_si128(at), keeps)));
    }
    for (; x < to; ++x)
        row[x] = s + ByteMul(row[x], keep);
}

// A thread's image to rasterize masks on, at the shape's own coordinates
// (moving a shape can move the rasterizer's rounding), kept clear.
class CScratch
{
public:
    // Call this before Painter(): growing replaces the image, so the painter open on the old one
    // has to end first. The image never shrinks, and the 64 spare pixels save a new one for each
    // slightly larger shape.
    QImage& For(const QRect& rect)
    {
        if (m_image.width() <= rect.right() || m_image.height() <= rect.bottom()) {
            m_painter.reset();
            m_image = QImage(std::max(m_image.width(), rect.right() + 64), std::max(m_image.height(), rect.bottom() + 64),
                             QImage::Format_ARGB32_Premultiplied);
            m_image.fill(0);
        }
        return m_image;
    }
    QPainter& Painter()
    {
        if (!m_painter) {
            m_painter = std::make_unique<QPainter>(&m_image);
            m_painter->setRenderHint(QPainter::Antialiasing, true);
            m_painter->setPen(Qt::NoPen);
        }
        return *m_painter;
    }

    static CScratch& ThisThread()
    {
        static QThreadStorage<CScratch*> s_scratch;
        if (!s_scratch.hasLocalData())
            s_scratch.setLocalData(new CScratch);
        return *s_scratch.localData();
    }

private:
    QImage m_image;
    // Declared after the image so that it is destroyed first; a painter must not outlive what it
    // paints on.
    std::unique_ptr<QPainter> m_painter;
};

} // namespace

CCoverageMasks& CCoverageMasks::Instance()
{
    static CCoverageMasks masks;
    return masks;
}

std::shared_ptr<const CCoverageMasks::Mask> CCoverageMasks::Make(const QPainterPath& path, const QPointF& offset)
{
    // The control points enclose the whole curve, and the margin takes in the smoothed edge. Only
    // this rectangle is read and cleared below. A shape whose bounds start at x = 1 gets left = -1
    // and is refused, as the scratch image begins at the origin.
    const QRect rect = path.controlPointRect().translated(offset).toAlignedRect().adjusted(-2, -2, 2, 2);
    if (rect.left() < 0 || rect.top() < 0 || rect.right() >= kMaxSide || rect.bottom() >= kMaxSide ||
        rect.width() * rect.height() > kMaxPixels)
        return nullptr;
    CScratch& scratch = CScratch::ThisThread();
    QImage& image = scratch.For(rect);
    QPainter& p = scratch.Painter();
    p.setWorldTransform(QTransform::fromTranslate(offset.x(), offset.y()));
    // White over nothing leaves the coverage itself in every channel.
    p.fillPath(path, QColor(255, 255, 255));
    auto mask = std::make_shared<Mask>();
    mask->rect = rect;
    mask->rowRuns.reserve(static_cast<size_t>(rect.height()) + 1);
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        // Row r owns the runs from rowRuns[r] up to rowRuns[r + 1]; an empty row has two equal
        // entries, and the push after the loop closes the last row.
        mask->rowRuns.push_back(static_cast<uint32_t>(mask->runs.size()));
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y)) + rect.left();
        // Coverages 0 0 128 255 255 0 become the runs {2, 1, 128} and {3, 2, 255}; x and length
        // fit 16 bits because kMaxSide bounds the rectangle.
        for (int x = 0; x < rect.width();) {
            const uint32_t coverage = row[x] >> 24;
            int end = x + 1;
            while (end < rect.width() && (row[end] >> 24) == coverage)
                ++end;
            if (coverage != 0)
                mask->runs.push_back(
                    {static_cast<uint16_t>(x), static_cast<uint16_t>(end - x), static_cast<uint8_t>(coverage)});
            x = end;
        }
        // The next mask made on this thread expects a blank image.
        std::memset(row, 0, static_cast<size_t>(rect.width()) * sizeof(uint32_t));
    }
    mask->rowRuns.push_back(static_cast<uint32_t>(mask->runs.size()));
    mask->runs.shrink_to_fit();
    return mask;
}

std::shared_ptr<const CCoverageMasks::Mask> CCoverageMasks::For(const std::vector<double>& key,
                                                                const std::function<QPainterPath()>& path,
                                                                const QPointF& offset)
{
    const std::size_t hash = qHashBits(key.data(), key.size() * sizeof(double));
    {
        // Threads that find a finished mask share the lock and do not hold each other up.
        std::shared_lock lock(m_lock);
        if (Entry* entry = FindKeyed(m_current, hash, key); entry && entry->mask)
            return entry->mask;
    }
    bool seenBefore = false;
    {
        std::unique_lock lock(m_lock);
        // Looked up again because another thread may have added the entry or its mask between the
        // two locks.
        if (Entry* entry = FindKeyed(m_current, hash, key)) {
            if (entry->mask)
                return entry->mask;
            seenBefore = true;
        } else {
            Entry moved;
            if (Entry* old = FindKeyed(m_previous, hash, key)) {
                moved = std::move(*old);
                // The emptied entry stays in its bucket until the old generation is dropped.
                old->key.clear();
                seenBefore = true;
            } else {
                moved.key = key;
            }
            if (moved.mask) {
                m_currentBytes += moved.mask->Bytes();
                seenBefore = false;
            }
            // A full generation becomes the previous one and the former previous one is dropped,
            // so entries not asked for in the meantime disappear. The count restarts with the
            // moved mask's bytes because that entry goes into the new generation.
            if (m_currentCount == kPerGeneration || m_currentBytes > kBytesPerGeneration) {
                m_previous = std::move(m_current);
                m_current.clear();
                m_currentCount = 0;
                m_currentBytes = moved.mask ? moved.mask->Bytes() : 0;
            }
            m_current[hash].push_back(moved);
            ++m_currentCount;
            if (moved.mask)
                return moved.mask;
        }
    }
    if (!seenBefore)
        return nullptr;
    // Rasterized without the lock so that other threads can go on. Two threads may make the same
    // mask at once; the first one stored is kept and both return it.
    std::shared_ptr<const Mask> mask = Make(path(), offset);
    if (!mask)
        return nullptr;
    std::unique_lock lock(m_lock);
    if (Entry* entry = FindKeyed(m_current, hash, key)) {
        if (!entry->mask) {
            entry->mask = mask;
            m_currentBytes += mask->Bytes();
        }
        return entry->mask;
    }
    // The entry left the current generation meanwhile: the mask serves this call but is not kept.
    return mask;
}

void CCoverageMasks::Blend(QImage& image, const Mask& mask, uint32_t colour, const QRect& clip)
{
    const QRect area = mask.rect.intersected(clip).intersected(image.rect());
    if (area.isEmpty())
        return;
    const bool opaque = (colour >> 24) == 0xffu;
    // Written past the painter, which keeps nothing back: its own drawing
    // before and after lands in order.
    uchar* bits = const_cast<uchar*>(image.constBits());
    const qsizetype stride = image.bytesPerLine();
    const int left = area.left() - mask.rect.left();
    // Exclusive end, counted from the mask's left like the runs. With the mask at 10 and an area
    // of 12 to 15, left is 2 and right is 6, so a run of 4 pixels at 0 paints 2 and 3.
    const int right = area.right() - mask.rect.left() + 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bits + stride * y) + mask.rect.left();
        const size_t r = static_cast<size_t>(y - mask.rect.top());
        for (uint32_t i = mask.rowRuns[r]; i < mask.rowRuns[r + 1]; ++i) {
            const Run& run = mask.runs[i];
            const int from = std::max<int>(run.x, left);
            const int to = std::min<int>(run.x + run.length, right);
            if (from >= to)
                continue;
            // Nothing of the old pixel would remain, so it is simply overwritten.
            if (run.coverage == 255 && opaque) {
                std::fill(row + from, row + to, colour);
                continue;
            }
            // Partial coverage scales all four channels, alpha included, so the colour stays
            // premultiplied: opaque white at coverage 128 becomes 0x80808080.
            BlendSpan(row, from, to, run.coverage == 255 ? colour : ByteMul(colour, run.coverage));
        }
    }
}
