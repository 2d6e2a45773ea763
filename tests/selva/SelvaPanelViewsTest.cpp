/*
 * Checks what a panel shows and how it reacts once it is built: which controls are visible in each
 * view, sub-mode and access setting, the tab order, the menu opened by a right-click, and the
 * captions and colours of each model. A test changes the state of the device, the preferences or
 * the panel, and then calls SetView, which works out visibility again. Without that call, a change
 * to the access bits or to the sub-mode is not yet reflected in the controls. The device's Lock
 * call replaces the access bits set before, so tests can lock one section after another on the
 * same panel.
 */
#include <gtest/gtest.h>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/GRMeterControl.h"
#include "controls/MeterControl.h"
#include "controls/EQButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "platform/InputCodes.h"
#include "tests/selva/SelvaPanelFixture.h"

namespace {

using Panel = CProcessor4x8Panel;

// The cast is needed because IsVisible is not a const method, and it changes nothing here. The
// pointers must not be null.
int CountVisible(std::initializer_list<const CBaseControl*> controls)
{
    int n = 0;
    for (const CBaseControl* control : controls)
        n += const_cast<CBaseControl*>(control)->IsVisible();
    return n;
}

} // namespace

TEST_F(SelvaPanelFixture, RestrictedAccessHidesTheEqViewOnlyWhenBothSidesAreHidden)
{
    Build();
    device->Lock(AccessBit::InputEqView);
    // Selects an input whose EQ is about to be hidden, so that SetView has to find another
    // channel. It takes the first output, number 4, and shows that channel's editor.
    panel->SelectChannel(1);
    panel->SetView(Panel::kEqView);
    EXPECT_TRUE(C().eqView->IsVisible()) << "outputs may still be viewed";
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(C().strips[c].select->IsVisible()) << c;
    EXPECT_TRUE(C().strips[4].select->IsVisible());
    EXPECT_EQ(panel->GetSelectedChannel(), 4) << "an input selection moves to the first output";
    EXPECT_TRUE(C().eq[4].graph->IsVisible());
    EXPECT_FALSE(C().eq[1].graph->IsVisible());
    EXPECT_TRUE(C().strips[4].linkedNames->IsVisible());

    // With both sides hidden there is no channel left to view, so the button that opens the view
    // disappears as well.
    device->Lock(AccessBit::InputEqView | AccessBit::OutputEqView);
    panel->SetView(Panel::kEqView);
    EXPECT_FALSE(C().eqView->IsVisible());

    // The restricted-access flag without a PIN hides nothing.
    auto shown = [&](int view) {
        panel->SetView(view);
        std::vector<bool> visible;
        for (CBaseControl* control : panel->GetControlList())
            visible.push_back(control->IsVisible());
        return visible;
    };
    // Clears what the Lock calls above left behind, so that the first run is a true record of an
    // unrestricted panel.
    device->GetInfo().lockWord = 0;
    device->GetInfo().accessBits = 0;
    std::vector<std::vector<bool>> open;
    for (int view = 0; view < Panel::kViewCount; ++view)
        open.push_back(shown(view));
    device->GetInfo().lockWord = LockWord::kRestrictedAccess;
    // All access bits are set, which would hide the most if they were applied. Restriction needs a
    // PIN as well as the flag, so the views have to match the first run.
    device->GetInfo().accessBits = 0xFFFFFFFF;
    for (int view = 0; view < Panel::kViewCount; ++view)
        EXPECT_EQ(shown(view), open[view]) << "view " << view;
}

