/*
 * Tests the equaliser graph on a panel with a test device: how pixels map to values, what the
 * mouse writes, what can be undone and what is drawn. A test sets filters on the device, adds them
 * to a graph as bands, then sends mouse events or draws. Edits show up as recorded device calls
 * and as undo steps in the core. A changed band is at first only marked dirty; its curve is
 * computed by UpdateResponse or the next draw, so one of these comes before magnitudes are read.
 * Gains are in hundredths of a dB, frequencies in hundredths of a Hz.
 */
#include "controls/PEQControl.h"
#include "core/system/UndoRedoObject.h"
#include "tests/controls/EQGraphFixture.h"

#include <gtest/gtest.h>

namespace {

// At (20, 30), 440 x 400: a plot of 360 x 360 from (60, 40), 10 pixels per dB,
// 0 dB at y = 220.
constexpr int kLeft = 20;
constexpr int kTop = 30;
// The gain axis runs 18 dB either way, so 0 dB lies 180 pixels below the plot's top at 40.
constexpr int kZeroY = 220;

class PEQControlTest : public EQGraphTest
{
protected:
    // The address holds just the device and the channel, with zeros for the rest, since the graph
    // serves whatever bands are added to it and not a single parameter.
    CPEQControl& MakeGraph(int32_t channel = kChannel, int left = kLeft)
    {
        const CParameterAddress address(device.GetId(), channel, 0, 0, 0, 0);
        CPEQControl* graph = panel.Add<CPEQControl>(&address, 0, 0, 0, left, kTop, left + 440, kTop + 400);
        graph->SetRect(left, kTop, left + 440, kTop + 400);
        return *graph;
    }
    CFilterObj& Filter(int32_t band, CFilterObj::SSettings settings, int32_t channel = kChannel)
    {
        // The filter stays with the device and the graph is handed a pointer to it, so settings
        // changed here later apply to the graph's band as well.
        CFilterObj& filter = device.FilterBand(channel, band);
        filter.SetSettings(settings);
        return filter;
    }
    CParameterValue Value(int32_t parameter, int32_t band = 0)
    {
        // Read through the core, which shows what the filter kept after its own limits and not
        // what the graph asked for.
        return probe.core->GetParameterValue(Band(ObjectNumber::Filter, parameter, band));
    }
};

} // namespace

TEST_F(PEQControlTest, MapsPanelPointsToGainAndFrequencyAndBack)
{
    CPEQControl& graph = MakeGraph();
    // The plot rectangle is relative to the control, while GainToY and FrequencyToX give panel
    // positions: 40 here is column 60 there.
    EXPECT_EQ(graph.GetPlotRect(), CRectangle(40, 10, 400, 370));
    EXPECT_FLOAT_EQ(graph.GetPixelsPerDb(), 10.0f);
    EXPECT_FLOAT_EQ(graph.GainToY(0.0), kZeroY);
    EXPECT_FLOAT_EQ(graph.GainToY(6.0), kZeroY - 60);
    EXPECT_FLOAT_EQ(graph.FrequencyToX(10.0), 60.0f);
    // The axis is logarithmic from 10 Hz to 20 kHz, about 3.3 decades over 360 pixels. 1 kHz is
    // two decades up, at x = 278.1 or so.
    EXPECT_NEAR(graph.FrequencyToX(1000.0), 60.0 + 2.0 * 360.0 / std::log10(2000.0), 1e-3);

    struct Case {
        const char* what;
        CPointValue point;
        int32_t gain;
        uint32_t frequency;
    };
    // A point outside the plot is held to the nearest edge: y = 0 lies above the top and gives
    // 1800, x = 0 lies left of it and gives 1000, which is 10 Hz.
    const Case cases[] = {
        {"plot corner at 0 dB", {60, kZeroY}, 0, 1000},
        {"6 dB up", {60, kZeroY - 60}, 600, 1000},
        {"a part of a dB truncates", {60, kZeroY + 15}, -150, 1000},
        {"above the plot", {200, 0}, 1800, 0},
        {"below the plot", {200, 479}, -1800, 0},
        {"left of the plot", {0, kZeroY}, 0, 1000},
        {"right of the plot", {519, kZeroY}, 0, 2000000},
        {"right edge of the plot", {420, kZeroY}, 0, 2000000},
    };
    for (const Case& c : cases) {
        // 99 is not an expected result, so an output left unwritten fails the case.
        int32_t gain = 99;
        uint32_t frequency = 99;
        ASSERT_TRUE(graph.PointToValues(c.point, gain, frequency)) << c.what;
        EXPECT_EQ(gain, c.gain) << c.what;
        // A frequency of 0 in the table means that the case looks at the gain alone.
        if (c.frequency != 0) {
            EXPECT_EQ(frequency, c.frequency) << c.what;
        }
    }
    // Back from a column: 1 kHz sits where FrequencyToX says, within a column.
    int32_t gain = 0;
    uint32_t frequency = 0;
    // The cast drops 278.1 to 278, so the result falls a little under 1 kHz. One column is a
    // factor of about 1.021, and that is the tolerance.
    graph.PointToValues({static_cast<int>(graph.FrequencyToX(1000.0)), kZeroY}, gain, frequency);
    EXPECT_NEAR(frequency, 100000.0, 100000.0 * (std::pow(2000.0, 1.0 / 360.0) - 1.0));
}

