/*
 * Lays the panel out at fixed sizes and compares control rectangles with pixel values worked out
 * by hand. Each test builds a model, sets the rate, lock or view that the layout depends on, and
 * then calls OnSize, which places the controls. The strip widths come from KoraPanelMetrics,
 * tested first on its own. Further tests check that the graphs are recalculated only when the size
 * changes and that very small panels still give ordered rectangles. The numbers hold at 96 DPI.
 */
#include <gtest/gtest.h>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/KoraPresetControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "devices/kora/KoraPanelMetrics.h"
#include "tests/kora/KoraPanelFixture.h"

namespace {

using Panel = CKoraControlPanel;

CRectangle Box(const CBaseControl* control)
{
    return control->GetBoundingRect();
}

} // namespace

TEST(KoraPanelMetricsTest, StripsColumnsAndBandsFromTheWidth)
{
    SetScreenDpi(96);
    // Margins of 6 on both sides and the gap of 8 leave 980 pixels: 980 / 12 is 81 for a strip,
    // with the remainder dropped, and 980 / 2 is 490 for a half.
    const SKoraPanelMetrics k = KoraPanelMetrics(1000, 12, 4);
    EXPECT_EQ(k.m, 6);
    EXPECT_EQ(k.top, 70);
    EXPECT_EQ(k.stripW, 81);
    EXPECT_EQ(k.col7, 141);
    EXPECT_EQ(k.col10, 98);
    EXPECT_EQ(k.half, 490);
    EXPECT_EQ(k.X(0), 6);
    EXPECT_EQ(k.X(3), 249);
    EXPECT_EQ(k.X(4), 338);
    EXPECT_EQ(k.CX(0), 46);
    EXPECT_EQ(KoraPanelMetrics(1000, 10, 4).stripW, 98);

    // Narrower than the margins and the gap: every width 0, not a wrapped one.
    for (int W : {0, 10, 19}) {
        const SKoraPanelMetrics narrow = KoraPanelMetrics(W, 12, 4);
        EXPECT_EQ(narrow.stripW, 0) << W;
        EXPECT_EQ(narrow.col7, 0) << W;
        EXPECT_EQ(narrow.col10, 0) << W;
        EXPECT_EQ(narrow.half, 0) << W;
    }
    // At 20 the margins and the gap use up the whole width; at 22 two pixels are left, one for
    // each half.
    EXPECT_EQ(KoraPanelMetrics(20, 12, 4).half, 0);
    EXPECT_EQ(KoraPanelMetrics(22, 12, 4).half, 1);
    // With no channels the strip width is 0 and nothing is divided by zero.
    EXPECT_EQ(KoraPanelMetrics(1000, 0, 0).stripW, 0);
}

