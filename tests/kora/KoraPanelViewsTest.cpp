/*
 * Drives a CKoraControlPanel through its public calls and checks which controls it shows, where
 * Tab goes, what a right-click opens and what a click sends. Build makes the panel and the device
 * behind it, and C() gives read access to the controls. A test writes state into the device
 * (sample rate, routing mode, access bits), calls SetView so that the panel works out visibility
 * from it, and then checks. State written after SetView therefore needs another SetView before it
 * shows. Layouts, posted messages and sent values pile up in recorders, so tests clear these where
 * they count what one call did.
 */
#include <gtest/gtest.h>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/KnobControl.h"
#include "controls/KoraPresetControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/system/MainWindowMessages.h"
#include "platform/InputCodes.h"
#include "tests/kora/KoraPanelFixture.h"

namespace {

using Panel = CKoraControlPanel;

// The const_cast lets the checks pass the const pointers they get from C() while IsVisible is
// called on a non-const control.
bool Visible(const CBaseControl* control)
{
    return const_cast<CBaseControl*>(control)->IsVisible();
}

// Takes one flag per control in the order of the panel's control list. Two results can be compared
// with == only while the list stays the same, so both must come from the same Build.
std::vector<bool> Visibilities(const CKoraControlPanel& panel)
{
    std::vector<bool> out;
    for (CBaseControl* control : panel.GetControlList())
        out.push_back(control->IsVisible());
    return out;
}

} // namespace

TEST_F(KoraPanelFixture, SetViewShowsItsListAndLaysOutTheStripViewsOnly)
{
    Build();
    device->GetInfo().sampleRate = 48000;
    for (int view = 0; view < Panel::kViewCount; ++view) {
        SCOPED_TRACE(view);
        // Emptied on every pass, so the size checked below counts only the layouts made by this
        // SetView call.
        panel->layouts.clear();
        panel->SetView(view);
        EXPECT_EQ(panel->GetView(), view);
        // The conditional binds more loosely than ||, so this reads as (view == 0 || view == 5) ?
        // 1u : 0u: one layout for the two strip views, none for the others.
        EXPECT_EQ(panel->layouts.size(), view == 0 || view == 5 ? 1u : 0u);
        if (!panel->layouts.empty()) {
            EXPECT_EQ(panel->layouts[0], CRectangle(0, 0, 840, 700));
        }
        // Compares addresses, not contents: GetControls must return the view's own list and not a
        // copy of it.
        EXPECT_EQ(panel->GetControls(), &panel->GetViewList(view));
        // The header of every view stays visible after the view's own call.
        for (const CBaseControl* header : {static_cast<const CBaseControl*>(C().identify),
                                           static_cast<const CBaseControl*>(C().views[Panel::kPresetsView]),
                                           static_cast<const CBaseControl*>(C().logo),
                                           static_cast<const CBaseControl*>(C().deviceName),
                                           static_cast<const CBaseControl*>(C().presetText)})
            EXPECT_TRUE(Visible(header));
    }
    // Going from one view to another must hide what the first one showed: the preset list is
    // visible here and gone after the system view is set, while the lock button does the reverse.
    panel->SetView(Panel::kPresetsView);
    EXPECT_TRUE(Visible(C().presetList));
    EXPECT_FALSE(Visible(C().strips[0].fader));
    EXPECT_FALSE(Visible(C().lock));
    panel->SetView(Panel::kSystemView);
    EXPECT_FALSE(Visible(C().presetList));
    EXPECT_TRUE(Visible(C().lock));

    // Above 5: the number is kept, the tab order emptied, nothing shown or hidden.
    const std::vector<bool> before = Visibilities(*panel);
    // Emptied once more, so that an empty list after SetView(6) shows that the call laid nothing
    // out. The snapshot above was taken in the system view, and those controls must still be the
    // visible ones.
    panel->layouts.clear();
    panel->SetView(6);
    EXPECT_EQ(panel->GetView(), 6);
    EXPECT_TRUE(panel->GetTabOrder().empty());
    EXPECT_EQ(Visibilities(*panel), before);
    EXPECT_TRUE(panel->layouts.empty());
}

