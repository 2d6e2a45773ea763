/*
 * Plots output level against input level for a compressor or a dynamic equaliser, over a cached
 * background of grid and gradient. Recalculate reads the parameters and turns them into one curve
 * point per dB; Draw copies the background with the curve on top and, for a compressor, a coloured
 * fill that follows a meter reading. Since meters change often, finished pictures are kept per
 * fill height and reused. They depend on the background, the curve and the threshold, so a change
 * to any of these must drop them. Levels arrive in hundredths of a dB and are cut to whole dB.
 */
#include "controls/CompGraphControl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "controls/BaseControlPanel.h"
#include "core/codec/DrawingHelpers.h"
#include "core/system/ParameterRouter.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"

namespace {

constexpr uint32_t kGraphFlags = 1;
constexpr uint32_t kGridColour = 0xFF808080u;
constexpr uint32_t kUnityColour = 0x80808080u;
constexpr uint32_t kFrameColour = 0xFFFFFFFFu;
// Red at the top, yellow at the threshold, green below.
constexpr std::array<uint32_t, 5> kFillColours = {0x96FF0000u, 0x96FF0000u, 0x96FFFF00u, 0x9600B400u, 0x9600B400u};

namespace Compressor {
// These numbers go into the parameter part of the address when values are read.
constexpr int32_t kThreshold = 0;
constexpr int32_t kRatio = 1;
constexpr int32_t kKnee = 4;
} // namespace Compressor
namespace DynamicEq {
constexpr int32_t kMaxEffect = 1;
constexpr int32_t kThreshold = 5;
constexpr int32_t kRatio = 6;
constexpr int32_t kMode = 10;
// These four are values of the mode parameter, and the curve code compares them one at a time.
constexpr int32_t kBoostAbove = 1;
constexpr int32_t kCutAbove = 2;
constexpr int32_t kBoostBelow = 4;
constexpr int32_t kCutBelow = 8;
} // namespace DynamicEq
constexpr int32_t kLevelParameter = 0;

} // namespace

CCompGraphControl::CCompGraphControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right,
                                     int32_t bottom, const CParameterAddress* address, int32_t, int32_t highestLevel,
                                     int32_t lowestLevel, uint32_t curveColour, uint32_t backgroundColour)
    : CBaseControl(owner, left, top, right, bottom, address, kGraphFlags), m_highestLevel(highestLevel),
      m_lowestLevel(lowestLevel), m_curveColour(curveColour), m_backgroundColour(backgroundColour)
{
    // Drawable where the panel made it, before any SetRect.
    m_plot = CRectangle(0, 0, m_rect.Width(), m_rect.Height());
}

CCompGraphControl::~CCompGraphControl() = default;

int CCompGraphControl::GetCount() const
{
    // The range in whole dB, which is also the number of curve segments: levels of 600 and -6000
    // give 6 + 60 = 66, hence 67 points.
    return m_highestLevel / 100 - m_lowestLevel / 100;
}

void CCompGraphControl::SetAddress(const CParameterAddress& address)
{
    // The base class must take the new address first, because Recalculate reads through m_address.
    CBaseControl::SetAddress(address);
    Recalculate();
}

void CCompGraphControl::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CBaseControl::SetRect(left, top, right, bottom);
    // The plot is relative to the control's own corner. The curve points are in panel coordinates
    // and are not moved here; Draw notices the changed rectangle and recalculates them.
    m_plot = CRectangle(0, 0, right - left, bottom - top);
}

CRectangle CCompGraphControl::PlotInPanel() const
{
    return CRectangle(m_rect.left + m_plot.left, m_rect.top + m_plot.top, m_rect.left + m_plot.right,
                      m_rect.top + m_plot.bottom);
}

bool CCompGraphControl::Matches(const CParameterValue& value)
{
    const CParameterAddress& a = value.address;
    if (a.deviceId != m_address.deviceId || a.channel != m_address.channel)
        return false;
    // The parameter number is left out of the comparison, so threshold, ratio and the others of
    // this object all match, as does the channel's meter.
    return (a.object == m_address.object && a.index == m_address.index) || a.object == ObjectNumber::ThirdMeter;
}

CRectangle CCompGraphControl::OnParameterChanged(const CParameterValue& value)
{
    const CParameterAddress& a = value.address;
    if (a.deviceId == m_address.deviceId && a.channel == m_address.channel && a.object == m_address.object &&
        a.index == m_address.index) {
        // Done even while hidden, so that the curve is current when the graph is shown again.
        Recalculate();
        return m_visible ? m_rect : CRectangle();
    }
    // A meter reading changes only the fill, so a repaint is enough and the points stay.
    if (m_visible && a.deviceId == m_address.deviceId && a.channel == m_address.channel &&
        a.object == ObjectNumber::ThirdMeter)
        return m_rect;
    return {};
}

