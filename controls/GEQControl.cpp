/*
 * Draws the summed curve of a graphic EQ whose gains it reads from the object given to
 * SetGEQObject. A parameter change only marks bands dirty and returns the area to repaint. The
 * next DrawCurves calls UpdateResponse, which recomputes the dirty bands from the object's current
 * settings and sums them all. Bands have to be added with AddBand, and their order decides which
 * gain and centre frequency each one shows.
 */
#include "controls/GEQControl.h"

#include "core/codec/GEQObj.h"
#include "platform/Graphics.h"

namespace {

constexpr CEQGraphControl::SAxes kAxes{1500, -1500, 2000000, 2000};
constexpr int kRightMargin = 15;
constexpr int32_t kGainParameter = 0;
constexpr int32_t kBypassParameter = 1;
constexpr int32_t kFlattenParameter = 2;

// Widths by the band's absolute gain in tenths of a dB: the last index of
// each run and its width.
struct SWidthRun {
    int lastIndex;
    uint16_t width;
};
// Indices 0 to 9 share width 71, 10 to 14 share 75, and so on. The last indices must ascend and
// end at kLastWidthIndex: an entry left at zero would make ComputeBandResponse treat the band as
// having no Q and leave it flat.
constexpr SWidthRun kWidthRuns[] = {
    {9, 71},    {14, 75},   {16, 79},   {17, 84},   {18, 89},   {19, 94},   {21, 100},  {22, 106},  {24, 112},
    {25, 119},  {26, 126},  {27, 130},  {28, 140},  {29, 150},  {31, 160},  {34, 170},  {37, 180},  {39, 190},
    {42, 200},  {45, 210},  {47, 220},  {49, 240},  {51, 250},  {53, 270},  {55, 280},  {57, 300},  {59, 320},
    {62, 340},  {65, 360},  {69, 380},  {72, 400},  {75, 430},  {79, 450},  {82, 480},  {85, 500},  {89, 530},
    {92, 570},  {95, 600},  {99, 640},  {104, 670}, {109, 710}, {114, 760}, {119, 800}, {120, 850},
};
constexpr int kLastWidthIndex = 120;

constexpr std::array<uint16_t, kLastWidthIndex + 1> kWidthTable = [] {
    std::array<uint16_t, kLastWidthIndex + 1> table{};
    int index = 0;
    for (const SWidthRun& run : kWidthRuns)
        for (; index <= run.lastIndex; ++index)
            table[static_cast<std::size_t>(index)] = run.width;
    return table;
}();

} // namespace

CGEQControl::CGEQControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const CParameterAddress* address, int32_t, int32_t, int32_t)
    : CEQGraphControl(owner, left, top, right, bottom, address, EFilterResponseVariant::Graphic, kAxes, kRightMargin,
                      0)
{
}

std::string CGEQControl::GetClassName()
{
    return "CGEQControl";
}

void CGEQControl::OnMouse(int, const CPointValue&, unsigned, std::vector<CRectangle>&, int) {}

void CGEQControl::AddBand()
{
    AppendBand(nullptr);
}

uint32_t CGEQControl::WidthForGain(int32_t gain)
{
    // Widened before negating, because the lowest int32_t has no positive counterpart. A gain of
    // -650 gives magnitude 650, index 65 and width 360, a Q of 3.60.
    const int64_t magnitude = gain < 0 ? -static_cast<int64_t>(gain) : gain;
    // The table ends at 12.0 dB; steeper bands keep its narrowest width.
    const int64_t index = std::min<int64_t>(magnitude / 10, kLastWidthIndex);
    return kWidthTable[static_cast<std::size_t>(index)];
}

void CGEQControl::EvaluateSection(std::size_t band, double b2, double b1, double b0, double a2, double a1, double a0,
                                  double f0)
{
    // Comes before the band is touched, since the section is added to its arrays. An index past
    // the last band is ignored.
    EnsureArrays();
    if (band < m_bands.size())
        m_response.EvaluateSection(*m_bands[band], b2, b1, b0, a2, a1, a0, f0);
}

void CGEQControl::ComputeBandResponse(std::size_t band, int32_t type, uint32_t frequency, uint32_t q, int32_t gain,
                                      bool bypassed)
{
    EnsureArrays();
    if (band < m_bands.size())
        m_response.ComputeBandResponse(*m_bands[band], type, frequency, q, gain, bypassed);
}

void CGEQControl::UpdateResponse()
{
    EnsureArrays();
    if (!m_geq)
        return;
    const CGEQObj::SSettings& s = m_geq->GetSettings();
    for (std::size_t b = 0; b < m_bands.size(); ++b) {
        if (!m_bands[b]->dirty)
            continue;
        // Bands past the object's stay flat.
        const int32_t gain = b < kBands ? s.gains[b] : 0;
        // The zero centre is never evaluated: these bands also have zero gain, and a peak without
        // gain returns early.
        const uint32_t centre = b < kBands ? kCentreFrequencies[b] : 0;
        // Bypass is passed as false because DrawCurves deals with it for the whole EQ, so the band
        // curves stay valid when it is switched.
        ComputeBandResponse(b, 0, centre, WidthForGain(gain), gain, false);
        m_bands[b]->dirty = false;
    }
    SumResponse([](std::size_t) { return true; });
}

void CGEQControl::DrawCurves(CGraphics& graphics)
{
    if (!m_geq)
        return;
    // Runs before the bypass test, so changes made during bypass are still taken in and their
    // dirty flags cleared.
    UpdateResponse();
    if (m_geq->GetSettings().bypass == 1) {
        DrawPlotText(graphics, "Bypassed");
        return;
    }
    graphics.DrawLines(CPen(m_curve.GetARGB(), 2.0f), CurvePoints(m_responseMagnitude));
}

CRectangle CGEQControl::OnParameterChanged(const CParameterValue& value)
{
    const CParameterAddress& a = value.address;
    if (!IsOwnChannel(value) || a.object != ObjectNumber::GraphicEq)
        return {};
    // Only a gain names its band: bypass and flatten carry a band field too.
    if (a.parameter == kGainParameter && a.index >= 0 && static_cast<std::size_t>(a.index) < m_bands.size()) {
        // Set before visibility is considered, so a hidden control still shows the right curve
        // once it is drawn again.
        m_bands[static_cast<std::size_t>(a.index)]->dirty = true;
        return IsVisible() ? GetRect() : CRectangle();
    }
    // Flatten is not tied to one band, so every curve has to be recomputed. Bypass alone needs
    // just a repaint.
    if (a.parameter == kFlattenParameter)
        MarkAllBandsDirty();
    if (a.parameter == kBypassParameter || a.parameter == kFlattenParameter)
        return IsVisible() ? GetRect() : CRectangle();
    return {};
}

bool CGEQControl::Matches(const CParameterValue& value)
{
    return IsOwnChannel(value) && value.address.object == ObjectNumber::GraphicEq;
}
