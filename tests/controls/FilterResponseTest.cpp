/*
 * Pins down the curves that an EQ or crossover band contributes to a response plot: magnitude in
 * dB and phase in radians at logarithmically spaced frequencies. A test picks a variant, sets the
 * grid first, since that fixes how many points are evaluated, and then has a band computed into a
 * curve that starts at zero. The results are held against known filter values or against the same
 * curve built by hand from second-order sections, which add up within one curve. Band frequencies
 * and gains are passed in hundredths, so 100000 is 1 kHz and 600 is 6 dB, while section
 * frequencies are plain hertz.
 */
#include "controls/EQBandCurve.h"
#include "controls/FilterResponse.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr double kPi = CFilterResponse::kPi;

// A curve of the grid's size, computed for one band.
CEQBandCurve Compute(const CFilterResponse& response, int32_t type, uint32_t frequency, uint32_t q, int32_t gain,
                     bool bypassed = false)
{
    CEQBandCurve band(nullptr, response.GetPointCount());
    // Q is in hundredths as well, so 71 means 0.71, except for type 6, where the same argument is
    // a phase in whole degrees.
    response.ComputeBandResponse(band, type, frequency, q, gain, bypassed);
    return band;
}

// Compares with exactly zero rather than within a tolerance, because a skipped band must leave the
// arrays as they were created. Entries beyond the grid are looked at too.
bool IsFlat(const CEQBandCurve& band)
{
    for (std::size_t i = 0; i < band.GetPointCount(); ++i)
        if (band.magnitude[i] != 0.0 || band.phase[i] != 0.0)
            return false;
    return true;
}

// The index of the first grid point above f.
std::size_t FirstAbove(const CFilterResponse& response, double f)
{
    // A point equal to f is passed over, and a result equal to the point count means that no grid
    // point lies above f.
    std::size_t i = 0;
    while (i < response.GetPointCount() && response.GetGridFrequency(i) <= f)
        ++i;
    return i;
}

} // namespace

TEST(FilterResponse, GridRunsLogarithmicallyFromTheLowestFrequencyAndStopsBeforeTheHighest)
{
    CFilterResponse response(EFilterResponseVariant::Parametric);
    // Point i is 10 Hz x 100^(i / 4), so the steps are half a decade: 10, 31.6, 100 and 316 Hz.
    // The upper limit would be point 4 and is left out.
    response.SetGrid(1000, 100000, 4); // 10 Hz to 1 kHz
    ASSERT_EQ(response.GetPointCount(), 4u);
    EXPECT_DOUBLE_EQ(response.GetGridFrequency(0), 10.0);
    EXPECT_NEAR(response.GetGridFrequency(1), 10.0 * std::sqrt(10.0), 1e-9);
    EXPECT_NEAR(response.GetGridFrequency(2), 100.0, 1e-9);
    EXPECT_NEAR(response.GetGridFrequency(3), 100.0 * std::sqrt(10.0), 1e-9);

    for (int points : {0, -3}) {
        response.SetGrid(1000, 100000, points);
        EXPECT_EQ(response.GetPointCount(), 0u) << points;
    }
    response.SetGrid(0, 100000, 10); // no logarithm of zero
    EXPECT_EQ(response.GetPointCount(), 0u);
}