std::string CCompGraphControl::GetClassName()
{
    return "CCompGraphControl";
}

void CCompGraphControl::OnMouse(int, const CPointValue&, unsigned, std::vector<CRectangle>&, int) {}

double CCompGraphControl::TransferCompressor(double x) const
{
    // The share of the excess that is taken away: a ratio of 4 gives 0.75, so with a threshold of
    // -20 and no knee an input of -8 comes out at -8 - 12 * 0.75 = -17.
    const double c = 1.0 - 1.0 / m_ratio;
    const double t = m_threshold;
    const double w = m_knee;
    if (x <= t - w)
        return x;
    if (x >= t + w)
        return x - (x - t) * c;
    // The knee bends the curve gradually from one straight part into the other. With threshold
    // -20, knee 5 and ratio 4, an input of -15 gives -15 - 100 * 0.75 / 20 = -18.75, just what the
    // upper line gives there. A knee of 0 never reaches this division, as one of the tests above
    // has then returned.
    const double into = x - (t - w);
    return x - into * into * c / (4.0 * w);
}

double CCompGraphControl::TransferDynamicEq(double x) const
{
    const double t = m_threshold;
    const double r = m_ratio;
    const double g = m_maxEffect;
    // Each mode leaves one side of the threshold alone and applies the ratio on the other, with
    // the change held to the maximum effect. Cutting above -20 with ratio 4 and effect 6, an input
    // of -8 would become -17, but the limit x - g makes it -14.
    switch (m_mode) {
    case DynamicEq::kCutAbove:
        return x < t ? x : std::max(t + (x - t) / r, x - g);
    case DynamicEq::kCutBelow:
        return x > t ? x : std::max(t - (t - x) * r, x - g);
    case DynamicEq::kBoostAbove:
        return x < t ? x : std::min(t + (x - t) * r, x + g);
    case DynamicEq::kBoostBelow:
        return x > t ? x : std::min(t - (t - x) / r, x + g);
    default:
        return 0.0;
    }
}

void CCompGraphControl::Recalculate()
{
    // Cleared before the early return, so that without a router or a range no old curve remains;
    // an empty point list also stops the fill and the curve drawing. The frames go too, as they
    // have the old curve painted in.
    m_points.clear();
    m_frames.clear();
    const int count = GetCount();
    CParameterRouter* router = GetRouter();
    // Under 1 dB of range there is nothing to plot and no step to divide by.
    if (count < 1 || !router)
        return;
    const auto read = [&](int32_t parameter) {
        return router->GetParameterValue(CParameterAddress(m_address.deviceId, m_address.channel, m_address.object,
                                                           parameter, m_address.index, 0));
    };
    const bool compressor = m_address.object == ObjectNumber::Compressor;
    int32_t ratio;
    if (compressor) {
        m_threshold = read(Compressor::kThreshold).level / 100;
        m_knee = read(Compressor::kKnee).level / 100;
        ratio = read(Compressor::kRatio).value;
    } else {
        m_threshold = read(DynamicEq::kThreshold).level / 100;
        ratio = read(DynamicEq::kRatio).value;
        m_maxEffect = read(DynamicEq::kMaxEffect).level / 100;
        m_mode = read(DynamicEq::kMode).value;
    }
    // A ratio under 1:1 would divide by zero or turn the curve over.
    m_ratio = std::max(ratio, 1);

    // One step in pixels per dB serves both axes, which suits a square plot: 264 pixels for 66 dB
    // give 4 pixels per dB.
    const double step = static_cast<double>(m_plot.right - m_plot.left) / count;
    const double lowest = m_lowestLevel / 100;
    m_points.resize(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        const double x = lowest + i;
        const double y = compressor ? TransferCompressor(x) : TransferDynamicEq(x);
        // With a lowest level of -60 and a step of 4, input and output of -20 land 160 pixels
        // right of the left edge and 160 above the bottom.
        m_points[static_cast<std::size_t>(i)] =
            CPointF(static_cast<float>(m_rect.left + m_plot.left + i * step),
                    static_cast<float>(m_rect.top + m_plot.bottom - (y - lowest) * step));
    }
}

