/*
 * Draws one channel's filter bands as a summed curve with numbered handles, and turns mouse input
 * on a held handle into parameter writes. A reported parameter change only marks its band dirty;
 * the next draw runs UpdateResponse, which recomputes the dirty bands from their filter objects
 * and then sums the bands again. The curve and handles therefore follow the filter settings, not
 * the mouse position. Linked graphs are brought up to date the same way before they are overlaid.
 */
#include "controls/PEQControl.h"

#include <cmath>
#include <string>

#include "controls/BaseControlPanel.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/FilterObj.h"
#include "core/system/Core.h"
#include "core/system/DSPDevice.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"

namespace {

// In hundredths, like the filter settings: gain from 18 down to -18 dB, frequency from 20000 down
// to 10 Hz.
constexpr CEQGraphControl::SAxes kAxes{1800, -1800, 2000000, 1000};
constexpr int kRightMargin = 40;
constexpr double kTwoPi = 6.283185307;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kSelectedFill = 0x80FFFFFFu;
constexpr int32_t kGainParameter = 1;
constexpr int32_t kFrequencyParameter = 2;
constexpr int32_t kWidthParameter = 3;

// EQ types, as against crossovers; a locked one is hidden from the sum.
bool IsEqType(int32_t type)
{
    return type >= 0 && type <= 12;
}

// The types whose handle height shows the band's gain; GetHandleRect puts the other EQ types on
// the 0 dB line.
bool HasGainHandle(int32_t type)
{
    return type == CFilterObj::kParametric || type == CFilterObj::kLowShelf || type == CFilterObj::kHighShelf;
}

} // namespace

