/*
 * Pins the panel's layout arithmetic: the tests give a fake device's panel a client size and
 * compare bounding rectangles, content size or scroll position with fixed numbers. Build has to
 * come first, since it sets the panel pointer that Show and C use. A change of view lays the
 * controls out anew, so rectangles are read after SetView, not kept across it. Redraws serve here
 * to clear the graphs' dirty marks or to show that painting gets through.
 */
#include <gtest/gtest.h>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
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
#include "controls/XoverTypeButtonControl.h"
#include "tests/quenta/QuentaPanelFixture.h"

namespace {

// The rectangle is left, top, right, bottom: the logo's {6, 0, 106, 56} is 100 wide and 56 high.
struct SGolden {
    const char* name;
    const CBaseControl* control;
    CRectangle rect;
};

// A mismatch doesn't end the loop, so one run names all the controls that moved and prints where
// they are now. The controls must not be null.
void ExpectGolden(std::initializer_list<SGolden> cases)
{
    for (const SGolden& k : cases) {
        SCOPED_TRACE(k.name);
        const CRectangle r = k.control->GetBoundingRect();
        EXPECT_EQ(r, k.rect) << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
    }
}

} // namespace

// W = 840, H = 700 at 96 DPI, model 502: strip columns (840 - 12) / 8 = 103,
// band columns (840 - 12) / 18 = 46, matrix columns (840 - 50) / 17 = 46.
TEST_F(QuentaPanelFixture, GoldenRectanglesAt840By700)
{
    Build();
    Show();
    const auto& c = C();
    // The rows mix several views because one Show places all these controls. Strip controls are
    // centred in their column: mute 8, 52 wide, starts at 6 + 7 * 103 + 51 - 26 = 752. The
    // high-pass takes the first band column, so band 1 centres on 6 + 46 + 23 = 75; the input
    // gains take the first matrix column, so output 16 centres on 50 + 16 * 46 + 23 = 809.
    ExpectGolden({
        {"logo", c.logo, {6, 0, 106, 56}},
        {"name", c.deviceName, {111, 4, 755, 29}},
        {"ID", c.identify, {760, 4, 834, 28}},
        {"Matrix", c.matrixTab, {113, 31, 187, 51}},
        {"EQ", c.eqTab, {192, 31, 266, 51}},
        {"Outputs 1-8", c.outputs1To8Tab, {271, 31, 345, 51}},
        {"Presets", c.presetsTab, {429, 31, 503, 51}},
        {"System", c.systemTab, {508, 31, 582, 51}},
        {"Linking", c.linking, {752, 31, 832, 46}},
        {"Show Global EQ", c.globalEq, {732, 31, 832, 46}},
        {"preset name", c.presetText, {587, 46, 832, 61}},
        {"value 21", c.statusText, {587, 31, 750, 46}},
        {"limiter button 1", c.limiters[0].automatic, {32, 110, 82, 130}},
        {"threshold 1", c.limiters[0].threshold, {31, 160, 83, 175}},
        {"thumbnail 1", c.strips[0].eqThumb, {32, 355, 82, 385}},
        {"polarity 1", c.strips[0].phase, {31, 390, 83, 405}},
        {"delay 1", c.strips[0].delay, {27, 420, 87, 435}},
        {"fader 1", c.strips[0].fader, {45, 440, 69, 635}},
        {"level meter 1", c.strips[0].stripMeter, {16, 511, 32, 617}},
        {"reduction meter 1", c.limiters[0].stripMeter, {16, 455, 32, 491}},
        {"gain 1", c.strips[0].gainText, {31, 640, 83, 655}},
        {"mute 1", c.strips[0].mute, {31, 660, 83, 675}},
        {"name 1", c.strips[0].name, {10, 679, 105, 694}},
        {"mute 8", c.strips[7].mute, {752, 660, 804, 675}},
        {"selector 1", c.strips[0].select, {359, 71, 384, 91}},
        {"selector 16", c.strips[15].select, {809, 71, 834, 91}},
        {"links 16", c.strips[15].linkedNames, {16, 68, 789, 94}},
        {"high-pass type", c.eq[0].highPassType, {10, 580, 48, 620}},
        {"band 1 type", c.eq[0].bands[0].type, {60, 548, 90, 578}},
        {"band 2 type", c.eq[0].bands[1].type, {106, 548, 136, 578}},
        {"band 1 gain", c.eq[0].bands[0].gain, {57, 591, 93, 606}},
        {"band 1 Q", c.eq[0].bands[0].q, {57, 619, 93, 634}},
        {"band 1 frequency", c.eq[0].bands[0].frequency, {57, 647, 93, 662}},
        {"band 1 bypass", c.eq[0].bands[0].bypass, {58, 665, 92, 685}},
        {"low-pass frequency", c.eq[0].lowPassFrequency, {793, 647, 829, 662}},
        {"low-pass bypass", c.eq[0].lowPassBypass, {794, 665, 828, 685}},
        {"graph", c.eq[0].graph, {6, 110, 834, 494}},
        {"bypass all", c.eq[0].bypassAll, {778, 498, 828, 518}},
        {"force flat", c.eq[0].forceFlat, {12, 498, 62, 518}},
        {"EQ gain", c.eqGain[0], {162, 498, 222, 513}},
        {"input gain knob 1", c.inputGains[0].knob, {65, 120, 81, 136}},
        {"input gain value 1", c.inputGains[0].text, {54, 141, 92, 151}},
        {"cross-point 1, 1", c.matrix[0][0].knob, {111, 120, 127, 136}},
        {"cross-point 2, 16", c.matrix[1][15].knob, {801, 153, 817, 169}},
        {"lock", c.lock, {16, 215, 136, 230}},
        {"upgrade", c.upgradeFirmware, {16, 240, 136, 255}},
        {"GPIO 1 function", c.gpios[0].function, {31, 325, 221, 340}},
        {"GPIO 4 function", c.gpios[3].function, {31, 415, 221, 430}},
        {"GPIO 1 preset", c.gpios[0].preset, {246, 325, 296, 340}},
        {"Store", c.store, {12, 100, 72, 120}},
        {"Delete", c.deletePreset, {252, 100, 312, 120}},
        {"preset list", c.presetList, {12, 200, 312, 680}},
        {"save file", c.savePresetFile, {418, 100, 448, 130}},
        {"reset", c.reset, {518, 100, 718, 130}},
        {"open library", c.openLibrary, {468, 186, 498, 216}},
        {"volume", c.volumeKnob, {320, 150, 520, 350}},
        {"volume value", c.volumeText, {380, 390, 460, 410}},
        {"preset button 2", c.reducedPresets[1], {12, 130, 212, 150}},
        {"Unlock", c.unlock, {760, 33, 834, 58}},
        {"reduced meter 1", c.reducedMeters[0], {21, 450, 41, 620}},
    });

    // Output 9 takes the first column of view 1.
    panel->SetView(1);
    ExpectGolden({{"mute 9", c.strips[8].mute, {31, 660, 83, 675}},
                  {"fader 9", c.strips[8].fader, {45, 440, 69, 635}}});
}