void CCompGraphControl::RebuildPicture()
{
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    // The kept frames were painted over the old background.
    m_frames.clear();
    CSurface picture(width, height);
    CGraphics g(picture);
    const CRectF plot = ToRectF(m_plot);
    // The gradient spans two pixels more on each side than the plot, so its ends lie outside the
    // filled area.
    const CRectF grown(plot.x - 2.0f, plot.y - 2.0f, plot.width + 4.0f, plot.height + 4.0f);
    CBrush shade = CBrush::LinearGradient(grown, 0xFF000000u, m_backgroundColour.GetARGB(),
                                          LinearGradientMode::ForwardDiagonal);
    shade.SetBlendTriangularShape(0.5f, 1.0f);
    g.FillRectangle(shade, plot);

    const float left = static_cast<float>(m_plot.left);
    const float top = static_cast<float>(m_plot.top);
    const float right = static_cast<float>(m_plot.right);
    const float bottom = static_cast<float>(m_plot.bottom);
    const int highest = m_highestLevel / 100;
    const int lowest = m_lowestLevel / 100;
    // An empty or reversed range would make the division below meaningless, so it gets no grid.
    if (highest > lowest) {
        const CPen grid(kGridColour, 1.0f);
        for (int u = lowest; u <= highest; u += 10) {
            // A line every 10 dB, cut to a whole pixel: for -60 to 20 on a width of 320, the -50
            // line is at 10 / 80 * 320 = 40.
            const float f = std::trunc(static_cast<float>(u - lowest) / static_cast<float>(highest - lowest) *
                                       static_cast<float>(m_plot.Width()));
            g.DrawLine(grid, left + f, top, left + f, bottom);
            g.DrawLine(grid, left, bottom - f, right, bottom - f);
        }
    }
    // The diagonal marks output equal to input.
    g.DrawLine(CPen(kUnityColour, 0.5f), left, bottom, right, top);
    const CPen frame(kFrameColour, 1.0f);
    g.DrawLine(frame, left, top, right, top);
    // The right and bottom edges are drawn one pixel inside, since those coordinates already lie
    // beyond the surface.
    g.DrawLine(frame, right - 1.0f, top, right - 1.0f, bottom);
    g.DrawLine(frame, left, bottom - 1.0f, right, bottom - 1.0f);
    g.DrawLine(frame, left, top, left, bottom);
    m_picture = CBitmapHandle::FromSurface(picture);
}

void CCompGraphControl::Draw(CSurface&, CGraphics& graphics, const CRectangle& clip)
{
    if (!m_visible)
        return;
    // A moved or resized graph needs new points as well as a new background, because the points
    // include the control's position.
    if (!(m_rect == m_cachedRect) || m_picture.IsNull()) {
        RebuildPicture();
        m_cachedRect = m_rect;
        Recalculate();
    }
    const SFill fill = ReadFill();
    // A clip of the graphics' own cuts the curve and not the picture: drawn
    // in place then.
    const CBitmapHandle* frame = graphics.GetClip().IsInfinite() ? Frame(fill) : nullptr;
    CRectangle overlap;
    if (overlap.IntersectRect(clip, m_rect))
        graphics.CopyBitmap(frame ? *frame : m_picture, overlap.left - m_rect.left, overlap.top - m_rect.top,
                            overlap.Width(), overlap.Height(), overlap.left, overlap.top);
    // A frame already contains the fill and the curve; the plain background does not.
    if (!frame)
        DrawCurve(graphics, fill);
}

CCompGraphControl::SFill CCompGraphControl::ReadFill()
{
    CParameterRouter* router = GetRouter();
    if (m_points.empty() || m_address.object != ObjectNumber::Compressor || !router)
        return {};
    const int count = GetCount();
    const CParameterValue reading = router->GetParameterValue(
        CParameterAddress(m_address.deviceId, m_address.channel, ObjectNumber::ThirdMeter, kLevelParameter, 0, 0));
    const double threshold = router->GetParameterValue(CParameterAddress(m_address.deviceId, m_address.channel,
                                                                         m_address.object, Compressor::kThreshold,
                                                                         m_address.index, 0))
                                 .level /
                             100;
    // The reading counts down from the top of the range: with 66 steps, -2000 lights 66 - 20 = 46.
    // The clamp keeps the result a valid point index for readings outside the range.
    return {std::clamp(count + reading.level / 100, 0, count), threshold};
}

