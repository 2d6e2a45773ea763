/*
 * Gives EQ graphs their plot area, cached grid, mapping between values and pixels, and handle
 * dragging. SetRect lays out the plot and drops the arrays when the point count changes; derived
 * code must call EnsureArrays before computing a response. Draw copies the grid surface, rebuilt
 * when missing or when the rectangle has changed, then calls the derived DrawCurves clipped to the
 * plot. The plot rectangle counts from the control's corner, so mappings to panel coordinates add
 * m_rect. Axis gains and frequencies are in hundredths of a dB and of a Hz.
 */
#include "controls/EQGraphControl.h"

#include <cmath>
#include <string>

#include "controls/BaseControlPanel.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/Rounding.h"
#include "core/system/Core.h"
#include "core/system/ParameterRouter.h"
#include "core/system/UndoRedoObject.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"

namespace {

constexpr int kLeftMargin = 40;
constexpr int kTopMargin = 10;
constexpr int kBottomMargin = 30;
constexpr int kHandleHalf = 10;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint8_t kSelectedHandleAlpha = 200;
constexpr int32_t kMinimumWidth = 40;
constexpr int32_t kMaximumWidth = 12800;

// Far enough outside any plot, and never infinite or NaN, for the drawing layer.
float Bounded(double v)
{
    // Tested first because clamp would pass NaN through; infinities are caught by the clamp.
    if (std::isnan(v))
        return 0.0f;
    return static_cast<float>(std::clamp(v, -1.0e6, 1.0e6));
}

float F(int v)
{
    return static_cast<float>(v);
}

} // namespace

CEQGraphControl::CEQGraphControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                 const CParameterAddress* address, EFilterResponseVariant variant, const SAxes& axes,
                                 int rightMargin, std::size_t extraPoint)
    : CBaseControl(owner, left, top, right, bottom, address, 0),
      m_response(variant),
      m_axes(axes),
      m_rightMargin(rightMargin),
      m_extraPoint(extraPoint)
{
    m_response.SetLowestGain(axes.minimumGain);
}

CEQGraphControl::~CEQGraphControl() = default;

void CEQGraphControl::ReplaceRgb(CColour& target, const CColour& colour)
{
    // Alpha stays as it was, so a colour set from outside cannot change how transparent the target
    // is.
    target.R = colour.R;
    target.G = colour.G;
    target.B = colour.B;
}

void CEQGraphControl::SetAccentColour(const CColour& colour)
{
    ReplaceRgb(m_accent, colour);
}

void CEQGraphControl::SetCurveColour(const CColour& colour)
{
    ReplaceRgb(m_curve, colour);
}

void CEQGraphControl::SetSecondaryColour(const CColour& colour)
{
    ReplaceRgb(m_secondary, colour);
}

void CEQGraphControl::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const int32_t width = right - left;
    const int32_t height = bottom - top;
    m_plot.left = ScaleForDpi(kLeftMargin);
    m_plot.top = ScaleForDpi(kTopMargin);
    m_plot.right = width - ScaleForDpi(m_rightMargin);
    m_plot.bottom = height - ScaleForDpi(kBottomMargin);
    // A control smaller than its margins makes the edges cross. Unscaled, a width of 50 with a
    // right margin of 15 puts the right edge at 35, left of 40; the swap keeps the plot width from
    // going negative before the cast below.
    if (m_plot.right < m_plot.left)
        std::swap(m_plot.left, m_plot.right);
    if (m_plot.bottom < m_plot.top)
        std::swap(m_plot.top, m_plot.bottom);

    const std::size_t points = static_cast<std::size_t>(PlotWidth()) + m_extraPoint;
    // A move or a new height keeps the arrays, since they hold responses per column and not pixel
    // heights.
    if (points != m_points) {
        m_points = points;
        m_hasArrays = false;
        MarkAllBandsDirty();
    }
    CBaseControl::SetRect(left, top, right, bottom);
}

