/*
 * Stores compressor or dynamic EQ settings and a meter level on a test device, then checks the
 * curve a graph makes of them, both as points and as pixels. Storing a setting does not by itself
 * move the curve: the graph reads its settings in Recalculate, when told of a changed parameter,
 * or when given another address. The level is separate, and moves the fill under the compressor
 * curve without changing its points. Tests that loop over fresh graphs clear the panel after each
 * case.
 */
#include <cmath>

#include "controls/CompGraphControl.h"
#include "tests/controls/BoundControlTest.h"

namespace {

constexpr int32_t kChannel = 3;
constexpr int32_t kBand = 1;
// 104 x 104 at (20, 20) over -30 to +22 dB: 2 pixels per dB, -30 dB at x = 20
// and y = 124.
const CRectangle kRect(20, 20, 124, 124);
constexpr uint32_t kCurve = 0xFFCCCCCCu;
constexpr uint32_t kGrid = 0xFF808080u;

class CompGraphTest : public BoundControlTest
{
protected:
    // The object picks the curve: the compressor is addressed at index 0, the dynamic EQ at kBand.
    // The range is in hundredths of a dB, so 2200 and -3000 are +22 and -30 dB.
    CCompGraphControl& AddGraph(int32_t object = ObjectNumber::Compressor, int32_t highest = 2200,
                                int32_t lowest = -3000)
    {
        const CParameterAddress address = Address(kChannel, object, 0, object == ObjectNumber::Compressor ? 0 : kBand);
        CCompGraphControl& graph = panel.Make<CCompGraphControl>(kRect.left, kRect.top, kRect.right, kRect.bottom,
                                                                 &address, 0, highest, lowest, kCurve, 0xFF000000u);
        graph.SetRect(kRect.left, kRect.top, kRect.right, kRect.bottom);
        return graph;
    }
    // Threshold and knee are in hundredths of a dB, the ratio is a plain number. This just stores
    // them; a graph that already has its points needs Recalculate afterwards.
    void Compressor(int32_t threshold, int32_t ratio, int32_t knee)
    {
        Store(CParameterValue(Address(kChannel, ObjectNumber::Compressor, 0), threshold));
        Store(CParameterValue(Address(kChannel, ObjectNumber::Compressor, 1), ratio, ValueKind::Ratio));
        Store(CParameterValue(Address(kChannel, ObjectNumber::Compressor, 4), knee));
    }
    void DynamicEq(int32_t mode, int32_t ratio, int32_t threshold, int32_t effect)
    {
        Store(CParameterValue(Address(kChannel, ObjectNumber::DynamicEq, 10, kBand), mode, ValueKind::Enumeration));
        Store(CParameterValue(Address(kChannel, ObjectNumber::DynamicEq, 6, kBand), ratio, ValueKind::Ratio));
        Store(CParameterValue(Address(kChannel, ObjectNumber::DynamicEq, 5, kBand), threshold));
        Store(CParameterValue(Address(kChannel, ObjectNumber::DynamicEq, 1, kBand), effect));
    }
    // In hundredths of a dB. The fill runs from nothing at -5200 to the full width at 0.
    void Level(int32_t level) { Store(CParameterValue(Address(kChannel, ObjectNumber::ThirdMeter, 0), level)); }
    // The output in dB the curve shows at an input in dB.
    static double OutputAt(const CCompGraphControl& graph, int inputDb)
    {
        // Point 0 is the input of -30 dB, so the input must lie in -30 to 22 and the graph must
        // have the default range. A y of 64 gives (124 - 64) / 2 - 30 = 0 dB.
        const CPointF p = graph.GetPoints()[static_cast<size_t>(inputDb + 30)];
        return (kRect.bottom - p.y) / 2.0 - 30.0;
    }
};

} // namespace