// Each band is evaluated on a grid that starts at its frequency, so point 0
// is the response at F (point 0 always takes the computed value).
TEST(FilterResponse, KnownValuesAtTheBandFrequency)
{
    struct Case {
        const char* what;
        int32_t type;
        uint32_t q;
        int32_t gain;
        double db;
        double degrees;
    };
    // At its own frequency a Butterworth filter is 3.01 dB down and a Linkwitz-Riley, two
    // Butterworth filters in series, 6.02 dB. The phase is 45 degrees for each 6 dB of slope, so
    // 48 dB gives 360: section phases are added without wrapping them into one turn. A shelf has
    // reached half its gain there, and a second-order low-pass or high-pass has a magnitude equal
    // to Q. The -1.0 in the shelf rows marks the phase as not checked.
    const Case cases[] = {
        {"12dB Butterworth low-pass", 202, 0, 0, -3.0103, -90.0},
        {"12dB Butterworth high-pass", 102, 0, 0, -3.0103, 90.0},
        {"12dB Linkwitz-Riley low-pass", 203, 0, 0, -6.0206, -90.0},
        {"12dB Linkwitz-Riley high-pass", 103, 0, 0, -6.0206, 90.0},
        {"24dB Linkwitz-Riley low-pass", 208, 0, 0, -6.0206, -180.0},
        {"24dB Butterworth low-pass", 207, 0, 0, -3.0103, -180.0},
        {"48dB Butterworth high-pass", 110, 0, 0, -3.0103, 360.0},
        {"48dB Linkwitz-Riley low-pass", 211, 0, 0, -6.0206, -360.0},
        {"6dB first-order low-pass", 200, 0, 0, -3.0103, -45.0},
        {"18dB Butterworth low-pass", 205, 0, 0, -3.0103, -135.0},
        {"peaking +6 dB", 0, 100, 600, 6.0, 0.0},
        {"peaking -9 dB", 0, 250, -900, -9.0, 0.0},
        {"low shelf +6 dB", 1, 71, 600, 3.0, -1.0},
        {"high shelf -8 dB", 2, 71, -800, -4.0, -1.0},
        {"low-pass Q 0.71", 4, 71, 0, 20.0 * std::log10(0.71), -90.0},
        {"same low-pass as type 9", 9, 71, 0, 20.0 * std::log10(0.71), -90.0},
        {"high-pass Q 2", 3, 200, 0, 20.0 * std::log10(2.0), 90.0},
        {"band pass", 8, 300, 0, 0.0, 0.0},
        {"phase 90 degrees", 6, 90, 0, 0.0, -90.0},
        {"phase 30 degrees", 6, 30, 0, 0.0, -30.0},
    };
    for (const Case& c : cases) {
        CFilterResponse response(EFilterResponseVariant::Parametric);
        response.SetGrid(100000, 2000000, 50);
        const CEQBandCurve band = Compute(response, c.type, 100000, c.q, c.gain);
        EXPECT_NEAR(band.magnitude[0], c.db, 0.005) << c.what;
        if (c.degrees != -1.0) { // the shelves' phase is not a round number
            EXPECT_NEAR(band.phase[0] * 180.0 / kPi, c.degrees, 0.01) << c.what;
        }
    }
}

TEST(FilterResponse, PhaseBandIsFlatInMagnitudeEverywhere)
{
    CFilterResponse response(EFilterResponseVariant::Parametric);
    response.SetGrid(1000, 2000000, 300);
    // Type 6 shifts the phase without touching the level, checked here over the full range and not
    // just at the band's frequency; the tolerance leaves room for rounding.
    const CEQBandCurve band = Compute(response, 6, 50000, 90, 0);
    for (std::size_t i = 0; i < band.GetPointCount(); ++i)
        EXPECT_NEAR(band.magnitude[i], 0.0, 1e-9) << i;
}

TEST(FilterResponse, BandsThatDrawNothingLeaveAllZeroArrays)
{
    CFilterResponse response(EFilterResponseVariant::Parametric);
    response.SetGrid(1000, 2000000, 200);
    struct Case {
        const char* what;
        int32_t type;
        uint32_t frequency;
        int32_t gain;
        bool bypassed;
    };
    std::vector<Case> cases = {
        {"parametric at 0 dB", 0, 100000, 0, false},
        {"low shelf at 0 dB", 1, 100000, 0, false},
        {"high shelf at 0 dB", 2, 100000, 0, false},
        {"bypassed peak", 0, 100000, 600, true},
        {"bypassed high-pass", 3, 100000, 0, true},
        {"code 13", 13, 100000, 600, false},
        {"code 99", 99, 100000, 600, false},
        {"code 112", 112, 100000, 600, false},
        {"code 199", 199, 100000, 600, false},
        {"code 212", 212, 100000, 600, false},
        {"a negative code", -1, 100000, 600, false},
    };
    // Adds the 24 crossover types, 100 to 111 and 200 to 211. For them the frequency 1000, 10.00
    // Hz, means that the crossover is off.
    for (int32_t type = 100; type <= 211; ++type)
        if (type <= 111 || type >= 200)
            cases.push_back({"crossover at 10.00 Hz", type, 1000, 0, false});
    for (const Case& c : cases)
        EXPECT_TRUE(IsFlat(Compute(response, c.type, c.frequency, 300, c.gain, c.bypassed))) << c.what << " " << c.type;

    // Gain counts as off only for the three EQ types, and a crossover just above 10 Hz is drawn.
    EXPECT_FALSE(IsFlat(Compute(response, 3, 100000, 300, 0)));
    // 1001 is 10.01 Hz, the smallest step above the off setting, tried on the first and last type
    // of both groups.
    for (int32_t type : {100, 111, 200, 211})
        EXPECT_FALSE(IsFlat(Compute(response, type, 1001, 300, 0))) << type;
}