// Strip view visibility depends on three inputs: sub-mode, routing mode and sample rate. Sub-mode
// 8 shows the matrix, 9 the limiters and 29 neither.
TEST_F(KoraPanelFixture, SubModesAndRoutingModesChooseTheStripControls)
{
    Build();
    struct Case {
        int subMode;
        uint8_t routingMode;
        uint32_t rate;
        // knobs and routes exclude each other: routing mode 0 shows a matrix cell's knob and text,
        // mode 3 its route button. kneeAndB covers the two limiter controls that also depend on
        // the sample rate.
        bool knobs, routes, limiter, kneeAndB;
    };
    // Each pair varies one input. In sub-mode 9, going from 48000 to 96000 keeps the limiter but
    // drops its knee and second multiplier. In sub-mode 29, routing mode 3 brings up no route
    // button, since the sub-mode hides the whole matrix.
    const Case cases[] = {
        {8, 0, 48000, true, false, false, false},  {8, 3, 48000, false, true, false, false},
        {9, 0, 48000, false, false, true, true},   {9, 0, 96000, false, false, true, false},
        {29, 0, 48000, false, false, false, false}, {29, 3, 48000, false, false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.subMode << "/" << int(k.routingMode) << "/" << k.rate);
        // Rate and routing mode go into the device first and SetView comes last, so the visibility
        // checked below is worked out from this row's values.
        device->GetInfo().sampleRate = k.rate;
        device->GetCurrentHeader().routingMode = k.routingMode;
        panel->SetSubMode(k.subMode);
        panel->SetView(Panel::kStripView);
        EXPECT_EQ(Visible(C().matrix[1][6].knob), k.knobs);
        EXPECT_EQ(Visible(C().matrix[1][6].text), k.knobs);
        EXPECT_EQ(Visible(C().matrix[1][6].route), k.routes);
        const SLimiter& l = C().limiters8[3];
        for (const CBaseControl* control : {static_cast<const CBaseControl*>(l.automatic),
                                            static_cast<const CBaseControl*>(l.threshold),
                                            static_cast<const CBaseControl*>(l.attack),
                                            static_cast<const CBaseControl*>(l.multiplierA)})
            EXPECT_EQ(Visible(control), k.limiter);
        EXPECT_EQ(Visible(l.knee), k.kneeAndB);
        EXPECT_EQ(Visible(l.multiplierB), k.kneeAndB);
        EXPECT_TRUE(Visible(C().compressors[2].ratio)) << "compressors show in every sub-mode";
        EXPECT_TRUE(Visible(C().compressors[2].graph));
        // The DEQ view button depends on the rate alone: of the six rows only the one at 96000
        // hides it, whatever the sub-mode or routing mode.
        EXPECT_EQ(Visible(C().views[Panel::kDeqView]), k.rate == 48000);
    }
}

// Each row names a control that must be visible with no bits locked and hidden once its bit is.
// Rows with inMonitor set are tried in both views, the others in the strip view only.
TEST_F(KoraPanelFixture, EachSectionBitHidesItsStripAndMonitorControls)
{
    Build();
    const SStrip& in = C().strips[1];
    const SStrip& out = C().strips[6];
    struct Case {
        uint32_t bit;
        const CBaseControl* hidden;
        bool inMonitor; // the rule holds in the Monitor view too
    };
    const Case cases[] = {
        {AccessBit::InputGainsView, in.fader, true},   {AccessBit::InputGainsView, in.mute, true},
        {AccessBit::InputPhaseView, in.phase, true},   {AccessBit::InputDelayView, in.delay, true},
        {AccessBit::InputEqView, in.eqThumb, true},    {AccessBit::InputCompressorView, C().compressors[1].knee, false},
        {AccessBit::OutputMutesView, out.mute, true},  {AccessBit::OutputPhaseView, out.phase, true},
        {AccessBit::OutputGainsView, out.gainText, true}, {AccessBit::OutputDelayView, out.delay, true},
        {AccessBit::OutputEqView, out.eqThumb, true},  {AccessBit::MatrixView, C().matrix[1][2].knob, false},
        {AccessBit::OutputLimiterView, C().limiters8[2].threshold, true},
        {AccessBit::OutputLimiterView, C().limiters, true},
        {AccessBit::RoutingWizard, C().routingWizard, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.bit);
        for (int view : {Panel::kStripView, Panel::kMonitorView}) {
            // Compressors, matrix and routing wizard are rows for the strip view alone, so the
            // visible-first assertion is not tried on them in the Monitor view.
            if (view == Panel::kMonitorView && !k.inMonitor)
                continue;
            // The limiter threshold shows in the strip view only in sub-mode 9 and the matrix knob
            // only in 8. With the wrong sub-mode the control would be hidden before any bit is set
            // and the assertion below would fail.
            panel->SetSubMode(k.hidden == C().limiters8[2].threshold ? 9 : 8);
            // Lock replaces the bits of the earlier call, so 0 gives an open starting point.
            // Without it the previous row's bit would still apply.
            device->Lock(0);
            panel->SetView(view);
            // An assertion and not an expectation: if the control is hidden already, the check
            // after the lock would pass without proving anything.
            ASSERT_TRUE(Visible(k.hidden)) << "view " << view;
            device->Lock(k.bit);
            // The view is set again because the new bits reach the controls when SetView works out
            // visibility.
            panel->SetView(view);
            EXPECT_FALSE(Visible(k.hidden)) << "view " << view;
        }
    }
    // The input's polarity hides under its own bit alone, the gains bit keeps it.
    device->Lock(AccessBit::InputGainsView);
    panel->SetView(Panel::kMonitorView);
    EXPECT_TRUE(Visible(in.phase));
    EXPECT_FALSE(Visible(in.fader));
    // This replaces the gains bit, so the fader comes back while the polarity goes. The two bits
    // are thus shown to act independently in both directions.
    device->Lock(AccessBit::InputPhaseView);
    panel->SetView(Panel::kMonitorView);
    EXPECT_FALSE(Visible(in.phase));
    EXPECT_TRUE(Visible(in.fader));

    // The restricted-access flag without a lock hides nothing.
    device->GetInfo().accessBits = 0;
    device->GetInfo().lockWord = 0;
    // One snapshot per view with no lock word and no bits. The second loop must match them
    // exactly, so both run on the same panel in the same sub-mode.
    std::vector<std::vector<bool>> open;
    for (int view = 0; view < Panel::kViewCount; ++view) {
        panel->SetView(view);
        open.push_back(Visibilities(*panel));
    }
    // The lock word holds only the flag and nothing that locks the device. All access bits are set
    // at the same time, so one control hidden by a bit would make a snapshot differ.
    device->GetInfo().lockWord = LockWord::kRestrictedAccess;
    device->GetInfo().accessBits = 0xFFFFFFFF;
    for (int view = 0; view < Panel::kViewCount; ++view) {
        panel->SetView(view);
        EXPECT_EQ(Visibilities(*panel), open[view]) << view;
    }
}

