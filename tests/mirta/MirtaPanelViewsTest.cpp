/*
 * Works a built panel through its views, channel selection, access restrictions and mouse input,
 * and checks what is visible, how controls are bound, what gets marked for redrawing and what
 * reaches the device. The usual path is to build a model, set the device's lock, switch the view
 * and then look at the controls through C(). The lock is set before the view, so that visibility
 * is worked out with the new access bits. View numbers (0 to 8, 37 and 39) are not list indexes;
 * P::ListOfView translates one into the other. Channels 0 to 7 are inputs and 8 to 15 outputs, on
 * models with fewer inputs too.
 */
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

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
#include "controls/KnobControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/SelvaPresetControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "devices/shared/BrandLook.h"
#include "tests/mirta/MirtaPanelFixture.h"

namespace {

using P = CMirtaControlPanel;

} // namespace

// Models 501 and 508 start on view 0 and have Inputs and Outputs tabs; the other four start on
// view 37 and have Mixer and Monitor tabs in their place. The network tabs vary independently of
// that, as 501 against 508 shows.
TEST_F(MirtaPanelFixture, EachViewDrawsItsListAndShowsTheTabsItsModelHas)
{
    struct Case {
        int32_t model;
        int firstView;
        // Inputs, Outputs, Mixer, Monitor, Network In, Network Out
        bool in, out, mix, mon, nin, nout;
    };
    const Case cases[] = {
        {501, 0, true, true, false, false, true, true},   {508, 0, true, true, false, false, false, false},
        {511, 37, false, false, true, true, false, false}, {514, 37, false, false, true, true, false, false},
        {521, 37, false, false, true, true, true, true},   {526, 37, false, false, true, true, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.model);
        Build(k.model);
        EXPECT_EQ(panel->GetView(), k.firstView);
        // The set of tabs depends on the model and not on the current view, so it is checked again
        // after each of the eleven switches.
        for (int view : {0, 1, 2, 3, 4, 5, 6, 7, 8, 37, 39}) {
            SCOPED_TRACE(view);
            panel->SetView(view);
            EXPECT_EQ(panel->GetView(), view);
            // The panel points at the list of its view and does not copy it, so the addresses are
            // compared, not the contents.
            EXPECT_EQ(panel->GetControls(), &panel->GetViewList(P::ListOfView(view)));
            const auto& t = C().tabs;
            EXPECT_EQ(Visible(t[P::kIn]), k.in);
            EXPECT_EQ(Visible(t[P::kOut]), k.out);
            EXPECT_EQ(Visible(t[P::kMix]), k.mix);
            EXPECT_EQ(Visible(t[P::kMon]), k.mon);
            EXPECT_EQ(Visible(t[P::kNin]), k.nin);
            EXPECT_EQ(Visible(t[P::kNout]), k.nout);
            for (int always : {P::kEq, P::kDeq, P::kMtx, P::kPre, P::kSys})
                EXPECT_TRUE(Visible(t[always])) << always;
            EXPECT_TRUE(Visible(C().identify));
            EXPECT_TRUE(Visible(C().deviceName));
        }
    }
    // A number that is no view is kept but shows nothing new.
    Build(501);
    // Going to the matrix view first gives a known list to fall back on: after the unknown number
    // 12 the panel must still point at that list.
    panel->SetView(P::kMatrixView);
    panel->SetView(12);
    EXPECT_EQ(panel->GetView(), 12);
    EXPECT_EQ(panel->GetControls(), &panel->GetViewList(P::kMtx));
}

// Lock takes the access bits and, as a second argument, whether access is restricted. With false
// the bits have no effect, even when all of them are set.
TEST_F(MirtaPanelFixture, ViewBitsHideTheirTabsAndALockWithoutRestrictedAccessHidesNothing)
{
    Build(521);
    struct Case {
        uint32_t bits;
        int hiddenTab;
    };
    // The last row needs two bits because inputs and outputs share the EQ tab, which goes away
    // only when neither side may be viewed.
    const Case cases[] = {{AccessBit::InputDeqView, P::kDeq},
                          {AccessBit::MatrixView, P::kMtx},
                          {MirtaAccess::kNetworkInputMatrixView, P::kNin},
                          {MirtaAccess::kNetworkOutputRoutingView, P::kNout},
                          {AccessBit::InputEqView | AccessBit::OutputEqView, P::kEq}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bits);
        device->Lock(k.bits);
        panel->SetView(P::kPresetsView);
        for (int list = 0; list < P::kViewCount; ++list) {
            // Model 521 has no Inputs and Outputs tabs whatever the bits say, so comparing them
            // with hiddenTab would fail for a reason that has nothing to do with the lock.
            if (list != P::kIn && list != P::kOut) {
                EXPECT_EQ(Visible(C().tabs[list]), list != k.hiddenTab) << list;
            }
        }
    }
    device->Lock(0xFFFFFFFF, false);
    panel->SetView(P::kPresetsView);
    for (int list : {P::kEq, P::kDeq, P::kMtx, P::kNin, P::kNout})
        EXPECT_TRUE(Visible(C().tabs[list])) << list;
    // The same rule holds for controls on a page, not just for tabs: the store button has an
    // access bit of its own, which is set here without effect.
    EXPECT_TRUE(Visible(C().presets.store));
}