TEST_F(PEQControlTest, APlotOfNoWidthMapsAndDrawsNothing)
{
    CPEQControl& graph = MakeGraph();
    graph.AddBand(&Filter(0, {.gain = 600, .type = 0}));
    graph.SetRect(kLeft, kTop, kLeft + 80, kTop + 400); // margins of 40 each side
    EXPECT_EQ(graph.GetPlotRect().right - graph.GetPlotRect().left, 0);
    // The starting value has to survive, as a failed mapping leaves the gain untouched.
    int32_t gain = 7;
    uint32_t frequency = 7;
    EXPECT_FALSE(graph.PointToValues({kLeft + 40, kZeroY}, gain, frequency));
    EXPECT_EQ(gain, 7);
    EXPECT_TRUE(graph.GetHandleRect(0).IsEmpty());
    EXPECT_EQ(graph.HitTestHandle({kLeft + 40, kZeroY}), -1);
    DrawAll();
    // Only the background: nothing from the plot, no text.
    for (int x = kLeft; x < kLeft + 80; ++x)
        EXPECT_EQ(Pixel(x, kZeroY), CGraphPanel::kSecondary) << x;
}

TEST_F(PEQControlTest, ColourSettersReplaceRedGreenAndBlueAndKeepAlpha)
{
    CPEQControl& graph = MakeGraph();
    // The alphas passed in differ from 0xFF to show that they are dropped: 0x10 goes in and the
    // colour still reads 0xFF.
    graph.SetAccentColour(CColour(0x10, 1, 2, 3));
    graph.SetCurveColour(CColour(0x20, 4, 5, 6));
    graph.SetResponseColour(CColour(0x30, 7, 8, 9));
    graph.SetSecondaryColour(CColour(0x40, 10, 11, 12));
    EXPECT_EQ(graph.GetAccentColour().GetARGB(), 0xFF010203u);
    EXPECT_EQ(graph.GetCurveColour().GetARGB(), 0xFF040506u);
    EXPECT_EQ(graph.GetResponseColour().GetARGB(), 0xFF070809u);
    EXPECT_EQ(graph.GetSecondaryColour().GetARGB(), 0xFF0A0B0Cu);
    EXPECT_EQ(graph.GetClassName(), "CPEQControl");
    EXPECT_EQ(graph.GetSampleRate(), 96000);
    EXPECT_FLOAT_EQ(graph.GetTitleFont().GetSize(), 8.0f);
}

