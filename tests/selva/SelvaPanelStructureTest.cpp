/*
 * Builds panels for several device models and checks their structure: which controls exist, the
 * lists and order they are kept in, the parameter addresses they are bound to, and the images and
 * colours they use. Most tests go through the fixture's Build and read the control table through
 * C(). Others add a device to the application, or construct panels directly, to check when a panel
 * is created and what it shares with others. Channels are numbered with the four inputs first, 0
 * to 3, and then the eight outputs, 4 to 11. Changing the selected channel rebinds the controls of
 * the current view only.
 */
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ButtonControl.h"
#include "core/codec/ImageResource.h"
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
#include "core/system/MainWindowMessages.h"
#include "core/system/SnapshotBlob.h"
#include "platform/InputCodes.h"
#include "tests/proc4x8/PanelChecks.h"
#include "tests/selva/SelvaPanelFixture.h"

namespace {

using Panel = CProcessor4x8Panel;

// Gives the size of the list when the control is absent, which callers catch by checking that the
// index is below the size.
std::size_t IndexOf(const std::vector<CBaseControl*>& list, const CBaseControl* control)
{
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), control) - list.begin());
}

} // namespace

TEST_F(SelvaPanelFixture, TheFamilyBuildsTheDrawnPanelForItsDevices)
{
    // Goes through the application rather than the fixture's Build, so the panel type is the one
    // the device family itself chooses. The cast fails if the family hands out any other panel.
    CSelvaDevice& added = Add(301);
    auto* drawn = dynamic_cast<CSelvaControlPanel*>(added.GetControlPanel());
    ASSERT_NE(drawn, nullptr);
    // The device reaches it through its hooks only.
    window.ClearPosted();
    // With the panel already built, the rate reaches the graphs of inputs and outputs at once, and
    // the output crossovers gain their 48 dB types.
    added.SetPanelSampleRate(48000);
    EXPECT_EQ(drawn->Controls().eq[4].graph->GetSampleRate(), 48000);
    EXPECT_EQ(drawn->Controls().eq[0].graph->GetSampleRate(), 48000);
    EXPECT_TRUE(drawn->Controls().eq[4].highPassType->Has48dBTypes());
    EXPECT_TRUE(drawn->Controls().eq[11].lowPassType->Has48dBTypes());
    EXPECT_FALSE(drawn->Controls().eq[0].highPassType->Has48dBTypes()) << "inputs keep their types";
    // The posted list was emptied just before, so the rate change accounts for this single
    // message. One redraw request covers all the controls it changed.
    EXPECT_EQ(window.PostedNumbers(), std::vector<uint32_t>{UWM_REDRAW_PANEL_POSTED});

    // Painting the panel leaves the thumbnail's bands unmarked. The assertion makes sure that the
    // mark found below comes from the snapshot.
    drawn->RebuildSurface(1000, 700);
    ASSERT_FALSE(drawn->Controls().strips[0].eqThumb->IsBandDirty(0));
    // The device gets back its own state, so no value changes, and the thumbnail is still marked.
    // Applying a snapshot marks bands without comparing values.
    added.ApplySnapshotBlob(*added.CreateSnapshotBlob());
    EXPECT_TRUE(drawn->Controls().strips[0].eqThumb->IsBandDirty(0));
}

