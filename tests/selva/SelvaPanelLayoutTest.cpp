/*
 * Pins where the panel puts its controls, as exact pixel rectangles for one model at a few sizes,
 * then as rules that hold over tiny sizes and over the family's models. A test first calls Build,
 * which makes a new device and panel, then sizes the panel with Show or OnSize, and only then
 * reads rectangles through C(). View changes, a device lock and the screen DPI are varied on top
 * of that to show which controls move and which stay. The numbers depend on one another: a changed
 * margin or strip width shifts many expected rectangles together.
 */
#include <gtest/gtest.h>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/GEQControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/LoadProgressControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/SelvaPresetControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "platform/InputCodes.h"
#include "tests/proc4x8/PanelChecks.h"
#include "tests/selva/SelvaPanelFixture.h"

namespace {

using Panel = CProcessor4x8Panel;

} // namespace

// W = 1000, H = 700 at 96 DPI, a model of the firm's own brand with a logo of
// 100 x 56 at a quarter of its 400 x 224 picture.
TEST_F(SelvaPanelFixture, HeaderAndStripsAt1000By700)
{
    // Strips 0 to 3 are the inputs A to D and 4 to 11 the outputs 1 to 8. The columns follow from
    // the 81 wide strip: input 1's mute starts at 20 + 81 = 101, and output 0 starts at 6 + 4 * 81
    // = 330 plus a gap of 8, so 338.
    Build(301);
    Show(1000, 700);
    const auto& c = C();
    ExpectGolden({
        {"logo", c.logo, {6, 0, 106, 56}},
        {"title", c.deviceName, {111, 4, 939, 29}},
        {"identify", c.identify, {944, 4, 994, 24}},
        {"Routing", c.routing, {113, 31, 163, 51}},
        {"Limiters", c.limiters, {168, 31, 218, 51}},
        {"EQ", c.eqView, {223, 31, 273, 51}},
        {"DEQ", c.deqView, {278, 31, 328, 51}},
        {"GEQ", c.geqView, {333, 31, 383, 51}},
        {"Presets", c.presetsView, {388, 31, 438, 51}},
        {"System", c.systemView, {443, 31, 493, 51}},
        {"Monitor", c.monitorView, {498, 31, 548, 51}},
        {"routing wizard", c.routingWizard, {892, 31, 992, 46}},
        {"global EQ", c.globalEq, {892, 31, 992, 46}},
        {"load progress", c.loadProgress, {889, 4, 944, 29}},
        {"current preset", c.presetText, {553, 46, 992, 61}},
        {"routing mode", c.routingModeText, {553, 31, 890, 46}},
        {"select A", c.strips[0].select, {629, 71, 654, 91}},
        {"select D", c.strips[3].select, {719, 71, 744, 91}},
        {"select 1", c.strips[4].select, {759, 71, 784, 91}},
        {"select 8", c.strips[11].select, {969, 71, 994, 91}},
        {"linked names", c.strips[7].linkedNames, {16, 68, 609, 94}},
        // Strips 81 wide: input 0 from x 6, output 0 from x 338.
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
        {"input 0 meter", c.strips[0].stripMeter, {9, 521, 21, 617}},
        {"output 0 knob", c.matrix[0][0].knob, {361, 90, 395, 124}},
        {"output 0 route", c.matrix[0][0].route, {365, 90, 391, 116}},
        {"output 0 matrix text", c.matrix[0][0].text, {352, 134, 404, 149}},
        {"output 0 second knob", c.matrix[1][0].knob, {361, 156, 395, 190}},
        {"output 0 last knob", c.matrix[3][0].knob, {361, 288, 395, 322}},
        {"limiter auto", c.limiters8[0].automatic, {353, 110, 403, 130}},
        {"limiter threshold", c.limiters8[0].threshold, {352, 160, 404, 175}},
        {"limiter multiplier B", c.limiters8[0].multiplierB, {352, 320, 404, 335}},
        {"output 0 EQ", c.strips[4].eqThumb, {353, 362, 403, 392}},
        {"output 0 reduction", c.limiters8[0].stripMeter, {341, 462, 353, 495}},
    });
}