TEST_F(PEQControlTest, ADragWritesWhatChangedAndPushesOneUndoStepOfGainFrequencyAndWidth)
{
    CPEQControl& graph = MakeGraph();
    graph.AddBand(&Filter(0, {.gain = 0, .frequency = 100000, .q = 300, .type = 0}));
    const CPointValue handle = Centre(graph.GetHandleRect(0));
    const std::size_t undoBefore = probe.core->GetUndoEntries().size();

    Mouse(MouseLeftDown, handle);
    EXPECT_EQ(graph.GetSelectedBand(), 0);
    EXPECT_TRUE(graph.IsDragging());
    // With the mouse captured, the moves further down still reach the graph when the pointer is
    // outside it.
    EXPECT_EQ(panel.GetCapturedControl(), &graph);

    device.setCalls.clear();
    // 60 pixels up at 10 per dB is 6 dB, sent as 600. The frequency goes out too, because the
    // handle's centre is a whole pixel and its column does not stand for exactly 100000.
    Mouse(MouseMove, {handle.x, kZeroY - 60});
    ASSERT_EQ(device.setCalls.size(), 2u); // the gain, and the frequency of the handle's column
    EXPECT_EQ(device.setCalls[0].value.address, Band(ObjectNumber::Filter, 1, 0));
    EXPECT_EQ(device.setCalls[0].value.kind, ValueKind::Level);
    EXPECT_EQ(device.setCalls[0].value.level, 600);
    EXPECT_EQ(device.setCalls[1].value.kind, ValueKind::Frequency);
    const int32_t dragged = Value(2).value;

    device.setCalls.clear();
    Mouse(MouseMove, {handle.x, kZeroY - 60}); // nothing changed
    EXPECT_TRUE(device.setCalls.empty());
    Mouse(MouseMove, {handle.x, kZeroY - 90}); // the gain alone
    ASSERT_EQ(device.setCalls.size(), 1u);
    EXPECT_EQ(device.setCalls[0].value.level, 900);
    // Several moves, the last one 70 pixels to the right, still have to end up in a single undo
    // step.
    for (int i = 0; i < 8; ++i)
        Mouse(MouseMove, {handle.x + 10 * i, kZeroY - 90 + i});
    // The release is back in the handle's column, yet the frequency read later differs from the
    // one dragged there at first. So the last move counts and the release point is not applied.
    Mouse(MouseLeftUp, {handle.x, kZeroY});
    EXPECT_FALSE(graph.IsDragging());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);

    ASSERT_EQ(probe.core->GetUndoEntries().size(), undoBefore + 1);
    // The step holds the values from before the press. The width is among them although this drag
    // left it alone, since the wheel can change it during a drag without a step of its own.
    const auto& values = probe.core->GetUndoEntries().back()->GetValues();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0]->address.parameter, 1);
    EXPECT_EQ(values[0]->level, 0);
    EXPECT_EQ(values[1]->address.parameter, 2);
    EXPECT_EQ(values[1]->value, 100000);
    EXPECT_EQ(values[2]->address.parameter, 3);
    EXPECT_EQ(values[2]->value, 300);
    EXPECT_NE(Value(2).value, dragged);

    probe.core->Undo();
    EXPECT_EQ(Value(1).level, 0);
    EXPECT_EQ(Value(2).value, 100000);
    EXPECT_EQ(Value(3).value, 300);

    // The next drag records its own step; a press without a move records none.
    Mouse(MouseLeftDown, Centre(graph.GetHandleRect(0)));
    Mouse(MouseLeftUp, Centre(graph.GetHandleRect(0)));
    EXPECT_EQ(probe.core->GetUndoEntries().size(), undoBefore);
    Mouse(MouseLeftDown, Centre(graph.GetHandleRect(0)));
    Mouse(MouseMove, {handle.x, 0}); // above the plot: the top of the axis
    Mouse(MouseMove, {0, 0});        // and left of it: 10 Hz, held by the filter to its 20 Hz
    Mouse(MouseLeftUp, {0, 0});
    EXPECT_EQ(probe.core->GetUndoEntries().size(), undoBefore + 1);
    // The recorded call carries the graph's request, 1000 for the left edge, whatever the filter
    // then keeps. It is the same with the gain: y = 0 asks for 1800 and the filter stops at 1500.
    EXPECT_EQ(device.setCalls.back().value.value, 1000);
    EXPECT_EQ(Value(1).level, 1500); // the object's own limit
}