// When the selected channel lies on a side that may not be viewed, entering the EQ view moves the
// selection to the first channel of the other side. Here input 2 gives way to 8, and later 8 gives
// way to 0.
TEST_F(MirtaPanelFixture, TheEqViewLeavesASideThatMayNotBeViewed)
{
    Build(501);
    device->Lock(AccessBit::InputEqView);
    panel->SelectChannel(2);
    panel->SetView(P::kEqView);
    EXPECT_EQ(panel->GetSelectedChannel(), 8);
    EXPECT_TRUE(Visible(C().tabs[P::kEq])) << "the outputs may still be viewed";
    for (int c = 0; c < 8; ++c)
        EXPECT_FALSE(Visible(C().strips[c].select)) << c;
    EXPECT_TRUE(Visible(C().strips[8].select));
    EXPECT_TRUE(Visible(C().strips[8].linkedNames));
    // Channel 9 may be viewed, but a title is shown for the selected channel only, and that is 8.
    EXPECT_FALSE(Visible(C().strips[9].linkedNames));
    EXPECT_TRUE(Visible(C().eq[8].graph));
    EXPECT_TRUE(Visible(C().offsetGain[0]));
    EXPECT_FALSE(Visible(C().eq[2].graph));
    EXPECT_FALSE(Visible(C().eq[2].bands[0].gain));

    // A new Lock replaces the earlier bits, so the inputs are open again. The selection is still 8
    // from the step before, now on the barred side, and has to return to 0.
    device->Lock(AccessBit::OutputEqView);
    panel->SetView(P::kEqView);
    EXPECT_EQ(panel->GetSelectedChannel(), 0);
    EXPECT_TRUE(Visible(C().eq[0].highPassBypass));
    EXPECT_FALSE(Visible(C().strips[12].select));

    device->Lock(AccessBit::InputEqView | AccessBit::OutputEqView);
    panel->SetView(P::kEqView);
    EXPECT_FALSE(Visible(C().tabs[P::kEq]));

    // The dynamic EQ is the inputs' only.
    device->Unlock();
    // Output 13 is picked in the EQ view, where outputs are a valid choice. The DEQ view then has
    // to give it up for input 0.
    panel->SetView(P::kEqView);
    panel->SelectChannel(13);
    panel->SetView(P::kDeqView);
    EXPECT_EQ(panel->GetSelectedChannel(), 0);
    EXPECT_TRUE(Visible(C().deq[1].threshold));
    EXPECT_FALSE(Visible(C().strips[8].select));
    EXPECT_TRUE(Visible(C().strips[0].linkedNames));
}

// Each row locks a single bit and names one control it must hide and one that must remain. The
// second one catches a bit that takes too much of the page with it.
TEST_F(MirtaPanelFixture, StripPagesHideEachSectionUnderItsOwnBit)
{
    Build(501);
    const SStrip& in = C().strips[1];
    const SStrip& out = C().strips[10];
    struct Case {
        int view;
        uint32_t bit;
        const CBaseControl* hidden;
        const CBaseControl* kept;
    };
    // A bit can act differently from page to page. The input compressor bit leaves the graph on
    // the Inputs page but hides it on the Mixer page, and the input gains bit takes the phase
    // button along on the Monitor page only. The store bit also covers renaming.
    const Case cases[] = {
        {P::kInputsView, AccessBit::InputGainsView, in.fader, in.phase},
        {P::kInputsView, AccessBit::InputPhaseView, in.phase, in.mute},
        {P::kInputsView, AccessBit::InputCompressorView, C().compressors[1].knee, C().compressors[1].graph},
        {P::kInputsView, AccessBit::InputEqView, in.eqThumb, in.name},
        {P::kInputsView, AccessBit::RoutingWizard, C().routingWizard, in.delay},
        {P::kOutputsView, AccessBit::OutputLimiterView, C().limiters[2].automatic, out.mute},
        {P::kOutputsView, AccessBit::OutputMutesView, out.mute, out.phase},
        {P::kOutputsView, AccessBit::OutputGainsView, out.gainText, C().limiters[2].stripMeter},
        {P::kMixerView, AccessBit::InputCompressorView, C().compressors[1].graph, in.stripMeter},
        {P::kMonitorView, AccessBit::InputGainsView, in.phase, in.delay},
        {P::kMonitorView, AccessBit::InputEqView, in.monitorMeter, in.name},
        {P::kMonitorView, AccessBit::OutputLimiterView, C().limiters[2].threshold, C().limiters[2].monitorMeter},
        {P::kPresetsView, AccessBit::PresetStore, C().presets.rename, C().presets.recall},
        {P::kPresetsView, AccessBit::PresetRecall, C().presets.recall, C().presets.store},
        {P::kPresetsView, AccessBit::FilesAndReset, C().presets.saveLibrary, C().presetList},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.view) + " " + std::to_string(k.bit));
        // Each row starts unlocked to prove that the control is shown without the bit; a control
        // that was hidden anyway would otherwise pass.
        device->Unlock();
        panel->SetView(k.view);
        EXPECT_TRUE(Visible(k.hidden));
        device->Lock(k.bit);
        panel->SetView(k.view);
        EXPECT_FALSE(Visible(k.hidden));
        EXPECT_TRUE(Visible(k.kept));
    }
    // The monitor page takes the input phase with the gains, not with its own bit.
    device->Lock(AccessBit::InputPhaseView);
    panel->SetView(P::kMonitorView);
    EXPECT_TRUE(Visible(in.phase));
}