void CEQGraphControl::EnsureArrays()
{
    if (m_hasArrays)
        return;
    // The grid gets the plot width, while the arrays get m_points, which is longer by
    // m_extraPoint. Resize also marks the bands dirty, so the zeroed curves are computed before
    // use.
    m_response.SetGrid(m_axes.lowestFrequency, m_axes.highestFrequency, PlotWidth());
    for (auto& band : m_bands)
        band->Resize(m_points);
    m_responseMagnitude.assign(m_points, 0.0);
    m_responsePhase.assign(m_points, 0.0);
    m_hasArrays = true;
}

void CEQGraphControl::ClearBands()
{
    m_bands.clear();
}

CEQBandCurve& CEQGraphControl::AppendBand(const CProcObj* object)
{
    // Before the arrays exist a band starts with no points, and EnsureArrays sizes it later. The
    // returned reference survives further appends because the vector holds pointers.
    m_bands.push_back(std::make_unique<CEQBandCurve>(object, m_hasArrays ? m_points : 0));
    return *m_bands.back();
}

void CEQGraphControl::MarkAllBandsDirty()
{
    for (auto& band : m_bands)
        band->dirty = true;
}

bool CEQGraphControl::CanMap() const
{
    // Guards the divisions and logarithms of the mappings: the gain span must be at least a whole
    // dB, both frequencies above zero and different from each other.
    return PlotWidth() > 0 && PlotHeight() > 0 && (m_axes.maximumGain - m_axes.minimumGain) / 100 > 0 &&
           m_axes.lowestFrequency > 0 && m_axes.highestFrequency > 0 &&
           m_axes.lowestFrequency != m_axes.highestFrequency;
}

float CEQGraphControl::GetPixelsPerDb() const
{
    if (!CanMap())
        return 0.0f;
    // A plot 360 px high over 36 dB gives 10 px per dB.
    return F(PlotHeight()) / F((m_axes.maximumGain - m_axes.minimumGain) / 100);
}

float CEQGraphControl::GetZeroLineY() const
{
    // Counted from the control's top, not the panel's: with the plot top at 10, a maximum of 18 dB
    // and 10 px per dB, the line lies at 190.
    return F(m_plot.top) + F(m_axes.maximumGain / 100) * GetPixelsPerDb();
}

float CEQGraphControl::GainToY(double db) const
{
    return Bounded(m_rect.top + GetZeroLineY() - db * GetPixelsPerDb());
}

float CEQGraphControl::FrequencyToX(double hz) const
{
    if (!CanMap())
        return F(m_rect.left + m_plot.left);
    const double l0 = std::log10(m_axes.lowestFrequency / 100.0);
    const double l1 = std::log10(m_axes.highestFrequency / 100.0);
    // Equal ratios take equal widths: on axes from 10 Hz to 20 kHz, 100 Hz lies at (2 - 1) / 3.3,
    // about 0.30 of the width. A frequency of 0 gives minus infinity, which Bounded turns into a
    // finite coordinate.
    return Bounded(m_rect.left + m_plot.left + (std::log10(hz) - l0) * PlotWidth() / (l1 - l0));
}

bool CEQGraphControl::PointToValues(const CPointValue& point, int32_t& gain, uint32_t& frequency) const
{
    if (!CanMap())
        return false;
    const double p = GetPixelsPerDb();
    const double db = (m_rect.top + m_plot.top + (m_axes.maximumGain / 100) * p - point.y) / p;
    // The reverse of GainToY: at 10 px per dB, a point 45 px above the zero line gives 450. The
    // clamp comes before the cast, so a point far outside the plot cannot overflow the integer.
    gain = static_cast<int32_t>(std::clamp(std::trunc(db * 100.0), static_cast<double>(m_axes.minimumGain),
                                           static_cast<double>(m_axes.maximumGain)));
    const double l0 = std::log10(m_axes.lowestFrequency / 100.0);
    const double l1 = std::log10(m_axes.highestFrequency / 100.0);
    const double share = static_cast<double>(point.x - m_rect.left - m_plot.left) / PlotWidth();
    const double hundredths = std::pow(10.0, share * (l1 - l0) + l0) * 100.0;
    // Sorted because clamp needs its lower limit first, and CanMap accepts axes given in either
    // order.
    const auto [low, high] = std::minmax(m_axes.lowestFrequency, m_axes.highestFrequency);
    frequency = static_cast<uint32_t>(std::clamp(hundredths, static_cast<double>(low), static_cast<double>(high)));
    return true;
}