TEST_F(PEQControlTest, TheWheelWhileDraggingScalesTheWidthByATenthOfAnOctavePerNotch)
{
    CPEQControl& graph = MakeGraph();
    CFilterObj& filter = Filter(0, {.gain = 600, .q = 300, .type = 0});
    graph.AddBand(&filter);
    const CPointValue handle = Centre(graph.GetHandleRect(0));
    const std::size_t undoBefore = probe.core->GetUndoEntries().size();

    Mouse(MouseWheel, handle, 1); // not dragging
    EXPECT_EQ(Value(3).value, 300);

    Mouse(MouseLeftDown, handle);
    struct Case {
        uint32_t width;
        int notches;
        int32_t expected;
    };
    // The width is multiplied by 2 to the power of notches / 10, rounded, and held between 40 and
    // 12800. One notch turns 300 into 321.5 and so 322, ten notches double it to 600, and 12000
    // would become about 12861 but stops at 12800.
    const Case cases[] = {
        {300, 1, 322}, {300, -1, 280}, {300, 10, 600}, {12000, 1, 12800}, {12800, 3, 12800}, {41, -1, 40}, {40, -5, 40},
    };
    for (const Case& c : cases) {
        // Set on the filter between wheel events, so that each case starts from its own width
        // within the same drag.
        filter.SetSettings({.gain = 600, .q = c.width, .type = 0});
        Mouse(MouseWheel, handle, c.notches);
        EXPECT_EQ(Value(3).value, c.expected) << c.width << " " << c.notches;
    }
    EXPECT_EQ(probe.core->GetUndoEntries().size(), undoBefore); // no step of its own
    Mouse(MouseLeftUp, handle);
}

TEST_F(PEQControlTest, AClickAwayDeselectsAndADoubleClickAwayTogglesThePhase)
{
    CPEQControl& graph = MakeGraph();
    graph.AddBand(&Filter(0, {.gain = 600, .frequency = 100000, .type = 0}));
    const CPointValue handle = Centre(graph.GetHandleRect(0));
    const CPointValue away{kLeft + 300, kTop + 300};

    Click(handle);
    EXPECT_EQ(graph.GetSelectedBand(), 0);
    // Losing the selection changes the picture, so the whole graph comes back for repainting. The
    // next press away changes nothing and returns no rectangle.
    std::vector<CRectangle> rects = Mouse(MouseLeftDown, away);
    EXPECT_EQ(graph.GetSelectedBand(), -1);
    EXPECT_EQ(rects, std::vector<CRectangle>{graph.GetRect()});
    Mouse(MouseLeftUp, away);
    EXPECT_TRUE(Mouse(MouseLeftDown, away).empty()); // nothing was selected
    Mouse(MouseLeftUp, away);

    DrawAll();
    // Taken after a draw, so that the grid's first build is already counted and the one more below
    // comes from the toggle.
    const int builds = graph.GetGridBuildCount();
    // On a handle the double click leaves the phase as it is and asks for no repaint.
    EXPECT_EQ(Mouse(MouseLeftDoubleClick, handle), std::vector<CRectangle>{});
    EXPECT_FALSE(graph.IsPhaseShown());
    rects = Mouse(MouseLeftDoubleClick, away);
    EXPECT_TRUE(graph.IsPhaseShown());
    EXPECT_EQ(rects, std::vector<CRectangle>{graph.GetRect()});
    EXPECT_EQ(graph.GetGridBuildCount(), builds + 1);
    EXPECT_FLOAT_EQ(graph.GetTitleFont().GetSize(), 9.0f);

    // The phase scale and the titles in the right margin: ink there only while shown.
    const CRectangle rightMargin(kLeft + 401, kTop, kLeft + 440, kTop + 370);
    DrawAll();
    const int shown = WhitePixels(rightMargin);
    Mouse(MouseLeftDoubleClick, away);
    EXPECT_FALSE(graph.IsPhaseShown());
    DrawAll();
    EXPECT_GT(shown, 20);
    EXPECT_EQ(WhitePixels(rightMargin), 0);
}