// Inputs 4 to 7 are lacking on this model, yet their controls exist and some are even in the
// Monitor list. It is therefore their visibility that has to keep them off the pages.
TEST_F(MirtaPanelFixture, LackingInputsShowNothingOnAnyPage)
{
    Build(511);
    for (int view : {0, 1, 2, 3, 4, 8, 37}) {
        panel->SetView(view);
        for (int c = 4; c < 8; ++c) {
            const SStrip& s = C().strips[c];
            for (const CBaseControl* control : std::initializer_list<const CBaseControl*>{
                     s.gainText, s.fader, s.name, s.monitorMeter, s.select, C().compressors[c].graph, C().eq[c].graph})
                EXPECT_FALSE(Visible(control)) << view << " " << c;
        }
    }
    // The last present input and the last output must still show, which proves that the loop above
    // did not pass on an empty page.
    panel->SetView(P::kMonitorView);
    EXPECT_TRUE(Visible(C().strips[3].monitorMeter));
    EXPECT_TRUE(Visible(C().strips[15].monitorMeter));
}

TEST_F(MirtaPanelFixture, TheSystemPageFollowsTheDevice)
{
    Build(501);
    panel->SetView(P::kSystemView);
    EXPECT_EQ(C().system.lock->GetText(), "Lock Device");
    EXPECT_FALSE(Visible(C().system.upgradeFirmware));
    EXPECT_FALSE(Visible(C().failover)) << "never offered";

    // The state is changed on the device, and the panel takes it over when a view is set. Function
    // values 3 and 4 on the first two ports bring up a preset box, 1 and 0 on the others do not;
    // the function boxes show in all four cases.
    device->Info().gpio = {3, 4, 1, 0};
    device->updateAvailable = true;
    // Even without restricted access and with no bits set, the device counts as locked, which is
    // enough to turn the caption into "Unlock Device".
    device->Lock(0, false);
    panel->SetView(P::kInputsView); // the lock caption follows even while hidden
    EXPECT_EQ(C().system.lock->GetText(), "Unlock Device");
    panel->SetView(P::kSystemView);
    EXPECT_TRUE(Visible(C().system.upgradeFirmware));
    EXPECT_FALSE(Visible(C().failover));
    const bool presets[] = {true, true, false, false};
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(Visible(C().gpio[k].function)) << k;
        EXPECT_EQ(Visible(C().gpio[k].preset), presets[k]) << k;
    }
}

// One set of DEQ controls serves all inputs. Selecting a channel on this page writes the new
// channel into their addresses, so a control that was left out would go on editing the previous
// input.
TEST_F(MirtaPanelFixture, SelectingAChannelOnTheDeqPageRebindsItsControls)
{
    Build(511);
    const int32_t id = device->GetId();
    panel->SetView(P::kDeqView);
    panel->SelectChannel(2);
    EXPECT_EQ(panel->GetSelectedChannel(), 2);
    EXPECT_EQ(C().deqGraph->GetAddress(), CParameterAddress(id, 2, 6, 5, 0, 0));
    EXPECT_EQ(C().deqGraph->GetBandCount(), 2u);
    for (int b = 0; b < 2; ++b) {
        const SDeqBand& d = C().deq[b];
        // Each control keeps its own parameter number within object 6. The channel goes into the
        // second field and the band into the fifth, so the ratio of band 1 on input 2 is {id, 2,
        // 6, 6, 1, 0}.
        const std::pair<const CBaseControl*, int> bound[] = {
            {d.type, 4},      {d.maxEffect, 1}, {d.frequency, 2}, {d.q, 3},    {d.enable, 11},
            {d.threshold, 5}, {d.attack, 7},    {d.release, 8},   {d.ratio, 6}, {d.mode, 10},
            {d.dynamics, 0}};
        for (const auto& [control, parameter] : bound)
            EXPECT_EQ(control->GetAddress(), CParameterAddress(id, 2, 6, parameter, b, 0)) << b << " " << parameter;
    }
    // A lacking input is bound but has no bands to draw.
    panel->SelectChannel(6);
    EXPECT_EQ(C().deq[0].ratio->GetAddress().channel, 6);
    EXPECT_EQ(C().deqGraph->GetBandCount(), 0u);
    // Elsewhere only the selection moves.
    panel->SetView(P::kEqView);
    panel->SelectChannel(3);
    EXPECT_EQ(panel->GetSelectedChannel(), 3);
    // Channel 6 was the last one chosen on the DEQ page, so finding it here proves that selecting
    // 3 in the EQ view did not rebind anything.
    EXPECT_EQ(C().deq[0].ratio->GetAddress().channel, 6);
}