TEST_F(QuentaPanelFixture, TheAllOutputsViewIsSixteenColumnsWideAndScrolls)
{
    Build();
    Show();
    panel->SetView(6);
    EXPECT_EQ(panel->GetContentSize().width, 12 + 16 * 103);
    EXPECT_EQ(panel->GetVisibleSize().width, 840);
    // The column rule holds beyond the visible width: mute 16 starts at 6 + 15 * 103 + 51 - 26 =
    // 1576. The vertical places are this view's own, with the threshold at 110 instead of 160.
    ExpectGolden({{"threshold 1", C().limiters[0].threshold, {31, 110, 83, 125}},
                  {"mute 16", C().strips[15].mute, {1576, 660, 1628, 675}},
                  {"fader 16", C().strips[15].fader, {1590, 284, 1614, 635}}});
    EXPECT_EQ(panel->GetSurface()->GetWidth(), 12 + 16 * 103) << "the surface follows the view";
    // 1660 - 840 = 820 is the farthest scroll; a layout at an unchanged size has to keep it.
    panel->SetScrollX(820);
    panel->OnSize(CRectangle(0, 0, 840, 700));
    EXPECT_EQ(panel->GetScrollX(), 820) << "scrolled to the last column";
    panel->SetView(0);
    EXPECT_EQ(panel->GetScrollX(), 0);
    EXPECT_EQ(panel->GetContentSize().width, 840);
}

