/*
 * Checks what the Kora panel builds for a given model without inspecting pixels: which controls
 * exist, which view and meter lists hold them, their parameter addresses, value ranges, colours,
 * shared images and scaled sizes. Most tests call Build for a model and then read the controls
 * through C(). Models differ in their number of outputs, so pointers are fetched again after a
 * Build and unused slots are expected to be null. Many expectations are exact totals or positions,
 * so adding or moving a control in the panel means updating them.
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
#include "core/codec/FamilyIds.h"
#include "devices/kora/KoraPanelLook.h"
#include "tests/kora/KoraPanelFixture.h"

namespace {

using Panel = CKoraControlPanel;

// {channel, object, parameter, index, sub} of a control's address.
std::array<int32_t, 5> Fields(const CBaseControl* control)
{
    const CParameterAddress& a = control->GetAddress();
    return {a.channel, a.object, a.parameter, a.index, a.sub};
}

// Compares pointers, so it finds this very control and not another one bound to the same address.
bool Holds(const std::vector<CBaseControl*>& list, const CBaseControl* control)
{
    return std::find(list.begin(), list.end(), control) != list.end();
}

} // namespace

TEST_F(KoraPanelFixture, AProcessorAndAnAmplifierGetTheirPasses)
{
    struct Case {
        int32_t model;
        int channels;
        std::vector<std::string> outputLabels;
        // The exact number of controls the panel creates, so that one added or lost by accident
        // fails the test.
        std::size_t controls;
    };
    const Case cases[] = {
        {201, 12, {"1", "2", "3", "4", "5", "6", "7", "8"}, 922},
        {206, 10, {"A", "B", "C", "D", "E", "F"}, 764},
    };
    for (const Case& k : cases) {
        Build(k.model);
        SCOPED_TRACE(k.model);
        EXPECT_EQ(panel->Channels(), k.channels);
        EXPECT_EQ(panel->GetControlList().size(), k.controls);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(C().strips[c].select->GetText(), std::string(1, static_cast<char>('A' + c)));
        // Inputs take channels 0 to 3, so output o is channel 4 + o. Limiters count from the first
        // output instead, which is why limiters8[0] is expected at channel 4.
        const int outputs = k.channels - 4;
        for (int o = 0; o < outputs; ++o)
            EXPECT_EQ(C().strips[4 + o].select->GetText(), k.outputLabels[o]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NE(C().matrix[i][outputs - 1].knob, nullptr);
            EXPECT_NE(C().matrix[i][outputs - 1].route, nullptr);
            // The check keeps the index inside the array. Model 206 has 6 outputs, so slot 6
            // exists and must be null, while a model that fills the array has no next slot to look
            // at.
            if (outputs < Panel::kMaxOutputs) {
                EXPECT_EQ(C().matrix[i][outputs].knob, nullptr);
            }
        }
        EXPECT_NE(C().eq[k.channels - 1].graph, nullptr);
        if (k.channels < Panel::kMaxChannels) {
            EXPECT_EQ(C().strips[k.channels].fader, nullptr);
        }
        // Inputs only: compressors and the matrix; outputs only: limiters
        // and reduction meters; a high-pass bypass on inputs, a low-pass one
        // on outputs.
        EXPECT_EQ(C().limiters8[0].stripMeter->GetAddress().channel, 4);
        EXPECT_NE(C().eq[0].highPassBypass, nullptr);
        EXPECT_EQ(C().eq[0].lowPassType, nullptr);
        // Outputs do have a high-pass filter, whose type control is read in the filter list test;
        // only the bypass is missing here.
        EXPECT_EQ(C().eq[4].highPassBypass, nullptr);
        EXPECT_NE(C().eq[4].lowPassBypass, nullptr);
    }
}

TEST_F(KoraPanelFixture, EachControlJoinsItsViewListsInCreationOrder)
{
    Build();
    struct Case {
        const CBaseControl* control;
        // Bit v is set when view list v must hold the control: 0x21 means lists 0 and 5, 0x06
        // lists 1 and 2, 0x3F lists 0 to 5.
        uint32_t views;
        // Independent of the views: the compressor and DEQ graphs are in the meter list too, while
        // the EQ graph is not.
        bool meter;
    };
    const Case cases[] = {
        {C().identify, 0x3F, false},
        {C().views[Panel::kMonitorView], 0x3F, false},
        {C().routingModeText, 0x3F, false},
        {C().routingWizard, 0x01, false},
        {C().globalEq, 0x02, false},
        {C().strips[0].linkedNames, 0x06, false},
        {C().strips[5].select, 0x06, false},
        {C().strips[0].gainText, 0x21, false},
        {C().strips[0].fader, 0x21, false},
        {C().strips[3].stripMeter, 0x01, true},
        {C().strips[3].monitorMeter, 0x20, true},
        {C().limiters8[2].stripMeter, 0x01, true},
        {C().limiters8[2].monitorMeter, 0x20, true},
        {C().compressors[1].graph, 0x01, true},
        {C().compressors[1].knee, 0x01, false},
        {C().limiters8[0].threshold, 0x21, false},
        {C().limiters8[0].knee, 0x01, false},
        {C().strips[7].eqThumb, 0x21, false},
        {C().eq[6].graph, 0x02, false},
        {C().eq[0].bands[5].bypass, 0x02, false},
        {C().deqGraph, 0x04, true},
        {C().deq[1][1].mode, 0x04, false},
        {C().logo, 0x3F, false},
        {C().deviceName, 0x3F, false},
        {C().lock, 0x10, false},
        {C().pairLists[0], 0x10, false},
        {C().presetList, 0x08, false},
        {C().saveLibrary, 0x08, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "views " << k.views);
        // Clear bits are checked as strictly as set ones, so a control that turns up in an extra
        // view fails.
        for (int v = 0; v < Panel::kViewCount; ++v)
            EXPECT_EQ(Holds(panel->GetViewList(v), k.control), ((k.views >> v) & 1) != 0) << "view " << v;
        EXPECT_EQ(Holds(panel->GetMeterList(), k.control), k.meter);
    }
    // Every list keeps creation order, which is the hit order.
    for (int v = 0; v < Panel::kViewCount; ++v) {
        const std::vector<int> positions = ListPositions(panel->GetViewList(v));
        EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << v;
    }
    // These fixed positions pin the creation order at both ends. size() - 6 is the first of the
    // six pair lists, which is number 5 because they are created in falling order.
    const auto& all = panel->GetControlList();
    EXPECT_EQ(all.front(), C().identify);
    EXPECT_EQ(all[1], C().views[Panel::kEqView]);
    EXPECT_EQ(all[10], C().routingWizard);
    EXPECT_EQ(all[12], C().strips[0].linkedNames);
    EXPECT_EQ(all.back(), C().pairLists[0]) << "the pair lists come last, 5 down to 0";
    EXPECT_EQ(all[all.size() - 6], C().pairLists[5]);
}

TEST_F(KoraPanelFixture, ControlsAreBoundToTheirAddresses)
{
    Build();
    const int32_t id = device->GetId();
    using F = std::array<int32_t, 5>;
    // Output 3 is channel 4 + 3 = 7, the input row 2 goes into sub and the device id into index.
    // Knob and text share one address; the route differs from them in the parameter alone.
    EXPECT_EQ(Fields(C().matrix[2][3].knob), (F{7, 1, 0, id, 2}));
    EXPECT_EQ(Fields(C().matrix[2][3].text), (F{7, 1, 0, id, 2}));
    EXPECT_EQ(Fields(C().matrix[2][3].route), (F{7, 1, 1, id, 2}));
    EXPECT_EQ(Fields(C().strips[9].eqThumb), (F{-1, 0, 1, 1, 9}));
    EXPECT_EQ(Fields(C().eq[5].forceFlat), (F{-1, 0, 34, 5, 0}));
    EXPECT_EQ(Fields(C().eq[5].bypassAll), (F{5, -1, 33, 0, 0}));
    // The index follows the second subscript: deq[0][1] has index 1 and deq[1][0] has index 0.
    EXPECT_EQ(Fields(C().deq[0][1].threshold), (F{0, 6, 5, 1, 0}));
    EXPECT_EQ(Fields(C().deq[1][0].ratio), (F{0, 6, 6, 0, 0}));
    EXPECT_EQ(Fields(C().deq[1][1].enable), (F{0, 6, 11, 1, 0}));
    EXPECT_EQ(Fields(C().deqGraph), (F{0, 6, 5, 0, 0}));
    EXPECT_EQ(Fields(C().strips[3].select), (F{-1, 3, 6, 0, 0}));
    EXPECT_EQ(Fields(C().strips[3].linkedNames), (F{-1, 3, 29, 0, 0}));
    EXPECT_EQ(Fields(C().strips[3].name), (F{-1, 3, 20, 0, 0}));
    // The pass filters follow the numbered bands in the index. An output has 8 bands at 0 to 7, so
    // its high-pass is 8 and its low-pass 9; an input has 6 bands, so its high-pass is 6.
    EXPECT_EQ(Fields(C().eq[4].highPassFrequency), (F{4, 3, 2, 8, 0}));
    EXPECT_EQ(Fields(C().eq[4].lowPassBypass), (F{4, 3, 5, 9, 0}));
    EXPECT_EQ(Fields(C().eq[1].highPassBypass), (F{1, 3, 5, 6, 0}));
    EXPECT_EQ(Fields(C().pairLists[4]), (F{-1, 0, 26, 4, 0}));
    EXPECT_EQ(Fields(C().views[Panel::kSystemView]), (F{-1, 0, 4, 0, 0}));
    EXPECT_EQ(Fields(C().routing), (F{-1, 0, 8, 0, 0}));
    EXPECT_EQ(Fields(C().limiters), (F{-1, 0, 9, 0, 0}));
    EXPECT_EQ(Fields(C().identify), (F{-1, 0, 11, 0, 0}));
    EXPECT_EQ(Fields(C().presetList), (F{-1, 0, 17, 0, 0}));
    EXPECT_EQ(Fields(C().openLibrary), (F{-1, 0, 28, 0, 0}));
    EXPECT_EQ(Fields(C().savePresetFile), (F{-1, 0, 24, 0, 0}));
    EXPECT_EQ(C().presetList->GetHighlightColour(), static_cast<uint32_t>(panel->GetPrimaryColour()));
    EXPECT_EQ(panel->GetPanelFont().GetFaceName(), "Oxygen");
    EXPECT_EQ(panel->GetPreferredSize().width, 840);
    EXPECT_EQ(panel->GetPreferredSize().height, 700);
}

TEST_F(KoraPanelFixture, EqGraphsCarryTheirBandsAndTheirSidesGraphs)
{
    Build();
    for (int c = 0; c < 12; ++c) {
        const bool input = c < 4;
        SCOPED_TRACE(c);
        // An input has 6 bands plus a high-pass, an output 8 bands plus a high-pass and a
        // low-pass.
        EXPECT_EQ(C().eq[c].graph->GetBandCount(), input ? 7u : 10u);
        EXPECT_EQ(C().strips[c].eqThumb->GetBandCount(), input ? 7u : 10u);
        const auto& linked = C().eq[c].graph->GetLinkedControls();
        ASSERT_EQ(linked.size(), input ? 3u : 7u);
        // Walks the side's channels in order and skips the graph's own, since it is not linked to
        // itself. For c = 5 the expected channels are 4, 6, 7, 8, 9, 10 and 11, the 7 links
        // asserted above.
        int expected = input ? 0 : 4;
        for (CPEQControl* other : linked) {
            if (expected == c)
                ++expected;
            EXPECT_EQ(other, C().eq[expected].graph) << "in channel order";
            ++expected;
        }
    }
    EXPECT_EQ(C().deqGraph->GetBandCount(), 0u) << "no DEQ bands until the DEQ view selects a channel";
}

TEST_F(KoraPanelFixture, ModelTablesChooseRangesAndFilterLists)
{
    struct Range {
        int32_t model;
        // DEQ thresholds must have the compressor's range, while the limiter has its own upper end
        // and the same lower end of -3000 for these three models.
        int32_t compressorLo, compressorHi, limiterHi;
    };
    for (const Range& k :
         {Range{216, -4200, 1000, 1000}, Range{206, -3000, 2200, 1400}, Range{201, -3000, 2200, 2200}}) {
        Build(k.model);
        SCOPED_TRACE(k.model);
        EXPECT_EQ(C().compressors[0].threshold->GetMinimum(), k.compressorLo);
        EXPECT_EQ(C().compressors[0].threshold->GetMaximum(), k.compressorHi);
        EXPECT_EQ(C().deq[1][0].threshold->GetMinimum(), k.compressorLo);
        EXPECT_EQ(C().deq[1][0].threshold->GetMaximum(), k.compressorHi);
        EXPECT_EQ(C().limiters8[0].threshold->GetMinimum(), -3000);
        EXPECT_EQ(C().limiters8[0].threshold->GetMaximum(), k.limiterHi);
    }
    struct Flags {
        int32_t model;
        // Compared as whole masks, so an extra bit fails too. In each row the DEQ mask is the PEQ
        // mask plus 0x4000: 0x2000 gives 0x6000 and 0x1000 gives 0x5000.
        uint32_t peq, deq, highPass, lowPass;
    };
    for (const Flags& k : {Flags{201, 0x2000, 0x6000, 0xA000, 0xC000}, Flags{239, 0x2000, 0x6000, 0xA000, 0xC000},
                           Flags{202, 0x1000, 0x5000, 0x3000, 0x5000}, Flags{204, 0x1000, 0x5000, 0x3000, 0x5000}}) {
        Build(k.model);
        SCOPED_TRACE(k.model);
        EXPECT_EQ(C().eq[0].bands[0].type->GetFlags(), k.peq);
        EXPECT_EQ(C().eq[11].bands[7].type->GetFlags(), k.peq);
        EXPECT_EQ(C().deq[0][1].type->GetFlags(), k.deq);
        EXPECT_EQ(C().eq[0].highPassType->GetFlags(), k.highPass);
        EXPECT_EQ(C().eq[4].highPassType->GetFlags(), k.highPass);
        EXPECT_EQ(C().eq[4].lowPassType->GetFlags(), k.lowPass);
    }
    // The A-face on brand group A only.
    for (int32_t model : {202, 206, 207, 217, 225, 228})
        EXPECT_EQ(KoraPanelLook().brandFace.Pick(model), 4062u) << model;
    for (int32_t model : {201, 204, 213, 220, 239, 242, 216, 224})
        EXPECT_EQ(KoraPanelLook().brandFace.Pick(model), 0u) << model;
}

TEST_F(KoraPanelFixture, PanelsShareTheirImagesWhileOneLives)
{
    CSharedImageSet& images = Panel::SharedImages();
    // Taken as a baseline because the counter belongs to the shared set and may already have grown
    // in earlier tests.
    const int loads = images.GetLoads();
    Build();
    // The first panel loads the images and the last one frees them. Destroying this second panel
    // leaves them loaded, destroying the fixture's panel frees them, and the next Build loads
    // again, which makes loads + 2.
    auto other = std::make_unique<CKoraControlPanel>(device, core.get());
    EXPECT_EQ(images.GetLoads(), loads + 1) << "a second panel loads none";
    EXPECT_NE(Panel::SharedImages().Get(4022), nullptr);
    EXPECT_EQ(Panel::SharedImages().Width(4040), 0) << "4040 has no picture";
    other.reset();
    EXPECT_TRUE(images.IsLoaded());
    panel.reset();
    EXPECT_FALSE(images.IsLoaded()) << "the last panel frees them";
    Build();
    EXPECT_EQ(images.GetLoads(), loads + 2);
    EXPECT_EQ(Panel::SharedImageIds().size(), 28u);
}

TEST_F(KoraPanelFixture, ColoursAndCaptionFollowTheModel)
{
    struct Case {
        int32_t model;
        // The graph colour is separate from the primary one: 213 and 201 differ in primary but
        // share 0xFF006D85 here. The compressor graph takes it as background, the EQ graph as
        // accent.
        uint32_t primary, secondary, graphAccent;
    };
    const Case cases[] = {
        {202, 0xFF811B50, 0xFF811B50, 0xFF60123A}, {204, 0xFF6B006B, 0xFF6B006B, 0xFF600060},
        {220, 0xFF929191, 0xFF202020, 0xFF929191}, {239, 0xFF006D85, 0xFF202020, 0xFF006D85},
        {213, 0xFF2B2B2B, 0xFF2B2B2B, 0xFF006D85}, {242, 0xFF2B2B2B, 0xFF2B2B2B, 0xFF006D85},
        {224, 0xFFB00000, 0xFF202020, 0xFF600000}, {201, 0xFF009CBE, 0xFF606060, 0xFF006D85},
        {209, 0xFF009CBE, 0xFF202020, 0xFF006D85}, {216, 0xFF009CBE, 0xFF202020, 0xFF006D85},
    };
    for (const Case& k : cases) {
        Build(k.model);
        SCOPED_TRACE(k.model);
        EXPECT_EQ(static_cast<uint32_t>(panel->GetPrimaryColour()), k.primary);
        EXPECT_EQ(static_cast<uint32_t>(panel->GetSecondaryColour()), k.secondary);
        EXPECT_EQ(C().compressors[0].graph->GetBackgroundColour().GetARGB(), k.graphAccent);
        EXPECT_EQ(C().eq[0].graph->GetAccentColour().GetARGB(), k.graphAccent);
        EXPECT_EQ(C().eq[0].graph->GetSecondaryColour().GetARGB(), k.secondary);
    }
    for (int32_t model : {201, 202, 204, 206, 209, 213, 216, 217, 220, 224, 236, 237, 239, 242, 243}) {
        Build(model);
        EXPECT_EQ(static_cast<uint32_t>(panel->GetAccentColour()), BrandAccentColour(model)) << model;
    }
    Build(201);
    EXPECT_EQ(panel->GetPanelName(), "K-201 - Stage Left");
    Build(217);
    EXPECT_EQ(panel->GetPanelName(), "K-202 - Stage Left") << "202 and 217 share their entry";
    // These two models get neither a model prefix nor the separator, where 201 starts with "K-201
    // - ".
    for (int32_t model : {236, 237}) {
        Build(model);
        EXPECT_EQ(panel->GetPanelName(), "Stage Left") << model;
    }
}

TEST_F(KoraPanelFixture, TheFamilyBuildsThePanelForItsDevicesOnly)
{
    Build(201);
    const SFamilyDescriptor* family = registry.FindFamily(DeviceType::Kora);
    // Asserted rather than expected, because the following lines dereference the descriptor and
    // call its createPanel.
    ASSERT_NE(family, nullptr);
    ASSERT_TRUE(family->createPanel);
    std::unique_ptr<CControlPanelInterface> built = family->createPanel(*core, *device);
    EXPECT_NE(dynamic_cast<CKoraControlPanel*>(built.get()), nullptr);
    // A run-time cast from the interface to another base of the panel, so this fails if the panel
    // stops deriving from the hooks class.
    EXPECT_NE(dynamic_cast<CProcessor4x8PanelHooks*>(built.get()), nullptr);
}

TEST_F(KoraPanelFixture, SizesScaleWithTheScreenExceptTheFaderAndTheLogo)
{
    // Set before Build, because the panel lays out its controls on construction. 192 DPI is twice
    // the usual 96, so the logo's 100 px become 200 and the preferred width of 840 becomes 1680.
    SetScreenDpi(192);
    Build();
    auto size = [](const CBaseControl* control) {
        const CRectangle r = control->GetBoundingRect();
        return std::pair{r.Width(), r.Height()};
    };
    EXPECT_EQ(size(C().strips[0].gainText), (std::pair{104, 30}));
    // The layout the panel runs on construction gives the fader the scaled
    // knob's width and the logo its 100 px, scaled.
    EXPECT_EQ(size(C().strips[4].fader).first, 2 * Panel::SharedImages().Width(4022));
    const CSharedImageSet& images = Panel::SharedImages();
    EXPECT_EQ(size(C().logo).first, 200);
    // The image set reports unscaled picture sizes, so the expected values have to pass through
    // ScaleForDpi first.
    EXPECT_EQ(size(C().matrix[0][0].route),
              (std::pair{ScaleForDpi(images.Width(4078)), ScaleForDpi(images.Height(4078))}));
    EXPECT_EQ(size(C().presetList).first, 600);
    EXPECT_EQ(panel->GetPreferredSize().width, 1680);
}