// The tab order is rebuilt from the view and, on the EQ and DEQ pages, from the selected channel.
// Channels the model lacks take no part in it.
TEST_F(MirtaPanelFixture, TabOrdersFollowTheViewAndTheSelection)
{
    Build(511);
    const auto& c = C();
    struct Case {
        int view;
        int selected;
        std::size_t size;
        const CBaseControl* first;
        const CBaseControl* last;
    };
    // Sizes are stops times channels or bands. Inputs: 4 x 4 = 16; outputs: 8 x 4 = 32; an input's
    // EQ: the high-pass plus 8 bands x 3; an output's EQ: high-pass, offset gain, 16 bands x 3 and
    // low-pass; DEQ: 2 bands x 4. The matrix has 4 x 8 and the network page 8 x 8 values. The
    // monitor page has 8 thresholds, then 12 delays and 12 gains for 4 inputs and 8 outputs.
    const Case cases[] = {
        {P::kInputsView, 0, 16, c.compressors[0].threshold, c.strips[3].name},
        {P::kOutputsView, 0, 32, c.limiters[0].threshold, c.strips[15].name},
        {P::kEqView, 2, 1 + 24, c.eq[2].highPassFrequency, c.eq[2].bands[7].frequency},
        {P::kEqView, 9, 2 + 48 + 1, c.eq[9].highPassFrequency, c.eq[9].lowPassFrequency},
        {P::kDeqView, 1, 8, c.deq[0].threshold, c.deq[1].q},
        {P::kMatrixView, 0, 32, c.matrix[0][0].text, c.matrix[3][7].text},
        {P::kNetworkInView, 0, 64, c.network[0][0].text, c.network[7][7].text},
        {P::kMonitorView, 0, 8 + 12 + 12, c.limiters[0].threshold, c.strips[15].gainText},
        {P::kPresetsView, 0, 0, nullptr, nullptr},
        {P::kNetworkOutView, 0, 0, nullptr, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.view) + "/" + std::to_string(k.selected));
        // The view is set before the channel, so that the selection is made on the page whose
        // order is being checked.
        panel->SetView(k.view);
        panel->SelectChannel(k.selected);
        const auto& order = panel->GetTabOrder();
        ASSERT_EQ(order.size(), k.size);
        // Pages without tab stops give an empty list, on which front() and back() must not be
        // called.
        if (k.size) {
            EXPECT_EQ(order.front(), k.first);
            EXPECT_EQ(order.back(), k.last);
        }
        EXPECT_EQ(panel->GetFocusedControl(), nullptr);
    }
    panel->SetView(P::kEqView);
    panel->SelectChannel(9);
    // Offset gains are indexed by output, so channel 9 has entry 9 - 8 = 1, placed right after the
    // high-pass frequency.
    EXPECT_EQ(panel->GetTabOrder()[1], c.offsetGain[1]);
    panel->SetView(P::kMonitorView);
    // Behind the 8 thresholds come the delays of the 4 inputs at 8 to 11, so the first output's
    // delay is at 8 + 4 = 12.
    EXPECT_EQ(panel->GetTabOrder()[8], c.strips[0].delay);
    EXPECT_EQ(panel->GetTabOrder()[12], c.strips[8].delay);
}