TEST_F(CompGraphTest, HasAPointPerDbAndGridLinesEveryTen)
{
    CCompGraphControl& graph = AddGraph();
    Compressor(-1000, 1, 0);
    RedrawAll();
    // Both ends of the 52 dB range have a point, hence 53.
    EXPECT_EQ(graph.GetPoints().size(), 53u);
    EXPECT_FLOAT_EQ(graph.GetPoints().front().x, 20.0f);
    EXPECT_FLOAT_EQ(graph.GetPoints().back().x, 124.0f);
    // Vertical lines at -20 ... +20 dB; the -30 one is under the frame.
    for (int x : {40, 60, 80, 100})
        EXPECT_EQ(Pixel(x, 30), kGrid) << x;
    // Halfway between two lines. Row 30 is used because no horizontal line lies on it and the 1:1
    // curve crosses it further right, at x 114.
    for (int x : {50, 70, 110})
        EXPECT_NE(Pixel(x, 30), kGrid) << x;
    for (int y : {104, 84, 64, 44})
        EXPECT_EQ(Pixel(30, y), kGrid) << y;
    EXPECT_EQ(Pixel(70, 20), 0xFFFFFFFFu) << "the frame";
}

TEST_F(CompGraphTest, TheCompressorCurveFollowsRatioThresholdAndKnee)
{
    struct Case {
        const char* what;
        int32_t threshold, ratio, knee;
        std::vector<std::pair<int, double>> points; // input, output dB
    };
    // Above the threshold the excess is divided by the ratio: at 4:1 an input of 10 is 20 over
    // -10, giving -10 + 20 / 4 = -5. The soft knee bends the curve from -16 to -4; at the
    // threshold it takes off 0.5 * 6 * 6 / (4 * 6) = 0.75, and from -4 on it meets the hard curve
    // again.
    const Case cases[] = {
        {"ratio 1 is the 1:1 line", -1000, 1, 600, {{-30, -30}, {-10, -10}, {0, 0}, {22, 22}}},
        {"hard knee", -1000, 4, 0, {{-30, -30}, {-10, -10}, {-9, -9.75}, {10, -5}}},
        {"soft knee of half width 6", -1000, 2, 600, {{-16, -16}, {-10, -10.75}, {-4, -7}, {10, 0}}},
        {"a ratio of 0 is taken as 1", -1000, 0, 0, {{-30, -30}, {10, 10}}},
        {"a negative ratio is taken as 1", -1000, -3, 0, {{0, 0}, {20, 20}}},
    };
    for (const Case& c : cases) {
        CCompGraphControl& graph = AddGraph();
        Compressor(c.threshold, c.ratio, c.knee);
        graph.Recalculate();
        ASSERT_EQ(graph.GetPoints().size(), 53u) << c.what;
        for (const auto& [in, out] : c.points)
            EXPECT_NEAR(OutputAt(graph, in), out, 1e-4) << c.what << " at " << in;
        for (const CPointF& p : graph.GetPoints())
            EXPECT_TRUE(std::isfinite(p.y)) << c.what;
        // Removes the graph, so the reference taken in this pass must not be used after it.
        panel.Clear();
    }
}

TEST_F(CompGraphTest, TheDynamicEqCurveFollowsItsMode)
{
    struct Case {
        const char* what;
        int32_t mode, ratio, threshold, effect;
        std::vector<std::pair<int, double>> points;
    };
    // The effect of 6 dB caps the change. At ratio 2, cut above and boost below change by half the
    // distance from -20, so -14 drops by 3 to -17; boost above and cut below change by the whole
    // distance, so -22 drops by 2 to -24. From -30 the cut stops at 6 and gives -36, a point below
    // the shown range that is not clamped. Any other mode gives a flat 0 dB.
    const Case cases[] = {
        {"cut above", 2, 2, -2000, 600, {{-30, -30}, {-20, -20}, {-14, -17}, {-8, -14}, {0, -6}, {20, 14}}},
        {"boost above", 1, 2, -2000, 600, {{-25, -25}, {-17, -14}, {-10, -4}}},
        {"boost below", 4, 2, -2000, 600, {{-25, -22.5}, {-10, -10}}},
        {"cut below", 8, 2, -2000, 600, {{-22, -24}, {-30, -36}, {-10, -10}}},
        {"another mode", 3, 2, -2000, 600, {{-30, 0}, {0, 0}, {20, 0}}},
    };
    for (const Case& c : cases) {
        CCompGraphControl& graph = AddGraph(ObjectNumber::DynamicEq);
        DynamicEq(c.mode, c.ratio, c.threshold, c.effect);
        graph.Recalculate();
        for (const auto& [in, out] : c.points)
            EXPECT_NEAR(OutputAt(graph, in), out, 1e-4) << c.what << " at " << in;
        panel.Clear();
    }
}

