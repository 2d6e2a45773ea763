/*
 * Fills and outlines rounded boxes and draws single-line text on a CGraphics. The box calls take
 * their path from a per-thread store keyed on geometry, which builds a path when its key is first
 * met and hands the kept one back after that. Colour is not part of the key: it goes into a brush
 * or pen made for the call. FillRoundRectF turns float channels into bytes and passes on to
 * FillRoundRect. Text does not use the store; it changes two modes of the graphics and puts them
 * back at the end.
 */
#include "core/codec/DrawingHelpers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "core/codec/DpiScale.h"
#include "platform/Brush.h"
#include "platform/FontHandle.h"
#include "platform/Pen.h"
#include "platform/StringFormat.h"

namespace {

// x 255, truncated and kept to 8 bits; a value beyond any integer gives 0.
uint8_t ChannelByte(float unit)
{
    const float v = unit * 255.0f;
    // Converting a float outside the range of int is undefined, so NaN, the infinities and large
    // values are stopped before the cast.
    if (!std::isfinite(v) || std::abs(v) >= 2147483520.0f)
        return 0;
    // The byte wraps rather than saturates: 1.5 becomes 382.5, then 382, and the mask leaves 126.
    return static_cast<uint8_t>(static_cast<int>(v) & 0xFF);
}

// A panel draws its rounded boxes again in the same places at every redraw:
// their outlines (four arcs each) are kept, per thread, rather than built
// anew each time. Bounded: past the limit the kept ones are let go at once.
class CRoundRectPaths
{
public:
    // Keeps the filled shape and the stroke's centre line apart in the key, as both can come from
    // the same rectangle and radius.
    enum class Kind : int { Box, Band };

    // The kept path for the key, built by make the first time.
    template <class Make>
    const CGraphicsPath& Get(Kind kind, int radius, const CRectangle& rect, unsigned penWidth, Make&& make)
    {
        // The key must hold every value that make reads, because a hit returns the kept path
        // without calling make.
        const Key key{static_cast<int>(kind), radius, rect.left, rect.top, rect.right, rect.bottom, penWidth};
        if (const auto found = m_paths.find(key); found != m_paths.end())
            return found->second;
        // Clearing ends the life of every path handed out before, so a caller has to finish with
        // its reference before the next Get on this thread. Growth alone does not move the paths,
        // as the map keeps its elements in place.
        if (m_paths.size() >= kMaxKept)
            m_paths.clear();
        CGraphicsPath& path = m_paths[key];
        make(path);
        return path;
    }

    static CRoundRectPaths& ThisThread()
    {
        // One store per thread needs no lock; a path from it must not be handed to another thread.
        static thread_local CRoundRectPaths paths;
        return paths;
    }

private:
    static constexpr std::size_t kMaxKept = 2048;
    struct Key {
        int kind, radius, left, top, right, bottom;
        unsigned penWidth;
        // Compares all seven numbers, so two keys with the same hash still find their own paths.
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const
        {
            std::size_t h = 0;
            // Multiplying before mixing in the next number makes the order count, so a box at left
            // 1, top 2 does not simply share its hash with one at left 2, top 1.
            for (const long long v : {static_cast<long long>(k.kind), static_cast<long long>(k.radius),
                                      static_cast<long long>(k.left), static_cast<long long>(k.top),
                                      static_cast<long long>(k.right), static_cast<long long>(k.bottom),
                                      static_cast<long long>(k.penWidth)})
                h = h * 1000003u ^ std::hash<long long>()(v);
            return h;
        }
    };
    std::unordered_map<Key, CGraphicsPath, KeyHash> m_paths;
};

} // namespace

void AddRoundRectPath(CGraphicsPath& path, int radius, int left, int top, int right, int bottom)
{
    // Drops what the path held, so a reused path ends up with this shape alone.
    path.Reset();
    // The arc diameter is the smallest of twice the radius, the width and the height: radius 10 in
    // a box of 100 by 12 gives 12. The sums are done in 64 bits so that a large radius or
    // far-apart edges cannot overflow.
    const long long a64 = std::min({2ll * radius, static_cast<long long>(right) - left,
                                    static_cast<long long>(bottom) - top});
    // An inverted rectangle gives a negative side, which becomes a diameter of 0.
    const float a = static_cast<float>(std::max(a64, 0ll));
    const float l = static_cast<float>(left);
    const float t = static_cast<float>(top);
    const float r = static_cast<float>(right);
    const float b = static_cast<float>(bottom);
    // The arcs run clockwise from the top left corner, each starting at the angle where the one
    // before ended; another order would make the joining lines cross the shape.
    path.AddArc(l, t, a, a, 180.0f, 90.0f);
    path.AddArc(r - a - 1.0f, t, a, a, 270.0f, 90.0f);
    path.AddArc(r - a - 1.0f, b - a - 1.0f, a, a, 0.0f, 90.0f);
    path.AddArc(l, b - a - 1.0f, a, a, 90.0f, 90.0f);
    path.CloseFigure();
}

void FillRoundRect(CGraphics& graphics, const CRectangle& rect, int radius, const CColour& colour)
{
    // The pen width in the key is 0 because it does not affect this path, so a fill and an inset
    // outline of the same box share one entry.
    const CGraphicsPath& path =
        CRoundRectPaths::ThisThread().Get(CRoundRectPaths::Kind::Box, radius, rect, 0, [&](CGraphicsPath& made) {
            AddRoundRectPath(made, radius, rect.left, rect.top, rect.right, rect.bottom);
        });
    graphics.FillPath(CBrush(colour.GetARGB()), path);
}