// No view is selected here: one layout pass places the controls of the EQ, DEQ, GEQ, presets and
// system views alike, so their rectangles can be read while they are not the current view. Columns
// repeat at a fixed pitch, such as DEQ band 2 at 32 + 2 * 326 = 684 and input band 7 at 130 + 7 *
// 109 = 893.
TEST_F(SelvaPanelFixture, EditorsPresetsAndSystemAt1000By700)
{
    Build(301);
    Show(1000, 700);
    const auto& c = C();
    ExpectGolden({
        {"PEQ graph", c.eq[0].graph, {6, 110, 994, 494}},
        {"output PEQ graph", c.eq[11].graph, {6, 110, 994, 494}},
        {"Force Flat", c.eq[0].forceFlat, {12, 498, 62, 518}},
        {"bypass all", c.eq[0].bypassAll, {938, 498, 988, 518}},
        // Input columns 109 wide, output columns 54.
        {"input band 0 type", c.eq[0].bands[0].type, {154, 548, 184, 578}},
        {"input band 0 gain", c.eq[0].bands[0].gain, {130, 591, 209, 606}},
        {"input band 0 Q", c.eq[0].bands[0].q, {130, 619, 209, 634}},
        {"input band 7 frequency", c.eq[0].bands[7].frequency, {893, 647, 972, 662}},
        {"input band 0 bypass", c.eq[0].bands[0].bypass, {144, 665, 194, 685}},
        {"input high-pass type", c.eq[0].highPassType, {30, 574, 90, 634}},
        {"input high-pass frequency", c.eq[0].highPassFrequency, {21, 647, 100, 662}},
        {"input high-pass bypass", c.eq[0].highPassBypass, {35, 665, 85, 685}},
        {"output band 0 gain", c.eq[4].bands[0].gain, {65, 591, 109, 606}},
        {"output band 0 bypass", c.eq[4].bands[0].bypass, {70, 665, 104, 685}},
        {"output high-pass type", c.eq[4].highPassType, {14, 580, 52, 620}},
        {"output low-pass type", c.eq[4].lowPassType, {932, 580, 970, 620}},
        {"output low-pass frequency", c.eq[4].lowPassFrequency, {929, 647, 973, 662}},
        {"output low-pass bypass", c.eq[4].lowPassBypass, {934, 665, 968, 685}},
        {"FIR config", c.firConfig, {77, 498, 137, 518}},
        {"FIR indicator", c.firIndicator[0], {820, 498, 840, 518}},
        // DEQ columns 326 wide, texts 86.
        {"DEQ graph", c.deqGraph, {6, 110, 994, 494}},
        {"DEQ mode", c.deq[0].mode, {32, 555, 146, 570}},
        {"DEQ type", c.deq[0].type, {282, 545, 312, 575}},
        {"DEQ dynamics", c.deq[0].dynamics, {222, 585, 312, 675}},
        {"DEQ threshold", c.deq[0].threshold, {26, 585, 112, 600}},
        {"DEQ ratio", c.deq[0].ratio, {26, 660, 112, 675}},
        {"DEQ max effect", c.deq[0].maxEffect, {124, 585, 210, 600}},
        {"DEQ Q", c.deq[0].q, {124, 635, 210, 650}},
        {"DEQ enable", c.deq[0].enable, {142, 657, 192, 677}},
        {"DEQ band 2 mode", c.deq[2].mode, {684, 555, 798, 570}},
        {"GEQ graph", c.geqGraph, {6, 110, 994, 394}},
        {"GEQ bypass", c.geqBypass, {16, 424, 66, 444}},
        {"GEQ Force Flat", c.geqForceFlat, {16, 454, 66, 474}},
        {"store", c.store, {12, 100, 72, 120}},
        {"recall", c.recall, {92, 100, 152, 120}},
        {"rename", c.rename, {172, 100, 232, 120}},
        {"delete", c.deletePreset, {252, 100, 312, 120}},
        {"preset list", c.presetList, {12, 200, 312, 680}},
        {"save preset file", c.savePresetFile, {418, 100, 448, 130}},
        {"open preset file", c.openPresetFile, {468, 100, 498, 130}},
        {"reset", c.reset, {518, 100, 718, 130}},
        {"save library", c.saveLibrary, {418, 186, 448, 216}},
        {"open library", c.openLibrary, {468, 186, 498, 216}},
        {"lock", c.lock, {16, 215, 136, 230}},
        {"upgrade firmware", c.upgradeFirmware, {16, 240, 136, 255}},
        {"mode selector 0", c.modeSelectors[0], {106, 360, 206, 375}},
        {"mode selector 1", c.modeSelectors[1], {106, 390, 206, 405}},
        {"mode selector 5", c.modeSelectors[5], {106, 510, 206, 525}},
    });
    // The GEQ columns share the plot's span, taken as panel coordinates.
    const CRectangle plot = c.geqGraph->GetPlotRect();
    // The first 50 pixels of the plot are left out and the rest is split into 28 columns. The
    // division drops the remainder, so a plot 988 wide would give 938 / 28 = 33 and leave 14
    // pixels unused at the right.
    const int pitch = (plot.right - plot.left - 50) / 28;
    const CRectangle fader = Rect(c.geqFaders[3]);
    // Column 3 starts three pitches in, and half a pitch less 8 centres the 16 wide fader in it.
    // With a pitch of 33 that is 99 + 16 - 8 = 107 pixels past the 50 pixel offset.
    EXPECT_EQ(fader.left, plot.left + 50 + 3 * pitch + pitch / 2 - 8);
    EXPECT_EQ(fader.Width(), 16);
    EXPECT_EQ(fader.top, 414);
    EXPECT_EQ(fader.bottom, 670);
    // The text fills its whole column, unlike the fader, and starts 10 below the fader's bottom
    // edge at 670.
    EXPECT_EQ(Rect(c.geqTexts[3]), CRectangle(plot.left + 50 + 3 * pitch, 680, plot.left + 50 + 4 * pitch, 695));
}

