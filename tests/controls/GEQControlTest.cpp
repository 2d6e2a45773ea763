/*
 * These tests drive a graphic EQ graph on a fixture panel and check it by computed magnitudes and
 * by painted pixels. MakeGraph puts a graph on the panel with a chosen number of bands and, if
 * asked, attaches the device's EQ object. SetGain and SetBypass then write straight into that
 * object, behind the graph's back. A test that expects new numbers therefore has to get the bands
 * marked dirty, by a parameter change or by marking them, before UpdateResponse recomputes them.
 * The bypass differs: it is picked up at the next draw.
 */
#include "controls/GEQControl.h"
#include "core/codec/GEQObj.h"
#include "tests/controls/EQGraphFixture.h"

#include <gtest/gtest.h>

namespace {

// At (20, 30), 415 x 340: a plot of 360 x 300 from (60, 40), 10 pixels per dB,
// 0 dB at y = 190.
constexpr int kLeft = 20;
constexpr int kTop = 30;
constexpr int kZeroY = 190;

class GEQControlTest : public EQGraphTest
{
protected:
    // The two arguments let a test leave the normal setup: more bands than the object holds gains
    // for, or no object at all.
    CGEQControl& MakeGraph(std::size_t bands = CGEQControl::kBands, bool withObject = true)
    {
        const CParameterAddress address = GraphAddress();
        CGEQControl* graph = panel.Add<CGEQControl>(kLeft, kTop, kLeft + 415, kTop + 340, &address, 0, 0, 0);
        graph->SetRect(kLeft, kTop, kLeft + 415, kTop + 340);
        for (std::size_t b = 0; b < bands; ++b)
            graph->AddBand();
        if (withObject)
            graph->SetGEQObject(&device.GraphicEq(kChannel));
        return *graph;
    }
    // Copies the settings out, changes one gain in hundredths of a dB and puts the whole set back.
    // The graph hears nothing of it, so a band that is already computed keeps its old curve until
    // it is marked dirty.
    void SetGain(int32_t band, int32_t gain)
    {
        CGEQObj::SSettings s = device.GraphicEq(kChannel).GetSettings();
        s.gains[static_cast<std::size_t>(band)] = gain;
        device.GraphicEq(kChannel).SetSettings(s);
    }
    void SetBypass(uint8_t bypass)
    {
        CGEQObj::SSettings s = device.GraphicEq(kChannel).GetSettings();
        s.bypass = bypass;
        device.GraphicEq(kChannel).SetSettings(s);
    }
    // A flat curve has its colour at y = 190. The same probe serves to show that no curve was
    // drawn.
    bool LineAtZero(float x) { return Near(Pixel(x, kZeroY), kCurve); }
};

} // namespace

TEST_F(GEQControlTest, WidthsNarrowWithTheGainAndStopAtTheTablesEnd)
{
    struct Case {
        int32_t gain;
        uint32_t width;
    };
    // The sign does not matter and the width changes on exact gains: 99 still gives 71, 100 gives
    // 75, and -149 stays at 75 while 150 moves on to 79. From 1200 up the result stays at 850,
    // where a plain table index would run past the end. INT32_MIN is included because it has no
    // positive counterpart in 32 bits, so simply negating it would overflow.
    const Case cases[] = {
        {0, 71},     {90, 71},    {99, 71},    {100, 75},   {-149, 75},  {150, 79},    {600, 340},
        {-600, 340}, {1199, 800}, {1200, 850}, {1209, 850}, {1210, 850}, {-1500, 850}, {INT32_MIN, 850},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGEQControl::WidthForGain(c.gain), c.width) << c.gain;
    EXPECT_EQ(CGEQControl::kCentreFrequencies.front(), 3125u); // 31.25 Hz, not 31.5
    EXPECT_EQ(CGEQControl::kCentreFrequencies.back(), 1600000u);
}