TEST_F(PEQControlTest, CrossoversHaveNoHandleAndPassFiltersSitOnTheZeroLine)
{
    CPEQControl& graph = MakeGraph();
    graph.AddBand(&Filter(0, {.frequency = 5000, .type = 110}));
    // Types 3 and 4 are given gains on purpose: at 900 and -600 their handles still sit on the
    // zero line. Band 3, of type 0, has the same -600 and sits 60 pixels below it.
    graph.AddBand(&Filter(1, {.gain = 900, .frequency = 200000, .q = 71, .type = 3}));
    graph.AddBand(&Filter(2, {.gain = -600, .frequency = 500000, .q = 71, .type = 4}));
    graph.AddBand(&Filter(3, {.gain = -600, .frequency = 50000, .q = 100, .type = 0}));
    graph.AddBand(&Filter(4, {.frequency = 1000000, .type = 211}));

    EXPECT_TRUE(graph.GetHandleRect(0).IsEmpty());
    EXPECT_TRUE(graph.GetHandleRect(4).IsEmpty());
    for (std::size_t b : {1u, 2u}) {
        const CRectangle r = graph.GetHandleRect(b);
        EXPECT_EQ(r.Width(), 20);
        EXPECT_EQ(Centre(r).y, kZeroY) << b;
    }
    EXPECT_EQ(Centre(graph.GetHandleRect(3)).y, kZeroY + 60);
    EXPECT_EQ(graph.HitTestHandle(Centre(graph.GetHandleRect(2))), 2);
    const CRectangle r = graph.GetHandleRect(3);
    EXPECT_EQ(graph.HitTestHandle({r.right, r.bottom}), 3); // edges belong to it
    EXPECT_EQ(graph.HitTestHandle({r.right + 1, r.bottom}), -1);

    // The crossovers are in the sum: 48 dB Butterworth high-pass at 50 Hz, far below it.
    graph.UpdateResponse();
    // The first column is 10 Hz, about 2.3 octaves under 50 Hz. At 48 dB per octave that is some
    // 110 dB down, well past the limit.
    EXPECT_LT(graph.GetResponseMagnitude()[0], -60.0);
}

TEST_F(PEQControlTest, LockedEqBandsAreLeftOutOfTheSumHaveNoHandleAndCannotBeTaken)
{
    CPEQControl& graph = MakeGraph();
    graph.AddBand(&Filter(0, {.gain = 600, .frequency = 100000, .q = 100, .type = 0, .lock = 0x80}));
    graph.AddBand(&Filter(1, {.frequency = 200000, .type = 208, .lock = 0x80})); // crossovers stay in
    graph.AddBand(&Filter(2, {.gain = 300, .frequency = 100000, .q = 100, .type = 0}));

    graph.UpdateResponse();
    // Columns spread over the axis. If the locked band 0 were in the sum, it would add up to 6 dB
    // around 1 kHz.
    for (std::size_t i : {0u, 100u, 200u, 300u, 359u})
        EXPECT_DOUBLE_EQ(graph.GetResponseMagnitude()[i], graph.GetBand(1).magnitude[i] + graph.GetBand(2).magnitude[i])
            << i;
    EXPECT_NE(graph.GetBand(0).magnitude[100], 0.0); // computed, only left out
    // The rectangle of a locked band can still be asked for. Hit testing and drawing are what pass
    // the band over.
    EXPECT_FALSE(graph.GetHandleRect(0).IsEmpty());

    // Band 0's handle lies under band 2's only where they overlap; on its own spot it is not taken.
    const CPointValue lockedHandle = Centre(graph.GetHandleRect(0));
    EXPECT_NE(graph.HitTestHandle(lockedHandle), 0);
    // Nine pixels up leads away from band 2's handle, whose centre is 30 pixels lower at 3 dB, so
    // a hit here could only be band 0.
    Click({lockedHandle.x, lockedHandle.y - 9});
    EXPECT_NE(graph.GetSelectedBand(), 0);
    device.setCalls.clear();
    Mouse(MouseLeftDown, {lockedHandle.x, lockedHandle.y - 9});
    Mouse(MouseMove, {lockedHandle.x + 50, kTop});
    Mouse(MouseLeftUp, {lockedHandle.x + 50, kTop});
    for (const auto& call : device.setCalls)
        EXPECT_NE(call.value.address.index, 0);

    // Not drawn: no outline at the left of band 0's handle, where band 2's shows one.
    DrawAll();
    const CRectangle locked = graph.GetHandleRect(0);
    const CRectangle open = graph.GetHandleRect(2);
    EXPECT_FALSE(Near(Pixel(locked.left, Centre(locked).y), kWhite, 60));
    EXPECT_TRUE(Near(Pixel(open.left, Centre(open).y), kWhite, 60));
}

