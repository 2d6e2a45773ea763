/*
 * Draws one channel's dynamic EQ graph and turns mouse actions on it into parameter writes. A
 * parameter change marks its band dirty and returns a rectangle to repaint; the next DrawCurves
 * recomputes the dirty bands, sums them, and paints the selected band's area, the live fills, the
 * summed curve and the handles in that order. Drags and wheel turns read and write through the
 * router instead of altering the band objects here. Levels and frequencies are kept in hundredths
 * and divided by 100 where dB or Hz are needed.
 */
#include "controls/DEQControl.h"

#include <cmath>
#include <cstdlib>

#include "controls/BaseControlPanel.h"
#include "core/codec/DEQObj.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"

namespace {

// In hundredths: 18 dB down to -18 dB, and 20 kHz down to 10 Hz.
constexpr CEQGraphControl::SAxes kAxes{1800, -1800, 2000000, 1000};
constexpr int kRightMargin = 15;
constexpr uint32_t kSelectedFill = 0x80FFFFFFu;
// Green near the 0 dB line, yellow to red towards the full effect either side.
constexpr uint32_t kLiveColours[] = {0x96FF0000u, 0x96FFFF00u, 0x9600B400u, 0x96FFFF00u, 0x96FF0000u};
// Shares of the gradient's length; 0.5 falls on the 0 dB line because DrawLiveFill runs the
// gradient equally far below and above it.
constexpr float kLivePositions[] = {0.0f, 0.3f, 0.5f, 0.7f, 1.0f};

bool IsCutMode(const CDEQObj::SSettings& s)
{
    const uint32_t direction = s.modeWord & CDEQObj::kDirectionMask;
    return direction == CDEQObj::kCutAbove || direction == CDEQObj::kCutBelow;
}

bool HasGainHandle(int32_t type)
{
    return type == CDEQObj::kParametric || type == CDEQObj::kLowShelf || type == CDEQObj::kHighShelf;
}

} // namespace

CDEQControl::CDEQControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const CParameterAddress* address, int32_t, int32_t, int32_t)
    : CEQGraphControl(owner, left, top, right, bottom, address, EFilterResponseVariant::Dynamic, kAxes, kRightMargin,
                      0)
{
}

std::string CDEQControl::GetClassName()
{
    return "CDEQControl";
}

CRectangle CDEQControl::GetDrawRect()
{
    return PlotInPanel();
}

void CDEQControl::AddBand(const CDEQObj* band)
{
    // A null takes no index, so Dynamic can dereference what is added here without a check.
    if (band)
        AppendBand(band);
}

const CDEQObj& CDEQControl::Dynamic(std::size_t band) const
{
    // The cast holds because AddBand accepts nothing but CDEQObj. The index is not checked, so
    // callers must stay below the band count.
    return *static_cast<const CDEQObj*>(m_bands[band]->object);
}

int32_t CDEQControl::SignedEffect(std::size_t band) const
{
    const CDEQObj::SSettings& s = Dynamic(band).GetSettings();
    // A maximum effect of 600 in a cut mode becomes -600, a curve reaching 6 dB below the line.
    return IsCutMode(s) ? -s.maxEffect : s.maxEffect;
}

bool CDEQControl::IsSwitchedOff(std::size_t band) const
{
    return Dynamic(band).GetSettings().bypass == 1;
}

void CDEQControl::EvaluateSection(std::size_t band, double b2, double b1, double b0, double a2, double a1, double a0,
                                  double f0)
{
    EnsureArrays();
    if (band >= m_bands.size())
        return;
    const CDEQObj::SSettings& s = Dynamic(band).GetSettings();
    m_response.EvaluateSection(*m_bands[band], b2, b1, b0, a2, a1, a0, f0,
                               m_response.RuleFor(s.type, s.frequency / 100.0, SignedEffect(band) / 100.0));
}

void CDEQControl::ComputeBandResponse(std::size_t band, int32_t type, uint32_t frequency, uint32_t q, int32_t gain,
                                      bool bypassed)
{
    EnsureArrays();
    if (band < m_bands.size())
        m_response.ComputeBandResponse(*m_bands[band], type, frequency, q, gain, bypassed);
}