TEST_F(SelvaPanelFixture, EachSectionBitHidesItsStripControls)
{
    Build();
    const auto& in = C().strips[1];
    const auto& out = C().strips[6];
    struct Case {
        uint32_t bit;
        const CBaseControl* hidden;
        const CBaseControl* kept;
    };
    // Each row names a control that the bit hides and a related one that it must leave alone, so a
    // bit tied to too many controls fails too. For the compressor, the settings go but the graph
    // stays.
    const Case cases[] = {
        {AccessBit::InputGainsView, in.fader, in.phase},
        {AccessBit::InputPhaseView, in.phase, in.mute},
        {AccessBit::InputDelayView, in.delay, in.gainText},
        {AccessBit::InputCompressorView, C().compressors[1].ratio, C().compressors[1].graph},
        {AccessBit::InputEqView, in.eqThumb, in.delay},
        {AccessBit::OutputMutesView, out.mute, out.fader},
        {AccessBit::OutputPhaseView, out.phase, out.mute},
        {AccessBit::OutputGainsView, out.gainText, out.delay},
        {AccessBit::OutputDelayView, out.delay, out.phase},
        {AccessBit::OutputEqView, out.eqThumb, out.name},
        {AccessBit::MatrixView, C().matrix[0][2].knob, out.name},
        {AccessBit::RoutingWizard, C().routingWizard, C().routing},
        {AccessBit::InputDeqView, C().deqView, C().geqView},
        {AccessBit::InputGeqView, C().geqView, C().deqView},
        {AccessBit::OutputLimiterView, C().limiters, C().routing},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bit);
        // Replaces the previous row's bit. The output mute, hidden in one row, is expected to be
        // visible again in the next.
        device->Lock(k.bit);
        panel->SetView(Panel::kStripView);
        EXPECT_FALSE(const_cast<CBaseControl*>(k.hidden)->IsVisible());
        EXPECT_TRUE(const_cast<CBaseControl*>(k.kept)->IsVisible());
    }
    // The Monitor view hides the input phase with the input gains.
    device->Lock(AccessBit::InputGainsView);
    panel->SetView(Panel::kMonitorView);
    EXPECT_FALSE(in.phase->IsVisible());
    EXPECT_TRUE(C().strips[1].monitorMeter->IsVisible());
    EXPECT_FALSE(C().strips[1].stripMeter->IsVisible());
}

TEST_F(SelvaPanelFixture, SubModesChooseTheMatrixOrTheLimiters)
{
    Build();
    // Takes a pointer to a member of the crossing point, so one loop can count knobs, texts or
    // route buttons over all 32 crossings.
    auto count = [&](auto member) {
        int n = 0;
        for (const auto& row : C().matrix)
            for (const auto& x : row)
                n += (x.*member)->IsVisible();
        return n;
    };
    // Six controls for each of eight outputs, so 48 means that all of them are visible.
    auto limiters = [&] {
        int n = 0;
        for (const auto& l : C().limiters8)
            n += CountVisible({l.automatic, l.threshold, l.attack, l.multiplierA, l.knee, l.multiplierB});
        return n;
    };
    using X = CProcessor4x8Panel::SCrossPoint;
    // SetSubMode only stores the choice. The SetView call that follows shows one group and hides
    // the other, which share the same part of the strip.
    panel->SetSubMode(Panel::kLimiterSubMode);
    panel->SetView(Panel::kStripView);
    EXPECT_EQ(limiters(), 48);
    EXPECT_EQ(count(&X::knob) + count(&X::text) + count(&X::route), 0);

    panel->SetSubMode(Panel::kRoutingSubMode);
    panel->SetView(Panel::kStripView);
    EXPECT_EQ(limiters(), 0);
    EXPECT_EQ(count(&X::knob), 32);
    EXPECT_EQ(count(&X::text), 32);
    EXPECT_EQ(count(&X::route), 0);

    // In this routing mode a crossing is switched instead of set to a level, so the 32 route
    // buttons take the place of the knobs and texts. The sub-mode itself does not change.
    device->GetCurrentHeader().routingMode = 3;
    panel->SetView(Panel::kStripView);
    EXPECT_EQ(count(&X::knob) + count(&X::text), 0);
    EXPECT_EQ(count(&X::route), 32);

    panel->SetSubMode(30);
    panel->SetView(Panel::kStripView);
    EXPECT_EQ(count(&X::route) + limiters(), 0) << "any other sub-mode shows neither";
}

TEST_F(SelvaPanelFixture, TheDeqViewEndsOnAnInputAndUnknownViewsOnlyStoreTheNumber)
{
    Build();
    panel->SetView(Panel::kEqView);
    // Channel 7 is an output and has no dynamic EQ, so switching to the DEQ view must move the
    // selection to an input.
    panel->SelectChannel(7);
    // Command 2: the view, then the selection it may have moved.
    panel->SetView(Panel::kDeqView);
    // Selecting the channel that is already selected is not wasted: SetView may move the
    // selection, and SelectChannel binds the DEQ controls to it.
    panel->SelectChannel(panel->GetSelectedChannel());
    EXPECT_EQ(panel->GetSelectedChannel(), 0);
    EXPECT_EQ(C().deq[0].threshold->GetAddress().channel, 0);
    EXPECT_TRUE(C().deq[0].threshold->IsVisible());
    EXPECT_FALSE(C().strips[7].select->IsVisible());
    EXPECT_TRUE(C().strips[2].select->IsVisible());
    // Compares addresses, so the panel hands out the view's own list and not a copy of it.
    EXPECT_EQ(panel->GetControls(), &panel->GetViewList(Panel::kDeqView));

    std::vector<bool> before;
    for (CBaseControl* control : panel->GetControlList())
        before.push_back(control->IsVisible());
    // Views run from 0 to 6. For 9 the number is stored and the tab order emptied, but the
    // visibility of each control stays as the last valid view left it.
    panel->SetView(9);
    EXPECT_EQ(panel->GetView(), 9);
    EXPECT_TRUE(panel->GetTabOrder().empty());
    std::vector<bool> after;
    for (CBaseControl* control : panel->GetControlList())
        after.push_back(control->IsVisible());
    EXPECT_EQ(after, before);
}