TEST_F(KoraPanelFixture, EqAndDeqViewBitsHideTheirSideAndMoveTheChannel)
{
    Build();
    // The DEQ button is hidden at other rates, such as the 96000 tried below, so the rate is fixed
    // first and the bits alone decide the checks that follow.
    device->GetInfo().sampleRate = 48000;
    device->Lock(AccessBit::InputEqView);
    // Channel 1 is an input, the side that is about to be hidden. SetView must then move the
    // selection to 4, the first output.
    panel->SelectChannel(1);
    panel->SetView(Panel::kEqView);
    EXPECT_TRUE(Visible(C().views[Panel::kEqView])) << "outputs may still be viewed";
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(Visible(C().strips[c].select)) << c;
    EXPECT_TRUE(Visible(C().strips[4].select));
    EXPECT_EQ(panel->GetSelectedChannel(), 4);
    EXPECT_TRUE(Visible(C().eq[4].graph));
    EXPECT_TRUE(Visible(C().eq[4].bands[7].gain));
    EXPECT_FALSE(Visible(C().eq[1].graph));
    // Of the linked names only those of the selected channel show, so strip 4 has them and strip
    // 5, also an output, does not.
    EXPECT_TRUE(Visible(C().strips[4].linkedNames));
    EXPECT_FALSE(Visible(C().strips[5].linkedNames));
    EXPECT_TRUE(Visible(C().globalEq));

    device->Lock(AccessBit::InputEqView | AccessBit::OutputEqView);
    panel->SetView(Panel::kEqView);
    EXPECT_FALSE(Visible(C().views[Panel::kEqView]));
    EXPECT_EQ(panel->GetSelectedChannel(), 0) << "with both sides hidden the channel ends at 0";

    // Output DEQ takes bit 0x20000 on this generation.
    device->Lock(AccessBit::InputDeqView);
    // Starts again from an input, so that the move to channel 4 comes from the DEQ bit. In the
    // checks above the EQ bit caused it.
    panel->SelectChannel(2);
    panel->SetView(Panel::kDeqView);
    EXPECT_TRUE(Visible(C().views[Panel::kDeqView]));
    EXPECT_EQ(panel->GetSelectedChannel(), 4);
    // Set 0 of the DEQ controls serves the inputs and set 1 the outputs; only the set on the
    // selected channel's side is visible.
    EXPECT_TRUE(Visible(C().deq[1][0].frequency));
    EXPECT_FALSE(Visible(C().deq[0][0].frequency));
    EXPECT_TRUE(Visible(C().deqGraph));
    EXPECT_FALSE(Visible(C().globalEq));
    // The second bit acts on output DEQ here, whatever its name says. With the input bit as well,
    // neither side is left to view and the button goes in every view, just as the EQ button did
    // with both of its bits.
    device->Lock(AccessBit::InputDeqView | AccessBit::InputGeqView);
    for (int view = 0; view < Panel::kViewCount; ++view) {
        panel->SetView(view);
        EXPECT_FALSE(Visible(C().views[Panel::kDeqView])) << view;
    }
    // With the lock lifted first, the rate is the only thing left that can hide the DEQ button.
    device->Lock(0);
    device->GetInfo().sampleRate = 96000;
    for (int view = 0; view < Panel::kViewCount; ++view) {
        panel->SetView(view);
        EXPECT_FALSE(Visible(C().views[Panel::kDeqView])) << "at 96000, view " << view;
    }
}