TEST_F(KoraPanelFixture, LayoutPlacesTheHeaderRowAndChannelButtons)
{
    Build(201);
    // The rate decides whether the DEQ button takes a place in the row, so it is set before the
    // layout.
    device->GetInfo().sampleRate = 96000;
    panel->OnSize(CRectangle(0, 0, 1000, 700));
    EXPECT_EQ(Box(C().logo), CRectangle(6, 0, 106, 56));
    EXPECT_EQ(Box(C().deviceName), CRectangle(111, 4, 939, 29));
    EXPECT_EQ(Box(C().identify), CRectangle(944, 4, 994, 24));
    EXPECT_EQ(Box(C().routing), CRectangle(113, 31, 163, 51));
    EXPECT_EQ(Box(C().limiters).left, 168);
    // The buttons are 50 wide with 5 between them, so each step is 55: 113, 168, 223, 278.
    EXPECT_EQ(Box(C().views[Panel::kEqView]).left, 223);
    EXPECT_EQ(Box(C().views[Panel::kPresetsView]).left, 278);
    EXPECT_EQ(Box(C().views[Panel::kMonitorView]), CRectangle(388, 31, 438, 51));
    EXPECT_EQ(Box(C().routingWizard), CRectangle(892, 31, 992, 46));
    EXPECT_EQ(Box(C().globalEq).right, 992);
    EXPECT_EQ(Box(C().routingModeText), CRectangle(443, 31, 890, 46));
    EXPECT_EQ(Box(C().presetText), CRectangle(443, 46, 992, 61));

    // The select buttons are lined up from the right edge, 25 wide and 30 apart, with 10 more
    // between inputs and outputs: strip 3 ends at 744 and strip 4 starts at 759.
    EXPECT_EQ(Box(C().strips[0].select), CRectangle(629, 71, 654, 91));
    EXPECT_EQ(Box(C().strips[11].select), CRectangle(969, 71, 994, 91));
    EXPECT_EQ(Box(C().strips[3].select).right, 744);
    EXPECT_EQ(Box(C().strips[4].select).left, 759);
    for (int c : {0, 7, 11})
        EXPECT_EQ(Box(C().strips[c].linkedNames), CRectangle(16, 68, 609, 94)) << c;

    // At 48 kHz the "DEQ" button takes its place before "Presets".
    device->GetInfo().sampleRate = 48000;
    // The new rate shows at the next OnSize. The additional button moves everything after it by
    // 55, so the Monitor button goes from 388 to 443 and the preset text from 443 to 498.
    panel->OnSize(CRectangle(0, 0, 1000, 700));
    EXPECT_EQ(Box(C().views[Panel::kDeqView]).left, 278);
    EXPECT_EQ(Box(C().views[Panel::kMonitorView]).left, 443);
    EXPECT_EQ(Box(C().presetText).left, 498);
}

TEST_F(KoraPanelFixture, LayoutFollowsTheBrandAndTheLockedViews)
{
    Build(204);
    device->GetInfo().sampleRate = 96000;
    panel->OnSize(CRectangle(0, 0, 1000, 700));
    // The 400 x 48 picture at 200 px wide.
    EXPECT_EQ(Box(C().logo), CRectangle(6, 6, 206, 30));
    EXPECT_EQ(Box(C().routing).left, 9);
    // The name starts 5 after the logo's right edge, so a wider picture narrows it.
    EXPECT_EQ(Box(C().deviceName).left, 211);

    // The group's picture at its own width (142 x 34), 6 + 15 below the top.
    Build(220);
    // Build creates a new device and panel, so the rate set on the earlier one is gone and has to
    // be set again.
    device->GetInfo().sampleRate = 96000;
    panel->OnSize(CRectangle(0, 0, 1000, 700));
    EXPECT_EQ(Box(C().logo), CRectangle(6, 21, 148, 55));

    Build(201);
    device->GetInfo().sampleRate = 96000;
    device->Lock(AccessBit::OutputLimiterView);
    panel->OnSize(CRectangle(0, 0, 1000, 700));
    // The button of the locked limiter view leaves no hole: EQ moves into its place at 168.
    EXPECT_EQ(Box(C().views[Panel::kEqView]).left, 168);
}

