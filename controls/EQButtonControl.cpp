/*
 * Draws a channel's summed EQ as a small curve inside a button. A filter change marks its band
 * dirty and asks for a repaint; Draw then recomputes the dirty bands, adds up their magnitudes and
 * maps the sum to points. The band curves, the sum, the points and the response grid share one
 * length, the control's width in pixels, and Reallocate resets them together.
 */
#include "controls/EQButtonControl.h"

#include <algorithm>

#include "controls/EQBandCurve.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/FilterObj.h"
#include "platform/Graphics.h"

namespace {

constexpr int kInset = 2; // px, not scaled
constexpr uint32_t kButtonFlags = 0x10001;
constexpr uint32_t kButtonColour = 0xFF008000u;
constexpr int32_t kHighestEqType = 12;

} // namespace

CEQButtonControl::CEQButtonControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   const CParameterAddress* address, const CImageResource*, const CImageResource*,
                                   uint32_t, uint32_t)
    : CButtonControl(owner, left, top, right, bottom, address, nullptr, nullptr, kButtonColour, kButtonFlags)
{
}

// Defined here because the header merely declares CEQBandCurve, and destroying the owned curves
// needs the full type.
CEQButtonControl::~CEQButtonControl() = default;

int CEQButtonControl::PointCount() const
{
    // A reversed rectangle counts as width 0, which keeps the casts to size_t from wrapping.
    return std::max(m_rect.Width(), 0);
}

void CEQButtonControl::Reallocate()
{
    const auto n = static_cast<std::size_t>(PointCount());
    for (auto& band : m_bands)
        band->Resize(n);
    m_sum.assign(n, 0.0);
    m_points.assign(n, CPointF());
    m_response.SetGrid(m_lowestFrequency, m_highestFrequency, static_cast<int>(n));
}

void CEQButtonControl::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CButtonControl::SetRect(left, top, right, bottom);
    if (m_sum.size() != static_cast<std::size_t>(PointCount()) || m_response.GetPointCount() != m_sum.size())
        Reallocate();
}

void CEQButtonControl::AddBand(const CFilterObj* band)
{
    // A null band still takes a place, so later bands keep the index of their filter; Draw passes
    // over it.
    m_bands.push_back(std::make_unique<CEQBandCurve>(band, static_cast<std::size_t>(PointCount())));
}

void CEQButtonControl::SetBandsDirty()
{
    for (auto& band : m_bands)
        band->dirty = true;
}

bool CEQButtonControl::IsBandDirty(std::size_t band) const
{
    return band < m_bands.size() && m_bands[band]->dirty;
}

bool CEQButtonControl::Matches(const CParameterValue& value)
{
    const CParameterAddress& a = value.address;
    // The index test here is what lets OnParameterChanged use the index unchecked.
    return a.deviceId == m_address.deviceId && a.channel == ShownChannel() && a.object == ObjectNumber::Filter &&
           a.index >= 0 && static_cast<std::size_t>(a.index) < m_bands.size();
}

CRectangle CEQButtonControl::OnParameterChanged(const CParameterValue& value)
{
    if (!Matches(value))
        return {};
    m_bands[static_cast<std::size_t>(value.address.index)]->dirty = true;
    return m_visible ? GetRect() : CRectangle();
}

void CEQButtonControl::ComputeBandResponse(std::size_t band, int32_t type, uint32_t frequency, uint32_t q,
                                           int32_t gain, bool bypassed)
{
    if (band < m_bands.size())
        m_response.ComputeBandResponse(*m_bands[band], type, frequency, q, gain, bypassed);
}

void CEQButtonControl::Draw(CSurface& surface, CGraphics& graphics, const CRectangle&)
{
    if (!m_visible)
        return;
    // The first draw may come before any SetRect.
    if (m_sum.size() != static_cast<std::size_t>(PointCount()) || m_response.GetPointCount() != m_sum.size())
        Reallocate();
    const CRectangle inner(m_rect.left + kInset, m_rect.top + kInset, m_rect.right - kInset, m_rect.bottom - kInset);
    const CClipRegion savedClip = graphics.GetClip();
    const SmoothingMode smoothing = graphics.GetSmoothingMode();
    graphics.IntersectClip(ToRectF(inner));
    graphics.SetSmoothingMode(SmoothingMode::HighQuality);

    if (m_bands.empty()) {
        DrawTextInRect(graphics, inner, "Oxygen", 8, "No EQ", kTextAlignCentre, CColour(0xFFFFFFFFu));
    } else if (!m_sum.empty()) {
        const int32_t rangeDb = (m_highestGain - m_lowestGain) / 100;
        const double perDb = rangeDb != 0 ? static_cast<double>(inner.Height()) / rangeDb : 0.0;
        const double y0 = (m_highestGain / 100) * perDb + inner.top;
        // The points number the full width but are spread over the inner one: at a width of 100
        // the step is 0.96 px.
        const double step = static_cast<double>(inner.Width()) / static_cast<double>(m_sum.size());
        for (std::size_t b = 0; b < m_bands.size(); ++b) {
            CEQBandCurve& band = *m_bands[b];
            if (!band.dirty || !band.object)
                continue;
            const CFilterObj::SSettings& s = static_cast<const CFilterObj*>(band.object)->GetSettings();
            ComputeBandResponse(b, s.type, s.frequency, s.q, s.gain, s.bypass == 1);
            band.dirty = false;
        }
        // Summed afresh at each draw, so a changed lock takes effect without computing any
        // response again.
        std::fill(m_sum.begin(), m_sum.end(), 0.0);
        for (const auto& band : m_bands) {
            if (!band->object)
                continue;
            const CFilterObj::SSettings& s = static_cast<const CFilterObj*>(band->object)->GetSettings();
            // A locked preset hides its EQ bands; the crossovers still show.
            if (s.lock != 0 && s.type >= 0 && s.type <= kHighestEqType)
                continue;
            for (std::size_t k = 0; k < m_sum.size() && k < band->magnitude.size(); ++k)
                m_sum[k] += band->magnitude[k];
        }
        // Subtracted because y grows downwards: at 2 px per dB, a sum of 6 dB lies 12 px above the
        // zero line.
        for (std::size_t k = 0; k < m_sum.size(); ++k)
            m_points[k] = CPointF(static_cast<float>(k * step + inner.left), static_cast<float>(y0 - m_sum[k] * perDb));
        CPen pen(m_curveColour.GetARGB(), 2.0f);
        graphics.DrawLines(pen, m_points);
    }

    graphics.SetSmoothingMode(smoothing);
    graphics.SetClip(savedClip);
    // Drawn after the clip is restored, so the inset does not cut the outline off.
    DrawHoverOutline(surface, graphics);
}
