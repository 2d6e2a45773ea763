#pragma once
// The Qt side of a surface's drawing; only platform sources include this.
#include <QBrush>
#include <QPainter>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QTransform>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "platform/ClipRegion.h"

// What graphics draw on a surface, kept until the surface is read and then
// rasterized in one go on threads of Qt's global pool. On any other thread
// Qt 6.4's raster engine hands each batch of more than about 96 spans (any
// sizeable antialiased shape, any tall rectangle) to that pool in pieces and
// waits for them: hundreds of hand-overs a redraw. From inside the pool it
// rasterizes on the spot, so one hand-over replaces them all. A large batch
// is shared out in bands of rows, each clipped to its band and given only
// the operations that reach it, so that the work still spreads over cores.
//
// Shapes are kept as their few numbers and made into paths where they are
// played, so that a redraw's thousands of paths live one at a time. Playing
// gives the same pixels, in the same order, as drawing at once would: a shape
// whose path covers only whole pixels is filled as blocks, and a straight
// stroke is the painter's own line. A wide stroke drawn before is filled from
// its kept outline, and a smoothed solid fill drawn before in the same place
// is blended from its kept coverage.
class CRasterQueue
{
public:
    // The clip as the painter gets it. A path clip is rasterized with the
    // antialiasing of the time it was set, and under the half-pixel shift
    // that smoothing asks for.
    struct ClipState {
        std::shared_ptr<const CClipRegion::Impl> clip; // null: no graphics clip
        bool hasDeviceClip = false;
        QRect deviceClip;
        QTransform shift;
        bool antialias = false;
        // Beyond this nothing is drawn; none: no clip at all.
        std::optional<QRect> bounds;
    };

    // Segments: straight lines of two points each, in a pen without round
    // ends, drawn one by one as that many plain lines would be.
    enum class Shape : uint8_t { Rect, Ellipse, Arc, Polyline, Polygon, Bezier, Path, Segments };

    // A shape and what fills or strokes it; an inset stroke is cut by its own
    // shape.
    struct Figure {
        Shape shape = Shape::Rect;
        bool stroke = false;
        bool cutByShape = false;
        Qt::FillRule fillRule = Qt::OddEvenFill; // polygons
        QRectF rect;                             // rectangles, ellipses, arcs
        float startAngle = 0.0f;
        float sweepAngle = 0.0f;
        uint32_t pointCount = 0;
        std::array<QPointF, 4> few;  // up to four points
        std::vector<QPointF> points; // more than that
        // Held only where there is one: Qt's paths are made, moved and
        // destroyed through calls of their own, thousands a redraw.
        std::optional<QPainterPath> path;
        // A stroke's kept outline, filled with the pen's brush in its place.
        std::optional<QPainterPath> outline;
        // Only the one used is made: a default pen or brush is one object
        // that every thread counts references to.
        std::optional<QBrush> brush;
        std::optional<QPen> pen;

        void SetPoints(std::span<const QPointF> from);
        std::span<const QPointF> Points() const
        {
            return pointCount <= few.size() ? std::span<const QPointF>(few.data(), pointCount)
                                            : std::span<const QPointF>(points);
        }
        QPainterPath MakePath() const;
    };
    struct Text {
        QRectF rect;
        int flags = 0;
        QString text;
        QFont font;
        QBrush brush;
        bool antialias = true;
    };
    struct Image {
        QRectF dest;
        QImage image;
        QRectF source;
        qreal opacity = 1.0;
    };
    // A block copy; a null image copies from the surface itself, as it stands
    // when the copy is played.
    struct Copy {
        QPoint to;
        QImage from;
        QRect area;
    };
    using What = std::variant<std::monostate, Figure, Text, Image, Copy>;

    // What an operation can touch, in device pixels; null: anywhere. The
    // operation is moved once, into its place in the queue.
    template <class Kind>
    void Add(const std::shared_ptr<const ClipState>& clip, const QTransform& transform, bool antialias,
             const QRect& reach, Kind&& what);
    bool IsEmpty() const { return m_ops.empty(); }
    std::size_t Size() const { return m_ops.size(); }
    // Plays what is queued onto the image and empties the queue; returns once
    // the image holds it all.
    void Flush(QImage& image);
    // What is queued, played on this thread as drawing at once would and
    // kept: the floor that benches put the drawing layer beside.
    void PlayHere(QImage& image);

    CRasterQueue() = default;
    ~CRasterQueue();
    // The operations only: a bench keeps a redraw's to play again.
    CRasterQueue(const CRasterQueue& other)
        : m_ops(other.m_ops), m_clips(other.m_clips), m_transforms(other.m_transforms),
          m_readsItself(other.m_readsItself), m_splits(other.m_splits), m_reachPixels(other.m_reachPixels)
    {
    }
    CRasterQueue& operator=(const CRasterQueue&) = delete;

private:
    struct Op {
        template <class Kind>
        Op(uint32_t clip, uint32_t transform, bool antialias, const QRect& reach, Kind&& what)
            : clip(clip), transform(transform), antialias(antialias), reach(reach),
              what(std::in_place_type<std::decay_t<Kind>>, std::forward<Kind>(what))
        {
        }
        // Moved when the queue grows, not copied: Qt's brushes, fonts and
        // paths have no moves of their own, but their copies only count a
        // reference and cannot throw.
        Op(Op&&) noexcept = default;
        Op(const Op&) = default;
        Op& operator=(Op&&) = default;
        Op& operator=(const Op&) = default;
        uint32_t clip;
        uint32_t transform;
        bool antialias;
        // In one band only, or in no band at all: whoever plays it lets go of it.
        bool alone = true;
        QRect reach;
        What what;
    };
    // The last operation added given its clip and transformation, and
    // counted towards how the queue is played.
    void Place(Op& op, const std::shared_ptr<const ClipState>& clip, const QTransform& transform);
    // Room for more operations, taken over from a queue gone when this one
    // is empty and has less.
    void Grow();
    static std::vector<Op>& SpareRoom(std::unique_lock<std::mutex>& lock);

    // Plays the listed operations (all of them when null) within the band
    // (the whole image when null). Bands played at once share Qt objects, so
    // each takes its own copies of what Qt caches on as it draws.
    void Play(QPainter& p, const std::vector<uint32_t>* list, const QRect& band, bool keep = false);
    int BandCount(const QImage& image) const;
    // The painter for playing on this thread, kept on the image from one
    // flush to the next: beginning and ending one costs more than a small
    // redraw.
    QPainter& PainterHere(QImage& image);
    void MakeViews(QImage& image);

    std::vector<Op> m_ops;
    std::vector<std::shared_ptr<const ClipState>> m_clips;
    std::vector<QTransform> m_transforms;
    bool m_readsItself = false;
    // The bands' own images over the pixels at m_viewPixels.
    std::vector<QImage> m_views;
    const uchar* m_viewPixels = nullptr;
    std::unique_ptr<QPainter> m_here;
    const QImage* m_hereImage = nullptr;
    // How many operations here Qt would share out.
    int m_splits = 0;
    // The pixels the queued operations reach, summed.
    qint64 m_reachPixels = 0;
};

template <class Kind>
void CRasterQueue::Add(const std::shared_ptr<const ClipState>& clip, const QTransform& transform, bool antialias,
                       const QRect& reach, Kind&& what)
{
    if (m_ops.size() == m_ops.capacity())
        Grow();
    Place(m_ops.emplace_back(0, 0, antialias, reach, std::forward<Kind>(what)), clip, transform);
}