TEST_F(SelvaPanelFixture, TheMonitorViewMovesTheViewDependentControls)
{
    Build(301);
    Show(1000, 700);
    // SetView lays the panel out again by itself, with no new Show. Against the strip view the
    // limiter texts rise by 50 (160 to 110), the EQ thumb and delay by 231, while the fader keeps
    // its bottom at 635 and grows upwards from 456 to 244.
    panel->SetView(Panel::kMonitorView);
    const auto& c = C();
    ExpectGolden({
        {"limiter threshold", c.limiters8[0].threshold, {352, 110, 404, 125}},
        {"limiter multiplier B", c.limiters8[0].multiplierB, {352, 270, 404, 285}},
        {"input 0 EQ", c.strips[0].eqThumb, {21, 140, 71, 170}},
        {"input 0 delay", c.strips[0].delay, {16, 205, 76, 220}},
        {"input 0 fader", c.strips[0].fader, {34, 244, 59, 635}},
        {"monitor meter", c.strips[0].monitorMeter, {10, 380, 25, 617}},
        {"monitor reduction", c.limiters8[0].monitorMeter, {342, 262, 357, 340}},
    });
    // Views 1 to 5 keep the strips where the last strip view put them.
    panel->SetView(Panel::kEqView);
    // The top is still the monitor view's 244, not the strip view's 456, so the strip positions
    // depend on the previous view as well as the current one.
    EXPECT_EQ(Rect(c.strips[0].fader), CRectangle(34, 244, 59, 635));
}

TEST_F(SelvaPanelFixture, EveryConstantIsScaledOnItsOwnAt144Dpi)
{
    // The DPI is set before the panel is built and laid out. The fixture's destructor puts it back
    // to 96, so later tests are not affected.
    SetScreenDpi(144);
    Build(301);
    // This is 1000 by 700 times 1.5, so the results can be compared with the 96 DPI numbers.
    Show(1500, 1050);
    // The 96 DPI top is 320, and scaling that finished sum would give 480. Scaling each constant
    // first and adding afterwards loses the fractions one by one, which adds up to 3 pixels here.
    EXPECT_EQ(Rect(C().limiters8[0].multiplierB).top, 477) << "not 480";
    EXPECT_EQ(Rect(C().identify), CRectangle(1416, 6, 1491, 36));
    EXPECT_EQ(Rect(C().eq[0].graph), CRectangle(9, 165, 1491, 741));
}