TEST_F(SelvaPanelFixture, TabOrdersFollowTheViewAndTheSelection)
{
    Build();
    const auto& c = C();
    struct Case {
        int view, subMode, channel;
        std::size_t size;
        const CBaseControl* first;
        const CBaseControl* last;
    };
    // The 36 are three texts for each of twelve strips. With 4 compressor thresholds and 32 matrix
    // texts the strip view has 72 stops, and in the limiter sub-mode 8 thresholds replace the
    // matrix. An input EQ has its high-pass and three texts for each of eight bands, 25 in all. An
    // output has 48 band texts between its high-pass and low-pass, 50 in all.
    const Case cases[] = {
        {0, 9, 0, 4 + 32 + 36, c.compressors[0].threshold, c.strips[11].name},
        {0, 10, 0, 4 + 8 + 36, c.compressors[0].threshold, c.strips[11].name},
        {1, 9, 2, 1 + 24, c.eq[2].highPassFrequency, c.eq[2].bands[7].frequency},
        {1, 9, 5, 1 + 48 + 1, c.eq[5].highPassFrequency, c.eq[5].lowPassFrequency},
        {2, 9, 1, 12, c.deq[0].threshold, c.deq[2].q},
        {6, 9, 0, 8 + 36, c.limiters8[0].threshold, c.strips[11].name},
        {3, 9, 0, 0, nullptr, nullptr},
        {4, 9, 0, 0, nullptr, nullptr},
        {5, 9, 0, 0, nullptr, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.view * 100 + k.channel);
        panel->SetSubMode(k.subMode);
        panel->SetView(k.view);
        panel->SelectChannel(k.channel);
        const auto& order = panel->GetTabOrder();
        ASSERT_EQ(order.size(), k.size);
        // Views without text stops have an empty order, on which front and back must not be
        // called.
        if (k.size == 0)
            continue;
        EXPECT_EQ(order.front(), k.first);
        EXPECT_EQ(order.back(), k.last);
    }
    panel->SetSubMode(9);
    panel->SetView(0);
    const auto& order = panel->GetTabOrder();
    // The matrix follows the four compressor thresholds row by row, so the second stop is the same
    // input's next output. After 4 + 32 stops come the twelve delays from 36, the twelve gains
    // from 48 and then the names.
    EXPECT_EQ(order[4], c.matrix[0][0].text);
    EXPECT_EQ(order[5], c.matrix[0][1].text);
    EXPECT_EQ(order[36], c.strips[0].delay);
    EXPECT_EQ(order[48], c.strips[0].gainText);
    panel->SetView(2);
    panel->SelectChannel(5);
    EXPECT_TRUE(panel->GetTabOrder().empty()) << "an output has no dynamic EQ";
}