// A dirty flag proves something only if it was clear before. The test therefore brings the graphs
// and thumbnails into a clean state, asserts that, and only then calls the invalidation.
TEST_F(MirtaPanelFixture, InvalidationsAndTheFullRedrawMarkWhatTheyName)
{
    Build(501);
    // Sized first: a new size marks the graphs for recomputation.
    panel->RebuildSurface(900, 700);
    // Selecting an input on the DEQ page gives the shared DEQ graph bands to work with before its
    // response is computed.
    panel->SetView(P::kDeqView);
    panel->SelectChannel(1);
    C().eq[0].graph->UpdateResponse();
    C().eq[12].graph->UpdateResponse();
    C().deqGraph->UpdateResponse();
    // The thumbnails are cleaned by drawing a page that shows them, whereas the graphs above were
    // brought up to date by direct calls.
    panel->SetView(P::kInputsView);
    panel->RedrawRect(CRectangle(0, 0, 900, 700), false, true);
    ASSERT_FALSE(C().strips[1].eqThumb->IsBandDirty(0));
    ASSERT_FALSE(C().eq[0].graph->GetBand(0).dirty);
    ASSERT_FALSE(C().eq[12].graph->GetBand(3).dirty);
    ASSERT_FALSE(C().deqGraph->GetBand(1).dirty);
    // The Inputs page is showing at this point, so the marks on the EQ and DEQ graphs prove that
    // pages out of view are reached as well.
    panel->InvalidateStrips();
    EXPECT_TRUE(C().eq[0].graph->GetBand(0).dirty);
    EXPECT_TRUE(C().eq[12].graph->GetBand(3).dirty);
    EXPECT_TRUE(C().strips[1].eqThumb->IsBandDirty(0));
    EXPECT_TRUE(C().deqGraph->GetBand(1).dirty);

    // A threshold changed behind the graph's back shows after the invalidation.
    CCompGraphControl& graph = *C().compressors[1].graph;
    const CParameterAddress ratio(device->GetId(), 1, 5, 1, 0, 0);
    // The ratio is set before the first curve is recorded, so the threshold is all that differs
    // between the two curves compared below.
    device->SetParameterValue(CParameterValue(ratio, 4, ValueKind::Enumeration), false, false);
    graph.Recalculate();
    const std::vector<CPointF> before = graph.GetPoints();
    device->SetParameterValue(CParameterValue(CParameterAddress(device->GetId(), 1, 5, 0, 0, 0), -2000), false, false);
    // Changing the device value alone leaves the graph on its old points. Without this check, the
    // difference found after the invalidation could have been there already.
    ASSERT_EQ(graph.GetPoints(), before);
    panel->InvalidateCompressorGraphs();
    EXPECT_NE(graph.GetPoints(), before);

    // The meters a model shows.
    for (int32_t model : {501, 511}) {
        SCOPED_TRACE(model);
        Build(model);
        const bool amplifier = model == 511;
        // Clears the flag on all bar meters, so a flag found later comes from PrepareFullRedraw.
        // The cast is needed because the meter list also holds compressor graphs and the DEQ
        // graph, which have no such flag.
        for (CBaseControl* meter : panel->GetMeterList())
            if (auto* bar = dynamic_cast<CBarMeterControl*>(meter))
                bar->SetFullRepaint(false);
        panel->PrepareFullRedraw();
        for (int c = 0; c < 16; ++c) {
            // Outputs count on both models, inputs only up to the model's number, which is 4 on
            // 511. Monitor meters are marked only on 511, since 501 has no Monitor tab.
            const bool shown = c >= 8 || c < device->GetNumInputs();
            EXPECT_EQ(C().strips[c].stripMeter->IsFullRepaint(), shown) << c;
            EXPECT_EQ(C().strips[c].monitorMeter->IsFullRepaint(), shown && amplifier) << c;
        }
        for (const SLimiter& l : C().limiters) {
            EXPECT_TRUE(l.stripMeter->IsFullRepaint());
            EXPECT_EQ(l.monitorMeter->IsFullRepaint(), amplifier);
        }
    }
}