CPEQControl::CPEQControl(CBaseControlPanel* owner, const CParameterAddress* address, int32_t, int32_t, int32_t,
                         int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CEQGraphControl(owner, left, top, right, bottom, address, EFilterResponseVariant::Parametric, kAxes,
                      kRightMargin, 1),
      m_titleFont(8.0f, CColour(kWhite))
{
}

std::string CPEQControl::GetClassName()
{
    return "CPEQControl";
}

// The alpha is left alone and stays at the opaque value the field starts with, so a translucent
// colour passed in still gives an opaque phase line.
void CPEQControl::SetResponseColour(const CColour& colour)
{
    m_phaseColour.R = colour.R;
    m_phaseColour.G = colour.G;
    m_phaseColour.B = colour.B;
}

// Null is ignored and takes up no index, so the bands must be added in the device's order for
// index and address band field to agree.
void CPEQControl::AddBand(const CFilterObj* band)
{
    if (band)
        AppendBand(band);
}

// The graph is not owned and must stay alive while this one can draw it. DrawCurves skips null and
// this graph itself.
void CPEQControl::AddLinkedControl(CPEQControl* graph)
{
    m_linked.push_back(graph);
}

// The cast relies on the band having been added through AddBand, which takes nothing but a
// CFilterObj. The index is not checked here; callers do that first.
const CFilterObj& CPEQControl::Filter(std::size_t band) const
{
    return *static_cast<const CFilterObj*>(m_bands[band]->object);
}

// The coefficients and f0 are the caller's, but the rule follows the band's current settings,
// turned from hundredths into whole units: a stored frequency of 100000 becomes 1000 Hz.
void CPEQControl::EvaluateSection(std::size_t band, double b2, double b1, double b0, double a2, double a1, double a0,
                                  double f0)
{
    EnsureArrays();
    if (band >= m_bands.size())
        return;
    const CFilterObj::SSettings& s = Filter(band).GetSettings();
    m_response.EvaluateSection(*m_bands[band], b2, b1, b0, a2, a1, a0, f0,
                               m_response.RuleFor(s.type, s.frequency / 100.0, s.gain / 100.0));
}

void CPEQControl::ComputeBandResponse(std::size_t band, int32_t type, uint32_t frequency, uint32_t q, int32_t gain,
                                      bool bypassed)
{
    EnsureArrays();
    if (band < m_bands.size())
        m_response.ComputeBandResponse(*m_bands[band], type, frequency, q, gain, bypassed);
}

// Clean bands keep their computed arrays, so moving one handle costs one band's calculation. The
// sum is made on each call, because a lock can change which bands count.
void CPEQControl::UpdateResponse()
{
    EnsureArrays();
    for (std::size_t b = 0; b < m_bands.size(); ++b) {
        if (!m_bands[b]->dirty)
            continue;
        const CFilterObj::SSettings& s = Filter(b).GetSettings();
        ComputeBandResponse(b, s.type, s.frequency, s.q, s.gain, s.bypass == 1);
        m_bands[b]->dirty = false;
    }
    // A band is left out only when it is both locked and of type 0 to 12. A bypassed band is not
    // left out here; its bypass was passed to ComputeBandResponse instead.
    SumResponse([this](std::size_t b) {
        const CFilterObj::SSettings& s = Filter(b).GetSettings();
        return !(IsEqType(s.type) && s.lock != 0);
    });
}

// Paints from back to front: linked curves, the selected band's area, the sum, the phase, then the
// handles. Without bands, the hint takes the place of everything after the linked curves.
void CPEQControl::DrawCurves(CGraphics& graphics)
{
    UpdateResponse();
    if (m_showGlobal) {
        for (CPEQControl* linked : m_linked) {
            if (!linked || linked == this)
                continue;
            // The linked graph may have dirty bands that it has not drawn yet, so it is computed
            // before its magnitudes are read. Its curve is plotted with this graph's mapping, at
            // half alpha (255 becomes 127).
            linked->UpdateResponse();
            CColour colour = linked->GetCurveColour();
            colour.A = static_cast<uint8_t>(colour.A / 2);
            graphics.DrawLines(CPen(colour.GetARGB(), 1.0f), CurvePoints(linked->GetResponseMagnitude()));
        }
    }
    if (m_bands.empty()) {
        DrawPlotText(graphics, "No filters - Double click to add one");
        return;
    }
    if (m_selected >= 0 && static_cast<std::size_t>(m_selected) < m_bands.size()) {
        const CFilterObj::SSettings& s = Filter(static_cast<std::size_t>(m_selected)).GetSettings();
        if (s.bypass != 1 && s.lock == 0)
            graphics.FillPolygon(CBrush(kSelectedFill), AreaPoints(m_bands[static_cast<std::size_t>(m_selected)]->magnitude));
    }
    graphics.DrawLines(CPen(m_curve.GetARGB(), 2.0f), CurvePoints(m_responseMagnitude));
    if (m_phaseShown) {
        // The phase shares the curve's columns, its own scale of a full turn per plot height.
        std::vector<CPointF> points = CurvePoints(m_responsePhase);
        const float zero = static_cast<float>(m_rect.top) + GetZeroLineY();
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Wraps the phase to half a turn either side of zero. A phase of 3π/2 becomes -π/2 and
            // lies a quarter of the plot height below the zero line.
            const double phase = std::remainder(m_responsePhase[i], kTwoPi);
            points[i].y = zero - static_cast<float>(phase * PlotHeight() / kTwoPi);
        }
        graphics.DrawLines(CPen(m_phaseColour.GetARGB(), 2.0f), points);
    }
    if (IsGraphEnabled())
        DrawHandles(graphics);
}

// Must agree with HitTestHandle, which reaches the same two conditions through its lock test and
// the empty rectangle of a crossover; otherwise a handle could be drawn but not taken.
bool CPEQControl::HasHandle(std::size_t band) const
{
    const CFilterObj::SSettings& s = Filter(band).GetSettings();
    return !CFilterObj::IsCrossoverType(s.type) && s.lock == 0;
}

// The lock is not looked at, so a locked EQ band still has a rectangle here; HasHandle and
// HitTestHandle test the lock themselves.
CRectangle CPEQControl::GetHandleRect(std::size_t band) const
{
    if (band >= m_bands.size() || !CanMap())
        return {};
    const CFilterObj::SSettings& s = Filter(band).GetSettings();
    if (CFilterObj::IsCrossoverType(s.type))
        return {};
    return HandleRect(s.frequency / 100.0, HasGainHandle(s.type) ? s.gain / 100.0 : 0.0);
}