TEST_F(GEQControlTest, AllGainsZeroDrawTheZeroLine)
{
    CGEQControl& graph = MakeGraph();
    EXPECT_EQ(graph.GetClassName(), "CGEQControl");
    EXPECT_EQ(graph.GetPlotRect(), CRectangle(40, 10, 400, 310));
    DrawAll();
    for (double m : graph.GetResponseMagnitude())
        ASSERT_EQ(m, 0.0);
    for (float x : {70.0f, 200.0f, 410.0f})
        EXPECT_TRUE(LineAtZero(x)) << x;
}

TEST_F(GEQControlTest, ABandPeaksAtItsGainWithTheProportionalWidth)
{
    CGEQControl& graph = MakeGraph();
    SetGain(17, 1200); // 1.6 kHz
    SetGain(0, 900);   // 31.25 Hz
    graph.UpdateResponse();

    CFilterResponse response(EFilterResponseVariant::Graphic);
    // The grid matches the plot: 20 Hz to 20 kHz in hundredths of a hertz, with one point for each
    // of the 360 pixel columns. The magnitudes can then be compared for exact equality.
    response.SetGrid(2000, 2000000, 360);
    CEQBandCurve expected(nullptr, 360);
    response.ComputeBandResponse(expected, 0, 160000, 850, 1200, false);
    EXPECT_EQ(graph.GetBand(17).magnitude, expected.magnitude);

    const auto& sum = graph.GetResponseMagnitude();
    // Searching each half of the plot separately keeps the 12 dB peak from hiding the 9 dB one.
    // The result is an index into the full response, hence a pixel column.
    const auto peakAt = [&](std::size_t from, std::size_t to) {
        return static_cast<std::size_t>(std::max_element(sum.begin() + from, sum.begin() + to) - sum.begin());
    };
    const std::size_t high = peakAt(180, 360);
    EXPECT_NEAR(sum[high], 12.0, 0.3);
    // FrequencyToX includes the graph's left edge and the 40 pixel margin, so both come off before
    // comparing with a column. One column of rounding is allowed.
    EXPECT_LE(std::abs(static_cast<int>(high) - static_cast<int>(graph.FrequencyToX(1600.0) - kLeft - 40)), 1);
    const std::size_t low = peakAt(0, 180);
    EXPECT_NEAR(sum[low], 9.0, 0.3);
    EXPECT_LE(std::abs(static_cast<int>(low) - static_cast<int>(graph.FrequencyToX(31.25) - kLeft - 40)), 1);

    // At +0.9 dB the band is as wide as a flat one.
    SetGain(5, 90);
    // UpdateResponse has already computed band 5 as flat, so this notification is what makes it
    // compute the band again.
    graph.OnParameterChanged(CParameterValue(Band(ObjectNumber::GraphicEq, 0, 5), 90));
    graph.UpdateResponse();
    response.ComputeBandResponse(expected, 0, 10000, 71, 90, false);
    EXPECT_EQ(graph.GetBand(5).magnitude, expected.magnitude);
}

TEST_F(GEQControlTest, BypassedShowsTheWordAndNoLine)
{
    CGEQControl& graph = MakeGraph();
    // Spans x 80 to 400 around the zero line, where the word appears. The probes at 70 and 410 lie
    // inside the plot but outside this area, so the word cannot be mistaken for the curve or cover
    // it.
    const CRectangle middle(kLeft + 60, kZeroY - 20, kLeft + 380, kZeroY + 20);
    DrawAll();
    // The count taken before the bypass is the baseline, since the area may hold white pixels of
    // its own.
    const int plain = WhitePixels(middle);
    SetBypass(1);
    EXPECT_EQ(graph.OnParameterChanged(CParameterValue(Band(ObjectNumber::GraphicEq, 1, 0), 1, ValueKind::OnOff)),
              graph.GetRect());
    DrawAll();
    EXPECT_GT(WhitePixels(middle), plain + 50);
    EXPECT_FALSE(LineAtZero(70.0f));
    EXPECT_FALSE(LineAtZero(410.0f));
    SetBypass(0);
    // No parameter change is reported here; the draw alone has to notice that the bypass is off
    // again.
    DrawAll();
    EXPECT_TRUE(LineAtZero(70.0f));
    EXPECT_EQ(WhitePixels(middle), plain);
}