TEST_F(SelvaPanelFixture, TheDrawnPanelIsBuiltWhenFirstAskedForWithWhatItsDeviceChangedBefore)
{
    CSelvaDevice& added = Add(301);
    // Each step is something a device may go through before its panel is opened. None of them may
    // create the panel as a side effect, so the check runs after each one and names the step that
    // did.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"sample rate", [&] { added.SetPanelSampleRate(96000); }},
        {"snapshot", [&] { added.ApplySnapshotBlob(*added.CreateSnapshotBlob()); }},
        {"reset", [&] { added.ResetToDefaults(); }},
        {"disconnect", [&] { added.Disconnect(); }},
        {"a value read", [&] { added.GetParameterValue(CParameterAddress(added.GetId(), 0, 0, 0, 0, 0)); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        EXPECT_EQ(added.GetBuiltControlPanel(), nullptr) << name;
    }

    // The first request to show the panel creates it. GetBuiltControlPanel only reports an
    // existing panel, while GetControlPanel creates one on demand, and from here on both return
    // the same object.
    added.ShowControlPanel();
    auto* drawn = dynamic_cast<CSelvaControlPanel*>(added.GetBuiltControlPanel());
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(added.GetControlPanel(), drawn) << "built once";
    EXPECT_EQ(core->GetOpenPanels(), std::vector<CControlPanelInterface*>{drawn});
    // As a panel there all along would have taken it.
    EXPECT_EQ(drawn->Controls().eq[4].graph->GetSampleRate(), 96000);
    EXPECT_EQ(drawn->Controls().eq[0].graph->GetSampleRate(), 96000);
    EXPECT_TRUE(drawn->Controls().eq[11].lowPassType->Has48dBTypes());
    EXPECT_FALSE(drawn->Controls().eq[0].highPassType->Has48dBTypes());
}

TEST_F(SelvaPanelFixture, APanelBuiltBeforeAnyRateKeepsItsOwnTypes)
{
    CSelvaDevice& added = Add(301);
    auto* drawn = dynamic_cast<CSelvaControlPanel*>(added.GetControlPanel());
    ASSERT_NE(drawn, nullptr);
    // The 48 dB types come with a sample rate, not with construction. Together with the test above
    // this shows that a late panel receives only what its device was really given.
    EXPECT_FALSE(drawn->Controls().eq[11].lowPassType->Has48dBTypes()) << "no rate was given yet";
}

TEST_F(SelvaPanelFixture, TwelveStripsWithTheirCaptionsAndSections)
{
    Build();
    // In the address, -1 in the channel position marks a parameter of the whole device, and the
    // strip number follows in the third position. Inputs carry letters and outputs digits on this
    // model.
    const char* captions[] = {"A", "B", "C", "D", "1", "2", "3", "4", "5", "6", "7", "8"};
    for (int c = 0; c < 12; ++c) {
        SCOPED_TRACE(c);
        ASSERT_NE(C().strips[c].select, nullptr);
        EXPECT_EQ(C().strips[c].select->GetAddress(), CParameterAddress(77, -1, c, 7, 0, 0));
        EXPECT_EQ(C().strips[c].select->GetText(), captions[c]);
        EXPECT_EQ(C().strips[c].name->GetAddress(), CParameterAddress(77, -1, c, 21, 0, 0));
    }
    // Four inputs times eight outputs make 32 crossing points. Each has a knob, a text and a route
    // button, and the null tests add up as 0 or 1.
    int knobs = 0, routes = 0, texts = 0;
    for (const auto& row : C().matrix)
        for (const auto& x : row) {
            knobs += x.knob != nullptr;
            routes += x.route != nullptr;
            texts += x.text != nullptr;
        }
    EXPECT_EQ(knobs, 32);
    EXPECT_EQ(routes, 32);
    EXPECT_EQ(texts, 32);
    for (int o = 0; o < 8; ++o) {
        EXPECT_NE(C().limiters8[o].threshold, nullptr);
        EXPECT_NE(C().limiters8[o].stripMeter, nullptr);
        EXPECT_NE(C().limiters8[o].monitorMeter, nullptr);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(C().compressors[i].graph, nullptr);
    // Level meters of both views, both gain-reduction meters of every output,
    // the compressor graphs and the dynamic EQ graph.
    EXPECT_EQ(panel->GetMeterList().size(), 24u + 16u + 4u + 1u);
    // Strips, 4 + 8 EQ editors of 44 and 98 controls, DEQ 34, GEQ 59, header,
    // presets and system: every control joins the all-controls list once.
    std::vector<CBaseControl*> all = panel->GetControlList();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST_F(SelvaPanelFixture, ADeviceWithoutChannelsBuildsOnlyTheGlobalControls)
{
    Build(201); // another family's model: no inputs, no outputs
    ASSERT_EQ(device->GetNumChannels(), 0);
    EXPECT_EQ(C().strips[0].select, nullptr);
    EXPECT_EQ(C().eq[0].graph, nullptr);
    EXPECT_NE(C().deqGraph, nullptr);
    // The channel controls are null here, so selecting, painting, right-clicking, changing the
    // rate and invalidating graphs all have to cope with missing controls. Each view is run
    // because each lays out and paints its own set.
    for (int view = 0; view < CProcessor4x8Panel::kViewCount; ++view) {
        panel->SetView(view);
        panel->SelectChannel(0);
        panel->RebuildSurface(1000, 700);
        std::vector<CRectangle> rects;
        panel->OnMouseEvent(MouseRightDown, {500, 300}, 0, rects, 0);
    }
    panel->ApplySampleRate(48000);
    panel->InvalidateGraphs();
    // The selection stays at 0 even though there is no channel 0, so code that uses it must still
    // check the channel count.
    EXPECT_EQ(panel->GetSelectedChannel(), 0);
}

TEST_F(SelvaPanelFixture, EachControlJoinsTheListsOfItsViews)
{
    Build();
    // Bit n stands for view number n, and 0x7F sets the bits of all seven views. A control listed
    // under EQ, DEQ and GEQ therefore has 2 + 4 + 8 = 14.
    constexpr uint32_t all = 0x7F, strip = 1u << 0, eq = 1u << 1, deq = 1u << 2, geq = 1u << 3,
                       presets = 1u << 4, system = 1u << 5, monitor = 1u << 6;
    const auto& c = C();
    struct Case {
        const char* name;
        const CBaseControl* control;
        uint32_t views;
    };
    // Meters exist twice, one for the strip view and one for the monitor view, while faders and
    // gain texts are single controls that join both lists. Of the limiter, the threshold is in
    // both views but the attack only in the strip view.
    const Case cases[] = {
        {"identify", c.identify, all},
        {"EQ view button", c.eqView, all},
        {"load progress", c.loadProgress, all},
        {"routing wizard", c.routingWizard, strip},
        {"global EQ", c.globalEq, eq},
        {"FIR config", c.firConfig, eq},
        {"linked names", c.strips[5].linkedNames, eq | deq | geq},
        {"channel select", c.strips[5].select, eq | deq | geq},
        {"gain text", c.strips[5].gainText, strip | monitor},
        {"fader", c.strips[0].fader, strip | monitor},
        {"strip meter", c.strips[0].stripMeter, strip},
        {"monitor meter", c.strips[0].monitorMeter, monitor},
        {"strip reduction meter", c.limiters8[0].stripMeter, strip},
        {"monitor reduction meter", c.limiters8[0].monitorMeter, monitor},
        {"compressor graph", c.compressors[1].graph, strip},
        {"matrix knob", c.matrix[1][2].knob, strip},
        {"limiter threshold", c.limiters8[3].threshold, strip | monitor},
        {"limiter attack", c.limiters8[3].attack, strip},
        {"EQ thumbnail", c.strips[9].eqThumb, strip | monitor},
        {"PEQ graph", c.eq[9].graph, eq},
        {"FIR indicator", c.firIndicator[2], eq},
        {"DEQ graph", c.deqGraph, deq},
        {"DEQ mode", c.deq[2].mode, deq},
        {"GEQ fader", c.geqFaders[27], geq},
        {"preset list", c.presetList, presets},
        {"reset", c.reset, presets},
        {"mode selector", c.modeSelectors[0], system},
        {"lock", c.lock, system},
        {"logo", c.logo, all},
        {"device name", c.deviceName, all},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_NE(k.control, nullptr);
        // Compares the full mask, so a control that turns up in one view too many fails just like
        // one that is missing.
        EXPECT_EQ(ViewsOf(*panel, k.control), k.views);
    }
}

TEST_F(SelvaPanelFixture, ConstructionOrderIsTheHitOrder)
{
    Build();
    const auto& list = panel->GetControlList();
    const auto& c = C();
    // Checks that each control comes later in the list than the one named before it. Others may
    // lie in between, so only the relative order is fixed. A control that is not in the list gets
    // the list's size as its index and fails the first check.
    auto inOrder = [&](std::initializer_list<const CBaseControl*> controls) {
        std::size_t last = 0;
        bool first = true;
        for (const CBaseControl* control : controls) {
            const std::size_t at = IndexOf(list, control);
            EXPECT_LT(at, list.size());
            if (!first) {
                EXPECT_GT(at, last);
            }
            last = at;
            first = false;
        }
    };
    EXPECT_EQ(list.front(), c.identify);
    const auto& a = c.strips[0];
    // The header comes first, then a strip from top to bottom with its compressor and matrix row,
    // and its EQ thumbnail last. Moving a constructor call changes this order and with it the
    // control that a click finds where two overlap.
    inOrder({c.identify, c.eqView, c.deqView, c.geqView, c.presetsView, c.systemView, c.monitorView,
             c.routingModeText, c.presetText, c.routing, c.limiters, c.routingWizard, c.loadProgress, c.globalEq,
             c.firConfig, a.linkedNames, a.select, a.gainText, a.fader, a.stripMeter, a.monitorMeter, a.name, a.mute,
             a.delay, a.phase, c.compressors[0].graph, c.compressors[0].threshold, c.compressors[0].knee,
             c.matrix[0][0].knob, c.matrix[0][0].text, c.matrix[0][0].route, c.matrix[0][7].route, a.eqThumb});
    // An output strip has limiter controls where an input strip has its compressor and matrix row.
    // Both of its reduction meters follow the level meters directly.
    const auto& o = c.strips[4];
    const auto& l = c.limiters8[0];
    inOrder({o.monitorMeter, l.stripMeter, l.monitorMeter, o.name, o.phase, l.automatic, l.threshold, l.attack,
             l.multiplierA, l.knee, l.multiplierB, o.eqThumb});
    // Then the EQ editors (inputs first), DEQ, GEQ, the logo and name, the
    // System buttons, the Presets view and last the mode selectors, 5 first.
    inOrder({c.strips[11].eqThumb, c.eq[0].graph, c.eq[3].highPassBypass, c.eq[4].graph, c.firIndicator[0],
             c.eq[11].lowPassBypass, c.deqGraph, c.deq[2].mode, c.geqGraph, c.geqTexts[27], c.logo, c.deviceName,
             c.upgradeFirmware, c.lock, c.store, c.recall, c.deletePreset, c.rename, c.presetList, c.savePresetFile,
             c.openPresetFile, c.reset, c.openLibrary, c.saveLibrary, c.modeSelectors[5], c.modeSelectors[0]});
    // The mode selectors are created from 5 down to 0, so number 0 ends up as the last control of
    // the whole panel.
    EXPECT_EQ(list.back(), c.modeSelectors[0]);
}

TEST_F(SelvaPanelFixture, ControlsAreBoundToTheirAddressesAndRanges)
{
    Build();
    const auto& c = C();
    struct Case {
        const char* name;
        const CBaseControl* control;
        CParameterAddress address;
    };
    // The second number is the channel, where outputs start at 4: the crossing of matrix row 1 and
    // column 2 belongs to channel 6 and carries its input, 1, in the last place. Filters carry
    // their band in the fifth number. An input has bands 0 to 7 and its high-pass at 8, an output
    // bands 0 to 15, the high-pass at 16 and the low-pass at 17.
    const Case cases[] = {
        {"matrix knob input 1 to output 3", c.matrix[1][2].knob, {77, 6, 1, 0, 0, 1}},
        {"matrix text", c.matrix[1][2].text, {77, 6, 1, 0, 0, 1}},
        {"matrix route", c.matrix[1][2].route, {77, 6, 1, 1, 0, 1}},
        {"EQ thumbnail", c.strips[9].eqThumb, {77, -1, 0, 1, 1, 9}},
        {"compressor knee", c.compressors[2].knee, {77, 2, 5, 4, 0, 0}},
        {"limiter multiplier B", c.limiters8[7].multiplierB, {77, 11, 4, 4, 0, 0}},
        {"strip reduction meter", c.limiters8[7].stripMeter, {77, 11, 8, 0, 0, 0}},
        {"channel EQ bypass", c.eq[4].bypassAll, {77, 4, -1, 34, 0, 0}},
        {"Force Flat", c.eq[4].forceFlat, {77, -1, 0, 36, 4, 0}},
        {"output high-pass type", c.eq[4].highPassType, {77, 4, 3, 4, 16, 0}},
        {"output low-pass bypass", c.eq[4].lowPassBypass, {77, 4, 3, 5, 17, 0}},
        {"input high-pass bypass", c.eq[1].highPassBypass, {77, 1, 3, 5, 8, 0}},
        {"DEQ enable", c.deq[1].enable, {77, 0, 6, 11, 1, 0}},
        {"GEQ Force Flat", c.geqForceFlat, {77, -1, 0, 35, 0, 0}},
        {"mode selector 4", c.modeSelectors[4], {77, -1, 0, 27, 4, 0}},
        {"device name", c.deviceName, {77, -1, 0, 8, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.control->GetAddress(), k.address);
    }
    // Controls a channel does not have are null in the table rather than hidden, so code that
    // walks over the EQ editors has to check before using them.
    EXPECT_EQ(c.eq[4].highPassBypass, nullptr) << "an output's high-pass has no bypass";
    EXPECT_EQ(c.eq[1].lowPassType, nullptr);
    EXPECT_EQ(c.compressors[0].threshold->GetMinimum(), -3000);
    EXPECT_EQ(c.compressors[0].threshold->GetMaximum(), 2200);
    EXPECT_EQ(c.limiters8[0].threshold->GetMinimum(), -3000);
    EXPECT_EQ(c.limiters8[0].threshold->GetMaximum(), 2200);
    EXPECT_EQ(c.deq[0].mode->GetItemCount(), 4u);
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(c.modeSelectors[n]->GetItemCount(), 2u);
    // Every band of a channel, high- and low-pass last, in its graph and its
    // thumbnail.
    EXPECT_EQ(c.eq[0].graph->GetBandCount(), 9u);
    EXPECT_EQ(c.strips[0].eqThumb->GetBandCount(), 9u);
    EXPECT_EQ(c.eq[4].graph->GetBandCount(), 18u);
    EXPECT_EQ(c.strips[4].eqThumb->GetBandCount(), 18u);
    EXPECT_EQ(c.eq[0].graph->GetLinkedControls().size(), 3u);
    EXPECT_EQ(c.eq[4].graph->GetLinkedControls().size(), 7u);
}

TEST_F(SelvaPanelFixture, ImagesAreLoadedOncePerClassAndFreedWithTheLastPanel)
{
    const CSharedImageSet& images = CProcessor4x8Panel::SharedImages(CSelvaControlPanel::Look());
    // The image set is shared by the whole class, so this test needs a start with no panel alive.
    // The load counter may already have moved in earlier tests, hence the comparison with its
    // value now.
    ASSERT_FALSE(images.IsLoaded());
    const int loads = images.GetLoads();
    // The panels are constructed directly, which gives the test full control over when each one is
    // destroyed.
    CPanelTestDevice one(core.get(), 301), two(core.get(), 302);
    auto first = std::make_unique<CSelvaControlPanel>(&one, core.get());
    EXPECT_EQ(images.GetLoads(), loads + 1);
    const CImageResource* cap = first->GetSharedImage(4022);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->GetWidth(), 24);
    // A picture that could not be found still has an entry, with width 0, so drawing code gets an
    // object instead of null.
    ASSERT_NE(first->GetSharedImage(4040), nullptr);
    EXPECT_EQ(first->GetSharedImage(4040)->GetWidth(), 0) << "a missing picture is empty";
    auto second = std::make_unique<CSelvaControlPanel>(&two, core.get());
    EXPECT_EQ(images.GetLoads(), loads + 1);
    // The set belongs to the panels together: destroying the first leaves the images in place at
    // the same address, and only the end of the second frees them.
    first.reset();
    EXPECT_TRUE(images.IsLoaded());
    EXPECT_EQ(second->GetSharedImage(4022), cap);
    second.reset();
    EXPECT_FALSE(images.IsLoaded());
}

TEST_F(SelvaPanelFixture, PanelsOfAnotherLookDrawWithTheirOwnImages)
{
    // A second family's look, whose logo only its own set holds; a look
    // lives as long as the program.
    static const SProcessor4x8PanelLook other = [] {
        SProcessor4x8PanelLook look = CSelvaControlPanel::Look();
        // Both the list of shared images and the logo have to change, since a panel finds pictures
        // only among the ids its own look lists.
        look.sharedImages = {4022, 4000};
        look.logoImage = {{}, 4000};
        return look;
    }();
    CPanelTestDevice one(core.get(), 301), two(core.get(), 302);
    CSelvaControlPanel selva(&one, core.get());
    {
        // The inner block ends this panel's life before the checks below, which need its image set
        // to be freed while the other panel still holds its own.
        CProcessor4x8Panel panel(&two, core.get(), other);
        panel.OnSize(CRectangle(0, 0, 840, 700));
        EXPECT_GT(panel.Controls().logo->GetBoundingRect().Height(), 0) << "its logo is drawn";
        // An id that the look does not list gives null, unlike a listed picture that is missing,
        // which gives an empty image. The same id in two looks gives two separate images.
        EXPECT_EQ(panel.GetSharedImage(4029), nullptr);
        EXPECT_NE(panel.GetSharedImage(4022), selva.GetSharedImage(4022));
        EXPECT_EQ(selva.GetSharedImage(4000), nullptr);
    }
    EXPECT_FALSE(CProcessor4x8Panel::SharedImages(other).IsLoaded());
    EXPECT_NE(selva.GetSharedImage(4029), nullptr);
}

TEST_F(SelvaPanelFixture, BrandColoursAndSelectorFlagsFollowTheModel)
{
    struct Case {
        int32_t model;
        uint32_t compressor, accent, response, geqAccent, bandFlags, highPassFlags;
    };
    // The compressor, EQ and GEQ accents agree in each row, but they are read from different
    // places and so are listed separately. The response curve has a colour of its own.
    const Case cases[] = {
        {305, 0xFF60123A, 0xFF60123A, 0xFF811B50, 0xFF60123A, 0x1000, 0x3000}, // A
        {315, 0xFF600060, 0xFF600060, 0xFF8C008C, 0xFF600060, 0x1000, 0x3000}, // B
        {318, 0xFF929191, 0xFF929191, 0xFFC2C1C1, 0xFF929191, 0x2000, 0xA000}, // the maker's line
        {240, 0xFF006D85, 0xFF006D85, 0xFF009CBE, 0xFF006D85, 0x2000, 0xA000}, // G
        {320, 0xFF54080F, 0xFF54080F, 0xFFA8111F, 0xFF54080F, 0x1000, 0x3000}, // E
        {235, 0xFF063062, 0xFF063062, 0xFF1160C5, 0xFF063062, 0x1000, 0x3000}, // F
        {301, 0xFF006D85, 0xFF006D85, 0xFF009CBE, 0xFF006D85, 0x2000, 0xA000}, // own brand
        {303, 0xFF006D85, 0xFF006D85, 0xFF009CBE, 0xFF006D85, 0x2000, 0xA000}, // C
        {241, 0xFF006D85, 0xFF006D85, 0xFF009CBE, 0xFF006D85, 0x2000, 0xA000}, // D
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.model);
        // Each pass replaces the fixture's panel, since colours and flags are chosen from the
        // model number when the panel is built.
        Build(k.model);
        const auto& look = panel->GetLook();
        EXPECT_EQ(look.compressorColour.Pick(k.model), k.compressor);
        EXPECT_EQ(C().eq[0].graph->GetAccentColour().GetARGB(), k.accent);
        EXPECT_EQ(C().eq[0].graph->GetResponseColour().GetARGB(), k.response);
        EXPECT_EQ(C().deqGraph->GetAccentColour().GetARGB(), k.accent);
        EXPECT_EQ(C().geqGraph->GetAccentColour().GetARGB(), k.geqAccent);
        EXPECT_EQ(C().eq[0].bands[0].type->GetFlags(), k.bandFlags);
        EXPECT_EQ(C().eq[0].highPassType->GetFlags(), k.highPassFlags);
        // The graph keeps its own copy of the background colour, which has to match the panel's or
        // the graph would stand out as a box.
        EXPECT_EQ(C().eq[0].graph->GetSecondaryColour().GetARGB(), static_cast<uint32_t>(panel->GetSecondaryColour()));
    }
}

TEST_F(SelvaPanelFixture, SelectingAChannelRebindsTheDynamicAndGraphicEq)
{
    Build();
    const auto& c = C();
    // A new panel starts with its GEQ controls bound to channel 0, so the bindings found below
    // come from SelectChannel.
    EXPECT_EQ(c.geqFaders[5]->GetAddress().channel, 0);
    panel->SetView(Panel::kGeqView);
    panel->SelectChannel(2);
    EXPECT_EQ(panel->GetSelectedChannel(), 2);
    EXPECT_EQ(c.geqGraph->GetAddress(), CParameterAddress(77, 2, 11, 5, 0, 0));
    for (int b = 0; b < 28; ++b) {
        EXPECT_EQ(c.geqFaders[b]->GetAddress(), CParameterAddress(77, 2, 11, 0, b, 0));
        // The fader and the text of a band share one address, so both edit the same value.
        EXPECT_EQ(c.geqTexts[b]->GetAddress(), CParameterAddress(77, 2, 11, 0, b, 0));
    }
    EXPECT_EQ(c.geqBypass->GetAddress(), CParameterAddress(77, 2, 11, 1, 0, 0));
    // Force Flat is a device-wide parameter: its channel position stays -1 and the selected
    // channel, 2, goes into the fifth number.
    EXPECT_EQ(c.geqForceFlat->GetAddress(), CParameterAddress(77, -1, 0, 35, 2, 0));
    // The graph points at the device's current settings rather than at a copy, so it has to be
    // pointed elsewhere each time the channel changes.
    EXPECT_EQ(c.geqGraph->GetGEQObject(), &device->GetCurrentSettings().geqs[2]);
    EXPECT_EQ(c.geqGraph->GetBandCount(), 28u);
    EXPECT_EQ(c.deq[0].threshold->GetAddress().channel, 0) << "the DEQ view was not current";

    panel->SetView(Panel::kDeqView);
    // Selecting a channel while this view is current moves the DEQ controls, which had stayed on
    // channel 0 when channel 2 was selected in the GEQ view.
    panel->SelectChannel(1);
    EXPECT_EQ(c.deqGraph->GetAddress(), CParameterAddress(77, 1, 6, 5, 0, 0));
    EXPECT_EQ(c.deqGraph->GetBandCount(), 3u);
    EXPECT_EQ(c.deq[2].mode->GetAddress(), CParameterAddress(77, 1, 6, 10, 2, 0));
    EXPECT_EQ(c.deq[2].dynamics->GetAddress(), CParameterAddress(77, 1, 6, 0, 2, 0));
    EXPECT_EQ(c.deq[0].ratio->GetAddress(), CParameterAddress(77, 1, 6, 6, 0, 0));
    // The selection itself is accepted, but the graph loses its three bands, so nothing of the
    // previous input stays on show.
    panel->SelectChannel(6);
    EXPECT_EQ(c.deqGraph->GetBandCount(), 0u) << "an output has no dynamic EQ";
    // Channels run from 0 to 11, so 12 is the first invalid number. The previous selection is kept
    // instead of being clamped to the nearest valid one.
    panel->SelectChannel(12);
    EXPECT_EQ(panel->GetSelectedChannel(), 6) << "a channel the device lacks is refused";
}