TEST(FilterResponse, ClampKeepsScaledSectionsWithinWhatTheSampleRateShows)
{
    struct Case {
        int rate;
        double f;
        double clamped;
    };
    // The lower limit is 10 Hz; the upper one is 22000 Hz at a rate of 48000 and 44000 Hz at
    // 96000. 25472 is 20000 x 1.2736, the frequency of the 12dB Bessel section in the next test.
    const Case cases[] = {
        {48000, 25472.0, 22000.0}, {48000, 22000.0, 22000.0}, {48000, 21999.0, 21999.0},
        {96000, 25472.0, 25472.0}, {96000, 44001.0, 44000.0}, {44100, 44001.0, 44000.0},
        {48000, 9.9, 10.0},        {96000, 0.0, 10.0},        {96000, 10.0, 10.0},
    };
    for (const Case& c : cases) {
        CFilterResponse response(EFilterResponseVariant::Parametric);
        response.SetSampleRate(c.rate);
        EXPECT_DOUBLE_EQ(response.ClampFrequency(c.f), c.clamped) << c.rate << " " << c.f;
    }
}

TEST(FilterResponse, ScaledCrossoverSectionsAreClampedOnlyInTheParametricGraph)
{
    const double bessel12 = std::sqrt(3.0);
    struct Case {
        const char* what;
        EFilterResponseVariant variant;
        int rate;
        double f0;
    };
    // A section at 25472 Hz is over the limit at 48 kHz and under it at 96 kHz, while the
    // thumbnail keeps it unclamped even at 48 kHz.
    const Case cases[] = {
        {"12dB Bessel at 48 kHz", EFilterResponseVariant::Parametric, 48000, 22000.0},
        {"12dB Bessel at 96 kHz", EFilterResponseVariant::Parametric, 96000, 20000.0 * 1.2736},
        {"thumbnail at 48 kHz", EFilterResponseVariant::Thumbnail, 48000, 20000.0 * 1.2736},
    };
    for (const Case& c : cases) {
        CFilterResponse response(c.variant);
        response.SetSampleRate(c.rate);
        response.SetGrid(1000, 2000000, 120);
        CEQBandCurve expected(nullptr, 120);
        // The six coefficients are the numerator and then the denominator, from the squared term
        // down to the constant, with the frequency taken relative to f0. This one is 1 / (s^2 +
        // sqrt(3) s + 1), a second-order low-pass.
        response.EvaluateSection(expected, 0.0, 0.0, 1.0, 1.0, bessel12, 1.0, c.f0);
        const CEQBandCurve band = Compute(response, 201, 2000000, 0, 0);
        EXPECT_EQ(band.magnitude, expected.magnitude) << c.what;
        EXPECT_EQ(band.phase, expected.phase) << c.what;
    }

    // The 48dB Bessel's last section sits at 20 kHz x 2.1953, below the clamp.
    CFilterResponse response(EFilterResponseVariant::Parametric);
    response.SetSampleRate(96000);
    response.SetGrid(1000, 2000000, 120);
    CEQBandCurve expected(nullptr, 120);
    // A row holds a section's middle denominator coefficient and its frequency factor; the last
    // product is 43906 Hz against a limit of 44000. The sections are summed into one curve and
    // compared exactly, so reordering the rows could change the last bits and fail the test.
    const double rows[4][2] = {{1.9763, 1.7837}, {1.787, 1.8376}, {1.4067, 1.9591}, {0.8158, 2.1953}};
    for (const auto& row : rows)
        response.EvaluateSection(expected, 0.0, 0.0, 1.0, 1.0, row[0], 1.0, 20000.0 * row[1]);
    EXPECT_EQ(Compute(response, 209, 2000000, 0, 0).magnitude, expected.magnitude);

    // A high-pass divides: 12dB Bessel at 20 Hz sits at 15.7 Hz.
    CEQBandCurve highPass(nullptr, 120);
    response.EvaluateSection(highPass, 1.0, 0.0, 0.0, 1.0, bessel12, 1.0, 20.0 / 1.2736);
    EXPECT_EQ(Compute(response, 101, 2000, 0, 0).magnitude, highPass.magnitude);
}