TEST_F(PEQControlTest, WhileDisabledThereAreNoHandlesAndTheMouseChangesNothing)
{
    CPEQControl& graph = MakeGraph();
    graph.AddBand(&Filter(0, {.gain = 600, .frequency = 100000, .q = 300, .type = 0}));
    const CRectangle handle = graph.GetHandleRect(0);
    DrawAll();
    EXPECT_TRUE(Near(Pixel(handle.left, Centre(handle).y), kWhite, 60));

    Mouse(MouseLeftDown, Centre(handle)); // a drag under way when the address goes
    // Disabled in the middle of a drag, so the move, the wheel and the release arrive with the
    // drag already begun. A check at the press alone would let them write.
    device.disabled.insert(KeyOf(GraphAddress()));
    device.setCalls.clear();
    Mouse(MouseMove, {Centre(handle).x + 40, kTop});
    Mouse(MouseWheel, Centre(handle), 3);
    Mouse(MouseLeftUp, Centre(handle));
    EXPECT_TRUE(device.setCalls.empty());
    Click({kLeft + 300, kTop + 300});
    EXPECT_EQ(graph.GetSelectedBand(), 0); // a click changes no selection either
    Click(Centre(handle));

    DrawAll();
    EXPECT_FALSE(Near(Pixel(handle.left, Centre(handle).y), kWhite, 60));
}

TEST_F(PEQControlTest, AResizeRecomputesEveryBandAndTheGridIsRebuiltOnlyForANewRectangleOrAPhaseToggle)
{
    CPEQControl& graph = MakeGraph();
    graph.AddBand(&Filter(0, {.gain = 600, .frequency = 100000, .q = 300, .type = 0}));
    graph.AddBand(&Filter(1, {.frequency = 5000, .type = 102}));
    EXPECT_EQ(graph.GetBand(0).GetPointCount(), 0u) << "a graph not yet drawn holds no arrays";
    EXPECT_TRUE(graph.GetResponseMagnitude().empty());
    DrawAll();
    // One point per column with both edges of the plot counted, so 360 pixels give 361 points and
    // the 320 pixels further down give 321.
    EXPECT_EQ(graph.GetBand(0).GetPointCount(), 361u);
    EXPECT_EQ(graph.GetResponseMagnitude().size(), 361u);
    DrawAll();
    EXPECT_EQ(graph.GetGridBuildCount(), 1);
    EXPECT_FALSE(graph.GetBand(0).dirty);

    std::vector<CRectangle> rects;
    // Sent through the core, so the graph is told of the change. Only the band in the address
    // turns dirty, and the other curve need not be computed again.
    probe.core->SetParameterValue(CParameterValue(Band(ObjectNumber::Filter, 1, 0), 300), rects, nullptr, false,
                                  false, true);
    EXPECT_TRUE(graph.GetBand(0).dirty);
    EXPECT_FALSE(graph.GetBand(1).dirty);
    DrawAll();
    EXPECT_EQ(graph.GetGridBuildCount(), 1);

    // Moved, not resized: the curves stand, the grid is drawn again.
    graph.SetRect(kLeft + 10, kTop, kLeft + 450, kTop + 400);
    EXPECT_FALSE(graph.GetBand(0).dirty);
    DrawAll();
    EXPECT_EQ(graph.GetGridBuildCount(), 2);

    // A width of 400 leaves 320 for the plot, so the columns stand for other frequencies and both
    // curves are out of date.
    graph.SetRect(kLeft, kTop, kLeft + 400, kTop + 400);
    EXPECT_TRUE(graph.GetBand(0).dirty);
    EXPECT_TRUE(graph.GetBand(1).dirty);
    DrawAll();
    EXPECT_EQ(graph.GetBand(1).GetPointCount(), 321u);
    EXPECT_FALSE(graph.GetBand(1).dirty);
    EXPECT_EQ(graph.GetGridBuildCount(), 3);
    // The peak reads 3 dB from the 300 written above, so the curve at the new width uses the
    // current gain.
    const std::size_t peak = ColumnAbove(graph, 1000.0);
    EXPECT_DOUBLE_EQ(graph.GetBand(0).magnitude[peak], 3.0);
}