TEST_F(CompGraphTest, ARangeUnder1DbDrawsNoCurve)
{
    // With the top at 2200 these make ranges of 0, -0.5 and -8 dB.
    for (int32_t lowest : {2200, 2250, 3000}) {
        CCompGraphControl& graph = AddGraph(ObjectNumber::Compressor, 2200, lowest);
        Compressor(-1000, 4, 600);
        // At full scale a fill would be at its widest, so its absence shows in the pixels.
        Level(0);
        RedrawAll();
        EXPECT_TRUE(graph.GetPoints().empty()) << lowest;
        int bright = 0; // the curve or a fill; the grid's 1:1 line is dim
        // The inset of 2 pixels keeps the white frame out of the count.
        for (int y = kRect.top + 2; y < kRect.bottom - 2; ++y)
            for (int x = kRect.left + 2; x < kRect.right - 2; ++x)
                bright += Red(Pixel(x, y)) > 100 || Green(Pixel(x, y)) > 100;
        EXPECT_EQ(bright, 0) << lowest;
        panel.Clear();
    }
}

TEST_F(CompGraphTest, TheFillRisesWithTheLevelAndItsColoursFollowTheThreshold)
{
    const CPointValue lowLeft{30, 120};   // under the curve at -25 dB
    const CPointValue rightMid{110, 70};  // under the curve, right of a half level
    struct Case {
        const char* what;
        int32_t level;
        bool lowLeftFilled, rightFilled;
    };
    // The level is clamped to -5200 to 0. At -2600 the fill ends at half the width, x 72, so it
    // covers x 30 but not x 110.
    const Case cases[] = {
        {"at the lowest level", -5200, false, false},
        {"below it", -9000, false, false},
        {"half way", -2600, true, false},
        {"full scale", 0, true, true},
        {"beyond full scale", 600, true, true},
    };
    CCompGraphControl& graph = AddGraph();
    Compressor(2000, 1, 0);
    for (const Case& c : cases) {
        Level(c.level);
        RedrawAll();
        EXPECT_EQ(Pixel(lowLeft.x, lowLeft.y) != 0xFF000000u, c.lowLeftFilled) << c.what;
        EXPECT_EQ(Pixel(rightMid.x, rightMid.y) != 0xFF000000u, c.rightFilled) << c.what;
    }
    // Red above the threshold's height, yellow at it, green below; a threshold
    // near either end still gets its three colours.
    struct Colours {
        const char* what;
        int32_t threshold;
        bool red, green;
    };
    // The sampled point at y 70 is -3 dB. A threshold of 20 dB is at y 24, far above it, so the
    // point is green; -4 dB is at y 72, close by, so red and green mix to yellow; -30 dB is at y
    // 124, so the point is red.
    const Colours colours[] = {
        {"threshold near the top: green", 2000, false, true},
        {"threshold at the middle: yellow", -400, true, true},
        {"threshold at the bottom: red", -3000, true, false},
    };
    Level(0);
    for (const Colours& c : colours) {
        // Ratio 1 keeps the curve on the 1:1 line whatever the threshold, so the colours change
        // and the filled shape does not.
        Compressor(c.threshold, 1, 0);
        graph.Recalculate();
        RedrawAll();
        const uint32_t at = Pixel(rightMid.x, rightMid.y);
        EXPECT_EQ(Red(at) > 60, c.red) << c.what << " " << std::hex << at;
        EXPECT_EQ(Green(at) > 60, c.green) << c.what << " " << std::hex << at;
    }
    // The dynamic EQ curve has no fill.
    panel.Clear();
    // The level is still at full scale from above, so a fill would reach the point if this curve
    // had one.
    AddGraph(ObjectNumber::DynamicEq);
    DynamicEq(2, 1, -2000, 600);
    RedrawAll();
    EXPECT_EQ(Pixel(lowLeft.x, lowLeft.y), 0xFF000000u);
}

