#pragma once
// The Qt side of a surface's drawing; only platform sources include this.
#include <QPainterPath>
#include <QPen>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/RasterQueue.h"

// The outlines of the wide strokes drawn again and again (a full redraw
// strokes every knob's arcs and every frame as it did the last time, and a
// panel opened beside one like it strokes the same), shared by every surface.
// The painter makes a wide stroke's outline with its stroker and then fills
// it; filling the kept outline gives the very same pixels without the
// stroker. A stroke's outline is made the second time it is seen, so that a
// stroke drawn once costs nothing more. Only strokes that the painter itself
// draws by their outline are kept: solid, non-cosmetic pens wider than a
// pixel, under no more than a translation.
class CStrokeOutlines
{
public:
    // The kept outline of the figure stroked with the pen, or an empty path
    // while there is none yet.
    QPainterPath For(const CRasterQueue::Figure& figure, const QPen& pen);
    static CStrokeOutlines& Shared();
    // Whether the painter strokes with this pen by filling its outline.
    static bool StrokesByOutline(const QPen& pen);

private:
    struct Entry {
        std::vector<double> key; // the pen's numbers, then the shape's
        QPainterPath outline;    // empty until seen twice
    };
    using Generation = std::unordered_map<std::size_t, std::vector<Entry>>;


    // Two generations: what the last redraws used and what the current ones
    // use. A full generation pushes out the older one, so what is still drawn
    // stays and what is not goes.
    static constexpr std::size_t kPerGeneration = 2048;
    std::mutex m_lock; // surfaces drawn on several threads
    Generation m_current;
    Generation m_previous;
    std::size_t m_currentCount = 0;
    std::vector<double> m_key; // reused from one look-up to the next
};