TEST_F(QuentaPanelFixture, OnlyANewSizeInvalidatesTheGraphs)
{
    Build();
    Show();
    // The graph shows in view 2 and the thumbnail in view 0, so each view is redrawn once. Without
    // both redraws a mark could still be set from before the first drawing.
    panel->SetView(2);
    panel->RedrawRect(CRectangle(0, 0, 840, 700), false, true);
    const CEQButtonControl& thumb = *C().strips[0].eqThumb;
    panel->SetView(0);
    panel->RedrawRect(CRectangle(0, 0, 840, 700), false, true);
    ASSERT_FALSE(thumb.IsBandDirty(0)) << "drawn by the redraw";
    panel->OnSize(CRectangle(0, 0, 840, 700));
    EXPECT_FALSE(thumb.IsBandDirty(0));
    EXPECT_FALSE(C().eq[0].graph->GetBand(0).dirty);
    // The graph is marked as well although view 0 is showing, so it can't come up later with a
    // curve drawn for the old width.
    panel->OnSize(CRectangle(0, 0, 900, 700));
    EXPECT_TRUE(thumb.IsBandDirty(0));
    EXPECT_TRUE(C().eq[0].graph->GetBand(0).dirty);
}

TEST_F(QuentaPanelFixture, ANarrowPanelAndAModelWithoutOutputsLayOutWithoutDividing)
{
    Build();
    // (8 - 12) / 8 truncates to 0, so no column gets a negative width and all eight strips share
    // one centre.
    panel->OnSize(CRectangle(0, 0, 8, 700));
    EXPECT_EQ(Rect(C().strips[7].mute).left, 6 - 26) << "columns of width 0 on the margin";
    panel->OnSize(CRectangle(0, 0, 30, 40));
    // The device and panel pointers are stale from here until the next Build sets them.
    core->RemoveDevice(device->GetId(), false);

    Build(999);
    Show();
    for (int view : {0, 1, 2, 3, 6, 35}) {
        panel->SetView(view);
        panel->RedrawRect(CRectangle(0, 0, 840, 700), false, true);
    }
    // The mute button exists with its usual size of 52 by 15 but stays at the origin. The graph
    // isn't created at all, so its pointer is null for such a model.
    EXPECT_EQ(Rect(C().strips[0].mute), CRectangle(0, 0, 52, 15)) << "no strip is laid out";
    EXPECT_EQ(C().eq[0].graph, nullptr);
    std::vector<CRectangle> rects;
    panel->SetView(0);
    EXPECT_TRUE(panel->GetTabOrder().empty()) << "no half to visit";
    panel->OnMouseEvent(3, {50, 300}, 0, rects, 0);
}

TEST_F(QuentaPanelFixture, TwiceTheDpiScalesEachConstantOnItsOwn)
{
    SetScreenDpi(192);
    Build();
    Show(1680, 1400);
    // The margin becomes 12 and the column (1680 - 24) / 8 = 207, half of which is 103. Limiter
    // button 1, now 100 wide, starts at 12 + 103 - 50 = 65, while doubling its finished left edge
    // of 32 would give 64.
    ExpectGolden({{"logo", C().logo, {12, 0, 212, 112}},
                  {"limiter button 1", C().limiters[0].automatic, {65, 220, 165, 260}},
                  {"lock", C().lock, {32, 430, 272, 460}}});
}
