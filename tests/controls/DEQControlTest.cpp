/*
 * Checks the dynamic EQ graph by what it draws, what it writes and which rectangles it asks to
 * repaint. Each test builds a graph on the fixture's panel, puts settings straight into the
 * device's band objects and adds those objects to the graph. It then sends meter values, mouse
 * events or parameter changes and reads back pixels, device calls or undo entries. Pixels come
 * from the panel's surface, so a DrawAll has to come between a change and the reading.
 */
#include "controls/DEQControl.h"
#include "core/codec/DEQObj.h"
#include "core/system/UndoRedoObject.h"
#include "tests/controls/EQGraphFixture.h"

#include <gtest/gtest.h>

namespace {

// At (20, 30), 415 x 400: a plot of 360 x 360 from (60, 40), 10 pixels per dB,
// 0 dB at y = 220.
constexpr int kLeft = 20;
constexpr int kTop = 30;
constexpr int kZeroY = 220;

class DEQControlTest : public EQGraphTest
{
protected:
    CDEQControl& MakeGraph()
    {
        const CParameterAddress address = GraphAddress();
        CDEQControl* graph = panel.Add<CDEQControl>(kLeft, kTop, kLeft + 415, kTop + 400, &address, 0, 0, 0);
        graph->SetRect(kLeft, kTop, kLeft + 415, kTop + 400);
        return *graph;
    }
    // Levels are in hundredths of a dB and frequencies in hundredths of a hertz, so the default
    // 100000 is 1000 Hz and a maxEffect of 1200 is 12 dB, or 120 pixels here. The effect is given
    // as a positive size; the mode decides the side of the 0 dB line.
    CDEQObj& Dynamic(int32_t band, int32_t maxEffect, uint32_t mode, uint8_t off = 0, uint32_t frequency = 100000)
    {
        CDEQObj& object = device.DynamicEqBand(kChannel, band);
        CDEQObj::SSettings s;
        s.maxEffect = maxEffect;
        s.frequency = frequency;
        s.q = 200;
        s.modeWord = 0x80000000u | mode;
        s.bypass = off;
        object.SetSettings(s);
        return object;
    }
    void SetMeter(int32_t band, int32_t level)
    {
        probe.Store(CParameterValue(Band(ObjectNumber::DynamicEqMeter, 0, band), level));
    }
};

} // namespace

TEST_F(DEQControlTest, TheLiveFillShowsTheShareOfTheMaximumEffectTheMeterReads)
{
    CDEQControl& graph = MakeGraph();
    EXPECT_EQ(graph.GetClassName(), "CDEQControl");
    graph.AddBand(&Dynamic(0, 1200, CDEQObj::kBoostAbove));
    const float peakX = kLeft + 40 + static_cast<float>(ColumnAbove(graph, 1000.0));
    // With a 12 dB maximum a full fill goes up to y = 100 and a half fill to y = 160, so y = 120
    // tells the two apart while y = 190 lies inside both.
    const float nearTop = kZeroY - 100;  // only a full fill reaches here
    const float nearLine = kZeroY - 30;  // any fill of half or more
    const float justAbove = kZeroY - 2;

    SetMeter(0, 0);
    DrawAll();
    const uint32_t top = Pixel(peakX, nearTop);
    const uint32_t line = Pixel(peakX, nearLine);
    EXPECT_TRUE(Near(Pixel(peakX, kZeroY - 120), kCurve, 40)); // the band at its maximum effect

    SetMeter(0, 1200);
    DrawAll();
    const uint32_t fullTop = Pixel(peakX, nearTop);
    EXPECT_NE(fullTop, top);
    EXPECT_NE(Pixel(peakX, nearLine), line);
    // Green near the 0 dB line, red towards the full effect.
    EXPECT_GT(Green(Pixel(peakX, justAbove)), Red(Pixel(peakX, justAbove)));
    EXPECT_GT(Red(fullTop), Green(fullTop) - 40);
    const uint32_t fullLine = Pixel(peakX, nearLine);

    // Half the maximum ends 60 pixels above the line. The upper point goes back to its unfilled
    // colour and the lower one keeps the colour of the full fill, so the colour depends on height
    // and not on the reading.
    SetMeter(0, 600);
    DrawAll();
    EXPECT_EQ(Pixel(peakX, nearTop), top);
    EXPECT_EQ(Pixel(peakX, nearLine), fullLine);

    // Only the size of the reading counts: a negative one fills the boost upwards just the same.
    SetMeter(0, -1200);
    DrawAll();
    EXPECT_EQ(Pixel(peakX, nearTop), fullTop);
}