TEST_F(GEQControlTest, ForceFlatMarksEveryBandAndOnlyAGainMarksOne)
{
    CGEQControl& graph = MakeGraph();
    graph.UpdateResponse();
    // Counts the bands that wait for recomputation. UpdateResponse brings the count to 0, so what
    // is counted after a notification comes from that notification.
    const auto dirtyBands = [&] {
        int count = 0;
        for (std::size_t b = 0; b < graph.GetBandCount(); ++b)
            count += graph.GetBand(b).dirty;
        return count;
    };
    ASSERT_EQ(dirtyBands(), 0);
    EXPECT_EQ(graph.OnParameterChanged(CParameterValue(Band(ObjectNumber::GraphicEq, 1, 0), 1, ValueKind::OnOff)),
              graph.GetRect());
    EXPECT_EQ(dirtyBands(), 0); // bypass recomputes nothing
    EXPECT_EQ(graph.OnParameterChanged(CParameterValue(Band(ObjectNumber::GraphicEq, 2, 0), 1, ValueKind::OnOff)),
              graph.GetRect());
    EXPECT_EQ(dirtyBands(), 28);
    graph.UpdateResponse();
    EXPECT_EQ(graph.OnParameterChanged(CParameterValue(Band(ObjectNumber::GraphicEq, 0, 3), 300)), graph.GetRect());
    EXPECT_TRUE(graph.GetBand(3).dirty);
    EXPECT_EQ(dirtyBands(), 1);

    // Through the core the object flattens and the graph follows.
    SetGain(3, 600);
    // The curve is computed with band 3 at 6 dB first. Otherwise the response would still be the
    // flat one from before, and the zeros checked below would prove nothing.
    graph.MarkAllBandsDirty();
    graph.UpdateResponse();
    std::vector<CRectangle> rects;
    probe.core->SetParameterValue(CParameterValue(Band(ObjectNumber::GraphicEq, 2, 0), 1, ValueKind::OnOff), rects,
                                  nullptr, false, false, true);
    graph.UpdateResponse();
    for (double m : graph.GetResponseMagnitude())
        ASSERT_EQ(m, 0.0);

    // Parameter 5 is none of the three used above, so the match goes by object and channel rather
    // than by a list of known parameters.
    EXPECT_TRUE(graph.Matches(CParameterValue(Band(ObjectNumber::GraphicEq, 5, 0), 1)));
    EXPECT_FALSE(graph.Matches(CParameterValue(Band(ObjectNumber::Filter, 0, 0), 1)));
    EXPECT_FALSE(graph.Matches(CParameterValue(CParameterAddress(device.GetId(), 2, 11, 0, 0, 0), 1)));
    graph.SetVisible(false);
    EXPECT_TRUE(graph.OnParameterChanged(CParameterValue(Band(ObjectNumber::GraphicEq, 2, 0), 1)).IsEmpty());
}

TEST_F(GEQControlTest, BandsPastTheObjectsStayFlatAndNoObjectDrawsNoCurve)
{
    // Two bands more than the object has gains for. Bands 28 and 29 must come out clean and flat
    // without a gain being read for them.
    CGEQControl& graph = MakeGraph(30);
    for (int32_t b = 0; b < 28; ++b)
        SetGain(b, 1500);
    graph.UpdateResponse();
    EXPECT_NE(graph.GetBand(27).magnitude[300], 0.0);
    for (std::size_t b : {28u, 29u}) {
        EXPECT_FALSE(graph.GetBand(b).dirty);
        for (double m : graph.GetBand(b).magnitude)
            ASSERT_EQ(m, 0.0);
    }

    panel.RebuildSurface(520, 480);
    CGEQControl& bare = MakeGraph(28, false);
    // Both graphs occupy the same place, so the first is hidden to keep its curve out of the pixel
    // check.
    graph.SetVisible(false);
    DrawAll();
    EXPECT_FALSE(LineAtZero(70.0f));
    EXPECT_TRUE(bare.GetBand(0).dirty); // nothing computed without the object
    // Display only: the mouse takes nothing.
    Mouse(MouseLeftDown, {kLeft + 200, kZeroY});
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
}