TEST_F(PEQControlTest, AnEmptyGraphSaysHowToAddABand)
{
    CPEQControl& graph = MakeGraph();
    DrawAll();
    // The strip around the 0 dB line that holds the hint. Even a flat band takes the text away, so
    // the count of white pixels has to drop.
    const CRectangle middle(kLeft + 60, kZeroY - 20, kLeft + 380, kZeroY + 20);
    const int empty = WhitePixels(middle);
    graph.AddBand(&Filter(0, {.gain = 0, .type = 0}));
    DrawAll();
    EXPECT_GT(empty - WhitePixels(middle), 100); // the grid's white lines are in both
}

TEST_F(PEQControlTest, DrawsTheResponseAndTheSelectedBandsFillWhereTheyFall)
{
    CPEQControl& graph = MakeGraph();
    graph.AddBand(&Filter(0, {.gain = 600, .frequency = 100000, .q = 200, .type = 0}));
    // Columns are counted from the plot's left edge, 40 pixels into the control, so that margin is
    // added to get a panel position.
    const float peakX = kLeft + 40 + static_cast<float>(ColumnAbove(graph, 1000.0));
    // Five pixels into the plot, just above 10 Hz, where a boost around 1 kHz has died away and
    // the curve lies on the zero line.
    const float lowX = kLeft + 45;
    DrawAll();
    EXPECT_TRUE(Near(Pixel(peakX, kZeroY - 60), kCurve));
    EXPECT_TRUE(Near(Pixel(lowX, kZeroY), kCurve));
    // Halfway between the zero line and the 6 dB peak, clear of both lines and of the 20 pixel
    // handle at the peak.
    const uint32_t inside = Pixel(peakX, kZeroY - 30);
    EXPECT_FALSE(Near(inside, kCurve, 40));

    Click(Centre(graph.GetHandleRect(0)));
    DrawAll();
    const uint32_t filled = Pixel(peakX, kZeroY - 30);
    // Half white over the plot's gradient.
    EXPECT_NEAR(Red(filled), (Red(inside) + 255) / 2, 3);
    EXPECT_NEAR(Green(filled), (Green(inside) + 255) / 2, 3);
    EXPECT_NEAR(Blue(filled), (Blue(inside) + 255) / 2, 3);
    // Below the 0 dB line stays as it was.
    EXPECT_EQ(Pixel(peakX, kZeroY + 30), Pixel(peakX + 100, kZeroY + 30));

    // A bypassed band is flat and not filled, though still selected.
    device.FilterBand(kChannel, 0).SetSettings({.gain = 600, .frequency = 100000, .q = 200, .type = 0, .bypass = 1});
    // The settings went straight to the filter and not through the core, so the bands are marked
    // here to have their curves computed again.
    graph.MarkAllBandsDirty();
    DrawAll();
    EXPECT_EQ(graph.GetSelectedBand(), 0);
    EXPECT_EQ(Pixel(peakX, kZeroY - 30), inside);
    EXPECT_TRUE(Near(Pixel(peakX, kZeroY), kCurve));
}