// Each query is tried four ways: unlocked, locked without restricted access, locked with all bits
// but its own, and locked with its own bits alone. Only the last may answer true.
TEST_F(MirtaPanelFixture, TheAccessTestsFollowTheirBits)
{
    Build(501);
    struct Row {
        const char* name;
        std::function<bool(CMirtaDevice&)> test;
        uint32_t bits;
    };
    const Row rows[] = {
        {"input gains", [](CMirtaDevice& d) { return d.IsInputGainsViewDisabled(); }, 0x2},
        {"input EQ", [](CMirtaDevice& d) { return d.IsInputEqViewDisabled(); }, 0x8},
        {"input DEQ", [](CMirtaDevice& d) { return d.IsInputDeqViewDisabled(); }, 0x20},
        {"network out", [](CMirtaDevice& d) { return d.IsNetworkOutputRoutingViewDisabled(); }, 0x40000000},
        {"network in", [](CMirtaDevice& d) { return d.IsNetworkInputMatrixViewDisabled(); }, 0x20000},
        {"input delay", [](CMirtaDevice& d) { return d.IsInputDelayViewDisabled(); }, 0x80},
        {"input compressor", [](CMirtaDevice& d) { return d.IsInputCompressorViewDisabled(); }, 0x200},
        {"local matrix", [](CMirtaDevice& d) { return d.IsLocalMatrixViewDisabled(); }, 0x800},
        {"output gains", [](CMirtaDevice& d) { return d.IsOutputGainsViewDisabled(); }, 0x2000},
        {"output mutes", [](CMirtaDevice& d) { return d.IsOutputMutesViewDisabled(); }, 0x2000000},
        {"input phase", [](CMirtaDevice& d) { return d.IsInputPhaseViewDisabled(); }, 0x400000},
        {"output phase", [](CMirtaDevice& d) { return d.IsOutputPhaseViewDisabled(); }, 0x800000},
        {"output EQ", [](CMirtaDevice& d) { return d.IsOutputEqViewDisabled(); }, 0x8000},
        {"output delay", [](CMirtaDevice& d) { return d.IsOutputDelayViewDisabled(); }, 0x80000},
        {"output limiter", [](CMirtaDevice& d) { return d.IsOutputLimiterViewDisabled(); }, 0x200000},
        {"files", [](CMirtaDevice& d) { return d.IsFileAccessDisabled(); }, 0x80000000},
        {"both EQ views", [](CMirtaDevice& d) { return d.IsEqViewDisabled(); }, 0x8 | 0x8000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        device->Unlock();
        EXPECT_FALSE(r.test(*device));
        device->Lock(0xFFFFFFFF, false);
        EXPECT_FALSE(r.test(*device)) << "locked without restricted access";
        // For a row with 0x2 this locks 0xFFFFFFFD. A query that looks at some other bit would
        // answer true here and fail.
        device->Lock(~r.bits);
        EXPECT_FALSE(r.test(*device)) << "every other bit";
        device->Lock(r.bits);
        EXPECT_TRUE(r.test(*device));
    }
    // The combined query needs both bits. The loop tried it with both set and both clear, so one
    // bit alone is still to be checked.
    device->Lock(0x8);
    EXPECT_FALSE(device->IsEqViewDisabled()) << "one side only";

    // The new device has no lock, so the two network queries can be true only because the model
    // lacks network channels. The input EQ query stays false, which also shows that the earlier
    // lock is not carried over.
    Build(508);
    EXPECT_TRUE(device->IsNetworkInputMatrixViewDisabled()) << "no network channels";
    EXPECT_TRUE(device->IsNetworkOutputRoutingViewDisabled());
    EXPECT_FALSE(device->IsInputEqViewDisabled());
}

// Some models put a fixed text before the device name. The table holds just its length, 0 meaning
// that the caption is the bare name.
TEST_F(MirtaPanelFixture, CaptionsAndColoursFollowTheModel)
{
    struct Case {
        int32_t model;
        std::size_t prefix;
        uint32_t primary, secondary, accent;
    };
    const Case cases[] = {
        {501, 18, 0xFF009CBE, 0xFF202020, 0xFF009CBE}, {508, 19, 0xFF009CBE, 0xFF202020, 0xFF009CBE},
        {506, 0, 0xFF6B816B, 0xFF202020, 0xFF8BA18B},  {521, 0, 0xFF811B50, 0xFF811B50, 0xFFC12978},
        {525, 0, 0xFF6B816B, 0xFF202020, 0xFF8BA18B},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.model);
        Build(k.model);
        const std::string caption = panel->GetPanelName();
        // The size has to be right before the caption is cut up, because substr throws when its
        // start lies beyond the end.
        ASSERT_EQ(caption.size(), k.prefix + device->GetName().size());
        EXPECT_EQ(caption.substr(k.prefix), device->GetName());
        // Without a prefix, k.prefix - 3 would wrap around to a huge unsigned value. For a length
        // of 18 the separator is read from position 15.
        if (k.prefix) {
            EXPECT_EQ(caption.substr(k.prefix - 3, 3), " - ");
        }
        EXPECT_EQ(static_cast<uint32_t>(panel->GetPrimaryColour()), k.primary);
        EXPECT_EQ(static_cast<uint32_t>(panel->GetSecondaryColour()), k.secondary);
        EXPECT_EQ(static_cast<uint32_t>(panel->GetAccentColour()), k.accent);
    }
    // The one accent body the other strip panels take too.
    const std::pair<int32_t, uint32_t> shared[] = {
        {208, 0xFF009CBE}, {219, 0xFF009CBE}, {223, 0xFF009CBE}, {226, 0xFF009CBE}, {203, 0xFFC12978},
        {238, 0xFFFFFFFF}, {502, 0xFF009CBE}, {505, 0xFF8BA18B}, {507, 0xFF8BA18B}, {303, 0xFFFFFFFF},
    };
    // The accent depends on the model number alone, so models of other panel families can be
    // checked without building their panels.
    for (const auto& [model, accent] : shared)
        EXPECT_EQ(BrandAccentColour(model), accent) << model;
}

