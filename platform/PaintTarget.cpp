/*
 * Copies a block of a surface's image to the paint target, cut to the image's bounds, and adds the
 * area covered to the copied region.
 */
#include "platform/PaintTarget.h"

#include <QPainter>

#include "platform/QtDrawing.h"
#include "platform/QtHostWindow.h"

void CPaintTarget::CopyFromSurface(const CSurface& source, int srcX, int srcY, const CWindowRect& dest)
{
    const QImage& image = source.GetImpl().Drawn();
    if (image.isNull() || dest.IsEmpty())
        return;
    const QRect from = QRect(srcX, srcY, dest.Width(), dest.Height()) & image.rect();
    if (from.isEmpty())
        return;
    // Clipping can move the corner, and the target moves with it: srcX -5 and dest.left 10 start
    // at image column 0 and land at 0 + 10 + 5 = 15.
    const QPoint to = from.topLeft() + QPoint(dest.left - srcX, dest.top - srcY);
    m_impl.painter.drawImage(to, image, from);
    m_impl.copied += QRect(to, from.size());
}