TEST_F(KoraPanelFixture, SystemAndPresetControlsFollowTheModelAndTheLock)
{
    struct Case {
        int32_t model;
        bool inputPairs, outputPairs, sampleRate;
    };
    // The four models differ in what they offer: 201 has both kinds of pair list and the rate
    // switch, 202 only the input lists, 204 only the switch and 206 none of them.
    for (const Case& k : {Case{201, true, true, true}, Case{202, true, false, false}, Case{204, false, false, true},
                          Case{206, false, false, false}}) {
        Build(k.model);
        SCOPED_TRACE(k.model);
        panel->SetView(Panel::kSystemView);
        // Pair lists 0 and 1 belong to the inputs and the later ones to the outputs, hence the
        // split at p < 2.
        for (int p = 0; p < Panel::kPairLists; ++p)
            EXPECT_EQ(Visible(C().pairLists[p]), p < 2 ? k.inputPairs : k.outputPairs) << p;
        EXPECT_EQ(Visible(C().switchSampleRate), k.sampleRate);
        // An edit bit, yet it hides the pair lists completely instead of leaving them visible but
        // disabled.
        device->Lock(AccessBit::AesConfigEdit);
        panel->SetView(Panel::kSystemView);
        for (int p = 0; p < Panel::kPairLists; ++p)
            EXPECT_FALSE(Visible(C().pairLists[p])) << p;
    }
    // Back to 201, which has the rate switch. On the last model of the loop, 206, the switch is
    // hidden anyway and the lock check would prove nothing.
    Build(201);
    device->Lock(AccessBit::FirOrSampleRate);
    panel->SetView(Panel::kSystemView);
    EXPECT_FALSE(Visible(C().switchSampleRate));
    EXPECT_EQ(C().lock->GetText(), "Unlock Device");
    EXPECT_FALSE(Visible(C().upgradeFirmware));
    // The upgrade button was hidden while the device was locked and had no update. Both conditions
    // change before the next look, so the check below shows that it appears when an update is
    // there and the lock is gone.
    device->updateAvailable = true;
    device->GetInfo().lockWord = 0;
    // The label is read after switching to a view other than the system one, so its text must be
    // refreshed by SetView itself and not just when the system view comes up.
    panel->SetView(Panel::kStripView);
    EXPECT_EQ(C().lock->GetText(), "Lock Device") << "in every view";
    panel->SetView(Panel::kSystemView);
    EXPECT_TRUE(Visible(C().upgradeFirmware));

    // One bit covers a whole group of buttons, so each row carries a list. The preset list itself
    // must survive every one of the three bits.
    struct Preset {
        uint32_t bit;
        std::vector<const CBaseControl*> hidden;
    };
    const Preset presets[] = {
        {AccessBit::PresetStore, {C().store, C().deletePreset, C().rename}},
        {AccessBit::PresetRecall, {C().recall}},
        {AccessBit::FilesAndReset,
         {C().openLibrary, C().saveLibrary, C().openPresetFile, C().savePresetFile, C().reset}},
    };
    for (const Preset& k : presets) {
        device->Lock(k.bit);
        panel->SetView(Panel::kPresetsView);
        for (const CBaseControl* control : k.hidden)
            EXPECT_FALSE(Visible(control)) << std::hex << k.bit;
        EXPECT_TRUE(Visible(C().presetList));
    }
}