TEST(FilterResponse, PeakAndNotchReachTheirDepthAtTheFirstPointAboveAnOffGridCentre)
{
    CFilterResponse response(EFilterResponseVariant::Parametric);
    response.SetGrid(1000, 2000000, 100);
    const uint32_t centre = 123400; // 1234 Hz, between two grid points
    // Neighbouring points are about 7.9 % apart, so a narrow peak centred between two of them
    // would never show its full height on the plot.
    const std::size_t above = FirstAbove(response, 1234.0);
    ASSERT_GT(above, 0u);
    // FirstAbove also passes a point equal to the centre, so this makes sure that the centre
    // really is off the grid.
    ASSERT_LT(response.GetGridFrequency(above - 1), 1234.0);

    const CEQBandCurve peak = Compute(response, 0, centre, 400, 600);
    // The first point above the centre is given exactly the set gain, while the one below keeps
    // its computed value.
    EXPECT_DOUBLE_EQ(peak.magnitude[above], 6.0);
    EXPECT_LT(peak.magnitude[above - 1], 5.9);
    // Without the rule the same point falls short of the set gain.
    CFilterResponse graphic(EFilterResponseVariant::Graphic);
    graphic.SetGrid(1000, 2000000, 100);
    EXPECT_LT(Compute(graphic, 0, centre, 400, 600).magnitude[above], 5.9);

    const CEQBandCurve notch = Compute(response, 5, centre, 400, 0);
    // An ideal notch has no finite depth, so the point above the centre gets the lowest gain
    // instead: -18 dB until SetLowestGain changes it, then -15 dB for -1500.
    EXPECT_DOUBLE_EQ(notch.magnitude[above], -18.0);
    EXPECT_GT(notch.magnitude[above - 1], -17.0);
    response.SetLowestGain(-1500);
    EXPECT_DOUBLE_EQ(Compute(response, 5, centre, 400, 0).magnitude[above], -15.0);

    // The dynamic graph adds its signed maximum effect; the thumbnail has no notch rule.
    CFilterResponse dynamic(EFilterResponseVariant::Dynamic);
    dynamic.SetGrid(1000, 2000000, 100);
    EXPECT_DOUBLE_EQ(Compute(dynamic, 0, centre, 400, -600).magnitude[above], -6.0);
    CFilterResponse thumbnail(EFilterResponseVariant::Thumbnail);
    thumbnail.SetGrid(1000, 2000000, 100);
    EXPECT_DOUBLE_EQ(Compute(thumbnail, 0, centre, 400, 600).magnitude[above], 6.0);
    EXPECT_GT(Compute(thumbnail, 5, centre, 400, 0).magnitude[above], -17.0);

    // The thumbnail keeps Q as given where the graphs narrow it by the gain.
    const double a = std::pow(10.0, 6.0 / 40.0);
    CEQBandCurve unscaled(nullptr, 100);
    // The rule for the centre has to be passed by hand, because ComputeBandResponse applies it too
    // and the summit would otherwise differ. The ratio of the middle terms, (a / 4) x (4 a) = a^2,
    // is 10^(6 / 20), which is 6 dB.
    thumbnail.EvaluateSection(unscaled, 1.0, a / 4.0, 1.0, 1.0, 1.0 / (a * 4.0), 1.0, 1234.0,
                              thumbnail.RuleFor(0, 1234.0, 6.0));
    EXPECT_EQ(Compute(thumbnail, 0, centre, 400, 600).magnitude, unscaled.magnitude);
    CEQBandCurve scaled(nullptr, 100);
    // With a about 1.41, the Q of 4 becomes about 2.83. The denominator's middle term is then 1 /
    // (a q) = 1 / 4 whatever the gain, and the numerator's is a^2 / 4.
    const double q = 4.0 / a;
    response.EvaluateSection(scaled, 1.0, a / q, 1.0, 1.0, 1.0 / (a * q), 1.0, 1234.0, response.RuleFor(0, 1234.0, 6.0));
    EXPECT_EQ(Compute(response, 0, centre, 400, 600).magnitude, scaled.magnitude);
}