void FillRoundRectF(CGraphics& graphics, const CRectangle& rect, int radius, float red, float green, float blue,
                    float alpha)
{
    // CColour is given alpha first, although this function takes it last.
    FillRoundRect(graphics, rect, radius,
                  CColour(ChannelByte(alpha), ChannelByte(red), ChannelByte(green), ChannelByte(blue)));
}

void DrawRoundRect(CGraphics& graphics, const CRectangle& rect, int radius, unsigned penWidth, const CColour& colour)
{
    // The inner band of the shape is a centred stroke of the shape shrunk by
    // half the pen: the corners keep their centres, so the outer edge is the
    // shape's own. This spares the graphics an inset pen's clip per control;
    // a band that leaves no corner arc falls back to the inset pen.
    const float w = static_cast<float>(penWidth);
    // The same diameter as in AddRoundRectPath; the two must agree, or the band would not follow
    // the filled shape's corners.
    const float a = static_cast<float>(std::max(
        std::min({2ll * radius, static_cast<long long>(rect.right) - rect.left,
                  static_cast<long long>(rect.bottom) - rect.top}),
        0ll));
    // The band needs a corner arc left after the pen is taken off, and an interior wider and
    // higher than nothing once both sides are stroked.
    if (penWidth > 0 && a > w && rect.right - rect.left > 2ll * penWidth && rect.bottom - rect.top > 2ll * penWidth) {
        // For a box from 0 to 100 with radius 10 and pen 2, the left arc spans 1 to 19 and keeps
        // its centre at 10. The right arc spans 80 to 98, and the stroke's outer half reaches 99,
        // where the filled shape ends.
        const float h = w / 2.0f;
        const float l = static_cast<float>(rect.left) + h;
        const float t = static_cast<float>(rect.top) + h;
        const float r = static_cast<float>(rect.right) - h;
        const float b = static_cast<float>(rect.bottom) - h;
        const float ai = a - w;
        // The pen width is in this key because the inset and the arc size depend on it.
        const CGraphicsPath& band = CRoundRectPaths::ThisThread().Get(
            CRoundRectPaths::Kind::Band, radius, rect, penWidth, [&](CGraphicsPath& made) {
                made.AddArc(l, t, ai, ai, 180.0f, 90.0f);
                made.AddArc(r - ai - 1.0f, t, ai, ai, 270.0f, 90.0f);
                made.AddArc(r - ai - 1.0f, b - ai - 1.0f, ai, ai, 0.0f, 90.0f);
                made.AddArc(l, b - ai - 1.0f, ai, ai, 90.0f, 90.0f);
                made.CloseFigure();
            });
        graphics.DrawPath(CPen(colour.GetARGB(), w), band);
        return;
    }
    const CGraphicsPath& path =
        CRoundRectPaths::ThisThread().Get(CRoundRectPaths::Kind::Box, radius, rect, 0, [&](CGraphicsPath& made) {
            AddRoundRectPath(made, radius, rect.left, rect.top, rect.right, rect.bottom);
        });
    // A pen width of 0 also comes here, as do boxes too small for the band.
    CPen pen(colour.GetARGB(), static_cast<float>(penWidth));
    pen.alignment = PenAlignment::Inset;
    graphics.DrawPath(pen, path);
}

void DrawTextInRect(CGraphics& graphics, const CRectangle& rect, const std::string& face, unsigned size,
                    const std::string& text, unsigned alignment, const CColour& colour)
{
    const CRectF layout = ToRectF(rect);
    const SmoothingMode smoothing = graphics.GetSmoothingMode();
    const TextRenderingHint hint = graphics.GetTextRenderingHint();
    graphics.SetSmoothingMode(SmoothingMode::HighQuality);
    graphics.SetTextRenderingHint(TextRenderingHint::ClearTypeGridFit);

    CStringFormat format;
    format.noWrap = true;
    // Left is tested before right and top before bottom, so the first wins if both are set. With
    // neither flag, as with kTextAlignCentre or 0, the text is centred on that axis.
    if (alignment & kTextAlignLeft)
        format.alignment = StringAlignment::Near;
    else if (alignment & kTextAlignRight)
        format.alignment = StringAlignment::Far;
    else
        format.alignment = StringAlignment::Center;
    if (alignment & kTextAlignTop)
        format.lineAlignment = StringAlignment::Near;
    else if (alignment & kTextAlignBottom)
        format.lineAlignment = StringAlignment::Far;
    else
        format.lineAlignment = StringAlignment::Center;

    // Points at the screen's DPI, in pixels.
    const float emPixels = static_cast<float>(size) * 0.85f * static_cast<float>(GetScreenDpi()) / 72.0f;
    // Size 10 at 96 DPI gives 10 x 0.85 x 96 / 72, about 11.3 pixels; the fallback font takes the
    // same height.
    CFontHandle font = CFontHandle::Create(face, emPixels, FontStyleRegular);
    if (!font.IsValid())
        font = CFontHandle::CreateGenericSansSerif(emPixels, FontStyleRegular);
    graphics.DrawString(text, font, layout, format, CBrush(colour.GetARGB()));

    // Later drawing on the same graphics must find the modes its caller had set.
    graphics.SetSmoothingMode(smoothing);
    graphics.SetTextRenderingHint(hint);
}