TEST_F(SelvaPanelFixture, RightClickOpensTheMenuOfTheChannelUnderThePoint)
{
    Build();
    Show();
    std::vector<int> opened;
    panel->SetChannelMenuHandler([&](int channel, int, int) { opened.push_back(channel); });
    // Gives the channel passed to the menu handler, or -1 when the handler was not called. The
    // list is cleared first so that an earlier click cannot answer for this one.
    auto click = [&](int x, int y) {
        opened.clear();
        std::vector<CRectangle> rects;
        panel->OnMouseEvent(MouseRightDown, {x, y}, 0, rects, 0);
        return opened.empty() ? -1 : opened.front();
    };
    // Strips 81 wide: input D 252-327, output 1 from 341 past the 8 px gap.
    struct Case {
        int view, x, y, channel;
    };
    // Both edges of a strip belong to it: 327 still hits input D, 330 falls in the gap, and 341 is
    // the first pixel of output 1. The last strip starts at 341 + 7 * 81 = 908 and ends at 983.
    // Vertically the strips run from row 70 to row 694. The presets and system views have no
    // strips, so clicks there open nothing.
    const Case cases[] = {
        {0, 252, 100, 3}, {0, 327, 694, 3}, {0, 330, 300, -1}, {0, 340, 300, -1}, {0, 341, 300, 4},
        {0, 9, 70, 0},    {0, 9, 69, -1},   {0, 9, 695, -1},   {0, 8, 300, -1},   {0, 983, 300, 11}, {0, 984, 300, -1},
        {6, 341, 300, 4}, {4, 341, 300, -1}, {5, 100, 300, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.view * 10000 + k.x * 10 + k.y);
        panel->SetView(k.view);
        EXPECT_EQ(click(k.x, k.y), k.channel);
    }
    panel->SetView(Panel::kEqView);
    panel->SelectChannel(6);
    // The EQ view has no strips, so the menu is that of the selected channel. Its area begins at
    // the top row of the graph, and one pixel higher misses.
    EXPECT_EQ(click(6, Rect(C().eq[6].graph).top), 6);
    EXPECT_EQ(click(6, Rect(C().eq[6].graph).top - 1), -1);
    EXPECT_EQ(click(998, 300), -1);
    panel->SetView(Panel::kGeqView);
    panel->SelectChannel(2);
    EXPECT_EQ(click(500, 600), 2);
    // Below the margins the strips are 0 wide, not a wrapped-around width.
    panel->SetView(Panel::kStripView);
    // The margins take 20 pixels, so a width of 10 leaves -10. In unsigned arithmetic that would
    // become a huge strip width, and nearly any point would count as inside a strip.
    panel->OnSize(CRectangle(0, 0, 10, 700));
    for (int x : {0, 3, 9, 10})
        EXPECT_EQ(click(x, 300), -1) << x;
    panel->OnSize(CRectangle(0, 0, 1000, 700));
    // The left button opens nothing.
    opened.clear();
    std::vector<CRectangle> rects;
    panel->OnMouseEvent(MouseLeftDown, {500, 600}, 0, rects, 0);
    panel->OnMouseEvent(MouseLeftUp, {500, 600}, 0, rects, 0);
    EXPECT_TRUE(opened.empty());
}

TEST_F(SelvaPanelFixture, CaptionAndColoursFollowTheModel)
{
    struct Case {
        int32_t model;
        const char* caption;
        uint32_t primary, secondary, accent;
    };
    // A brand with a prefix shows it before the model number and the device's name. Model 241 has
    // none, so its caption is the name alone. The accent can differ from the primary colour, as it
    // does for model 305.
    const Case cases[] = {
        {241, "Stage Left", 0xFF2B2B2B, 0xFF2B2B2B, 0xFF8BA18B},
        {301, "Vell S-301 - Stage Left", 0xFF009CBE, 0xFF606060, 0xFF009CBE},
        {302, "Vell S-302 - Stage Left", 0xFF009CBE, 0xFF202020, 0xFF009CBE},
        {305, "Partner A S-305 - Stage Left", 0xFF811B50, 0xFF811B50, 0xFFC12978},
        {315, "Partner B S-315 - Stage Left", 0xFF6B006B, 0xFF6B006B, 0xFFFFFFFF},
        {318, "Quorvale S-318 - Stage Left", 0xFF929191, 0xFF202020, 0xFFFFFFFF},
        {240, "Partner G S-240 - Stage Left", 0xFF006D85, 0xFF202020, 0xFF009CBE},
        {320, "Partner E S-320 - Stage Left", 0xFFA8111F, 0xFF202020, 0xFFA8111F},
        {235, "Partner F S-235 - Stage Left", 0xFF1160C5, 0xFF202020, 0xFFFFFFFF},
        {303, "Partner C S-303 - Stage Left", 0xFF2B2B2B, 0xFF2B2B2B, 0xFFFFFFFF},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.model);
        Build(k.model);
        EXPECT_EQ(panel->GetPanelName(), k.caption);
        EXPECT_EQ(static_cast<uint32_t>(panel->GetPrimaryColour()), k.primary);
        EXPECT_EQ(static_cast<uint32_t>(panel->GetSecondaryColour()), k.secondary);
        EXPECT_EQ(static_cast<uint32_t>(panel->GetAccentColour()), k.accent);
    }
    int prefixed = 0;
    // Counts the models from 200 to 399 that have a prefix. A model without one gives an empty
    // text, so an entry added by mistake or a range made too wide changes the total.
    for (int32_t model = 200; model < 400; ++model)
        prefixed += !FindModelText(CSelvaControlPanel::Look().captionPrefixes, model).empty();
    EXPECT_EQ(prefixed, 17);
}