// On the strip pages the channel comes from the column under the point, worked out from the
// panel's width, and not from the control that lies there. The tables probe both sides of each
// edge.
TEST_F(MirtaPanelFixture, RightClickOpensTheMenuOfTheColumnUnderThePoint)
{
    Build(521); // 4 inputs and 8 outputs
    panel->OnSize(CRectangle(0, 0, 1000, 700));
    std::vector<int> opened;
    panel->SetChannelMenuHandler([&](int channel, int, int) { opened.push_back(channel); });
    // Gives the channel the menu was opened for, or -1 if the handler was not called. Clearing the
    // list first keeps an earlier click from answering for this one.
    auto click = [&](int x, int y) {
        opened.clear();
        std::vector<CRectangle> rects;
        panel->OnMouseEvent(MouseRightDown, {x, y}, 0, rects, 0);
        return opened.empty() ? -1 : opened.front();
    };
    // Mixer: w = (1000 - 12 - 8) / 12 = 81; input 3 spans 252-327, output 1
    // starts after the 8 px gap at 6 + 8 + 4 * 81 + 3 = 341.
    struct Case {
        int view, x, y, channel;
    };
    // Columns are 75 wide within a pitch of 81. Output 8 of the model starts at 341 + 7 * 81 = 908
    // and ends at 983, so 984 misses. Vertically 70 to 694 count, so 69 and 695 miss. The rows
    // with other view numbers repeat a point that hits on the mixer, because those pages have no
    // strip columns.
    const Case mixer[] = {
        {37, 9, 70, 0},     {37, 9, 69, -1},    {37, 8, 300, -1},   {37, 9, 694, 0},  {37, 9, 695, -1},
        {37, 252, 300, 3},  {37, 327, 300, 3},  {37, 328, 300, -1}, {37, 340, 300, -1}, {37, 341, 300, 8},
        {37, 983, 300, 15}, {37, 984, 300, -1}, {7, 341, 300, -1},  {8, 341, 300, -1}, {4, 341, 300, -1},
        {5, 341, 300, -1},  {39, 341, 300, -1}, {6, 341, 300, -1},
    };
    for (const Case& k : mixer) {
        SCOPED_TRACE(std::to_string(k.view) + " " + std::to_string(k.x) + "," + std::to_string(k.y));
        panel->SetView(k.view);
        EXPECT_EQ(click(k.x, k.y), k.channel);
    }
    // The inputs and outputs views of a matrix processor: (1000 - 12) / 8 = 123.
    Build(501);
    // Build made a new panel, so the size and the handler have to be set again. The click helper
    // reads the panel when it is called and needs no change.
    panel->OnSize(CRectangle(0, 0, 1000, 700));
    panel->SetChannelMenuHandler([&](int channel, int, int) { opened.push_back(channel); });
    // Column c starts at 6 + 123 * c + 3 and ends 117 further on: column 0 covers 9 to 126, column
    // 1 starts at 132 and column 7 ends at 987. The outputs view uses the same columns and adds 8
    // to the channel.
    const Case strips[] = {{0, 9, 300, 0},   {0, 126, 300, 0}, {0, 127, 300, -1}, {0, 132, 300, 1},
                           {0, 987, 300, 7}, {1, 9, 300, 8},   {1, 987, 300, 15}, {1, 988, 300, -1}};
    for (const Case& k : strips) {
        SCOPED_TRACE(std::to_string(k.view) + " " + std::to_string(k.x));
        panel->SetView(k.view);
        EXPECT_EQ(click(k.x, k.y), k.channel);
    }
    // EQ and DEQ: below the selected graph's top edge, to 3 px from the right.
    panel->SetView(P::kEqView);
    panel->SelectChannel(12);
    // Only the top edge of this rectangle matters for the menu. The hits at x = 6 and x = 997 lie
    // well outside its 100 to 400, and 997 is the panel's 1000 less 3.
    C().eq[12].graph->SetRect(100, 200, 400, 400);
    EXPECT_EQ(click(6, 200), 12);
    EXPECT_EQ(click(6, 199), -1);
    EXPECT_EQ(click(997, 694), 12);
    EXPECT_EQ(click(998, 300), -1);
    panel->SetView(P::kDeqView);
    panel->SelectChannel(1);
    // The DEQ page uses its shared graph in the same way, so the limit moves to 300 and the
    // channel is the selected input.
    C().deqGraph->SetRect(100, 300, 400, 500);
    EXPECT_EQ(click(500, 300), 1);
    EXPECT_EQ(click(500, 299), -1);

    // The menu opens also when a control under the point took the press.
    panel->SetView(P::kInputsView);
    // The fader covers x = 260, and so does column 2, which starts at 6 + 2 * 123 + 3 = 255.
    C().strips[2].fader->SetRect(250, 100, 274, 300);
    EXPECT_EQ(click(260, 200), 2);
    // The left button opens nothing.
    opened.clear();
    std::vector<CRectangle> rects;
    panel->OnMouseEvent(MouseLeftDown, {500, 300}, 0, rects, 0);
    panel->OnMouseEvent(MouseLeftUp, {500, 300}, 0, rects, 0);
    EXPECT_TRUE(opened.empty());
}