TEST_F(KoraPanelFixture, LayoutPlacesTheStripsAndTheMonitorView)
{
    Build(201);
    panel->OnSize(CRectangle(0, 0, 1000, 700));
    const SStrip& in = C().strips[0];
    // The lower controls are measured from the bottom: the mute ends 25 above it and the name 5
    // above it.
    EXPECT_EQ(Box(in.mute), CRectangle(20, 660, 72, 675));
    // Strip 0 covers 6 to 87, and the name keeps 4 free on each side: 10 to 83.
    EXPECT_EQ(Box(in.name), CRectangle(10, 680, 83, 695));
    EXPECT_EQ(Box(C().compressors[0].graph), CRectangle(16, 100, 77, 161));
    EXPECT_EQ(Box(C().compressors[0].threshold).top, 189);
    // Strip 4 starts at 6 + 4 * 81 + 8 = 338, the 8 being the gap after the inputs.
    EXPECT_EQ(Box(C().strips[4].name), CRectangle(342, 680, 415, 695));
    EXPECT_EQ(Box(C().strips[11].name).right, 982);
    EXPECT_EQ(Box(C().limiters8[0].automatic).top, 110);

    // Every strip: the fader ends 5 above the gain text, the meters lie along
    // its travel, an output's reduction meter between delay and level meter.
    for (int c = 0; c < 12; ++c) {
        SCOPED_TRACE(c);
        const SStrip& s = C().strips[c];
        const CRectangle fader = Box(s.fader);
        EXPECT_EQ(fader.bottom, Box(s.gainText).top - 5);
        EXPECT_EQ(fader.top, Box(s.delay).bottom + 5);
        // 18 pixels at each end of the fader are not travel. The meter skips the upper third of
        // the remaining height and ends where the travel ends.
        EXPECT_EQ(Box(s.stripMeter).top, fader.top + 18 + (fader.Height() - 36) / 3);
        EXPECT_EQ(Box(s.stripMeter).bottom, fader.bottom - 18);
        // Only outputs have a reduction meter, and their EQ thumb hangs below the last matrix row;
        // an input's hangs below its compressor.
        if (c >= 4) {
            const CRectangle reduction = Box(C().limiters8[c - 4].stripMeter);
            EXPECT_EQ(reduction.top, Box(s.delay).bottom + 20);
            EXPECT_EQ(reduction.bottom, Box(s.stripMeter).top - 20);
            EXPECT_EQ(Box(s.eqThumb).top, Box(C().matrix[3][c - 4].text).bottom + 15);
        } else {
            EXPECT_EQ(Box(s.eqThumb).top, Box(C().compressors[c].knee).bottom + 27);
        }
    }

    // The Monitor view: faders 315 px plus the knob, EQ buttons at 140, the
    // limiter threshold at 110, the monitor meters from the tall fader.
    panel->SetView(Panel::kMonitorView);
    // The view is set first and laid out afterwards, since fader height and EQ button position
    // depend on it.
    panel->OnSize(CRectangle(0, 0, 1000, 700));
    // Left edges of strips 0, 4 and 11; the last is 6 + 8 + 11 * 81 = 905.
    const int lefts[] = {6, 338, 905};
    int n = 0;
    for (int c : {0, 4, 11}) {
        SCOPED_TRACE(c);
        const int x = lefts[n++];
        const SStrip& s = C().strips[c];
        EXPECT_EQ(Box(s.fader).Height(), 315 + 36);
        EXPECT_EQ(Box(s.eqThumb).top, 140);
        EXPECT_EQ(Box(s.monitorMeter).bottom, Box(s.fader).bottom - 18);
        EXPECT_EQ(Box(s.monitorMeter).left, x + 4);
        EXPECT_EQ(Box(s.stripMeter).left, x + 3);
    }
    EXPECT_EQ(Box(C().limiters8[0].threshold).top, 110);
    const CRectangle fader = Box(C().strips[4].fader);
    // The fader is 351 high, so its travel is 315 and the reduction meter takes 315 * 10 / 45 = 70
    // of it from the top.
    EXPECT_EQ(Box(C().limiters8[0].monitorMeter),
              CRectangle(342, fader.top + 18, 342 + Box(C().limiters8[0].monitorMeter).Width(),
                         fader.top + 18 + (fader.Height() - 36) * 10 / 45));

    // The other views leave the view-dependent controls where they were.
    const CRectangle thumb = Box(C().strips[0].eqThumb);
    panel->SetView(Panel::kPresetsView);
    panel->OnSize(CRectangle(0, 0, 1000, 650));
    EXPECT_EQ(Box(C().strips[0].eqThumb), thumb);
    EXPECT_EQ(Box(C().strips[0].mute).top, 610);
}