int CPEQControl::HitTestHandle(const CPointValue& point) const
{
    for (std::size_t b = 0; b < m_bands.size(); ++b) {
        if (Filter(b).GetSettings().lock != 0)
            continue;
        const CRectangle rect = GetHandleRect(b);
        if (!rect.IsEmpty() && rect.PtInRect(point))
            return static_cast<int>(b);
    }
    return -1;
}

void CPEQControl::DrawHandles(CGraphics& graphics)
{
    for (std::size_t b = 0; b < m_bands.size(); ++b) {
        if (!HasHandle(b))
            continue;
        const CRectangle rect = GetHandleRect(b);
        DrawHandle(graphics, rect, static_cast<int>(b) + 1, static_cast<int>(b) == m_selected);
        const int32_t type = Filter(b).GetSettings().type;
        if (type == CFilterObj::kPhase || type == 7) {
            // The tag's box is as large as the handle and stands on its top edge: a handle from y
            // 100 to 112 has its tag from 88 to 100.
            const CRectangle above(rect.left, rect.top - rect.Height(), rect.right, rect.top);
            DrawTextInRect(graphics, above, "Oxygen", 8, type == CFilterObj::kPhase ? "Ph" : "AP",
                           kTextAlignCentre, CColour(kWhite));
        }
    }
}

void CPEQControl::OnMouse(int code, const CPointValue& point, unsigned, std::vector<CRectangle>& rects, int notches)
{
    // An event consumed here goes no further. The cases below read m_dragging and m_selected but
    // do not change them.
    if (TakeOrReleaseHandle(code, point, rects))
        return;
    const bool selectionValid = m_selected >= 0 && static_cast<std::size_t>(m_selected) < m_bands.size();
    switch (code) {
    case MouseMove: {
        int32_t gain = 0;
        uint32_t frequency = 0;
        if (!m_dragging || !selectionValid || !IsGraphEnabled() || !PointToValues(point, gain, frequency))
            return;
        // The current values are read so that only what differs is written: a purely horizontal
        // drag sends the frequency alone.
        const CParameterValue currentGain = ReadValue(ObjectNumber::Filter, kGainParameter, m_selected);
        const CParameterValue currentFrequency = ReadValue(ObjectNumber::Filter, kFrequencyParameter, m_selected);
        // Comes before the writes below, so that the undo step is taken ahead of them; the flag
        // keeps later moves from adding more steps. The width is included because the wheel can
        // change it during the drag.
        if (!m_undoRecorded) {
            m_undoRecorded = true;
            PushBandUndo(ObjectNumber::Filter, {kGainParameter, kFrequencyParameter, kWidthParameter}, m_selected);
        }
        if (gain != currentGain.level)
            WriteValue(CParameterValue(BandAddress(ObjectNumber::Filter, kGainParameter, m_selected), gain), rects);
        if (static_cast<int32_t>(frequency) != currentFrequency.value)
            WriteValue(CParameterValue(BandAddress(ObjectNumber::Filter, kFrequencyParameter, m_selected),
                                       static_cast<int32_t>(frequency), ValueKind::Frequency),
                       rects);
        return;
    }
    case MouseWheel: {
        // The wheel acts on the held band alone; without a drag it changes nothing.
        if (!m_dragging || !selectionValid || !IsGraphEnabled())
            return;
        const int32_t width = ReadValue(ObjectNumber::Filter, kWidthParameter, m_selected).value;
        const int32_t scaled = ScaleWidth(width, notches);
        WriteValue(CParameterValue(BandAddress(ObjectNumber::Filter, kWidthParameter, m_selected), scaled,
                                   ValueKind::Q),
                   rects);
        return;
    }
    case MouseLeftDoubleClick:
        if (HitTestHandle(point) >= 0)
            return;
        // The phase scale and titles are part of the grid, so the grid is rebuilt along with the
        // switch; otherwise the labels would not match the curves.
        m_phaseShown = !m_phaseShown;
        RebuildGrid();
        rects.push_back(GetRect());
        return;
    default:
        return;
    }
}