CRectangle CEQGraphControl::PlotInPanel() const
{
    return CRectangle(m_rect.left + m_plot.left, m_rect.top + m_plot.top, m_rect.left + m_plot.right,
                      m_rect.top + m_plot.bottom);
}

void CEQGraphControl::Draw(CSurface&, CGraphics& graphics, const CRectangle& clip)
{
    if (!IsVisible())
        return;
    if (!m_gridSurface || !(m_rect == m_builtFor))
        RebuildGrid();
    CRectangle area;
    // Just the overlap of clip and control is copied; subtracting m_rect turns panel coordinates
    // into those of the grid surface.
    if (area.IntersectRect(clip, m_rect) && !area.IsEmpty())
        graphics.CopySurface(*m_gridSurface, area.left - m_rect.left, area.top - m_rect.top, area.Width(),
                             area.Height(), area.left, area.top);
    if (!CanMap())
        return;

    // Clip and smoothing are put back after DrawCurves, so whatever is drawn next with the same
    // graphics is not confined to this plot.
    const CClipRegion clipBefore = graphics.GetClip();
    const SmoothingMode smoothingBefore = graphics.GetSmoothingMode();
    graphics.SetClip(ToRectF(PlotInPanel()));
    graphics.SetSmoothingMode(SmoothingMode::HighQuality);
    DrawCurves(graphics);
    graphics.SetSmoothingMode(smoothingBefore);
    graphics.SetClip(clipBefore);
}

void CEQGraphControl::RebuildGrid()
{
    // The old graphics draws on the old surface, so it must go before that surface is replaced.
    m_gridGraphics.reset();
    m_gridSurface = std::make_unique<CSurface>(m_rect.Width(), m_rect.Height());
    m_gridGraphics = std::make_unique<CGraphics>(*m_gridSurface);
    m_builtFor = m_rect;
    ++m_gridBuilds;

    CGraphics& g = *m_gridGraphics;
    const uint32_t background = m_owner ? static_cast<uint32_t>(m_owner->GetSecondaryColour()) : kBlack;
    // Filled before the CanMap test, so a graph too small to map still shows a plain background.
    g.FillRectangle(CBrush(background), CRectF(0, 0, F(m_rect.Width()), F(m_rect.Height())));
    if (!CanMap())
        return;

    const int pl = m_plot.left;
    const int pt = m_plot.top;
    const int pw = PlotWidth();
    const int ph = PlotHeight();
    const int dpi = GetScreenDpi();
    // Widens each gradient past the area it fills, by 2 px a side at 96 dpi, so that the
    // gradient's ends fall outside the fill.
    const float grow = F(dpi / 48);
    const auto grown = [grow](const CRectF& r) {
        return CRectF(r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow);
    };
    const CRectF upper(F(pl), F(pt), F(pw), F(ph / 2));
    // The lower half takes the odd pixel: a height of 361 splits into 180 and 181, leaving no gap.
    const CRectF lower(F(pl), F(pt + ph / 2), F(pw), F(ph - ph / 2));
    const uint32_t accent = m_accent.GetARGB();
    g.FillRectangle(CBrush::LinearGradient(grown(upper), kBlack, accent, LinearGradientMode::Vertical), upper);
    g.FillRectangle(CBrush::LinearGradient(grown(lower), accent, kBlack, LinearGradientMode::Vertical), lower);

    const CColour white(kWhite);
    const double l0 = std::log10(m_axes.lowestFrequency / 100.0);
    const double l1 = std::log10(m_axes.highestFrequency / 100.0);
    for (int decade = 1, power = 10; decade <= 5; ++decade, power *= 10) {
        for (int m = 1; m <= 9; ++m) {
            // Runs through 10, 20 up to 90, then 100, 200 and so on; 20000 is the last line
            // considered.
            const int v = m * power;
            if (v >= 30000)
                break;
            const int x = static_cast<int>((std::log10(v) - l0) / (l1 - l0) * pw);
            // Column 0 is left out, so no line is drawn on the plot's left edge.
            if (x < 1 || x > pw)
                continue;
            g.DrawLine(CPen(m == 1 ? kWhite : kGrey, 1.0f), F(pl + x), F(pt), F(pl + x), F(m_plot.bottom));
            // Labels go to the 1, 2 and 5 of a decade, leaving out 10 itself; 2000 is written as
            // 2kHz.
            if ((m == 1 || m == 2 || m == 5) && v > 10) {
                g.DrawLine(CPen(kWhite, 1.0f), F(pl + x), F(m_plot.bottom), F(pl + x),
                           F(m_plot.bottom + ScaleForDpi(3)));
                const std::string label = v > 999 ? std::to_string(v / 1000) + "kHz" : std::to_string(v) + "Hz";
                DrawTextInRect(g,
                               CRectangle(pl + x - ScaleForDpi(20), m_plot.bottom + dpi / 24,
                                          pl + x + ScaleForDpi(20), m_plot.bottom + ScaleForDpi(14)),
                               "Oxygen", 8, label, kTextAlignCentre, white);
            }
        }
    }

    ForEachGridGain([&](int64_t gain, int y) {
        g.DrawLine(CPen(gain == 0 ? kWhite : kGrey, 1.0f), F(pl), F(y), F(m_plot.right), F(y));
        if (gain % 2 != 0)
            return;
        g.DrawLine(CPen(kWhite, 1.0f), F(pl - ScaleForDpi(3)), F(y), F(pl), F(y));
        DrawTextInRect(g, CRectangle(0, y - ScaleForDpi(5), pl - dpi / 24, y + ScaleForDpi(5)), "Oxygen", 8,
                       std::to_string(gain / 100) + "dB", kTextAlignRight, white);
    });
    // Called last, so what a derived graph adds lies over the finished grid and is cached along
    // with it.
    DrawGridExtras(g);
}