TEST_F(SelvaPanelFixture, WithTheLimiterViewDisabledEqTakesItsPlace)
{
    Build(301);
    Show(1000, 700);
    // Taken before the lock, since the same control is read again after the second layout.
    const CRectangle limiters = Rect(C().limiters);
    device->Lock(AccessBit::OutputLimiterView);
    // Lock only writes the device's info, so a layout is needed before the panel's positions
    // reflect it.
    panel->OnSize(CRectangle(0, 0, 1000, 700));
    EXPECT_EQ(Rect(C().limiters), limiters) << "not moved";
    // Every control after the disabled button moves left by one slot, 50 of width plus 5 of gap:
    // EQ from 223 to 168, Monitor from 498 to 443 and the preset text from 553 to 498.
    EXPECT_EQ(Rect(C().eqView).left, 168);
    EXPECT_EQ(Rect(C().monitorView).left, 443);
    EXPECT_EQ(Rect(C().presetText).left, 498);
}

TEST_F(SelvaPanelFixture, WideningMovesTheRightAnchoredControlsOnly)
{
    Build(301);
    Show(1000, 700);
    const auto& c = C();
    // These are copies of the rectangles, while c keeps referring to the live controls that the
    // second Show lays out again.
    const CRectangle logo = Rect(c.logo), monitor = Rect(c.monitorView), store = Rect(c.store),
                     lock = Rect(c.lock), knee = Rect(c.compressors[0].knee);
    Show(1200, 800);
    // The right-anchored edges move by the full 200 of extra width, and the mute below follows the
    // bottom edge by the extra 100 of height.
    EXPECT_EQ(Rect(c.identify), CRectangle(1144, 4, 1194, 24));
    EXPECT_EQ(Rect(c.deviceName).right, 1139);
    EXPECT_EQ(Rect(c.strips[0].mute).top, 760);
    EXPECT_EQ(Rect(c.logo), logo);
    EXPECT_EQ(Rect(c.monitorView), monitor);
    EXPECT_EQ(Rect(c.store), store);
    EXPECT_EQ(Rect(c.lock), lock);
    // The graph is 61 high at a width of 1000 (100 to 161). Whatever a wider strip adds to that
    // height pushes the knee text down by the same amount.
    EXPECT_EQ(Rect(c.compressors[0].knee).top, knee.top + (Rect(c.compressors[0].graph).Height() - 61))
        << "the stack follows the wider strip's graph";
}

TEST_F(SelvaPanelFixture, GraphsAreMarkedForRecomputationOnlyWhenTheSizeChanged)
{
    Build(301);
    Show(1000, 700);
    const auto& thumb = *C().strips[0].eqThumb;
    // An assertion that stops the test: if the flag were still set here, the checks below could
    // not tell a new mark from an old one.
    ASSERT_FALSE(thumb.IsBandDirty(0)) << "drawn by the first redraw";
    panel->SetView(Panel::kMonitorView); // lays out at the same size
    EXPECT_FALSE(thumb.IsBandDirty(0));
    // One pixel of width is enough to count as a new size. OnSize is used because Show would also
    // redraw, and drawing clears the flag.
    panel->OnSize(CRectangle(0, 0, 1001, 700));
    EXPECT_TRUE(thumb.IsBandDirty(0));
}

TEST_F(SelvaPanelFixture, APanelTooSmallGivesNormalisedRectangles)
{
    Build(301);
    // Both dimensions too small, then one at a time, so that horizontal and vertical arithmetic
    // are each driven below zero alone. At a width of 10, for example, a control starting 56 in
    // from the right edge computes to -46.
    for (const CSizeValue& size : {CSizeValue(0, 0), CSizeValue(10, 10), CSizeValue(19, 300), CSizeValue(300, 19)}) {
        // Packs both dimensions into one number for the failure message: 19 by 300 shows as 19300.
        SCOPED_TRACE(size.width * 1000 + size.height);
        panel->OnSize(CRectangle(0, 0, size.width, size.height));
        for (CBaseControl* control : panel->GetControlList()) {
            const CRectangle r = control->GetBoundingRect();
            EXPECT_LE(r.left, r.right);
            EXPECT_LE(r.top, r.bottom);
            // Signed widths held at 0: nothing lands far off the panel.
            EXPECT_LT(std::abs(r.left), 5000);
            // The bound is far above any of these sizes, so small negative positions pass while a
            // negative width wrapped round to a huge value fails.
            EXPECT_LT(std::abs(r.right), 5000);
        }
    }
}

