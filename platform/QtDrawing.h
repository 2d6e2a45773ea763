#pragma once
// The Qt side of the drawing handles. Only platform sources include this
// header (the host window blits a surface through it); it brings Qt in.
#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QTransform>

#include "platform/BitmapHandle.h"
#include "platform/Brush.h"
#include "platform/ClipRegion.h"
#include "platform/FontHandle.h"
#include "platform/GraphicsPath.h"
#include "platform/RasterQueue.h"
#include "platform/StrokeOutlines.h"
#include "platform/Surface.h"

struct CSurface::Impl {
    // Premultiplied ARGB32, 96 dots per inch. What graphics drew may still be
    // queued: read the pixels through Drawn(). Reading finishes the drawing,
    // so both are mutable.
    mutable QImage image;
    mutable CRasterQueue queue;

    const QImage& Drawn() const
    {
        queue.Flush(image);
        return image;
    }
};

struct CBitmapHandle::Impl {
    QImage image; // premultiplied ARGB32 or null
};

struct CFontHandle::Impl {
    QFont font;
    float emPixels = 0.0f;
    bool valid = false;
};

struct CGraphicsPath::Impl {
    QPainterPath path;
    bool figureOpen = false;
    bool figureLeftOpen = false; // an earlier figure was never closed

    bool HasOpenFigure() const { return figureOpen || figureLeftOpen; }
};

struct CClipRegion::Impl {
    enum class Kind { Infinite, Rect, Path };
    Kind kind = Kind::Infinite;
    QRect rect;        // pixels
    QPainterPath path; // pixel coordinates
};

namespace platform {

inline QColor ColourFromArgb(uint32_t argb)
{
    return QColor::fromRgba(argb);
}

// Qt brush for a drawing-layer brush; the gradient geometry is in drawing
// coordinates.
QBrush ToQtBrush(const CBrush& brush);

// The Qt family for a face name, after the one mapping the program needs;
// empty when the face is not installed.
QString ResolveFontFamily(const QString& face);

bool HasGuiApplication();

// A 96-DPI image surface: fonts given in pixels come out the same size on
// every desktop.
void SetReferenceResolution(QImage& image);

} // namespace platform
