/*
 * Computes a band's magnitude in dB and phase in radians at each point of a logarithmic frequency
 * grid. SetGrid has to run first, because an empty grid makes every evaluation a no-op.
 * ComputeBandResponse clears the band, then either picks six coefficients for the type or hands
 * codes from 100 up to EvaluateCrossover. Both paths end in EvaluateSection, which adds to what
 * the band already holds, so cascaded sections multiply as filters by summing their dB and angles.
 * The grid, sample rate and notch depth are the shared state, and evaluation only reads them.
 */
#include "controls/FilterResponse.h"

#include <array>
#include <cmath>

#include "controls/EQBandCurve.h"

namespace {

// A crossover's type code is its base plus the row in the table: 205 is a low-pass using row 5,
// the 18 dB Butterworth. Reordering the rows would change what each code draws.
constexpr int32_t kHighPassBase = 100;
constexpr int32_t kLowPassBase = 200;
constexpr int kAlignments = 12;
// A crossover at 10.00 Hz or below is off.
constexpr uint32_t kLowestCrossoverFrequency = 1000;

struct SCrossoverSection {
    int order = 0;       // 1 or 2; 0 ends the row
    double damping = 0.0; // second order only
    double factor = 0.0;  // 0: evaluated at the crossover frequency itself
};
using CrossoverRow = std::array<SCrossoverSection, 4>;

// Built at run time: the Butterworth dampings come from their square-root forms.
const std::array<CrossoverRow, kAlignments>& CrossoverTable()
{
    static const std::array<CrossoverRow, kAlignments> table = [] {
        // Damping is the factor d in s^2 + d s + 1, that is 1/Q. The fourth-order Butterworth pair
        // comes out as b4a = 1.8478 and b4b = 0.7654.
        const double r2 = std::sqrt(2.0);
        const double b4a = std::sqrt(2.0 + r2);
        const double b4b = std::sqrt(2.0 - r2);
        const SCrossoverSection first{1, 0.0, 0.0};
        auto second = [](double d, double m = 0.0) { return SCrossoverSection{2, d, m}; };
        const SCrossoverSection end{};
        return std::array<CrossoverRow, kAlignments>{{
            {first, end, end, end},                                        // 6dB First Order
            {second(std::sqrt(3.0), 1.2736), end, end, end},               // 12dB Bessel
            {second(r2), end, end, end},                                   // 12dB Butterworth
            {first, first, end, end},                                      // 12dB Linkwitz-Riley
            {second(1.447, 1.4524), SCrossoverSection{1, 0.0, 1.327}, end, end}, // 18dB Bessel
            {second(1.0), first, end, end},                                // 18dB Butterworth
            {second(1.916, 1.4192), second(1.241, 1.5912), end, end},      // 24dB Bessel
            {second(b4a), second(b4b), end, end},                          // 24dB Butterworth
            {second(r2), second(r2), end, end},                            // 24dB Linkwitz-Riley
            {second(1.9763, 1.7837), second(1.787, 1.8376), second(1.4067, 1.9591),
             second(0.8158, 2.1953)},                                      // 48dB Bessel
            {second(std::sqrt(2.0 + std::sqrt(2.0 + r2))), second(std::sqrt(2.0 + std::sqrt(2.0 - r2))),
             second(std::sqrt(2.0 - std::sqrt(2.0 - r2))),
             second(std::sqrt(2.0 - std::sqrt(2.0 + r2)))},                // 48dB Butterworth
            {second(b4a), second(b4a), second(b4b), second(b4b)},          // 48dB Linkwitz-Riley
        }};
    }();
    return table;
}

bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace

CFilterResponse::CFilterResponse(EFilterResponseVariant variant) : m_variant(variant) {}

void CFilterResponse::SetGrid(uint32_t lowestFrequency, uint32_t highestFrequency, int points)
{
    // Cleared before the checks, so rejected bounds leave an empty grid, not the previous one. A
    // zero bound must not get past them, since its logarithm is minus infinity.
    m_grid.clear();
    if (points < 1 || lowestFrequency == 0 || highestFrequency == 0)
        return;
    const double l0 = std::log10(lowestFrequency / 100.0);
    const double l1 = std::log10(highestFrequency / 100.0);
    m_grid.resize(static_cast<std::size_t>(points));
    // Dividing by points, not points - 1, stops one step short of the top: 20 Hz to 20 kHz in 3
    // points gives 20, 200 and 2000 Hz.
    for (int i = 0; i < points; ++i)
        m_grid[static_cast<std::size_t>(i)] = std::pow(10.0, l0 + i * (l1 - l0) / points);
}

double CFilterResponse::ClampFrequency(double f) const
{
    // Only 48 kHz gets the 22 kHz limit; every other rate gets 44 kHz. The lower limit of 10 Hz
    // holds for all rates.
    if (m_sampleRate == 48000 && f > 22000.0)
        return 22000.0;
    if (m_sampleRate != 48000 && f > 44000.0)
        return 44000.0;
    if (f < 10.0)
        return 10.0;
    return f;
}

SGridPointRule CFilterResponse::RuleFor(int32_t type, double centre, double gainDb) const
{
    using EKind = SGridPointRule::EKind;
    const bool graphic = m_variant == EFilterResponseVariant::Graphic;
    if (type == 0 && !graphic)
        return {EKind::Peak, centre, gainDb};
    if (type == 5 && m_variant == EFilterResponseVariant::Parametric)
        return {EKind::Notch, centre, m_lowestGain / 100.0};
    // Dynamic bands are never allpasses, so only the thumbnail shares the wrap.
    if (type == 7 && (m_variant == EFilterResponseVariant::Parametric || m_variant == EFilterResponseVariant::Thumbnail))
        return {EKind::AllpassWrap, centre, 0.0};
    return {};
}

void CFilterResponse::EvaluateSection(CEQBandCurve& band, double b2, double b1, double b0, double a2, double a1,
                                      double a0, double f0, const SGridPointRule& rule) const
{
    // Written as a negated comparison so that a NaN frequency is rejected along with zero and
    // negative ones.
    if (!(f0 > 0.0) || !AllFinite({b2, b1, b0, a2, a1, a0, f0}))
        return;
    using EKind = SGridPointRule::EKind;
    const std::size_t n = std::min(m_grid.size(), band.GetPointCount());
    const std::size_t gridPoints = m_grid.size();
    for (std::size_t i = 0; i < n; ++i) {
        // With s = jw, s^2 becomes -w^2, so the even coefficients form the real parts and the
        // middle ones the imaginary parts.
        const double w = m_grid[i] / f0;
        const double w2 = w * w;
        const double nr = b0 - b2 * w2;
        const double ni = b1 * w;
        const double dr = a0 - a2 * w2;
        const double di = a1 * w;
        // Smith's division: scaled by the larger denominator part.
        double hr;
        double hi;
        if (std::fabs(dr) >= std::fabs(di)) {
            if (dr == 0.0)
                continue; // a pole on the grid point
            const double r = di / dr;
            const double d = dr + di * r;
            hr = (nr + ni * r) / d;
            hi = (ni - nr * r) / d;
        } else {
            // A low-pass with damping 1.4142 at w = 1 has dr = 0 and di = 1.4142, which gives hr =
            // 0 and hi = -0.7071: -3 dB and -90 degrees.
            const double r = dr / di;
            const double d = di + dr * r;
            hr = (nr * r + ni) / d;
            hi = (ni * r - nr) / d;
        }
        if (!std::isfinite(hr) || !std::isfinite(hi))
            continue;

        // Both comparisons are strict. A centre exactly on a grid point needs no replacement,
        // because the computed value there is already the extreme. Point 0 has no left neighbour
        // and never qualifies.
        const bool aboveCentre = i >= 1 && m_grid[i - 1] < rule.centre && rule.centre < m_grid[i];
        if ((rule.kind == EKind::Peak || rule.kind == EKind::Notch) && aboveCentre)
            band.magnitude[i] += rule.gainDb;
        else
            band.magnitude[i] += std::max(20.0 * std::log10(std::hypot(hr, hi)), kFloorDb);

        // atan2 stays within half a turn either way, so an allpass falling through -180 degrees
        // reappears at +180. The wrap rule pins the two neighbouring points to those limits so the
        // jump spans the full height. It overwrites the phase instead of adding to it.
        const double angle = std::atan2(hi, hr);
        // Neither end point is ever replaced, so the wrap needs a point on each side.
        if (rule.kind == EKind::AllpassWrap && i >= 2 && i + 2 <= gridPoints && band.phase[i - 1] < 0.0 &&
            angle > 0.0) {
            band.phase[i - 1] = -kPi;
            band.phase[i] = kPi;
        } else {
            band.phase[i] += angle;
        }
    }
}

void CFilterResponse::EvaluateCrossover(CEQBandCurve& band, int alignment, bool highPass, double frequency) const
{
    // The alignment indexes the table unchecked; ComputeBandResponse rejects values outside it
    // beforehand.
    for (const SCrossoverSection& section : CrossoverTable()[static_cast<std::size_t>(alignment)]) {
        if (section.order == 0)
            break;
        double f0 = frequency;
        if (section.factor != 0.0) {
            // High-pass and low-pass shift in opposite directions. For the 12 dB Bessel at 1000
            // Hz, factor 1.2736 puts the low-pass section at 1273.6 Hz and the high-pass one at
            // 785.2 Hz.
            f0 = highPass ? frequency / section.factor : frequency * section.factor;
            if (m_variant == EFilterResponseVariant::Parametric)
                f0 = ClampFrequency(f0);
        }
        if (section.order == 1) {
            if (highPass)
                EvaluateSection(band, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0, f0);
            else
                EvaluateSection(band, 0.0, 0.0, 1.0, 0.0, 1.0, 1.0, f0);
        } else if (highPass) {
            EvaluateSection(band, 1.0, 0.0, 0.0, 1.0, section.damping, 1.0, f0);
        } else {
            EvaluateSection(band, 0.0, 0.0, 1.0, 1.0, section.damping, 1.0, f0);
        }
    }
}

void CFilterResponse::ComputeBandResponse(CEQBandCurve& band, int32_t type, uint32_t frequency, uint32_t qValue,
                                          int32_t gain, bool bypassed) const
{
    band.Clear();
    // With zero gain the peak and both shelves have equal numerator and denominator, so the result
    // is flat and the work can be skipped.
    if (type >= 0 && type <= 2 && gain == 0)
        bypassed = true;
    if (type >= kHighPassBase && frequency <= kLowestCrossoverFrequency)
        return;
    if (bypassed)
        return;

    const double f = frequency / 100.0;
    if (type >= kHighPassBase) {
        const int32_t base = type >= kLowPassBase ? kLowPassBase : kHighPassBase;
        if (type - base >= kAlignments)
            return; // 112 to 199 and above 211
        EvaluateCrossover(band, type - base, base == kHighPassBase, f);
        return;
    }

    const double g = gain / 100.0;
    // This is the square root of the linear gain, so a * a is the full gain: 6 dB gives a = 1.4125
    // and a * a = 1.995.
    const double a = std::pow(10.0, g / 40.0);
    const double q = qValue / 100.0;
    const SGridPointRule rule = RuleFor(type, f, g);
    // Every type but the phase and the two fixed sections divides by Q.
    const bool usesQ = type != 6 && type != 11 && type != 12;
    if (usesQ && qValue == 0)
        return;

    switch (type) {
    case 0: {
        // Q stays the bandwidth of the pole pair for a boost, of the zero pair for a cut.
        const double qp = m_variant == EFilterResponseVariant::Thumbnail ? q : q / std::pow(10.0, std::fabs(g) / 40.0);
        // At the centre only the middle terms remain, and their ratio is a * a. For +12 dB and Q
        // 2, qp is 1.0024, the numerator term 1.99 and the denominator term 0.5 = 1/Q, a ratio of
        // 3.98 or 12 dB.
        EvaluateSection(band, 1.0, a / qp, 1.0, 1.0, 1.0 / (a * qp), 1.0, f, rule);
        break;
    }
    case 1: {
        // Low shelf: far below F the ratio is a * a, the full gain, far above it is 1, and at F it
        // is a, half the gain in dB. Type 2 mirrors this towards high frequencies.
        const double sa = std::sqrt(a);
        EvaluateSection(band, a, a * sa / q, a * a, a, sa / q, 1.0, f, rule);
        break;
    }
    case 2: {
        const double sa = std::sqrt(a);
        EvaluateSection(band, a * a, a * sa / q, a, 1.0, sa / q, a, f, rule);
        break;
    }
    case 3:
    case 10:
        EvaluateSection(band, 1.0, 0.0, 0.0, 1.0, 1.0 / q, 1.0, f, rule);
        break;
    case 4:
    case 9:
        EvaluateSection(band, 0.0, 0.0, 1.0, 1.0, 1.0 / q, 1.0, f, rule);
        break;
    case 5:
        // The numerator vanishes at F, so a grid point exactly there lands on kFloorDb instead of
        // minus infinity.
        EvaluateSection(band, 1.0, 0.0, 1.0, 1.0, 1.0 / q, 1.0, f, rule);
        break;
    case 6: {
        if (qValue == 0)
            return; // no shift: the section would divide by tan(0)
        // A first-order allpass with -D degrees at F.
        const double k = 1.0 / std::tan(-static_cast<double>(qValue) * kPi / 360.0);
        EvaluateSection(band, 0.0, 1.0, k, 0.0, -1.0, k, f, rule);
        break;
    }
    case 7:
        EvaluateSection(band, 1.0, -1.0 / q, 1.0, 1.0, 1.0 / q, 1.0, f, rule);
        break;
    case 8:
        EvaluateSection(band, 0.0, 1.0 / q, 0.0, 1.0, 1.0 / q, 1.0, f, rule);
        break;
    case 11:
        // Tends to 0 dB far below F and to 0.25, about -12 dB, far above it; type 12 swaps the two
        // ends.
        EvaluateSection(band, 0.25, 0.0, 1.0, 1.0, std::sqrt(1.155), 1.0, f, rule);
        break;
    case 12:
        EvaluateSection(band, 1.0, 0.0, 0.25, 1.0, std::sqrt(1.155), 1.0, f, rule);
        break;
    default:
        break; // 13 to 99 and negative codes draw nothing
    }
}