// Selecting a channel sets the tab order in the EQ view, but the DEQ controls are shared between
// channels and get new addresses only while their own view is up.
TEST_F(KoraPanelFixture, SelectChannelRebindsTheDeqControlsInTheDeqViewOnly)
{
    Build();
    const int32_t id = device->GetId();
    panel->SetView(Panel::kEqView);
    panel->SelectChannel(6);
    EXPECT_EQ(panel->GetSelectedChannel(), 6);
    EXPECT_EQ(C().deqGraph->GetAddress().channel, 0) << "outside the DEQ view nothing is re-bound";
    EXPECT_EQ(C().deq[1][1].threshold->GetAddress().channel, 0);
    // The tab order follows the selection at once, without another SetView, even though the DEQ
    // controls above kept channel 0.
    EXPECT_EQ(panel->GetTabOrder().front(), C().eq[6].highPassFrequency);

    panel->SetView(Panel::kDeqView);
    panel->SelectChannel(6);
    // The address fields are device id, channel, object, parameter, index and sub-index. Here that
    // is channel 6, object 6 and parameter 5 of band 0.
    EXPECT_EQ(C().deqGraph->GetAddress(), CParameterAddress(id, 6, 6, 5, 0, 0));
    // Both sets are bound to the selected channel, including the one that is hidden for it. Only
    // the parameter and the band index b tell the controls apart.
    for (int set = 0; set < 2; ++set)
        for (int b = 0; b < 2; ++b) {
            const SDeqBand& band = C().deq[set][b];
            EXPECT_EQ(band.threshold->GetAddress(), CParameterAddress(id, 6, 6, 5, b, 0));
            EXPECT_EQ(band.mode->GetAddress(), CParameterAddress(id, 6, 6, 10, b, 0));
            EXPECT_EQ(band.dynamics->GetAddress(), CParameterAddress(id, 6, 6, 0, b, 0));
            EXPECT_EQ(band.enable->GetAddress(), CParameterAddress(id, 6, 6, 11, b, 0));
        }
    EXPECT_EQ(C().deqGraph->GetBandCount(), 2u);
    // Changes from an output to an input. If the graph kept its old bands, binding two more would
    // give a count of 4.
    panel->SelectChannel(1);
    EXPECT_EQ(C().deqGraph->GetBandCount(), 2u) << "the old bands are removed first";
    EXPECT_EQ(C().deq[0][0].type->GetAddress().channel, 1);

    // A channel outside the model changes nothing.
    for (int channel : {-1, 12, 40}) {
        panel->SelectChannel(channel);
        EXPECT_EQ(panel->GetSelectedChannel(), 1) << channel;
        EXPECT_EQ(C().deqGraph->GetAddress().channel, 1) << channel;
    }
    Build(206);
    panel->SetView(Panel::kDeqView);
    // Channel 10 is valid with the 12 channels used above but is the first one past the end here,
    // so the limit has to come from the model and not from a fixed number.
    panel->SelectChannel(10);
    EXPECT_EQ(panel->GetSelectedChannel(), 0) << "an amplifier has 10 channels";
}

TEST_F(KoraPanelFixture, TabOrdersFollowTheViewSubModeAndChannel)
{
    Build();
    panel->SetSubMode(8);
    panel->SetView(Panel::kStripView);
    // Held by reference, so later checks see the order as SetView and SelectChannel rewrite it.
    // The panel must not be rebuilt while it is in use.
    const auto& tab = panel->GetTabOrder();
    // 4 compressors, a matrix of 4 x 8 cells, and 3 fields for each of 12 strips: 72 entries, with
    // indices 0 to 71.
    ASSERT_EQ(tab.size(), 4u + 32u + 36u);
    EXPECT_EQ(tab[0], C().compressors[0].threshold);
    EXPECT_EQ(tab[4], C().matrix[0][0].text);
    EXPECT_EQ(tab[5], C().matrix[0][1].text);
    // The matrix runs row by row with 8 cells in a row, so row 1 starts at 4 + 8 = 12.
    EXPECT_EQ(tab[12], C().matrix[1][0].text);
    // The strip part starts at 4 + 32 = 36 and goes field by field, not strip by strip: 12 delays,
    // then 12 gains from 48, then 12 names from 60, ending with strip 11 at 71.
    EXPECT_EQ(tab[36], C().strips[0].delay);
    EXPECT_EQ(tab[48], C().strips[0].gainText);
    EXPECT_EQ(tab[71], C().strips[11].name);
    panel->SetSubMode(9);
    panel->SetView(Panel::kStripView);
    // In sub-mode 9 the 8 limiter thresholds take the place of the 32 matrix cells, right after
    // the compressors.
    ASSERT_EQ(tab.size(), 4u + 8u + 36u);
    EXPECT_EQ(tab[4], C().limiters8[0].threshold);
    panel->SetSubMode(29);
    panel->SetView(Panel::kStripView);
    // The same total as 4 + 8 + 36 in sub-mode 9.
    EXPECT_EQ(tab.size(), 48u);

    panel->SetView(Panel::kEqView);
    panel->SelectChannel(2);
    // An input has one high-pass field and 6 bands with gain, q and frequency in that order: 1 + 6
    // x 3 = 19.
    ASSERT_EQ(tab.size(), 1u + 18u);
    EXPECT_EQ(tab[0], C().eq[2].highPassFrequency);
    EXPECT_EQ(tab[1], C().eq[2].bands[0].gain);
    EXPECT_EQ(tab[2], C().eq[2].bands[0].q);
    EXPECT_EQ(tab[3], C().eq[2].bands[0].frequency);
    panel->SelectChannel(9);
    // An output has 8 bands and a low-pass field as well: 1 + 8 x 3 + 1 = 26, with the low-pass
    // last.
    ASSERT_EQ(tab.size(), 1u + 24u + 1u);
    EXPECT_EQ(tab.back(), C().eq[9].lowPassFrequency);

    panel->SetView(Panel::kMonitorView);
    // The Monitor view drops compressors and matrix, so the limiter thresholds start at 0 and the
    // strip fields follow at 8.
    ASSERT_EQ(tab.size(), 8u + 36u);
    EXPECT_EQ(tab[0], C().limiters8[0].threshold);
    EXPECT_EQ(tab[8], C().strips[0].delay);
    for (int view : {Panel::kDeqView, Panel::kPresetsView, Panel::kSystemView}) {
        panel->SetView(view);
        EXPECT_TRUE(tab.empty()) << view;
    }
}