CRectangle CPEQControl::OnParameterChanged(const CParameterValue& value)
{
    const CParameterAddress& a = value.address;
    if (!IsOwnChannel(value) || a.object != ObjectNumber::Filter || a.index < 0 ||
        static_cast<std::size_t>(a.index) >= m_bands.size())
        return {};
    // Only marks the band, so several changes between two draws cost one calculation. The mark is
    // set even while the graph is hidden, which keeps the curve right when it is shown again.
    m_bands[static_cast<std::size_t>(a.index)]->dirty = true;
    return IsVisible() ? GetRect() : CRectangle();
}

bool CPEQControl::Matches(const CParameterValue& value)
{
    return IsOwnChannel(value) && value.address.object == ObjectNumber::Filter &&
           static_cast<int64_t>(m_address.index) < static_cast<int64_t>(m_bands.size());
}

uint32_t CPEQControl::PhaseLabelColour() const
{
    CCore* core = m_owner ? m_owner->GetCore() : nullptr;
    // A missing panel, core or device, or a device of another class, leaves this null and the
    // labels in the phase colour.
    const auto* device = core ? dynamic_cast<const CDSPDevice*>(core->FindDeviceById(m_address.deviceId)) : nullptr;
    if (device && (device->IsOemBrandAModel() || device->IsOemBrandBModel()))
        return kWhite;
    return m_phaseColour.GetARGB();
}

void CPEQControl::DrawGridExtras(CGraphics& grid)
{
    if (!m_phaseShown)
        return;
    const uint32_t labelColour = PhaseLabelColour();
    const int dpi = GetScreenDpi();
    const int right = m_plot.right;
    ForEachGridGain([&](int64_t gain, int y) {
        if (gain % 2 != 0)
            return;
        grid.DrawLine(CPen(kWhite, 1.0f), static_cast<float>(right), static_cast<float>(y),
                      static_cast<float>(right + ScaleForDpi(3)), static_cast<float>(y));
        // Ten degrees go to one dB: the line at 1800 reads +180 and the one at -600 reads -60.
        // This matches DrawCurves, where a full turn spans the plot height.
        const int64_t degrees = gain / 10;
        const std::string label = gain < 1 ? std::to_string(degrees) : "+" + std::to_string(degrees);
        DrawTextInRect(grid,
                       CRectangle(right + dpi / 24, y - ScaleForDpi(5), m_rect.Width(), y + ScaleForDpi(5)),
                       "Oxygen", 8, label, kTextAlignLeft, CColour(labelColour));
    });

    // Each title reads upwards in a box whose lower left corner is its point.
    m_titleFont.SetSize(9.0f);
    const CStringFormat centred(StringAlignment::Center, StringAlignment::Center);
    const CRectF layout(0.0f, 0.0f, static_cast<float>(ScaleForDpi(100)), static_cast<float>(ScaleForDpi(15)));
    // Turned by 270 degrees, the box of length 100 runs upwards from this point, so starting 50
    // below the middle of the plot centres the title on it.
    const float y = static_cast<float>(m_plot.top + PlotHeight() / 2 + ScaleForDpi(50));
    const auto title = [&](const char* text, float x, uint32_t colour) {
        // The translation is set before the rotation so that the text turns about its own corner,
        // not the bitmap's. The reset keeps one title's transform from moving the next.
        grid.TranslateTransform(x, y);
        grid.RotateTransform(270.0f);
        grid.DrawString(text, m_titleFont.GetFont(), layout, centred, CBrush(colour));
        grid.ResetTransform();
    };
    // Panel positions, used as they are in the graph's own bitmap.
    title("Gain / dB", static_cast<float>(m_rect.left - ScaleForDpi(5)), kWhite);
    title("Phase / degrees", static_cast<float>(m_rect.right - ScaleForDpi(20)), labelColour);
}
