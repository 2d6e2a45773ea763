#pragma once
// The Qt side of a surface's drawing; only platform sources include this.
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// Strings laid out once and drawn again: a full redraw draws every label and
// value as it did the last time, and the painter's drawText itemizes, shapes
// and breaks a string anew each time, which costs more than drawing its
// glyphs. A kept layout is drawn line by line where drawText would put each
// line, clipped as drawText clips, to the very same pixels. What drawText
// treats otherwise than plainly (mnemonics, tabs expanded, justification,
// right to left, decorated fonts, length variants) it still draws itself.
// One thread's own: a layout caches the font engines of the thread that
// made it.
class CTextLayouts
{
public:
    // As p.drawText(rect, flags, text), with the painter's font, which the
    // caller names by an id of its own for as long as this object lives.
    void Draw(QPainter& p, uint64_t fontId, const QRectF& rect, int flags, const QString& text);

private:
    struct Key {
        QString text;
        int flags = 0;
        double width = 0.0;
        double height = 0.0;
        uint64_t fontId = 0;
        int dpi = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Laid {
        std::unique_ptr<QTextLayout> layout; // null: drawText draws it
        // Where the lines lie within the layout rectangle, as drawText puts
        // them.
        double xOffset = 0.0;
        double yOffset = 0.0;
        double width = 0.0;
        double height = 0.0;
        std::vector<double> lineOffsets;
    };
    using Generation = std::unordered_map<Key, Laid, KeyHash>;

    static Laid Lay(const QFont& font, Qt::LayoutDirection direction, QSizeF size, int flags, const QString& text);
    const Laid& Find(const QPainter& p, Key&& key);

    // Two generations, as the shape caches keep theirs: what is still drawn
    // stays and what is not goes.
    static constexpr std::size_t kPerGeneration = 1024;
    Generation m_current;
    Generation m_previous;
};