TEST_F(KoraPanelFixture, SampleRateReachesGraphsCrossoversAndTheDeqButton)
{
    Build();
    auto entries = [&](const CXoverTypeButtonControl* button) { return button->GetEntries().size(); };
    const std::size_t inputHighPass = entries(C().eq[0].highPassType);
    device->GetInfo().sampleRate = 48000;
    // Both recorders are emptied just before the call, so that the single message and the single
    // layout below can only come from SetSampleRate.
    window.ClearPosted();
    panel->layouts.clear();
    panel->SetSampleRate(48000);
    const std::size_t with48 = entries(C().eq[4].highPassType);
    const std::size_t lowWith48 = entries(C().eq[4].lowPassType);
    EXPECT_EQ(C().eq[0].graph->GetSampleRate(), 48000);
    EXPECT_EQ(C().eq[11].graph->GetSampleRate(), 48000);
    EXPECT_TRUE(Visible(C().views[Panel::kDeqView]));
    EXPECT_EQ(panel->layouts.size(), 1u);
    EXPECT_EQ(window.PostedNumbers(), std::vector<uint32_t>{UWM_REDRAW_PANEL_POSTED});
    // The message carries the panel as a base class pointer. A base pointer can differ in value
    // from the derived one, so the conversion is done before the address is turned into a number.
    const auto* posted = static_cast<CBaseControlPanel*>(panel.get());
    EXPECT_EQ(window.Posted().front().wParam, reinterpret_cast<uintptr_t>(posted));

    device->GetInfo().sampleRate = 96000;
    panel->SetSampleRate(96000);
    EXPECT_EQ(C().eq[7].graph->GetSampleRate(), 96000);
    EXPECT_LT(entries(C().eq[4].highPassType), with48) << "no 48 dB slopes at 96000";
    EXPECT_LT(entries(C().eq[11].lowPassType), lowWith48);
    EXPECT_EQ(entries(C().eq[0].highPassType), inputHighPass) << "the input high-pass keeps its list";
    EXPECT_FALSE(Visible(C().views[Panel::kDeqView]));
    // The layouts were not cleared after the first rate change, so the second one adds to the
    // earlier entry: 1 + 1 = 2.
    EXPECT_EQ(panel->layouts.size(), 2u);

    // Without a main window nothing is posted.
    window.ClearPosted();
    core->SetMainWindow(nullptr);
    panel->SetSampleRate(48000);
    EXPECT_TRUE(window.PostedNumbers().empty());
    // The window is set again, so the core does not leave the test without one.
    core->SetMainWindow(&window);
}