void CDEQControl::UpdateResponse()
{
    // Must come before the dirty test: giving the arrays a new size marks the bands dirty, and
    // they are then computed in this same pass.
    EnsureArrays();
    for (std::size_t b = 0; b < m_bands.size(); ++b) {
        if (!m_bands[b]->dirty)
            continue;
        const CDEQObj::SSettings& s = Dynamic(b).GetSettings();
        ComputeBandResponse(b, s.type, s.frequency, s.q, SignedEffect(b), IsSwitchedOff(b));
        m_bands[b]->dirty = false;
    }
    // A switched-off band is flat, so it adds nothing by itself.
    SumResponse([](std::size_t) { return true; });
}

void CDEQControl::DrawLiveFill(CGraphics& graphics, std::size_t band)
{
    const int32_t maxEffect = Dynamic(band).GetSettings().maxEffect;
    // The integer division drops an effect under 1 dB to no reach, so 99 draws nothing.
    const float reach = static_cast<float>(maxEffect / 100) * GetPixelsPerDb();
    if (maxEffect == 0 || reach == 0.0f)
        return; // no share of nothing to show
    const CParameterValue meter = ReadValue(ObjectNumber::DynamicEqMeter, 0, static_cast<int32_t>(band));
    const int32_t reading = meter.kind == ValueKind::Level ? meter.level : meter.value;
    // The share scales the band's whole curve: a reading of -300 against a maximum of 600 fills
    // half its height. The test above keeps the divisor from being zero.
    const double share = std::fabs(static_cast<double>(reading) / maxEffect);
    const float zero = static_cast<float>(m_rect.top) + GetZeroLineY();
    CBrush brush = CBrush::LinearGradient(CPointF(0.0f, zero + reach), CPointF(0.0f, zero - reach), kLiveColours[0],
                                          kLiveColours[4]);
    brush.SetInterpolationColours(kLiveColours, kLivePositions);
    graphics.FillPolygon(brush, AreaPoints(m_bands[band]->magnitude, share));
}

void CDEQControl::DrawCurves(CGraphics& graphics)
{
    UpdateResponse();
    if (m_bands.empty()) {
        DrawPlotText(graphics, "No filters - Double click to add one");
        return;
    }
    // A switched-off band is flat and would enclose no area, so its selection shows on the handle
    // alone.
    if (m_selected >= 0 && static_cast<std::size_t>(m_selected) < m_bands.size() &&
        !IsSwitchedOff(static_cast<std::size_t>(m_selected)))
        graphics.FillPolygon(CBrush(kSelectedFill), AreaPoints(m_bands[static_cast<std::size_t>(m_selected)]->magnitude));
    for (std::size_t b = 0; b < m_bands.size(); ++b)
        DrawLiveFill(graphics, b);
    graphics.DrawLines(CPen(m_curve.GetARGB(), 2.0f), CurvePoints(m_responseMagnitude));
    // A disabled graph still shows its curves but offers no handles to drag.
    if (!IsGraphEnabled())
        return;
    for (std::size_t b = 0; b < m_bands.size(); ++b)
        DrawHandle(graphics, GetHandleRect(b), static_cast<int>(b) + 1, static_cast<int>(b) == m_selected);
}

CRectangle CDEQControl::GetHandleRect(std::size_t band) const
{
    // The empty rectangle tells HitTestHandle to pass over this band.
    if (band >= m_bands.size() || !CanMap())
        return {};
    const CDEQObj::SSettings& s = Dynamic(band).GetSettings();
    // Types without a gain handle keep theirs on the 0 dB line, whatever their maximum effect.
    return HandleRect(s.frequency / 100.0, HasGainHandle(s.type) ? SignedEffect(band) / 100.0 : 0.0);
}

int CDEQControl::HitTestHandle(const CPointValue& point) const
{
    // Where handles overlap, the band with the lowest index is taken.
    for (std::size_t b = 0; b < m_bands.size(); ++b) {
        const CRectangle rect = GetHandleRect(b);
        if (!rect.IsEmpty() && rect.PtInRect(point))
            return static_cast<int>(b);
    }
    return -1;
}