TEST_F(KoraPanelFixture, LayoutOfAnAmplifierSpreadsTenStrips)
{
    Build(206);
    ASSERT_EQ(panel->Channels(), 10);
    panel->OnSize(CRectangle(0, 0, 1000, 700));
    // 980 / 10 = 98 wide; output 0 after the 8 px gap.
    EXPECT_EQ(Box(C().strips[0].name), CRectangle(10, 680, 100, 695));
    EXPECT_EQ(Box(C().strips[4].name).left, 6 + 8 + 4 * 98 + 4);
    EXPECT_EQ(Box(C().strips[9].name).right, 6 + 8 + 10 * 98 - 4);
    // The last select button stands where the twelfth does on a 12-channel model, because that row
    // is aligned to the right.
    EXPECT_EQ(Box(C().strips[9].select), CRectangle(969, 71, 994, 91));
}

TEST_F(KoraPanelFixture, LayoutPlacesTheEqDeqPresetsAndSystemViews)
{
    Build(201);
    panel->OnSize(CRectangle(0, 0, 1000, 700));
    // All twelve graphs share one rectangle, so changing the channel does not move the graph.
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(Box(C().eq[c].graph), CRectangle(6, 110, 994, 494)) << c;
    EXPECT_EQ(Box(C().deqGraph), CRectangle(6, 110, 994, 494));

    // An input's 7 columns of 141, an output's 10 of 98.
    const SEqEditor& in = C().eq[0];
    // Column 0 runs from 6 to 147, and the 60 pixel button is centred on 76. The band controls
    // follow the same scheme: band 0 is in column 1, centred on 217.
    EXPECT_EQ(Box(in.highPassType), CRectangle(46, 570, 106, 630));
    EXPECT_EQ(Box(in.highPassFrequency), CRectangle(21, 645, 132, 660));
    EXPECT_EQ(Box(in.bands[0].type), CRectangle(202, 540, 232, 570));
    EXPECT_EQ(Box(in.bands[5].gain), CRectangle(867, 585, 978, 600));
    EXPECT_EQ(Box(in.bands[5].q).top, 615);
    EXPECT_EQ(Box(in.forceFlat).left, 12);
    EXPECT_EQ(Box(in.forceFlat).top, 498);
    EXPECT_EQ(Box(in.bypassAll).right, 988);
    const SEqEditor& out = C().eq[4];
    // An output's ten columns are high pass, eight bands and low pass, so the low pass is in
    // column 9, which starts at 6 + 9 * 98 = 888.
    EXPECT_EQ(Box(out.lowPassType), CRectangle(907, 570, 967, 630));
    EXPECT_EQ(Box(out.lowPassFrequency), CRectangle(903, 645, 971, 660));
    EXPECT_EQ(Box(out.bands[7].frequency), CRectangle(805, 645, 873, 660));
    EXPECT_EQ(Box(out.lowPassBypass).top, 665);

    // Two band panels of 490; the input and output sets alike.
    for (int set = 0; set < 2; ++set) {
        const SDeqBand& b1 = C().deq[set][1];
        // Band 1 is the right-hand panel, from 496 to 986; the knob ends 20 before its edge.
        EXPECT_EQ(Box(b1.dynamics), CRectangle(876, 585, 966, 675));
        EXPECT_EQ(Box(b1.type).right, 966);
        EXPECT_EQ(Box(b1.type).bottom, 575);
        EXPECT_EQ(Box(b1.mode), CRectangle(522, 555, 636, 570));
        // a = (876 - 496 - 32) / 2 = 174.
        EXPECT_EQ(Box(b1.threshold), CRectangle(516, 585, 684, 600));
        EXPECT_EQ(Box(b1.ratio).top, 660);
        EXPECT_EQ(Box(b1.maxEffect), CRectangle(696, 585, 864, 600));
        EXPECT_EQ(Box(b1.q).top, 635);
    }

    EXPECT_EQ(Box(C().store), CRectangle(12, 100, 72, 120));
    EXPECT_EQ(Box(C().recall).left, 92);
    // The list runs down to 20 above the bottom, so its height follows that of the panel.
    EXPECT_EQ(Box(C().presetList), CRectangle(12, 200, 312, 680));
    EXPECT_EQ(Box(C().savePresetFile), CRectangle(418, 100, 448, 130));
    EXPECT_EQ(Box(C().saveLibrary).left, 418);
    EXPECT_EQ(Box(C().saveLibrary).top, 186);

    EXPECT_EQ(Box(C().lock), CRectangle(16, 215, 136, 230));
    EXPECT_EQ(Box(C().switchSampleRate).top, 240);
    EXPECT_EQ(Box(C().upgradeFirmware).top, 265);
    EXPECT_EQ(Box(C().upgradeFirmware).Width(), Box(C().switchSampleRate).Width());
    EXPECT_EQ(Box(C().pairLists[0]), CRectangle(106, 360, 206, 375));
    // The expected top uses the list's own height, leaving one such height free below the first
    // list.
    EXPECT_EQ(Box(C().pairLists[1]).top, 375 + Box(C().pairLists[1]).Height());
}