TEST_F(KoraPanelFixture, RightClickOpensTheMenuOfTheChannelUnderThePoint)
{
    Build();
    std::vector<int> opened;
    panel->SetChannelMenuHandler([&](int channel, int, int) { opened.push_back(channel); });
    // Returns the channel passed to the handler, or -1 if it was not called. The list is emptied
    // first, so an earlier click cannot answer for this one.
    auto click = [&](int x, int y) {
        opened.clear();
        std::vector<CRectangle> rects;
        panel->OnMouseEvent(MouseRightDown, {x, y}, 0, rects, 0);
        return opened.empty() ? -1 : opened.front();
    };
    // 840 wide, 12 channels: columns 68 wide; input D 213-275, output 1 from
    // 289 past the 8 px gap.
    struct Case {
        int view, x, y, channel;
    };
    // Columns start at 9 + 68 x channel, plus 8 for outputs, and take clicks over 63 pixels:
    // channel 3 from 213 to 275, channel 4 from 289, channel 11 from 765 to 827. Vertically 70 to
    // 694 count. Both edges are hit and the pixel beyond each misses. View 5 acts like view 0,
    // while 3 and 4 open nothing.
    const Case cases[] = {
        {0, 213, 100, 3}, {0, 275, 694, 3}, {0, 276, 300, -1}, {0, 288, 300, -1}, {0, 289, 300, 4},
        {0, 9, 70, 0},    {0, 9, 69, -1},   {0, 9, 695, -1},   {0, 8, 300, -1},   {0, 827, 300, 11},
        {0, 828, 300, -1}, {5, 289, 300, 4}, {3, 289, 300, -1}, {4, 289, 300, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.view << ": " << k.x << "," << k.y);
        panel->SetView(k.view);
        EXPECT_EQ(click(k.x, k.y), k.channel);
    }
    panel->SetView(Panel::kEqView);
    panel->SelectChannel(6);
    // Only the top of this rectangle matters: the click area starts at y 300 but spans x 6 to 837
    // and y up to 694, well outside the graph's own 100 to 500.
    const_cast<CPEQControl*>(C().eq[6].graph)->SetRect(100, 300, 500, 500);
    EXPECT_EQ(click(6, 300), 6);
    EXPECT_EQ(click(837, 694), 6);
    EXPECT_EQ(click(6, 299), -1);
    EXPECT_EQ(click(838, 400), -1);
    EXPECT_EQ(click(6, 695), -1);
    panel->SetView(Panel::kDeqView);
    panel->SelectChannel(2);
    // The DEQ view takes its upper edge from its own graph, so the limit is now 250 and no longer
    // the 300 set on the EQ graph.
    const_cast<CDEQControl*>(C().deqGraph)->SetRect(100, 250, 500, 500);
    EXPECT_EQ(click(400, 250), 2);
    EXPECT_EQ(click(400, 249), -1);

    // Narrower than its margins the columns are 0 wide, not a wrapped width.
    panel->SetView(Panel::kStripView);
    // A width of 10 leaves less than nothing once the margins are taken off. In unsigned
    // arithmetic that would become a huge column and x 400 would hit it.
    panel->OnSize(CRectangle(0, 0, 10, 700));
    for (int x : {0, 3, 9, 10, 400})
        EXPECT_EQ(click(x, 300), -1) << x;
    // Other buttons open nothing.
    panel->OnSize(CRectangle(0, 0, 840, 700));
    opened.clear();
    std::vector<CRectangle> rects;
    panel->OnMouseEvent(MouseLeftDown, {289, 300}, 0, rects, 0);
    panel->OnMouseEvent(MouseRightUp, {289, 300}, 0, rects, 0);
    EXPECT_TRUE(opened.empty());
}

TEST_F(KoraPanelFixture, APanelWithoutChannelsOpensNoMenu)
{
    // A code outside the family's table has no channels.
    Build(299);
    // The rest of the test means something only for a count of zero. The point clicked below lies
    // well inside the panel, so it is the missing channels that keep the menu shut.
    ASSERT_EQ(panel->Channels(), 0);
    int opened = 0;
    panel->SetChannelMenuHandler([&](int, int, int) { ++opened; });
    std::vector<CRectangle> rects;
    panel->OnMouseEvent(MouseRightDown, {100, 300}, 0, rects, 0);
    EXPECT_EQ(opened, 0);
}