void CEQGraphControl::DrawGridExtras(CGraphics&) {}

int CEQGraphControl::GridGainLineY(int64_t gain) const
{
    // Widened first so that the subtraction cannot overflow.
    const int64_t range = static_cast<int64_t>(m_axes.maximumGain) - m_axes.minimumGain;
    if (range <= 0)
        return m_plot.bottom;
    // With a bottom of 370, a height of 360 and a range of 3600, a gain of 600 above a minimum of
    // -1800 gives 370 - 240 = 130.
    return static_cast<int>(F(m_plot.bottom) - static_cast<float>(gain - m_axes.minimumGain) /
                                                    static_cast<float>(range) * F(PlotHeight()));
}

const std::vector<CPointF>& CEQGraphControl::CurvePoints(const std::vector<double>& magnitude, double scale)
{
    // An extra point beyond the plot width is left out, and arrays not yet sized give no points.
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(PlotWidth(), 0)), magnitude.size());
    m_pointBuffer.resize(n);
    const float x0 = F(m_rect.left + m_plot.left);
    for (std::size_t i = 0; i < n; ++i)
        m_pointBuffer[i] = CPointF(x0 + static_cast<float>(i), GainToY(magnitude[i] * scale));
    // The buffer is shared with AreaPoints, so the reference holds one curve at a time and must be
    // used before the next call.
    return m_pointBuffer;
}

const std::vector<CPointF>& CEQGraphControl::AreaPoints(const std::vector<double>& magnitude, double scale)
{
    CurvePoints(magnitude, scale);
    const float zero = F(m_rect.top) + GetZeroLineY();
    // A corner on the zero line at either end turns the curve into a polygon between itself and 0
    // dB.
    m_pointBuffer.insert(m_pointBuffer.begin(), CPointF(F(m_rect.left + m_plot.left), zero));
    m_pointBuffer.emplace_back(F(m_rect.left + m_plot.right), zero);
    return m_pointBuffer;
}

void CEQGraphControl::DrawPlotText(CGraphics& graphics, const std::string& text)
{
    DrawTextInRect(graphics, PlotInPanel(), "Oxygen", 20, text, kTextAlignCentre, CColour(kWhite));
}

CRectangle CEQGraphControl::HandleRect(double frequencyHz, double gainDb) const
{
    const int x = static_cast<int>(FrequencyToX(frequencyHz));
    const int y = static_cast<int>(GainToY(gainDb));
    // The rectangle is centred on the value, so it can reach past the plot; unscaled it measures
    // 20 by 20.
    const int half = ScaleForDpi(kHandleHalf);
    return CRectangle(x - half, y - half, x + half, y + half);
}