// Every model of the family at the panel's own size: the logo keeps to the
// area the header gives it, and in every view each button's centre reaches
// that button through the panel's dispatch.
TEST_F(SelvaPanelFixture, EveryModelsButtonsTakeTheirOwnClicks)
{
    int models = 0;
    for (int32_t model = 1; model < 1000; ++model) {
        if (!CSelvaDevice::IsSelvaModel(model))
            continue;
        ++models;
        SCOPED_TRACE(model);
        // Build destroys the previous model's panel, so the references to its controls end here
        // and are fetched again below.
        Build(model);
        const CSizeValue size = panel->GetPreferredSize();
        Show(size.width, size.height);
        const auto& c = C();

        // Left in the header, above the strips; the wide logos lie over the
        // view row's start, so they keep above it.
        const bool wide = IsListedModel(panel->GetLook().wideLogoModels, model);
        // A wide logo may reach x 206, across the first view buttons, so it has to end 2 above
        // their row. The others may use the height down to 70, just above the strips' select
        // buttons.
        const CRectangle logo = Rect(c.logo);
        const CRectangle area(6, 0, wide ? 206 : 106, wide ? Rect(c.routing).top - 2 : 70);
        EXPECT_FALSE(logo.IsEmpty());
        EXPECT_TRUE(logo.left >= area.left && logo.top >= area.top && logo.right <= area.right &&
                    logo.bottom <= area.bottom)
            << logo.left << ", " << logo.top << ", " << logo.right << ", " << logo.bottom;

        const int channels = device->GetNumInputs() + device->GetNumOutputs();
        // The second number is a sub mode for the strip view and a channel for the rest. The EQ
        // view is tried with the first input and the last output because their band columns differ
        // in width and number.
        const std::pair<int, int> views[] = {
            {Panel::kStripView, Panel::kRoutingSubMode}, {Panel::kStripView, Panel::kLimiterSubMode},
            {Panel::kEqView, 0}, {Panel::kEqView, channels - 1}, {Panel::kDeqView, 0}, {Panel::kGeqView, 0},
            {Panel::kPresetsView, 0}, {Panel::kSystemView, 0}, {Panel::kMonitorView, 0}};
        for (const auto& [view, variant] : views) {
            SCOPED_TRACE(view * 100 + variant);
            if (view == Panel::kStripView)
                panel->SetSubMode(variant);
            else
                panel->SelectChannel(variant);
            // The variant is chosen first, so the layout done by SetView already takes it into
            // account.
            panel->SetView(view);
            int buttons = 0;
            for (CBaseControl* control : panel->GetControlList()) {
                // Hidden controls are skipped because views share the same area, as the PEQ and
                // DEQ graphs do, and only the visible one should be found there.
                if (!control->IsVisible() || !dynamic_cast<CButtonControl*>(control))
                    continue;
                ++buttons;
                const CRectangle r = Rect(control);
                const CPointValue centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                std::vector<CRectangle> rects;
                // A move is enough to make the dispatch pick a control, and it presses nothing, so
                // no button's action changes the view while the list is being walked.
                panel->OnMouseEvent(MouseMove, centre, 0, rects, 0);
                CBaseControl* hit = panel->GetHoveredControl();
                EXPECT_EQ(hit, control) << control->GetClassName() << " at " << centre.x << ", " << centre.y
                                        << " reached " << (hit ? hit->GetClassName() : std::string("nothing"));
            }
            // Without this, a view that showed no buttons would pass with nothing checked.
            EXPECT_GT(buttons, 0);
        }
    }
    // Guards the model filter in the same way: if it matched next to nothing, the loop would prove
    // little.
    EXPECT_GT(models, 10);
}
