#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CEQBandCurve;

// What a band's first grid point above its centre shows instead of the
// computed value, so that a sharp feature reaches its set depth.
struct SGridPointRule {
    enum class EKind { None, Peak, Notch, AllpassWrap };
    EKind kind = EKind::None;
    double centre = 0.0; // Hz
    double gainDb = 0.0; // added by the peak and notch rules
};

// The graphs differ only in these switches.
enum class EFilterResponseVariant { Parametric, Dynamic, Graphic, Thumbnail };

// The frequency response of filter bands as analogue prototype sections,
// evaluated on a logarithmic grid of one point per plot column. Pure: the
// graphs hand it their axis and draw what it leaves in the band curves.
class CFilterResponse
{
public:
    static constexpr double kPi = 3.1415926535;
    // Where a transmission zero lands on a grid point.
    static constexpr double kFloorDb = -120.0;

    explicit CFilterResponse(EFilterResponseVariant variant);

    // Frequencies in 0.01 Hz. The grid runs from the lowest frequency up to,
    // not including, the highest, in `points` steps; a zero bound or no
    // points leaves it empty and nothing is evaluated.
    void SetGrid(uint32_t lowestFrequency, uint32_t highestFrequency, int points);
    // 0.01 dB: the depth of the notch rule.
    void SetLowestGain(int32_t gain) { m_lowestGain = gain; }
    void SetSampleRate(int rate) { m_sampleRate = rate; }
    int GetSampleRate() const { return m_sampleRate; }
    EFilterResponseVariant GetVariant() const { return m_variant; }

    std::size_t GetPointCount() const { return m_grid.size(); }
    double GetGridFrequency(std::size_t i) const { return m_grid[i]; }

    // The section frequency the parametric graph keeps within what the
    // device's sample rate can show.
    double ClampFrequency(double f) const;
    // Adds the section H(s) = (b2 s^2 + b1 s + b0) / (a2 s^2 + a1 s + a0)
    // at s = j f / f0 to the band. A section that cannot be evaluated (f0
    // zero, a coefficient not finite) adds nothing.
    void EvaluateSection(CEQBandCurve& band, double b2, double b1, double b0, double a2, double a1, double a0,
                         double f0, const SGridPointRule& rule = {}) const;
    // Replaces the band's arrays with the response of a band in device units
    // (type code, 0.01 Hz, 0.01 or whole degrees for the phase type, 0.01 dB).
    void ComputeBandResponse(CEQBandCurve& band, int32_t type, uint32_t frequency, uint32_t q, int32_t gain,
                             bool bypassed) const;
    // The grid point rule this variant gives a band of that type.
    SGridPointRule RuleFor(int32_t type, double centre, double gainDb) const;

private:
    void EvaluateCrossover(CEQBandCurve& band, int alignment, bool highPass, double frequency) const;

    EFilterResponseVariant m_variant;
    std::vector<double> m_grid; // Hz, one per plot column
    int32_t m_lowestGain = -1800;
    int m_sampleRate = 96000;
};