TEST_F(DEQControlTest, ABandWithNoMaximumEffectHasNoLiveFill)
{
    CDEQControl& graph = MakeGraph();
    // A maximum of 0 leaves no share to take, so a reading of 900 must neither change the plot nor
    // bring a division by zero into the magnitudes.
    CDEQObj& band = Dynamic(0, 0, CDEQObj::kBoostAbove);
    graph.AddBand(&band);
    SetMeter(0, 0);
    DrawAll();
    const uint32_t before = Pixel(kLeft + 200, kZeroY - 5);
    SetMeter(0, 900);
    graph.MarkAllBandsDirty();
    DrawAll();
    EXPECT_EQ(Pixel(kLeft + 200, kZeroY - 5), before);
    for (double m : graph.GetResponseMagnitude())
        ASSERT_TRUE(std::isfinite(m));
}

TEST_F(DEQControlTest, DraggingSetsTheMaximumEffectOnTheSideOfItsMode)
{
    CDEQControl& graph = MakeGraph();
    graph.AddBand(&Dynamic(0, 1200, CDEQObj::kCutAbove));
    // The second band is at 10 kHz, away from the first at 1 kHz, so a press on one handle does
    // not pick the other.
    graph.AddBand(&Dynamic(1, 1200, CDEQObj::kBoostBelow, 0, 1000000));
    const CRectangle cutHandle = graph.GetHandleRect(0);
    EXPECT_EQ(Centre(cutHandle).y, kZeroY + 120); // a cut sits below the line
    EXPECT_EQ(Centre(graph.GetHandleRect(1)).y, kZeroY - 120);
    const std::size_t undoBefore = probe.core->GetUndoEntries().size();

    struct Case {
        const char* what;
        int band;
        int y;
        int32_t written;
    };
    const Case cases[] = {
        {"cut dragged 6 dB down", 0, kZeroY + 60, 600},
        {"cut dragged above the line", 0, kZeroY - 30, 0},
        {"boost dragged 8 dB up", 1, kZeroY - 80, 800},
        {"boost dragged below the line", 1, kZeroY + 50, 0},
    };
    for (const Case& c : cases) {
        // The handle is looked up anew for each case, because the drag before may have moved it.
        Mouse(MouseLeftDown, Centre(graph.GetHandleRect(static_cast<std::size_t>(c.band))));
        ASSERT_EQ(graph.GetSelectedBand(), c.band) << c.what;
        // Cleared after the press, so the first call seen comes from the drag.
        device.setCalls.clear();
        const int x = Centre(graph.GetHandleRect(static_cast<std::size_t>(c.band))).x;
        // At 10 pixels per dB, 60 pixels below the line is 6 dB and is written as 600, without a
        // sign. Past the line on the wrong side the value stops at 0 instead of turning a cut into
        // a boost.
        Mouse(MouseMove, {x, c.y});
        Mouse(MouseLeftUp, {x, c.y});
        ASSERT_FALSE(device.setCalls.empty()) << c.what;
        EXPECT_EQ(device.setCalls[0].value.address, Band(ObjectNumber::DynamicEq, 1, c.band)) << c.what;
        EXPECT_EQ(device.setCalls[0].value.level, c.written) << c.what;
    }
    // One step per drag, holding the maximum effect, frequency and width.
    ASSERT_EQ(probe.core->GetUndoEntries().size(), undoBefore + 4);
    // The first drag's entry holds the 1200 from before it, not the 600 it wrote, so an undo can
    // put the old value back.
    const auto& values = probe.core->GetUndoEntries()[undoBefore]->GetValues();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0]->address, Band(ObjectNumber::DynamicEq, 1, 0));
    EXPECT_EQ(values[0]->level, 1200);
    EXPECT_EQ(values[1]->address.parameter, 2);
    EXPECT_EQ(values[2]->address.parameter, 3);

    // The wheel sets the width; a double click adds nothing.
    Mouse(MouseLeftDown, Centre(graph.GetHandleRect(1)));
    Mouse(MouseWheel, Centre(graph.GetHandleRect(1)), -1);
    EXPECT_EQ(probe.core->GetParameterValue(Band(ObjectNumber::DynamicEq, 3, 1)).value, 187);
    Mouse(MouseLeftUp, Centre(graph.GetHandleRect(1)));
    EXPECT_TRUE(Mouse(MouseLeftDoubleClick, {kLeft + 300, kTop + 300}).empty());
}