void CDEQControl::OnMouse(int code, const CPointValue& point, unsigned, std::vector<CRectangle>& rects, int notches)
{
    if (TakeOrReleaseHandle(code, point, rects))
        return;
    constexpr int32_t kObject = ObjectNumber::DynamicEq;
    const bool selectionValid = m_selected >= 0 && static_cast<std::size_t>(m_selected) < m_bands.size();
    switch (code) {
    case MouseMove: {
        int32_t gain = 0;
        uint32_t frequency = 0;
        // PointToValues comes last because it fills gain and frequency, already held within the
        // axes, for the code below.
        if (!m_dragging || !selectionValid || !IsGraphEnabled() || !PointToValues(point, gain, frequency))
            return;
        const CParameterValue currentEffect = ReadValue(kObject, CDEQObj::kMaxEffectParameter, m_selected);
        const CParameterValue currentFrequency = ReadValue(kObject, CDEQObj::kFrequencyParameter, m_selected);
        // One undo entry serves a whole drag, since a new press clears the flag. It has to be
        // pushed before the writes, while the old values can still be read; Q is included to cover
        // wheel turns later in the same drag.
        if (!m_undoRecorded) {
            m_undoRecorded = true;
            PushBandUndo(kObject, {CDEQObj::kMaxEffectParameter, CDEQObj::kFrequencyParameter, CDEQObj::kQParameter},
                         m_selected);
        }
        // A cut is dragged below the line, a boost above it; the other side is no effect.
        const bool cut = IsCutMode(Dynamic(static_cast<std::size_t>(m_selected)).GetSettings());
        // At a gain of -450 a cut gets an effect of 450 and a boost gets 0.
        const int32_t effect = cut ? (gain <= 0 ? -gain : 0) : (gain > 0 ? gain : 0);
        if (effect != currentEffect.level)
            WriteValue(CParameterValue(BandAddress(kObject, CDEQObj::kMaxEffectParameter, m_selected), effect),
                       rects);
        // Effect and frequency are compared separately, so a purely vertical drag sends no
        // frequency.
        if (static_cast<int32_t>(frequency) != currentFrequency.value)
            WriteValue(CParameterValue(BandAddress(kObject, CDEQObj::kFrequencyParameter, m_selected),
                                       static_cast<int32_t>(frequency), ValueKind::Frequency),
                       rects);
        return;
    }
    case MouseWheel: {
        // The wheel changes Q just while a handle is held, not whenever a band is selected.
        if (!m_dragging || !selectionValid || !IsGraphEnabled())
            return;
        const int32_t width = ReadValue(kObject, CDEQObj::kQParameter, m_selected).value;
        WriteValue(CParameterValue(BandAddress(kObject, CDEQObj::kQParameter, m_selected), ScaleWidth(width, notches),
                                   ValueKind::Q),
                   rects);
        return;
    }
    default:
        return; // a double click adds no band here
    }
}

CRectangle CDEQControl::OnParameterChanged(const CParameterValue& value)
{
    if (!IsOwnChannel(value))
        return {};
    const CParameterAddress& a = value.address;
    if (a.object == ObjectNumber::DynamicEq && a.index >= 0 && static_cast<std::size_t>(a.index) < m_bands.size()) {
        // Marked even while hidden, so that the curve is right when the graph is next drawn.
        m_bands[static_cast<std::size_t>(a.index)]->dirty = true;
        if (IsVisible())
            return GetRect();
    }
    // A meter repaints only the plot.
    if (IsVisible() && a.object == ObjectNumber::DynamicEqMeter &&
        static_cast<int64_t>(m_address.index) < static_cast<int64_t>(m_bands.size()))
        return PlotInPanel();
    return {};
}

bool CDEQControl::Matches(const CParameterValue& value)
{
    // This tests the control's own index, not the value's; a value for a band beyond the list can
    // match, and OnParameterChanged then returns an empty rectangle for it.
    return IsOwnChannel(value) &&
           (value.address.object == ObjectNumber::DynamicEq || value.address.object == ObjectNumber::DynamicEqMeter) &&
           static_cast<int64_t>(m_address.index) < static_cast<int64_t>(m_bands.size());
}