TEST_F(KoraPanelFixture, LayoutRecalculatesTheGraphsOnlyForANewSize)
{
    Build(201);
    // The DEQ view binds the graph's bands.
    panel->SetView(Panel::kDeqView);
    panel->SelectChannel(5);
    panel->OnSize(CRectangle(0, 0, 1000, 700));
    // Without bands the loops in clean would do nothing and GetBand(0) would have no band to
    // return.
    ASSERT_GT(C().deqGraph->GetBandCount(), 0u);
    // Clears the dirty flag of every band in both graphs, so that a flag found set later was set
    // by the OnSize in between. The casts bring both pointers to one type, which the braced list
    // needs, and const is cast away because the graphs hand out their bands as const.
    auto clean = [&] {
        for (const CEQGraphControl* graph : {static_cast<const CEQGraphControl*>(C().eq[3].graph),
                                             static_cast<const CEQGraphControl*>(C().deqGraph)})
            for (std::size_t b = 0; b < graph->GetBandCount(); ++b)
                const_cast<CEQBandCurve&>(graph->GetBand(b)).dirty = false;
    };
    clean();
    panel->OnSize(CRectangle(0, 0, 1000, 700));
    EXPECT_FALSE(C().eq[3].graph->GetBand(0).dirty);
    EXPECT_FALSE(C().deqGraph->GetBand(0).dirty);
    // Only the height changes, from 700 to 650, and that is enough. The EQ graph is marked too,
    // although the DEQ view is the one selected.
    panel->OnSize(CRectangle(0, 0, 1000, 650));
    EXPECT_TRUE(C().eq[3].graph->GetBand(0).dirty);
    EXPECT_TRUE(C().deqGraph->GetBand(0).dirty);
}

TEST_F(KoraPanelFixture, LayoutOfANarrowPanelKeepsEveryRectangleInOrder)
{
    Build(201);
    // Widths 0 and 10 are below the 20 that margins and gap need, and 30 leaves 10 pixels for 12
    // strips. The height of 90 ends above the graphs' usual top of 110, so plain subtraction would
    // turn rectangles upside down.
    for (int W : {0, 10, 30}) {
        panel->OnSize(CRectangle(0, 0, W, 90));
        for (const CBaseControl* control : panel->GetControlList()) {
            const CRectangle r = control->GetBoundingRect();
            EXPECT_LE(r.left, r.right) << W;
            EXPECT_LE(r.top, r.bottom) << W;
            // A negative width wrapped to a huge positive one would still have its edges in order,
            // so the size is bounded as well.
            EXPECT_LT(r.Width(), 2000) << W;
        }
    }
}