TEST_F(KoraPanelFixture, InvalidationsMarkBandsGraphsAndMeters)
{
    Build();
    // Resets the dirty mark on all bands of a graph, so that a mark found later must come from the
    // invalidation under test.
    auto clean = [&](const CEQGraphControl* graph) {
        for (std::size_t b = 0; b < graph->GetBandCount(); ++b)
            const_cast<CEQBandCurve&>(graph->GetBand(b)).dirty = false;
    };
    // The channel is selected before the cleaning below, because binding the DEQ graph to a
    // channel replaces its bands and would bring in new ones.
    panel->SetView(Panel::kDeqView);
    panel->SelectChannel(5);
    for (int c : {0, 9})
        clean(C().eq[c].graph);
    clean(C().deqGraph);
    // Drawing the strips computes the thumbnails' bands.
    panel->SetView(Panel::kStripView);
    panel->RebuildSurface(840, 700);
    // Confirms that drawing really cleared the thumbnail's mark. Otherwise the check after the
    // invalidation would pass even if nothing had been invalidated.
    ASSERT_FALSE(C().strips[9].eqThumb->IsBandDirty(0));
    panel->InvalidateEqGraphs();
    // One input and one output. The last band is looked up through the count because the two sides
    // have different numbers of bands.
    for (int c : {0, 9}) {
        EXPECT_TRUE(C().eq[c].graph->GetBand(C().eq[c].graph->GetBandCount() - 1).dirty) << c;
        EXPECT_TRUE(C().strips[c].eqThumb->IsBandDirty(0)) << c;
    }
    EXPECT_FALSE(C().deqGraph->GetBand(0).dirty) << "the EQ graphs alone";
    // The reverse of the check above: the DEQ graph has its own call, and band 1 shows that the
    // marking goes past the first band.
    panel->InvalidateDeqGraph();
    EXPECT_TRUE(C().deqGraph->GetBand(1).dirty);

    // A compressor changed behind the graph's back is drawn again.
    auto lastY = [&] { return C().compressors[2].graph->GetPoints().back().y; };
    const float before = lastY();
    // A reference into the device's live settings, so SetSettings below changes the model without
    // the graph being told.
    CCompressorObj& compressor = device->GetCurrentSettings().compressors[2];
    CCompressorObj::SSettings changed = compressor.GetSettings();
    changed.dynamics.threshold = -2000;
    changed.dynamics.ratio = 8;
    compressor.SetSettings(changed);
    // The graph keeps the points it worked out earlier, so it still gives the old value until it
    // is invalidated.
    EXPECT_EQ(lastY(), before);
    panel->InvalidateCompressorGraphs();
    EXPECT_NE(lastY(), before);

    // The flags are set to false beforehand, so that true afterwards can only come from
    // PrepareFullRedraw. Both the strip and the Monitor meter are covered, whichever view is
    // showing.
    for (const SStrip& s : C().strips)
        if (s.stripMeter) {
            s.stripMeter->SetFullRepaint(false);
            s.monitorMeter->SetFullRepaint(false);
        }
    C().limiters8[7].monitorMeter->SetFullRepaint(false);
    C().limiters8[0].stripMeter->SetFullRepaint(false);
    panel->PrepareFullRedraw();
    for (const SStrip& s : C().strips) {
        EXPECT_TRUE(s.stripMeter->IsFullRepaint());
        EXPECT_TRUE(s.monitorMeter->IsFullRepaint());
    }
    EXPECT_TRUE(C().limiters8[7].monitorMeter->IsFullRepaint());
    EXPECT_TRUE(C().limiters8[0].stripMeter->IsFullRepaint());
}

TEST_F(KoraPanelFixture, ClicksSendTheControlsValues)
{
    Build();
    // Each control alone under the point while it is clicked.
    auto clickAt = [&](CBaseControl* control) {
        control->SetRect(600, 600, 640, 620);
        device->sent.clear();
        std::vector<CRectangle> rects;
        panel->OnMouseEvent(MouseLeftDown, {610, 610}, 0, rects, 0);
        panel->OnMouseEvent(MouseLeftUp, {610, 610}, 0, rects, 0);
        control->SetRect(0, 0, 10, 10);
        return device->sent;
    };
    panel->SetView(Panel::kStripView);
    const auto mute = clickAt(C().strips[5].mute);
    // Press and release together must send exactly one value. The assertion also guards the access
    // to the first element below.
    ASSERT_EQ(mute.size(), 1u);
    EXPECT_EQ(mute[0].address, CParameterAddress(device->GetId(), 5, 0, 1, 0, 0));
    EXPECT_EQ(mute[0].value, 1);
    // The click does more than send: the device's own settings must carry the mute flag as well.
    EXPECT_NE(device->GetCurrentSettings().gains[5].GetSettings().flags & CGainObj::kMute, 0);

    // Routing mode 3 brings up the route buttons in place of the knobs, and SetView must follow
    // for the button to be visible and take the click.
    device->GetCurrentHeader().routingMode = 3;
    panel->SetView(Panel::kStripView);
    const auto cross = clickAt(C().matrix[2][3].route);
    ASSERT_EQ(cross.size(), 1u);
    // Cell [2][3] is input 2 to output 3. The output gives channel 4 + 3 = 7, the input goes into
    // the last field, and the device id appears a second time as the index.
    EXPECT_EQ(cross[0].address, CParameterAddress(device->GetId(), 7, 1, 1, device->GetId(), 2));

    panel->SetView(Panel::kPresetsView);
    const auto store = clickAt(C().store);
    ASSERT_EQ(store.size(), 1u);
    // Channel -1 addresses the device as a whole and not one of its channels.
    EXPECT_EQ(store[0].address, CParameterAddress(device->GetId(), -1, 0, 12, 0, 0));
    // A selection shows in the EQ view once the view is shown again.
    panel->SelectChannel(4);
    panel->SetView(Panel::kEqView);
    const auto flat = clickAt(C().eq[4].forceFlat);
    ASSERT_EQ(flat.size(), 1u);
    // Also a device address, so the channel to act on, 4, travels in the index field.
    EXPECT_EQ(flat[0].address, CParameterAddress(device->GetId(), -1, 0, 34, 4, 0));
    const auto system = clickAt(C().views[Panel::kSystemView]);
    ASSERT_EQ(system.size(), 1u);
    EXPECT_EQ(system[0].address, CParameterAddress(device->GetId(), -1, 0, 4, 0, 0));
    EXPECT_EQ(system[0].value, 1);
}