void CEQGraphControl::DrawHandle(CGraphics& graphics, const CRectangle& rect, int number, bool selected)
{
    const CRectF bounds = ToRectF(rect);
    if (selected)
        graphics.FillEllipse(CBrush(CColour(kSelectedHandleAlpha, m_accent.R, m_accent.G, m_accent.B).GetARGB()),
                             bounds);
    graphics.DrawEllipse(CPen(kWhite, 1.0f), bounds);
    DrawTextInRect(graphics, rect, "Oxygen", 8, std::to_string(number), kTextAlignCentre, CColour(kWhite));
}

CParameterAddress CEQGraphControl::BandAddress(int32_t object, int32_t parameter, int32_t band) const
{
    return CParameterAddress(m_address.deviceId, m_address.channel, object, parameter, band, 0);
}

int32_t CEQGraphControl::ScaleWidth(int32_t width, int notches)
{
    // A logarithm needs a positive width, so zero and below start at the minimum.
    if (width <= 0)
        return kMinimumWidth;
    // A notch is a tenth of an octave: ten notches up take 1000 to 2000, ten down take it to 500.
    const float octaves = std::log(static_cast<float>(width)) / std::log(2.0f) + 0.1f * static_cast<float>(notches);
    const float scaled = std::pow(2.0f, octaves);
    // Held before rounding, which gives the same as after for whole-number limits.
    return static_cast<int32_t>(
        RoundToUnsigned(std::clamp(scaled, static_cast<float>(kMinimumWidth), static_cast<float>(kMaximumWidth))));
}

CParameterValue CEQGraphControl::ReadValue(int32_t object, int32_t parameter, int32_t band)
{
    CParameterRouter* router = GetRouter();
    // Without a router the caller gets a default value, not an error.
    return router ? router->GetParameterValue(BandAddress(object, parameter, band)) : CParameterValue();
}

void CEQGraphControl::WriteValue(const CParameterValue& value, std::vector<CRectangle>& rects)
{
    if (CParameterRouter* router = GetRouter())
        router->SetParameterValue(value, rects, m_owner, true, false, true);
}

bool CEQGraphControl::TakeOrReleaseHandle(int code, const CPointValue& point, std::vector<CRectangle>& rects)
{
    if (code == MouseLeftDown) {
        // True means the event is used up, so a press on a disabled graph ends here and changes
        // nothing.
        if (!IsGraphEnabled())
            return true;
        const int hit = HitTestHandle(point);
        if (hit >= 0) {
            m_selected = hit;
            m_dragging = true;
            // Lets the coming drag record its own undo entry.
            m_undoRecorded = false;
            rects.push_back(GetRect());
            if (m_owner)
                m_owner->SetCapturedControl(this);
        } else if (m_selected != -1) {
            // A press beside the handles drops the selection, and repaints only if there was one.
            m_selected = -1;
            rects.push_back(GetRect());
        }
        return true;
    }
    if (code == MouseLeftUp) {
        // Ends the drag even if the graph was disabled meanwhile; the band stays selected.
        m_dragging = false;
        if (m_owner)
            m_owner->SetCapturedControl(nullptr);
        return true;
    }
    return false;
}

bool CEQGraphControl::IsGraphEnabled()
{
    return !IsDisabled();
}

void CEQGraphControl::PushBandUndo(int32_t object, std::initializer_list<int32_t> parameters, int32_t band)
{
    CCore* core = m_owner ? m_owner->GetCore() : nullptr;
    if (!core)
        return;
    auto entry = std::make_unique<CUndoRedoObject>();
    // The values are read at this moment, so the call must precede the writes it is to undo.
    for (int32_t parameter : parameters)
        entry->AddValue(ReadValue(object, parameter, band));
    core->PushUndo(std::move(entry));
}

bool CEQGraphControl::IsOwnChannel(const CParameterValue& value) const
{
    // The object is not compared; callers test that themselves.
    return value.address.deviceId == m_address.deviceId && value.address.channel == m_address.channel;
}
