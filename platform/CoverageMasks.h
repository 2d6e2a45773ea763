#pragma once
// The Qt side of a surface's drawing; only platform sources include this.
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

// What the rasterizer makes of the smoothed shapes drawn again and again in
// the same place (a full redraw fills every box's rounded corners and every
// knob's arcs as it did the last time): the coverage of each pixel, kept
// and blended with the fill's colour as the painter blends its own spans, to
// the very same pixels. A shape's coverage is kept the second time it is
// seen, so that a shape drawn once costs nothing more. Shared by every
// drawing thread and every surface.
class CCoverageMasks
{
public:
    // Runs of pixels of one coverage, row by row, as the rasterizer hands
    // out its spans; none for pixels it leaves untouched.
    struct Run {
        uint16_t x; // from the mask's left
        uint16_t length;
        uint8_t coverage;
    };
    struct Mask {
        QRect rect; // pixels
        std::vector<Run> runs;
        std::vector<uint32_t> rowRuns; // each row's first run, and the end
        std::size_t Bytes() const { return runs.size() * sizeof(Run) + rowRuns.size() * sizeof(uint32_t); }
    };

    static CCoverageMasks& Instance();

    // The kept coverage of the path filled smoothed under the translation,
    // keyed by the numbers that make it; null while there is none yet. Made
    // from the path, asked for then only, the second time.
    std::shared_ptr<const Mask> For(const std::vector<double>& key, const std::function<QPainterPath()>& path,
                                    const QPointF& offset);
    // The mask blended in a solid premultiplied colour over the image within
    // the clip.
    static void Blend(QImage& image, const Mask& mask, uint32_t colour, const QRect& clip);

private:
    struct Entry {
        std::vector<double> key;
        std::shared_ptr<const Mask> mask; // null until seen twice
    };
    using Generation = std::unordered_map<std::size_t, std::vector<Entry>>;

    static std::shared_ptr<const Mask> Make(const QPainterPath& path, const QPointF& offset);

    // Two generations, as the stroke outlines keep theirs.
    static constexpr std::size_t kPerGeneration = 4096;
    static constexpr std::size_t kBytesPerGeneration = 8u << 20;
    std::shared_mutex m_lock;
    Generation m_current;
    Generation m_previous;
    std::size_t m_currentCount = 0;
    std::size_t m_currentBytes = 0;
};
