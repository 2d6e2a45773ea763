/*
 * Pins the pixel rectangles that the panel's layout gives its controls. A test builds a panel for
 * a model, sizes it, which lays it out, and compares bounding rectangles with fixed numbers or
 * with neighbouring controls. Choosing a view lays the panel out again, so a strip's controls can
 * stand elsewhere after SetView. The numbers hold for 96 DPI, except in the last test, which works
 * at 144.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "controls/ButtonControl.h"
#include "controls/CheckBoxControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/SelvaPresetControl.h"
#include "controls/TextControl.h"
#include "tests/mirta/MirtaPanelFixture.h"

namespace {

using Panel = CMirtaControlPanel;

// One expected rectangle. The name goes into the failure trace, since the control pointer would
// say nothing to a reader.
struct SGolden {
    const char* name;
    const CBaseControl* control;
    CRectangle rect;
};

void ExpectGolden(std::initializer_list<SGolden> cases)
{
    for (const SGolden& k : cases) {
        SCOPED_TRACE(k.name);
        const CRectangle r = k.control->GetBoundingRect();
        // On a mismatch the four actual numbers are printed in the order of the table's
        // initialisers: left, top, right, bottom.
        EXPECT_EQ(r, k.rect) << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
    }
}

} // namespace

// W = 1000, H = 700 at 96 DPI.
TEST_F(MirtaPanelFixture, A501At1000By700)
{
    Build(501);
    Show(1000, 700);
    // The distances can be read off the table. Channel buttons are 30 apart with 10 more between
    // inputs and outputs: 509 + 8 * 30 + 10 = 759. Matrix cells are 110 by 66 apart, so network
    // knob [7][7] stands at 152 + 770 = 922 and 120 + 462 = 582. The meter's top is compared with
    // itself, so that entry checks its other three edges.
    const auto& c = C();
    // Input strips 123 wide.
    ExpectGolden({
        {"input 0 mute", c.strips[0].mute, {41, 660, 93, 675}},
        {"input 1 mute", c.strips[1].mute, {164, 660, 216, 675}},
        {"input 0 name", c.strips[0].name, {10, 679, 125, 694}},
        {"compressor graph", c.compressors[0].graph, {26, 100, 108, 183}},
        {"input 0 meter", c.strips[0].stripMeter, {16, Rect(c.strips[0].stripMeter).top, 32,
                                                   Rect(c.strips[0].fader).bottom - 18}},
        {"select 0", c.strips[0].select, {509, 71, 534, 91}},
        {"select 8", c.strips[8].select, {759, 71, 784, 91}},
        {"identify", c.identify, {934, 4, 994, 28}},
        {"first matrix knob", c.matrix[0][0].knob, {152, 120, 186, 154}},
        {"second column's knob", c.matrix[0][1].knob, {262, 120, 296, 154}},
        {"second row's knob", c.matrix[1][0].knob, {152, 186, 186, 220}},
        {"network knob", c.network[7][7].knob, {922, 582, 956, 616}},
    });
    // The two arrays are paired by index: tab lists[k] has its left edge at lefts[k]. The order is
    // that of the tabs on the screen.
    const int lefts[] = {113, 178, 237, 296, 355, 432, 509, 574, 639, 704};
    const int lists[] = {Panel::kIn,   Panel::kEq,  Panel::kDeq, Panel::kMtx, Panel::kNin,
                         Panel::kNout, Panel::kOut, Panel::kPre, Panel::kSys, Panel::kMon};
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Rect(c.tabs[lists[k]]).left, lefts[k]);
        EXPECT_EQ(Rect(c.tabs[lists[k]]).top, 31);
    }
    // The monitor tab is hidden on this model: the texts start after System.
    EXPECT_EQ(Rect(c.statusText).left, 704);
    EXPECT_EQ(Rect(c.presetText).left, 704);

    // Output 0 in the Outputs view takes input 0's column.
    panel->SetView(Panel::kOutputsView);
    // Output 0 is strip 8. SetView has laid the panel out again, so this strip now has the
    // rectangle that input 0's mute had above.
    EXPECT_EQ(Rect(c.strips[8].mute), CRectangle(41, 660, 93, 675));
    EXPECT_EQ(Rect(c.strips[8].eqThumb).top, Rect(c.limiters[0].multiplierB).bottom + 20);
    EXPECT_EQ(Rect(c.limiters[0].threshold).top, Rect(c.limiters[0].automatic).bottom + 30);
}

TEST_F(MirtaPanelFixture, ModelsPlaceTheirOwnTabs)
{
    // This model has no network channels, so the two network tabs take up no room and Outputs
    // moves to 355, where the first of them stands on a 501.
    Build(508);
    Show(1000, 700);
    EXPECT_EQ(Rect(C().tabs[Panel::kMtx]).left, 296);
    EXPECT_EQ(Rect(C().tabs[Panel::kOut]).left, 355) << "Outputs follows Matrix";
    EXPECT_EQ(Rect(C().tabs[Panel::kPre]).left, 420);

    // Build replaces the fixture's current panel, so the controls are fetched through C() each
    // time here. A reference kept from the 508 would still describe the old panel.
    Build(511);
    Show(1000, 700);
    EXPECT_EQ(Rect(C().tabs[Panel::kMix]).left, 113);
    EXPECT_EQ(Rect(C().tabs[Panel::kEq]).left, 178);
    EXPECT_EQ(Rect(C().tabs[Panel::kMtx]).left, 296);
    EXPECT_EQ(Rect(C().tabs[Panel::kPre]).left, 355);
    EXPECT_EQ(Rect(C().tabs[Panel::kMon]).left, 485);
    EXPECT_EQ(Rect(C().statusText).left, 550);
    // The eight output buttons and the gap lie to the right of the last input button: 994 - 240 -
    // 10 = 744.
    EXPECT_EQ(Rect(C().strips[3].select).right, 994 - 30 * 8 - 10) << "12 channel buttons";
    EXPECT_EQ(Rect(C().logo).top, 6) << "a margin below the top";
}

// The amplifiers' mixer is the Selva channel-strip layout over 4 + 8 strips
// of 81: the same rectangles, the meters 16 wide.
TEST_F(MirtaPanelFixture, TheMixerStandsWhereTheSelvaStripsStand)
{
    Build(511);
    Show(1000, 700);
    ASSERT_EQ(panel->GetView(), Panel::kMixerView);
    // Outputs begin at strip 8 even though this model has four inputs. With a pitch of 81, the
    // fifth column would start at 20 + 4 * 81 = 344; the outputs stand 8 further right, at 352,
    // and output 7 at 352 + 7 * 81 = 919.
    const auto& c = C();
    ExpectGolden({
        {"input 0 mute", c.strips[0].mute, {20, 660, 72, 675}},
        {"input 1 mute", c.strips[1].mute, {101, 660, 153, 675}},
        {"input 0 name", c.strips[0].name, {10, 680, 83, 695}},
        {"input 0 gain", c.strips[0].gainText, {20, 640, 72, 655}},
        {"compressor graph", c.compressors[0].graph, {16, 100, 76, 161}},
        {"compressor threshold", c.compressors[0].threshold, {20, 189, 72, 204}},
        {"compressor knee", c.compressors[0].knee, {20, 329, 72, 344}},
        {"input 0 EQ", c.strips[0].eqThumb, {21, 371, 71, 401}},
        {"input 0 phase", c.strips[0].phase, {20, 406, 72, 421}},
        {"input 0 delay", c.strips[0].delay, {16, 436, 76, 451}},
        {"input 0 fader", c.strips[0].fader, {34, 456, 59, 635}},
        {"input 0 meter", c.strips[0].stripMeter, {9, 521, 25, 617}},
        {"limiter auto", c.limiters[0].automatic, {353, 110, 403, 130}},
        {"limiter threshold", c.limiters[0].threshold, {352, 160, 404, 175}},
        {"limiter multiplier B", c.limiters[0].multiplierB, {352, 320, 404, 335}},
        {"output 0 EQ", c.strips[8].eqThumb, {353, 362, 403, 392}},
        {"output 0 reduction", c.limiters[0].stripMeter, {341, 462, 357, 495}},
        {"output 7 mute", c.strips[15].mute, {919, 660, 971, 675}},
    });
}

TEST_F(MirtaPanelFixture, MonitorFadersAre351HighAndFollowTheBottom)
{
    Build(511);
    Show(1000, 700);
    panel->SetView(Panel::kMonitorView);
    // The first and last input of this model, then the first and last output.
    for (int c : {0, 3, 8, 15}) {
        SCOPED_TRACE(c);
        const CRectangle fader = Rect(C().strips[c].fader);
        EXPECT_EQ(fader.Height(), 351);
        EXPECT_EQ(fader.bottom, Rect(C().strips[c].gainText).top - 5);
        EXPECT_EQ(Rect(C().strips[c].eqThumb).top, 140);
    }
    EXPECT_EQ(Rect(C().limiters[0].threshold).top, 110);
    Show(1000, 900);
    // The panel has grown by 200, so the bottom goes from 635 to 835. The height stays 351, which
    // puts the top at 835 - 351 = 484.
    EXPECT_EQ(Rect(C().strips[0].fader), CRectangle(34, 484, 59, 835)) << "moved down, as high";
}

TEST_F(MirtaPanelFixture, FixedViewsDoNotMoveWithTheSize)
{
    Build(501);
    Show(1000, 700);
    // The test selects no view, so Show has to place the controls of these different views whether
    // or not they are on the screen.
    const auto& c = C();
    // The first and last row are enough to fix the spacing: tops of 150 and 360.
    for (int n : {0, 7}) {
        SCOPED_TRACE(n);
        const int top = 150 + 30 * n;
        const Panel::SNetworkOutput& row = c.networkOutputs[n];
        EXPECT_EQ(Rect(row.sources[0]), CRectangle(193, top, 207, top + 15));
        EXPECT_EQ(Rect(row.sources[1]), CRectangle(263, top, 277, top + 15));
        EXPECT_EQ(Rect(row.sources[2]), CRectangle(333, top, 347, top + 15));
        EXPECT_EQ(Rect(row.channel), CRectangle(405, top, 455, top + 15));
    }
    ExpectGolden({
        {"failover", c.failover, {16, 215, 316, 230}},
        {"lock", c.system.lock, {16, 240, 136, 255}},
        {"upgrade firmware", c.system.upgradeFirmware, {16, 265, 136, 280}},
        {"GPIO 1 function", c.gpio[0].function, {31, 350, 221, 365}},
        {"GPIO 1 preset", c.gpio[0].preset, {246, 350, 296, 365}},
        {"GPIO 4 function", c.gpio[3].function, {31, 440, 221, 455}},
        {"store", c.presets.store, {12, 100, 72, 120}},
        {"Force Flat", c.eq[0].forceFlat, {12, 498, 62, 518}},
        {"bypass all", c.eq[8].bypassAll, {938, 498, 988, 518}},
        {"offset gain", c.offsetGain[0], {162, 498, 222, 513}},
        {"input band 0 gain", c.eq[0].bands[0].gain, {130, 591, 209, 606}},
        {"output band 0 gain", c.eq[8].bands[0].gain, {65, 591, 109, 606}},
        {"DEQ graph", c.deqGraph, {6, 110, 994, 494}},
        {"DEQ band 1 mode", c.deq[1].mode, {522, 555, 636, 570}},
    });
    // These are copies of the rectangles, taken before the second Show can move the controls.
    const CRectangle check = Rect(c.networkOutputs[3].sources[1]), gpio = Rect(c.gpio[2].function),
                     store = Rect(c.presets.store), lock = Rect(c.system.lock);
    Show(1300, 900);
    EXPECT_EQ(Rect(c.networkOutputs[3].sources[1]), check);
    EXPECT_EQ(Rect(c.gpio[2].function), gpio);
    EXPECT_EQ(Rect(c.presets.store), store);
    EXPECT_EQ(Rect(c.system.lock), lock);
}

TEST_F(MirtaPanelFixture, GraphsAreMarkedForRecomputationOnlyWhenTheSizeChanged)
{
    Build(501);
    Show(1000, 700);
    const auto& thumb = *C().strips[0].eqThumb;
    ASSERT_FALSE(thumb.IsBandDirty(0)) << "drawn by the first redraw";
    panel->SetView(Panel::kOutputsView); // lays out at the same size
    EXPECT_FALSE(thumb.IsBandDirty(0));
    // One pixel of height is enough to count as a new size. OnSize is called directly instead of
    // Show, after which the flag was already found clear above.
    panel->OnSize(CRectangle(0, 0, 1000, 701));
    EXPECT_TRUE(thumb.IsBandDirty(0));
}

// Widths are signed and held at 0, so a panel narrower than its margins
// places nothing far off it.
TEST_F(MirtaPanelFixture, APanelTooSmallGivesNormalisedRectangles)
{
    for (int32_t model : {501, 511}) {
        Build(model);
        // The sizes cover an empty panel, one small both ways, and one that is narrow but fairly
        // high.
        for (const CSizeValue& size : {CSizeValue(0, 0), CSizeValue(10, 10), CSizeValue(19, 300)}) {
            SCOPED_TRACE(model * 10000 + size.width);
            panel->OnSize(CRectangle(0, 0, size.width, size.height));
            for (CBaseControl* control : panel->GetControlList()) {
                const CRectangle r = control->GetBoundingRect();
                EXPECT_LE(r.left, r.right);
                EXPECT_LE(r.top, r.bottom);
                // The bound is far beyond such small panels. It catches a width below zero that
                // was turned into a huge unsigned number.
                EXPECT_LT(std::abs(r.left), 5000);
                EXPECT_LT(std::abs(r.right), 5000);
            }
        }
    }
}

TEST_F(MirtaPanelFixture, EveryConstantIsScaledOnItsOwnAt144Dpi)
{
    // The DPI is set before the panel is built. 1500 by 1050 is the usual 1000 by 700 times 1.5,
    // and the fixture's destructor sets 96 again.
    SetScreenDpi(144);
    Build(501);
    Show(1500, 1050);
    // At 96 DPI this edge is 113 + 60 + 5 = 178. Scaled one by one, the parts give 169.5 cut to
    // 169, then 90, then 7.5 cut to 7, which makes 266. Scaling the sum would give 267, so the
    // test tells the two ways apart.
    EXPECT_EQ(Rect(C().tabs[Panel::kEq]).left, 169 + 90 + 7);
    EXPECT_EQ(Rect(C().matrix[0][0].knob).top, 180);
    EXPECT_EQ(Rect(C().networkOutputs[1].sources[0]).top, 105 + 120 + 45);
    EXPECT_EQ(Rect(C().eq[0].forceFlat), CRectangle(18, 747, 93, 777));
}