TEST(FilterResponse, CentresOnAGridPointTakeTheComputedValueAndZerosAreFloored)
{
    CFilterResponse response(EFilterResponseVariant::Parametric);
    response.SetGrid(1000, 100000, 2); // 10 Hz and exactly 100 Hz
    // The match has to be exact: a point off by a rounding step would count as off the grid, and
    // the checks below would no longer test a centre that lies on a point.
    ASSERT_EQ(response.GetGridFrequency(1), 100.0);
    // A zero exactly on a grid point has magnitude 0, whose logarithm is minus infinity, so the
    // curve gets the floor value instead.
    EXPECT_DOUBLE_EQ(Compute(response, 5, 10000, 400, 0).magnitude[1], CFilterResponse::kFloorDb);
    EXPECT_NEAR(Compute(response, 0, 10000, 400, 600).magnitude[1], 6.0, 1e-9);

    // Types 11 and 12 have their zero at 2 F and F / 2.
    EXPECT_DOUBLE_EQ(Compute(response, 11, 5000, 0, 0).magnitude[1], CFilterResponse::kFloorDb);
    EXPECT_DOUBLE_EQ(Compute(response, 12, 20000, 0, 0).magnitude[1], CFilterResponse::kFloorDb);
    CFilterResponse wide(EFilterResponseVariant::Parametric);
    wide.SetGrid(1000, 2000000, 400);
    // The zero lies a factor of 2 away from F, which makes a difference of 2^2 = 4, or 12.04 dB,
    // between the two ends of the range. Type 11 loses it at the top and type 12 at the bottom.
    const CEQBandCurve type11 = Compute(wide, 11, 100000, 0, 0);
    EXPECT_NEAR(type11.magnitude[0], 0.0, 0.01); // 0 dB far below
    EXPECT_NEAR(type11.magnitude[399], -12.0, 0.2); // -12 dB far above
    const CEQBandCurve type12 = Compute(wide, 12, 100000, 0, 0);
    EXPECT_NEAR(type12.magnitude[0], -12.0, 0.05);
    EXPECT_NEAR(type12.magnitude[399], 0.0, 0.1);
}

TEST(FilterResponse, AllpassPhaseWrapsBetweenTheTwoPointsAroundItsFrequencyButNotAtTheEnds)
{
    CFilterResponse response(EFilterResponseVariant::Parametric);
    const int n = 100;
    response.SetGrid(1000, 2000000, n);
    const CEQBandCurve band = Compute(response, 7, 123400, 200, 0);
    const std::size_t above = FirstAbove(response, 1234.0);
    // The phase falls to -180 degrees at the centre and continues from +180. Setting the two
    // points around it to exactly -pi and pi makes the jump span the full turn.
    EXPECT_EQ(band.phase[above - 1], -kPi);
    EXPECT_EQ(band.phase[above], kPi);
    int wraps = 0;
    for (std::size_t i = 0; i < band.GetPointCount(); ++i)
        wraps += band.phase[i] == kPi;
    EXPECT_EQ(wraps, 1);

    // Centred between the last two points: the wrap would land on the last one.
    const double last = response.GetGridFrequency(n - 1);
    const double beforeLast = response.GetGridFrequency(n - 2);
    // The geometric mean lies half way between two points of a logarithmic grid, and the factor
    // 100 turns hertz into hundredths.
    const auto centre = static_cast<uint32_t>(std::sqrt(last * beforeLast) * 100.0);
    const CEQBandCurve atEnd = Compute(response, 7, centre, 200, 0);
    // The signs show that the phase still wraps between these points, but their values are the
    // computed ones, not replaced by exactly -pi and pi.
    EXPECT_LT(atEnd.phase[n - 2], 0.0);
    EXPECT_GT(atEnd.phase[n - 1], 0.0);
    EXPECT_NE(atEnd.phase[n - 2], -kPi);
    EXPECT_NE(atEnd.phase[n - 1], kPi);

    // Between the first two points the wrap would replace point 0.
    const double first = response.GetGridFrequency(0);
    const double second = response.GetGridFrequency(1);
    // The mean of 10 and 10.79 Hz is 10.387 Hz, cut to 1038, which is still above point 0, so the
    // centre stays between the two points.
    const auto low = static_cast<uint32_t>(std::sqrt(first * second) * 100.0);
    const CEQBandCurve atStart = Compute(response, 7, low, 200, 0);
    EXPECT_LT(atStart.phase[0], 0.0);
    EXPECT_GT(atStart.phase[1], 0.0);
    EXPECT_NE(atStart.phase[0], -kPi);
    EXPECT_NE(atStart.phase[1], kPi);
}