TEST_F(PEQControlTest, ShowGlobalEqDrawsTheLinkedGraphsResponsesUnderItsOwn)
{
    CPEQControl& graph = MakeGraph();
    graph.AddBand(&Filter(0, {.gain = 0, .type = 0}));
    CPEQControl& other = MakeGraph(2, kLeft);
    other.AddBand(&Filter(0, {.gain = 450, .frequency = 50000, .q = 71, .type = 2}, 2)); // +4.5 dB from 500 Hz up
    other.SetCurveColour(CColour(0xFFFF0000u));
    // Hidden so that it draws nothing itself. Red found below can then come only from the first
    // graph drawing the linked response.
    other.SetVisible(false);
    graph.AddLinkedControl(&other);
    EXPECT_EQ(graph.GetLinkedControls().size(), 1u);

    // A 1-pixel line spreads over the rows about its height; its cover adds up to one line.
    const float x = kLeft + 395;
    const int y = kZeroY - 45;
    const auto redCover = [&](const std::vector<uint32_t>& before) {
        double cover = 0.0;
        for (int row = -3; row <= 3; ++row) {
            const uint32_t now = Pixel(x, static_cast<float>(y + row));
            const uint32_t was = before[static_cast<std::size_t>(row + 3)];
            // How far the pixel has moved from its old red toward 255: from 55 to 155 is 100 /
            // 200, or 0.5. The old pixel must be below full red, or the divisor is zero.
            cover += static_cast<double>(Red(now) - Red(was)) / (255 - Red(was));
        }
        return cover;
    };
    DrawAll();
    std::vector<uint32_t> plain;
    // Taken before the linked response is shown, from the same seven rows and in the order in
    // which redCover reads them.
    for (int row = -3; row <= 3; ++row)
        plain.push_back(Pixel(x, static_cast<float>(y + row)));
    EXPECT_FALSE(graph.IsShowGlobalEQ());

    graph.SetShowGlobalEQ(true);
    DrawAll();
    // Red at half alpha: a fully opaque line would cover near one.
    const double cover = redCover(plain);
    EXPECT_GT(cover, 0.35);
    EXPECT_LT(cover, 0.6);
    EXPECT_TRUE(Near(Pixel(x, kZeroY), kCurve)); // its own curve stays

    graph.SetShowGlobalEQ(false);
    DrawAll();
    EXPECT_NEAR(redCover(plain), 0.0, 1e-9);
}

TEST_F(PEQControlTest, ChangesOfItsBandsMarkThemAndReturnTheGraph)
{
    CPEQControl& graph = MakeGraph();
    graph.AddBand(&Filter(0, {.type = 0}));
    graph.AddBand(&Filter(1, {.type = 0}));
    // Both bands are computed first, so a dirty flag found in a case was set by that case.
    graph.UpdateResponse();
    struct Case {
        const char* what;
        CParameterAddress address;
        bool matches;
        int dirtyBand;
    };
    const int32_t id = device.GetId();
    // The fifth field is the band. Index 2 matches, since it is a filter of the graph's channel,
    // but the graph holds two bands, so nothing is marked and the rectangle is empty.
    const Case cases[] = {
        {"band 1 gain", {id, kChannel, 3, 1, 1, 0}, true, 1},
        {"band 0 type", {id, kChannel, 3, 4, 0, 0}, true, 0},
        {"band beyond the graph's", {id, kChannel, 3, 1, 2, 0}, true, -1},
        {"another channel", {id, 2, 3, 1, 0, 0}, false, -1},
        {"another device", {id + 1, kChannel, 3, 1, 0, 0}, false, -1},
        {"another object", {id, kChannel, 6, 1, 0, 0}, false, -1},
    };
    for (const Case& c : cases) {
        const CParameterValue value(c.address, 100);
        EXPECT_EQ(graph.Matches(value), c.matches) << c.what;
        const CRectangle rect = graph.OnParameterChanged(value);
        EXPECT_EQ(rect, c.dirtyBand >= 0 ? graph.GetRect() : CRectangle()) << c.what;
        for (int b = 0; b < 2; ++b) {
            EXPECT_EQ(graph.GetBand(static_cast<std::size_t>(b)).dirty, b == c.dirtyBand) << c.what << " band " << b;
        }
        graph.UpdateResponse();
    }
    // A hidden graph has nothing to repaint but still marks the band, or it would show an old
    // curve once visible again.
    graph.SetVisible(false);
    EXPECT_TRUE(graph.OnParameterChanged(CParameterValue(Band(3, 1, 0), 100)).IsEmpty());
    EXPECT_TRUE(graph.GetBand(0).dirty);
}