TEST_F(MirtaPanelFixture, ANarrowPanelOrAModelWithoutChannelsOpensNoMenu)
{
    Build(501);
    std::vector<int> opened;
    panel->SetChannelMenuHandler([&](int channel, int, int) { opened.push_back(channel); });
    std::vector<CRectangle> rects;
    // Narrower than its margins: the columns are 0 wide, not a wrapped-around width.
    panel->OnSize(CRectangle(0, 0, 10, 700));
    // Both views divide the width among eight columns. The five positions cover the left edge, the
    // margin and the far side of the 10 px panel.
    for (int view : {0, 1}) {
        panel->SetView(view);
        for (int x : {0, 3, 6, 9, 10})
            panel->OnMouseEvent(MouseRightDown, {x, 300}, 0, rects, 0);
    }
    EXPECT_TRUE(opened.empty());

    // A model code of no matrix model has no channels: no column, no division.
    Build(999);
    // The handler belongs to the panel that Build has just replaced. Without setting it again, the
    // list would stay empty whatever the clicks did.
    panel->SetChannelMenuHandler([&](int channel, int, int) { opened.push_back(channel); });
    panel->OnSize(CRectangle(0, 0, 1000, 700));
    for (int view : {0, 1, 2, 37}) {
        panel->SetView(view);
        panel->OnMouseEvent(MouseRightDown, {100, 300}, 0, rects, 0);
    }
    EXPECT_TRUE(opened.empty());
}

// A tab is lit through a device parameter whose number is the view number. Channel buttons share
// parameter 9 and put their channel into the object field.
TEST_F(MirtaPanelFixture, TabsAndChannelButtonsAreLitThroughTheDeviceParameters)
{
    Build(501);
    const int32_t id = device->GetId();
    // Reads through the core, by address, just as a control bound to that address is identified;
    // channel -1 marks a value that belongs to no single channel.
    auto lit = [&](int parameter, int object = 0) {
        return core->GetParameterValue(CParameterAddress(id, -1, object, parameter, 0, 0)).value;
    };
    for (int view : {0, 1, 2, 3, 4, 5, 6, 7, 8, 37, 39}) {
        panel->SetView(view);
        // Checking all eleven numbers after each switch shows that the previous tab goes dark as
        // well as that the new one lights up.
        for (int other : {0, 1, 2, 3, 4, 5, 6, 7, 8, 37, 39})
            EXPECT_EQ(lit(other), other == view ? 1 : 0) << view << " " << other;
    }
    panel->SetView(P::kEqView);
    panel->SelectChannel(10);
    EXPECT_EQ(lit(9, 10), 1);
    EXPECT_EQ(lit(9, 11), 0);
    EXPECT_EQ(lit(9, 2), 0);
}

// Follows a click from the control to the device, which records the addresses and values it is
// sent. The record is cleared before each further step, so that the counts cover that step alone.
TEST_F(MirtaPanelFixture, ClickedControlsSendTheirValuesAndChangeTheModel)
{
    Build(501);
    const int32_t id = device->GetId();
    Click(C().strips[1].mute);
    EXPECT_NE(device->CurrentSettings().gains[1].GetSettings().flags & CGainObj::kMute, 0u);
    ASSERT_FALSE(device->received.empty());
    EXPECT_EQ(device->received.back().address, CParameterAddress(id, 1, 0, 1, 0, 0));

    device->received.clear();
    Click(C().tabs[P::kMtx]);
    ASSERT_EQ(device->received.size(), 1u);
    // The parameter is 4, the matrix view's own number: a tab asks for its view by writing 1 to
    // it.
    EXPECT_EQ(device->received[0].address, CParameterAddress(id, -1, 0, 4, 0, 0));
    EXPECT_EQ(device->received[0].value, 1);

    // A source box that is off writes 1 for its code.
    panel->SetView(P::kNetworkOutView);
    // Cleared after the view change, so whatever that sent does not count as part of the click.
    device->received.clear();
    Click(C().networkOutputs[3].sources[1]);
    ASSERT_EQ(device->received.size(), 1u);
    // The output, 3, is in the last field and the source's code, 2 for sources[1], in the fifth.
    // The source is thus chosen by the address and not by the value.
    EXPECT_EQ(device->received[0].address, CParameterAddress(id, -1, 0, 41, 2, 3));
    EXPECT_EQ(device->received[0].value, 1);

    // A recall-option column of the preset list toggles parameter 19.
    panel->SetView(P::kPresetsView);
    device->SetPresetUsed(4, true);
    C().presetList->SetRect(100, 100, 400, 350);
    // The list needs its rectangle and the panel a surface before a box position can be asked for.
    // The assertion below makes sure that the centre used for the click lies in a real box.
    panel->RebuildSurface(900, 700);
    const CRectangle box = C().presetList->GetBoxRect(4, 2);
    ASSERT_FALSE(box.IsEmpty());
    device->received.clear();
    std::vector<CRectangle> rects;
    const CPointValue at{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    panel->OnMouseEvent(MouseLeftDown, at, 0, rects, 0);
    panel->OnMouseEvent(MouseLeftUp, at, 0, rects, 0);
    // The press selects the row, then toggles the option.
    ASSERT_EQ(device->received.size(), 2u);
    // Order matters: the row message with parameter 18 comes first, then the option with row 4 and
    // column 2 in its last two fields.
    EXPECT_EQ(device->received[0].address, CParameterAddress(id, -1, 0, 18, 100, 0));
    EXPECT_EQ(device->received[1].address, CParameterAddress(id, -1, 0, 19, 4, 2));
}