// The picture with the fill and the curve drawn over it, where the graph
// stands on a surface of the panel's reach: a copy of it gives the very pixels
// drawing them in place would (drawn shifted, a gradient can fall otherwise
// by a shade).
const CBitmapHandle* CCompGraphControl::Frame(const SFill& fill)
{
    // The scratch surface begins at 0, 0, so a graph reaching past its left or top cannot be drawn
    // there at its panel position.
    if (m_rect.left < 0 || m_rect.top < 0)
        return nullptr;
    // Frames are indexed by fill height alone, so a new threshold, which shifts the gradient,
    // empties them all.
    if (fill.threshold != m_framesThreshold) {
        m_frames.clear();
        m_framesThreshold = fill.threshold;
    }
    const auto index = static_cast<std::size_t>(fill.lit);
    if (m_frames.size() <= index)
        m_frames.resize(index + 1);
    CBitmapHandle& frame = m_frames[index];
    // The pointer leads into m_frames and holds only until that vector is next cleared or resized.
    if (!frame.IsNull())
        return &frame;
    // One for every graph: only the graph's own rectangle is drawn and read.
    thread_local std::unique_ptr<CSurface> scratch;
    // Each dimension only grows, so graphs of different positions do not keep replacing the
    // surface: 800 by 600 with a need for 500 by 900 becomes 800 by 900.
    const int width = std::max(m_rect.right, scratch ? scratch->GetWidth() : 0);
    const int height = std::max(m_rect.bottom, scratch ? scratch->GetHeight() : 0);
    if (!scratch || scratch->GetWidth() < width || scratch->GetHeight() < height)
        scratch = std::make_unique<CSurface>(width, height);
    {
        // The inner block ends this graphics object before the scratch surface is read.
        CGraphics g(*scratch);
        g.CopyBitmap(m_picture, 0, 0, m_picture.GetWidth(), m_picture.GetHeight(), m_rect.left, m_rect.top);
        DrawCurve(g, fill);
    }
    CSurface part(m_rect.Width(), m_rect.Height());
    CGraphics(part).CopySurface(*scratch, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), 0, 0);
    frame = CBitmapHandle::FromSurface(part);
    // If no bitmap could be made, Draw paints the curve in place, and the empty slot is tried
    // again next time.
    return frame.IsNull() ? nullptr : &frame;
}

void CCompGraphControl::DrawCurve(CGraphics& graphics, const SFill& fill)
{
    if (m_points.empty())
        return;
    // The graphics object belongs to the caller, so its clip and smoothing are saved here and put
    // back at the end.
    const CClipRegion savedClip = graphics.GetClip();
    const SmoothingMode smoothing = graphics.GetSmoothingMode();
    graphics.IntersectClip(ToRectF(PlotInPanel()));
    graphics.SetSmoothingMode(SmoothingMode::HighQuality);
    const CPen pen(m_curveColour.GetARGB(), 2.0f);

    const int n = fill.lit;
    if (n >= 1) {
        const double highest = m_highestLevel / 100;
        const double lowest = m_lowestLevel / 100;
        // The threshold's distance from the top as a fraction: for a range of 0 to -60 and a
        // threshold of -15 it is 0.25, which puts the middle colours at 0.15, 0.25 and 0.35. The
        // range is not zero here, since there would be no points.
        const float p = static_cast<float>((highest - fill.threshold) / (highest - lowest));
        CGraphicsPath area;
        // Filling n steps takes n + 1 points, and n is at most the step count, so the span stays
        // within the list.
        const std::span<const CPointF> under(m_points.data(), static_cast<std::size_t>(n) + 1);
        area.AddLines(under);
        const float yn = under.back().y;
        const float right = static_cast<float>(m_rect.right);
        const float bottom = static_cast<float>(m_rect.bottom);
        // From the last lit point the area runs level to the right edge, then down and back to the
        // first point, so the fill follows the curve up to the reading and stays flat beyond it.
        area.AddLine(under.back(), CPointF(right, yn));
        area.AddLine(CPointF(right, yn), CPointF(right, bottom));
        area.AddLine(CPointF(right, bottom), m_points.front());
        area.CloseFigure();
        // Held to 0..1 so that a threshold near either end still fills.
        const auto at = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
        const std::array<float, 5> positions = {0.0f, at(p - 0.1f), at(p), at(p + 0.1f), 1.0f};
        CBrush brush = CBrush::LinearGradient(CPointF(0.0f, static_cast<float>(m_rect.top)), CPointF(0.0f, bottom),
                                              kFillColours.front(), kFillColours.back());
        brush.SetInterpolationColours(kFillColours, positions);
        graphics.FillPath(brush, area);
    }
    // The whole curve is drawn last, over the fill and past the lit part.
    graphics.DrawLines(pen, m_points);
    graphics.SetSmoothingMode(smoothing);
    graphics.SetClip(savedClip);
}