TEST_F(CompGraphTest, ItsOwnBandRecalculatesAndTheChannelsLevelRepaints)
{
    CCompGraphControl& graph = AddGraph(ObjectNumber::DynamicEq);
    DynamicEq(2, 2, -2000, 600);
    graph.Recalculate();
    struct Case {
        const char* what;
        CParameterValue value;
        bool repaints;
        double outputAtZero; // after the change
    };
    // The changes add up from row to row. At input 0 the curve is 20 dB over the threshold and the
    // cut is capped at 6, giving -6; with the threshold at -10 it is 10 over and half of that is
    // cut, giving -5. A level repaints the graph but leaves the points alone.
    const Case cases[] = {
        {"another band", CParameterValue(Address(kChannel, ObjectNumber::DynamicEq, 5, kBand + 1), -1000), false, -6},
        {"its threshold", CParameterValue(Address(kChannel, ObjectNumber::DynamicEq, 5, kBand), -1000), true, -5},
        {"the channel's level", CParameterValue(Address(kChannel, ObjectNumber::ThirdMeter, 0), -600), true, -5},
        {"another channel's level", CParameterValue(Address(kChannel + 1, ObjectNumber::ThirdMeter, 0), 0), false,
         -5},
    };
    for (const Case& c : cases) {
        // The value is stored before the panel is told, since the graph reads its settings from
        // the device.
        Store(c.value);
        std::vector<CRectangle> rects;
        panel.OnParameterChanged(c.value, rects);
        EXPECT_EQ(rects, c.repaints ? std::vector<CRectangle>{kRect} : std::vector<CRectangle>{}) << c.what;
        EXPECT_NEAR(OutputAt(graph, 0), c.outputAtZero, 1e-4) << c.what;
    }
    // Shown another band through SetAddress, it reads that band at once.
    graph.SetAddress(Address(kChannel, ObjectNumber::DynamicEq, 0, kBand + 1));
    // The first case stored a threshold for this band but no mode, so the curve is flat at 0 dB.
    EXPECT_NEAR(OutputAt(graph, 0), 0.0, 1e-4) << "mode 0 of an unset band";
}

TEST_F(CompGraphTest, ItsKeptLooksGiveThePixelsOfDrawingItInPlace)
{
    // At an odd place, so that a kept look is drawn shifted from where it is
    // shown; a clip of the graphics' own has the graph drawn in place.
    const CRectangle area(17, 9, 121, 113);
    const CParameterAddress address = Address(kChannel, ObjectNumber::Compressor, 0);
    CCompGraphControl& graph = panel.Make<CCompGraphControl>(area.left, area.top, area.right, area.bottom, &address, 0,
                                                             2200, -3000, kCurve, 0xFF304050u);
    graph.SetRect(area.left, area.top, area.right, area.bottom);
    const auto inPlace = [&](CSurface& surface, CGraphics& g) {
        g.SetClip(CRectF(0, 0, kWidth, kHeight));
        graph.Draw(surface, g, area);
    };
    struct Case {
        const char* what;
        int32_t level;
        int32_t threshold;
        bool recalculated;
    };
    // The order matters: the third row repeats the second so that a kept look can serve it, and
    // the last two keep the curve made for a threshold of 600 while the stored one is -2000.
    const Case cases[] = {
        {"quiet", -4000, -1000, true},
        {"half way", -2600, -1000, false},
        {"half way again, from the kept look", -2600, -1000, false},
        {"full scale", 0, -1000, false},
        {"a new curve", 0, 600, true},
        {"the threshold moved without a new curve", 0, -2000, false},
        {"below the range", -9000, -2000, false},
    };
    for (const Case& c : cases) {
        Compressor(c.threshold, 4, 600);
        if (c.recalculated)
            graph.Recalculate();
        Level(c.level);
        // The comparison reads the panel's surface, so it has to be redrawn first. It allows no
        // tolerance.
        RedrawAll();
        EXPECT_EQ(DifferingPixels(area, inPlace), 0) << c.what;
    }
}