TEST(FilterResponse, APlotOfNoWidthEvaluatesNothing)
{
    CFilterResponse response(EFilterResponseVariant::Parametric);
    response.SetGrid(1000, 2000000, 0);
    // The curve has 5 entries although the grid has no points, so it is the grid's count and not
    // the curve's size that must limit the work.
    CEQBandCurve band(nullptr, 5);
    response.ComputeBandResponse(band, 0, 100000, 300, 600, false);
    response.EvaluateSection(band, 1, 1, 1, 1, 1, 1, 1000.0);
    EXPECT_TRUE(IsFlat(band));
    // Longer arrays than the grid keep their extra entries at 0.
    response.SetGrid(1000, 2000000, 3);
    CEQBandCurve longer(nullptr, 6);
    response.ComputeBandResponse(longer, 0, 100000, 300, 600, false);
    EXPECT_NE(longer.magnitude[0], 0.0);
    EXPECT_EQ(longer.magnitude[3], 0.0);
}

TEST(FilterResponse, BadBandValuesNeverPutInfinityOrNaNInACurve)
{
    CFilterResponse response(EFilterResponseVariant::Parametric);
    response.SetGrid(1000, 2000000, 200);
    struct Case {
        const char* what;
        int32_t type;
        uint32_t frequency;
        uint32_t q;
        int32_t gain;
        bool flat;
    };
    // A Q or a frequency of 0 has no usable response, so such bands stay flat. Extreme values are
    // still drawn: 2000000000 is 20 million dB, and 10^(20000000 / 40) is far beyond the largest
    // double, about 1.8 x 10^308, so an unlimited gain would turn into infinity.
    const Case cases[] = {
        {"peak with Q 0", 0, 100000, 0, 600, true},
        {"shelf with Q 0", 1, 100000, 0, 600, true},
        {"high-pass with Q 0", 3, 100000, 0, 0, true},
        {"allpass with Q 0", 7, 100000, 0, 0, true},
        {"phase of 0 degrees", 6, 100000, 0, 0, true},
        {"peak at 0 Hz", 0, 0, 300, 600, true},
        {"notch at 0 Hz", 5, 0, 300, 0, true},
        {"huge gain", 0, 100000, 300, 2000000000, false},
        {"huge cut", 1, 100000, 300, -2000000000, false},
        {"huge Q", 0, 100000, 4000000000u, 600, false},
        {"phase of 180 degrees", 6, 100000, 180, 0, false},
        {"phase of 4 billion degrees", 6, 100000, 4000000000u, 0, false},
        {"crossover at the top", 211, 4000000000u, 0, 0, false},
    };
    for (const Case& c : cases) {
        const CEQBandCurve band = Compute(response, c.type, c.frequency, c.q, c.gain);
        for (std::size_t i = 0; i < band.GetPointCount(); ++i) {
            ASSERT_TRUE(std::isfinite(band.magnitude[i])) << c.what << " at " << i;
            ASSERT_TRUE(std::isfinite(band.phase[i])) << c.what << " at " << i;
        }
        if (c.flat) {
            EXPECT_TRUE(IsFlat(band)) << c.what;
        }
    }
    // The four calls share one curve because a NaN or an infinity, once added, does not go away,
    // so a single scan at the end is enough.
    CEQBandCurve band(nullptr, 200);
    response.EvaluateSection(band, 1, 0, 1, 0, 0, 1, 0.0);           // f0 0
    response.EvaluateSection(band, 1, 0, 1, 1, 0, 0, 1000.0);        // a pole at 0 Hz only
    response.EvaluateSection(band, NAN, 0, 1, 1, 1, 1, 1000.0);
    response.EvaluateSection(band, 1, 0, 1, 1, 0, 1, INFINITY);
    for (std::size_t i = 0; i < band.GetPointCount(); ++i)
        ASSERT_TRUE(std::isfinite(band.magnitude[i]) && std::isfinite(band.phase[i])) << i;
}
