#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/BitmapHandle.h"
#include "platform/Brush.h"
#include "platform/ClipRegion.h"
#include "platform/DrawingTypes.h"
#include "platform/FontHandle.h"
#include "platform/GraphicsPath.h"
#include "platform/Pen.h"
#include "platform/PointF.h"
#include "platform/RectF.h"
#include "platform/StringFormat.h"
#include "platform/Surface.h"

// The object every panel and control draws with, over one surface. It must
// not outlive the surface.
//
// Coordinates put pixel centres on whole numbers: a 1-pixel line at y = 3
// covers row 3 exactly, and a shape from x = 10 to x = 49 reaches the middle
// of columns 10 and 49. Images, text and surface copies are placed on whole
// pixels. Without smoothing (the initial mode) edges are hard.
//
// Two clips apply together: the device clip, which the panel sets around
// what it redraws, and the graphics clip that controls set, save and restore.
// Drawing calls with nothing to draw, or on a null surface, do nothing.
class CGraphics
{
public:
    explicit CGraphics(CSurface& surface);
    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;
    ~CGraphics();

    bool IsValid() const;
    int GetWidth() const;
    int GetHeight() const;

    void SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const;
    void SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const;

    // Whole pixels; the transformation does not apply.
    void SetDeviceClip(int left, int top, int right, int bottom);
    void ResetDeviceClip();

    // The graphics clip, in current (transformed) coordinates.
    void SetClip(const CRectF& rect);
    void SetClip(const CGraphicsPath& path);
    void SetClip(const CClipRegion& region);
    void IntersectClip(const CRectF& rect);
    void IntersectClip(const CGraphicsPath& path);
    void ResetClip();
    CClipRegion GetClip() const;

    // Each applies before the transformation already set.
    void TranslateTransform(float dx, float dy);
    void RotateTransform(float degrees); // clockwise on screen
    void ResetTransform();

    void FillRectangle(const CBrush& brush, const CRectF& rect);
    void FillEllipse(const CBrush& brush, const CRectF& bounds);
    void FillPolygon(const CBrush& brush, std::span<const CPointF> points, FillMode mode = FillMode::Alternate);
    void FillPath(const CBrush& brush, const CGraphicsPath& path);

    void DrawLine(const CPen& pen, CPointF from, CPointF to);
    void DrawLine(const CPen& pen, float x1, float y1, float x2, float y2) { DrawLine(pen, {x1, y1}, {x2, y2}); }
    void DrawLines(const CPen& pen, std::span<const CPointF> points); // a polyline
    // Separate lines, from ends[0] to ends[1], ends[2] to ends[3] and so on
    // (a last point on its own is left out): the pixels of DrawLine for each
    // in turn, queued as one shape.
    void DrawLineSegments(const CPen& pen, std::span<const CPointF> ends);
    void DrawRectangle(const CPen& pen, const CRectF& rect);
    void DrawEllipse(const CPen& pen, const CRectF& bounds);
    void DrawArc(const CPen& pen, const CRectF& bounds, float startAngle, float sweepAngle);
    void DrawBezier(const CPen& pen, CPointF p1, CPointF c1, CPointF c2, CPointF p2);
    void DrawPolygon(const CPen& pen, std::span<const CPointF> points);
    void DrawPath(const CPen& pen, const CGraphicsPath& path);

    // Text is UTF-8. Nothing is drawn with an invalid font.
    void DrawString(const std::string& text, const CFontHandle& font, const CRectF& layout,
                    const CStringFormat& format, const CBrush& brush);
    // The box the text takes when laid out so; empty with an invalid font.
    CRectF MeasureString(const std::string& text, const CFontHandle& font, const CRectF& layout,
                         const CStringFormat& format) const;

    // The source area of the bitmap stretched into the destination, its
    // alpha multiplied by the factor (0 to 1).
    void DrawImage(const CBitmapHandle& bitmap, const CRectF& dest, const CRectF& source, float alpha = 1.0f);
    void DrawImage(const CBitmapHandle& bitmap, const CRectF& dest, float alpha = 1.0f);
    // Pixels copied unchanged from another surface, as a block copy: the
    // device clip applies, the graphics clip and transformation do not.
    void CopySurface(const CSurface& source, int srcX, int srcY, int width, int height, int destX, int destY);
    // The same block copy from a bitmap, whose pixels never change and so
    // are shared with the queued copy instead of copied out.
    void CopyBitmap(const CBitmapHandle& source, int srcX, int srcY, int width, int height, int destX, int destY);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