TEST_F(DEQControlTest, ASwitchedOffBandIsFlatAndUnfilledButKeepsItsHandle)
{
    CDEQControl& graph = MakeGraph();
    graph.AddBand(&Dynamic(0, 1200, CDEQObj::kBoostAbove, 1));
    graph.UpdateResponse();
    for (double m : graph.GetBand(0).magnitude)
        ASSERT_EQ(m, 0.0);
    const CRectangle handle = graph.GetHandleRect(0);
    EXPECT_EQ(Centre(handle).y, kZeroY - 120);
    const float peakX = kLeft + 40 + static_cast<float>(ColumnAbove(graph, 1000.0));
    DrawAll();
    const uint32_t unselected = Pixel(peakX, kZeroY - 40);
    Click(Centre(handle));
    EXPECT_EQ(graph.GetSelectedBand(), 0);
    DrawAll();
    EXPECT_TRUE(Near(Pixel(handle.left, Centre(handle).y), kWhite, 60));
    // Selecting the band must not fill it either: 40 pixels above the line the colour is the same
    // as before the click.
    EXPECT_EQ(Pixel(peakX, kZeroY - 40), unselected);
    EXPECT_TRUE(Near(Pixel(peakX, kZeroY), kCurve));
}

TEST_F(DEQControlTest, AMeterUpdateRepaintsOnlyThePlot)
{
    CDEQControl& graph = MakeGraph();
    graph.AddBand(&Dynamic(0, 1200, CDEQObj::kBoostAbove));
    const CRectangle plot(kLeft + 40, kTop + 10, kLeft + 400, kTop + 370);
    EXPECT_EQ(graph.GetDrawRect(), plot);

    const int32_t id = device.GetId();
    struct Case {
        const char* what;
        CParameterAddress address;
        bool matches;
        CRectangle repaint;
    };
    // The numbers run device, channel, object, parameter, band. For a meter reading the plot is
    // enough; a band value repaints the whole control.
    const Case cases[] = {
        {"meter", {id, kChannel, 9, 0, 0, 0}, true, plot},
        {"band value", {id, kChannel, 6, 2, 0, 0}, true, graph.GetRect()},
        {"another channel's meter", {id, 2, 9, 0, 0, 0}, false, {}},
        {"a filter band", {id, kChannel, 3, 1, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        const CParameterValue value(c.address, 300);
        EXPECT_EQ(graph.Matches(value), c.matches) << c.what;
        EXPECT_EQ(graph.OnParameterChanged(value), c.repaint) << c.what;
    }
    std::vector<CRectangle> rects;
    panel.OnMeterParameterChanged(CParameterValue(Band(ObjectNumber::DynamicEqMeter, 0, 0), 300), rects);
    EXPECT_EQ(rects, std::vector<CRectangle>{plot});
    graph.SetVisible(false);
    EXPECT_TRUE(graph.OnParameterChanged(CParameterValue(Band(ObjectNumber::DynamicEqMeter, 0, 0), 1)).IsEmpty());
}

TEST_F(DEQControlTest, AnEmptyGraphSaysHowToAddABandAndDisabledHasNoHandles)
{
    CDEQControl& graph = MakeGraph();
    DrawAll();
    // The hint is white text around the middle. The new band's handle is centred at y = 100, well
    // above this rectangle, so it does not make up for the text that goes.
    const CRectangle middle(kLeft + 60, kZeroY - 20, kLeft + 380, kZeroY + 20);
    const int empty = WhitePixels(middle);
    graph.AddBand(&Dynamic(0, 1200, CDEQObj::kBoostAbove));
    DrawAll();
    EXPECT_GT(empty - WhitePixels(middle), 100);

    const CRectangle handle = graph.GetHandleRect(0);
    EXPECT_TRUE(Near(Pixel(handle.left, Centre(handle).y), kWhite, 60));
    // Disabling goes by the graph's own address, not by a band's, and takes away both the handles
    // and selection by click.
    device.disabled.insert(KeyOf(GraphAddress()));
    DrawAll();
    EXPECT_FALSE(Near(Pixel(handle.left, Centre(handle).y), kWhite, 60));
    Click(Centre(handle));
    EXPECT_EQ(graph.GetSelectedBand(), -1);
}