TEST_F(SelvaPanelFixture, SystemAndPresetControlsFollowTheDevice)
{
    Build(306); // AES inputs, analogue outputs
    panel->SetView(Panel::kSystemView);
    EXPECT_EQ(C().lock->GetText(), "Lock Device");
    EXPECT_FALSE(C().upgradeFirmware->IsVisible());
    // Selectors 0 and 1 belong to the inputs and the other four to the outputs, so a model with
    // digital connections on its inputs alone shows just the first two.
    EXPECT_EQ(CountVisible({C().modeSelectors[0], C().modeSelectors[1]}), 2);
    EXPECT_EQ(CountVisible({C().modeSelectors[2], C().modeSelectors[3], C().modeSelectors[4], C().modeSelectors[5]}),
              0);
    device->updateAvailable = true;
    // One call has two effects: the device now counts as locked, which changes the button's text,
    // and the withheld edit right hides the selectors that were visible before.
    device->Lock(AccessBit::AesConfigEdit);
    panel->SetView(Panel::kSystemView);
    EXPECT_EQ(C().lock->GetText(), "Unlock Device");
    EXPECT_TRUE(C().upgradeFirmware->IsVisible());
    EXPECT_FALSE(C().modeSelectors[0]->IsVisible());

    // Two rights combined in one call hide the eight controls that store, change or load data.
    // Recall has a right of its own and stays.
    device->Lock(AccessBit::PresetStore | AccessBit::FilesAndReset);
    panel->SetView(Panel::kPresetsView);
    EXPECT_EQ(CountVisible({C().store, C().deletePreset, C().rename, C().reset, C().openLibrary, C().saveLibrary,
                            C().openPresetFile, C().savePresetFile}),
              0);
    EXPECT_TRUE(C().recall->IsVisible());
    // Replaces both earlier rights, so recall is now hidden and store comes back.
    device->Lock(AccessBit::PresetRecall);
    panel->SetView(Panel::kPresetsView);
    EXPECT_FALSE(C().recall->IsVisible());
    EXPECT_TRUE(C().store->IsVisible());
}

TEST_F(SelvaPanelFixture, FirControlsNeedTheFirmwareThePreferenceAndAnOutput)
{
    Build();
    core->GetPreferences().showFirControls = 1;
    device->GetInfo().firmwareVersion = Panel::kFirFromVersion;
    // Each bit of the mask stands for one output: 0x04 is bit 2, the third output, so indicator 2
    // lights up and indicator 1 stays hidden.
    device->GetCurrentHeader().firMask = 0x04;
    panel->SetView(Panel::kEqView);
    panel->SelectChannel(6);
    // The view was first set with another channel selected. Setting it again lets the visibility
    // follow output 6.
    panel->SetView(Panel::kEqView);
    EXPECT_TRUE(C().firConfig->IsVisible());
    EXPECT_TRUE(C().firIndicator[2]->IsVisible());
    EXPECT_FALSE(C().firIndicator[1]->IsVisible());

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // Each row breaks one of the conditions for the FIR button and leaves the rest as they were,
    // so a check that is dropped from the panel fails under its own name.
    const Case cases[] = {
        {"older firmware", [&] { device->GetInfo().firmwareVersion = Panel::kFirFromVersion - 1; }},
        {"preference off", [&] { core->GetPreferences().showFirControls = 0; }},
        {"filters locked", [&] { device->GetCurrentHeader().firOptions = 0x2; }},
        {"editing restricted", [&] { device->Lock(AccessBit::FirOrSampleRate); }},
        {"an input", [&] { panel->SelectChannel(1); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh device and panel undo the previous row's change. The lambdas look up the
        // fixture's device when they run, so they act on the one just built.
        Build();
        core->GetPreferences().showFirControls = 1;
        device->GetInfo().firmwareVersion = Panel::kFirFromVersion;
        panel->SetView(Panel::kEqView);
        panel->SelectChannel(6);
        // The change comes after output 6 is selected and before the view is set again, so the
        // final SetView is the call that has to notice it.
        k.change();
        panel->SetView(Panel::kEqView);
        EXPECT_FALSE(C().firConfig->IsVisible());
    }
}

TEST_F(SelvaPanelFixture, MetersAreMarkedForAFullRepaint)
{
    Build();
    Show();
    // Clears the marks first, so that those found below can only come from PrepareFullRedraw.
    for (const auto& s : C().strips)
        s.stripMeter->SetFullRepaint(false);
    C().limiters8[7].monitorMeter->SetFullRepaint(false);
    panel->PrepareFullRedraw();
    // Meters of both views are marked, whichever view is current. One that was left out could
    // repaint only what changed and leave gaps after a full redraw.
    for (const auto& s : C().strips) {
        EXPECT_TRUE(s.stripMeter->IsFullRepaint());
        EXPECT_TRUE(s.monitorMeter->IsFullRepaint());
    }
    EXPECT_TRUE(C().limiters8[7].monitorMeter->IsFullRepaint());
}
