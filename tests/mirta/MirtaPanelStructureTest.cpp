/*
 * Checks how the panel is put together: when it is built, which view lists hold each control,
 * which parameter address and limits a control carries, which pictures panels share, and in what
 * order controls are created. Most tests call Build with a model number, read the control handles
 * through C() and compare them with tables of expected values. The models differ in input count,
 * limits and brand colours, so the same handle can be expected to behave differently from one test
 * to the next. View membership is compared as a bit mask, which checks presence in the right lists
 * and absence from the others at once.
 */
#include <algorithm>
#include <initializer_list>
#include <memory>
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
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/SelvaPresetControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/ImageResource.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/SnapshotBlob.h"
#include "devices/selva/SelvaControlPanel.h"
#include "devices/selva/SelvaDevice.h"
#include "tests/mirta/MirtaPanelFixture.h"

namespace {

using P = CMirtaControlPanel;

// Turns a view list index into its bit, so a set of lists can be written as an OR of B() terms and
// compared with ListsOf in one step. Index 0 gives 1 and index 3 gives 8.
constexpr uint32_t B(int list)
{
    return 1u << list;
}
// Shifting 1 past the last list and subtracting 1 sets one bit per list; with three lists it would
// be 8 - 1 = 7. The shift needs kViewCount to stay below the width of the type.
constexpr uint32_t kEvery = (1u << P::kViewCount) - 1;

// Meters are kept in a list of their own next to the view lists, so a control can be a meter while
// no view holds it. The search compares pointers.
bool IsMeter(const CMirtaControlPanel& panel, const CBaseControl* control)
{
    const auto& meters = panel.GetMeterList();
    return std::find(meters.begin(), meters.end(), control) != meters.end();
}

// An absent control gets the list's size, one past the last valid index, so it sorts behind the
// controls that are present.
std::size_t IndexOf(const std::vector<CBaseControl*>& list, const CBaseControl* control)
{
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), control) - list.begin());
}

} // namespace

// GetBuiltControlPanel only reports a panel that exists, while GetControlPanel creates it on first
// request, so the null check has to come before the first GetControlPanel call. The snapshot,
// reset and disconnect steps must work without a panel.
TEST_F(MirtaPanelFixture, TheFamilyBuildsThePanelWhenFirstAskedAndItTakesTheRate)
{
    CMirtaDevice& added = Add(521);
    added.ApplySnapshotBlob(*added.CreateSnapshotBlob());
    added.ResetToDefaults();
    added.Disconnect();
    EXPECT_EQ(added.GetBuiltControlPanel(), nullptr) << "device steps build no panel";

    // The rate is set while there is no panel yet, so the graphs can show 48000 only if building
    // the panel takes it from the device.
    added.Info().sampleRate = 48000;
    // Dropping earlier messages ties the single redraw request expected below to the
    // GetControlPanel call.
    window.ClearPosted();
    auto* drawn = dynamic_cast<CMirtaControlPanel*>(added.GetControlPanel());
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(added.GetBuiltControlPanel(), drawn);
    EXPECT_EQ(window.PostedNumbers(), std::vector<uint32_t>{UWM_REDRAW_PANEL_POSTED});
    for (int c = 0; c < P::kChannels; ++c)
        EXPECT_EQ(drawn->Controls().eq[c].graph->GetSampleRate(), 48000) << c;
    // Channels 8 to 15 are the outputs. Their crossover selectors offer the 48 dB types on this
    // model, in contrast to input 0 checked after the loop.
    for (int c = 8; c < 16; ++c) {
        EXPECT_TRUE(drawn->Controls().eq[c].highPassType->Has48dBTypes()) << c;
        EXPECT_TRUE(drawn->Controls().eq[c].lowPassType->Has48dBTypes()) << c;
    }
    EXPECT_FALSE(drawn->Controls().eq[0].highPassType->Has48dBTypes()) << "inputs keep their types";
    EXPECT_EQ(drawn->GetView(), P::kMixerView);

    // Reached through the hooks from now on.
    drawn->RebuildSurface(900, 700);
    // The band must be clean after the surface is rebuilt; otherwise the dirty flag read after
    // ApplySnapshotBlob would say nothing about the snapshot.
    ASSERT_FALSE(drawn->Controls().strips[0].eqThumb->IsBandDirty(0));
    added.ApplySnapshotBlob(*added.CreateSnapshotBlob());
    EXPECT_TRUE(drawn->Controls().strips[0].eqThumb->IsBandDirty(0));
}

// With 4 inputs, strips 0 to 3 are present, 4 to 7 are lacking and 8 to 15 are outputs. A lacking
// input still has its controls, but its gain and fader are listed for the Monitor view alone and
// its strip meter for no view.
TEST_F(MirtaPanelFixture, ViewListsFollowTheStripRuleAndTheTables)
{
    Build(511); // 4 inputs
    const auto& c = C();
    struct Case {
        const char* name;
        const CBaseControl* control;
        uint32_t lists;
        bool meter;
    };
    // Strip controls are shared by three views each. Meters are split instead: stripMeter serves
    // the strip page and the mixer, monitorMeter the monitor page, so neither uses the full mask.
    const uint32_t inStrip = B(P::kIn) | B(P::kMix) | B(P::kMon);
    const uint32_t outStrip = B(P::kOut) | B(P::kMix) | B(P::kMon);
    const Case cases[] = {
        {"identify", c.identify, kEvery, false},
        {"inputs tab", c.tabs[P::kIn], kEvery, false},
        {"network out tab", c.tabs[P::kNout], kEvery, false},
        {"status", c.statusText, kEvery, false},
        {"preset name", c.presetText, kEvery, false},
        {"logo", c.logo, kEvery, false},
        {"device name", c.deviceName, kEvery, false},
        {"routing wizard", c.routingWizard, B(P::kMix) | B(P::kIn) | B(P::kOut), false},
        {"global EQ", c.globalEq, B(P::kEq), false},
        {"title", c.strips[3].linkedNames, B(P::kEq) | B(P::kDeq), false},
        {"select", c.strips[12].select, B(P::kEq) | B(P::kDeq), false},
        {"input gain", c.strips[1].gainText, inStrip, false},
        {"input meter", c.strips[1].stripMeter, B(P::kIn) | B(P::kMix), true},
        {"monitor meter", c.strips[1].monitorMeter, B(P::kMon), true},
        {"lacking input's gain", c.strips[5].gainText, B(P::kMon), false},
        {"lacking input's fader", c.strips[5].fader, B(P::kMon), false},
        {"lacking input's meter", c.strips[5].stripMeter, 0, true},
        {"lacking input's compressor graph", c.compressors[5].graph, B(P::kIn) | B(P::kMix), true},
        {"compressor ratio", c.compressors[2].ratio, B(P::kIn) | B(P::kMix), false},
        {"output mute", c.strips[9].mute, outStrip, false},
        {"output GR meter", c.limiters[1].stripMeter, B(P::kOut) | B(P::kMix), true},
        {"monitor GR meter", c.limiters[1].monitorMeter, B(P::kMon), true},
        {"limiter threshold", c.limiters[1].threshold, outStrip, false},
        {"limiter attack", c.limiters[1].attack, B(P::kOut) | B(P::kMix), false},
        {"thumbnail", c.strips[9].eqThumb, outStrip, false},
        {"PEQ graph", c.eq[6].graph, B(P::kEq), false},
        {"offset gain", c.offsetGain[2], B(P::kEq), false},
        {"DEQ graph", c.deqGraph, B(P::kDeq), true},
        {"DEQ mode", c.deq[1].mode, B(P::kDeq), false},
        {"matrix knob", c.matrix[3][7].knob, B(P::kMtx), false},
        {"network value", c.network[7][7].text, B(P::kNin), false},
        {"source box", c.networkOutputs[0].sources[2], B(P::kNout), false},
        {"channel box", c.networkOutputs[7].channel, B(P::kNout), false},
        {"GPIO preset", c.gpio[3].preset, B(P::kSys), false},
        {"lock", c.system.lock, B(P::kSys), false},
        {"failover", c.failover, B(P::kSys), false},
        {"preset list", c.presetList, B(P::kPre), false},
        {"reset", c.presets.reset, B(P::kPre), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_NE(k.control, nullptr);
        // The masks must be equal, so a control that turns up in one list too many fails just like
        // a missing one.
        EXPECT_EQ(ListsOf(k.control), k.lists);
        EXPECT_EQ(IsMeter(*panel, k.control), k.meter);
    }
    EXPECT_EQ(C().strips[5].fader->GetCapImage(), panel->GetSharedImage(4029)) << "a lacking input: the output cap";
    EXPECT_EQ(C().strips[0].fader->GetCapImage(), panel->GetSharedImage(4022));
    // The first index is the input. Row 4 is therefore the first without knobs on this model,
    // while matrix[3][7] in the table above belongs to the last row that has them.
    EXPECT_EQ(C().matrix[4][0].knob, nullptr) << "cross-points only for the model's inputs";
}

// Address fields run device, channel, object, parameter and two indexes. For matrix[2][5] the
// output becomes channel 8 + 5 = 13, the fifth field is the device's own id and the last is input
// 2. Controls with channel -1 may carry their channel elsewhere: the thumbnail of strip 11 has it
// in the last field, the select button of strip 4 in the object field.
TEST_F(MirtaPanelFixture, ControlsAreBoundToTheirAddressesAndRanges)
{
    Build(521);
    const int32_t id = device->GetId();
    const auto& c = C();
    struct Case {
        const char* name;
        const CBaseControl* control;
        CParameterAddress address;
    };
    const Case cases[] = {
        {"matrix knob", c.matrix[2][5].knob, {id, 13, 1, 0, id, 2}},
        {"network text", c.network[6][1].text, {id, 9, 12, 0, id, 6}},
        {"source box", c.networkOutputs[3].sources[1], {id, -1, 0, 41, 2, 3}},
        {"thumbnail", c.strips[11].eqThumb, {id, -1, 0, 2, 1, 11}},
        {"channel select", c.strips[4].select, {id, -1, 4, 9, 0, 0}},
        {"mixer tab", c.tabs[P::kMix], {id, -1, 0, 37, 0, 0}},
        {"force flat", c.eq[10].forceFlat, {id, -1, 0, 35, 10, 0}},
        {"bypass all", c.eq[10].bypassAll, {id, 10, -1, 34, 0, 0}},
        {"low-pass bypass", c.eq[10].lowPassBypass, {id, 10, 3, 5, 17, 0}},
        {"offset gain", c.offsetGain[2], {id, 10, 13, 0, 0, 0}},
        {"DEQ ratio", c.deq[1].ratio, {id, 0, 6, 6, 1, 0}},
        {"GPIO function", c.gpio[2].function, {id, -1, 0, 36, 2, 0}},
        {"device name", c.deviceName, {id, -1, 0, 10, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.control->GetAddress(), k.address);
    }
    // The limit depends on the output here: the first four limiters stop at 1400, the rest at
    // 2200. Model 501 below has 2200 on all eight.
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(c.limiters[o].threshold->GetMaximum(), o < 4 ? 1400 : 2200) << o;
    // Captions count from 1 within each half, so channel 3 reads 3 + 1 = 4 and channel 15 reads 15
    // - 8 + 1 = 8.
    EXPECT_EQ(c.strips[3].select->GetText(), "4");
    EXPECT_EQ(c.strips[15].select->GetText(), "8");
    EXPECT_EQ(c.tabs[P::kNout]->GetBoundingRect().Width(), 72);
    EXPECT_EQ(c.tabs[P::kEq]->GetBoundingRect().Width(), 54);

    Build(501);
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(C().limiters[o].threshold->GetMaximum(), 2200) << o;
    // This model has all eight inputs, so even the last cross-point exists.
    EXPECT_NE(C().matrix[7][7].knob, nullptr);
}

// Model 501 is used because no input is lacking, so each strip can be expected to have the full
// set of handles.
TEST_F(MirtaPanelFixture, EachStripFillsTheSharedGroupItsViewsShow)
{
    Build(501);
    for (int ch = 0; ch < P::kChannels; ++ch) {
        const SStrip& s = C().strips[ch];
        // The members point to different control classes. Naming the list's element type converts
        // them all to the base pointer; a plain braced list of mixed types would not compile in a
        // range-for.
        for (const CBaseControl* field : std::initializer_list<const CBaseControl*>{
                 s.linkedNames, s.select, s.gainText, s.fader, s.stripMeter, s.monitorMeter, s.name, s.mute, s.delay,
                 s.phase, s.eqThumb})
            EXPECT_NE(field, nullptr) << ch;
    }
    for (const SLimiter& l : C().limiters)
        for (const CBaseControl* field : std::initializer_list<const CBaseControl*>{
                 l.stripMeter, l.monitorMeter, l.automatic, l.threshold, l.attack, l.multiplierA, l.knee,
                 l.multiplierB})
            EXPECT_NE(field, nullptr);
    // A null handle stands for a control that this side does not have, so code that walks eq[]
    // across inputs and outputs has to test these handles before using them.
    EXPECT_EQ(C().eq[3].lowPassType, nullptr) << "inputs have no low-pass";
    EXPECT_EQ(C().eq[11].highPassBypass, nullptr) << "the output high-pass shares the crossover bypass";
}

// Pictures belong to the panel class, not to one panel: the first panel loads them, later ones
// join, and destroying the last one frees them. The test makes its own panels and needs none alive
// at the start, which the first assertion confirms.
TEST_F(MirtaPanelFixture, ImagesAreLoadedOncePerClassAndFreedWithTheLastPanel)
{
    CSharedImageSet& images = CMirtaControlPanel::SharedImages();
    ASSERT_FALSE(images.IsLoaded());
    // Only the difference from this value is compared, so loads made before the test do not
    // matter.
    const int loads = images.GetLoads();
    // Locals are destroyed in reverse order. Declaring the devices before the panels keeps each
    // device alive until its panel is gone.
    CPanelMirta one(core.get(), 501, 91), two(core.get(), 521, 92);
    auto first = std::make_unique<CMirtaControlPanel>(&one, core.get());
    auto second = std::make_unique<CMirtaControlPanel>(&two, core.get());
    EXPECT_EQ(images.GetLoads(), loads + 1);
    EXPECT_EQ(first->SharedImageWidth(4111), 71);
    EXPECT_EQ(first->SharedImageHeight(4111), 300);
    EXPECT_EQ(first->SharedImageWidth(4112), 156);
    EXPECT_EQ(first->SharedImageHeight(4112), 63);
    EXPECT_EQ(first->SharedImageWidth(4040), 0) << "no such picture";
    EXPECT_EQ(first->SharedImageHeight(4040), 0);
    EXPECT_NE(first->GetSharedImage(4093), nullptr);

    // A 4x8 panel beside them keeps its own set.
    CSelvaDevice selva(core.get(), 301, 93, "Side", CMacAddress());
    auto other = std::make_unique<CSelvaControlPanel>(&selva, core.get());
    CSharedImageSet& selvaImages = CProcessor4x8Panel::SharedImages(CSelvaControlPanel::Look());
    EXPECT_NE(&selvaImages, &images);
    // Both sets know id 4022 but hold different image objects, so a picture id has meaning only
    // together with the set it is looked up in.
    EXPECT_NE(other->GetSharedImage(4022), first->GetSharedImage(4022));

    // One panel of the class is still alive, so the pictures must remain loaded and usable through
    // it.
    first.reset();
    EXPECT_TRUE(images.IsLoaded());
    EXPECT_NE(second->GetSharedImage(4022), nullptr);
    second.reset();
    EXPECT_FALSE(images.IsLoaded());
    EXPECT_TRUE(selvaImages.IsLoaded()) << "the other class's pictures stay";
    EXPECT_NE(other->GetSharedImage(4022), nullptr);
}

// A graph links to the other channels of its own side: 4 - 1 = 3 for each present input on this
// model and 8 - 1 = 7 for an output.
TEST_F(MirtaPanelFixture, GraphLinksGpioEntriesAndThePresetList)
{
    Build(511);
    for (int i = 0; i < 4; ++i) {
        const auto& linked = C().eq[i].graph->GetLinkedControls();
        ASSERT_EQ(linked.size(), 3u) << i;
        // The EQ view list follows channel order, so a linked graph that comes before eq[4].graph
        // can be neither a lacking input nor an output.
        for (const CPEQControl* graph : linked)
            EXPECT_LT(IndexOf(panel->GetViewList(P::kEq), graph), IndexOf(panel->GetViewList(P::kEq), C().eq[4].graph));
    }
    EXPECT_TRUE(C().eq[5].graph->GetLinkedControls().empty()) << "a lacking input links to nothing";
    EXPECT_EQ(C().eq[9].graph->GetLinkedControls().size(), 7u);
    // An input has 8 bands plus the high-pass, which makes 9; an output has 16 bands plus
    // high-pass and low-pass, which makes 18. The thumbnail must agree with the graph of its
    // channel.
    EXPECT_EQ(C().eq[2].graph->GetBandCount(), 9u);
    EXPECT_EQ(C().eq[9].graph->GetBandCount(), 18u);
    EXPECT_EQ(C().strips[9].eqThumb->GetBandCount(), 18u);

    EXPECT_EQ(C().gpio[0].function->GetItemCount(), 4u) << "fire alarm entries on GPIO 1";
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(C().gpio[k].function->GetItemCount(), 2u) << k;
    EXPECT_EQ(C().gpio[2].preset->GetItemCount(), 10u);
    EXPECT_EQ(C().networkOutputs[5].channel->GetItemCount(), 8u);
    EXPECT_EQ(C().presetList->GetItemCount(), 100);
    EXPECT_EQ(C().deq[0].mode->GetItemCount(), 4u);
}

// Samples the creation order kept in the overall control list. Controls may be added between two
// sampled ones, but saveLibrary has to remain the very last.
TEST_F(MirtaPanelFixture, ConstructionOrderIsTheHitOrderAndViewsCreateNothing)
{
    Build(501);
    const auto& all = panel->GetControlList();
    const auto& c = C();
    // The samples show that controls are created in groups: all strip thumbnails before the first
    // EQ graph, all source boxes before the channel boxes, and the GPIO function boxes before the
    // preset boxes. The logo and device name come after the network controls.
    const CBaseControl* inOrder[] = {c.identify,         c.tabs[P::kMix],      c.tabs[P::kOut],
                                     c.statusText,       c.presetText,         c.routingWizard,
                                     c.globalEq,         c.strips[0].linkedNames, c.strips[0].eqThumb,
                                     c.strips[15].eqThumb, c.eq[0].graph,      c.eq[15].lowPassBypass,
                                     c.deqGraph,         c.deq[1].mode,        c.matrix[7][7].text,
                                     c.network[0][0].knob, c.networkOutputs[7].sources[0],
                                     c.networkOutputs[0].channel, c.logo,       c.deviceName,
                                     c.system.upgradeFirmware, c.system.lock,   c.gpio[3].function,
                                     c.gpio[0].preset,   c.failover,           c.presets.store,
                                     c.presetList,       c.presets.savePresetFile, c.presets.saveLibrary};
    for (std::size_t n = 1; n < std::size(inOrder); ++n)
        EXPECT_LT(IndexOf(all, inOrder[n - 1]), IndexOf(all, inOrder[n])) << n;
    EXPECT_EQ(all.back(), c.presets.saveLibrary);

    // Views and channel selection must reuse existing controls. If either created new ones, the
    // list would grow here.
    const std::size_t count = all.size();
    for (int view : {0, 1, 2, 3, 4, 5, 6, 7, 8, 37, 39})
        panel->SetView(view);
    panel->SetView(P::kDeqView);
    panel->SelectChannel(3);
    EXPECT_EQ(panel->GetControlList().size(), count);
}

TEST_F(MirtaPanelFixture, SelectorFlagsGraphColoursAndTheLogoFollowTheBrand)
{
    // In each row the DEQ flags are the band flags plus 0x4000, for example 0x2000 and 0x6000.
    struct Case {
        int32_t model;
        uint32_t bandFlags, deqFlags, compressor, peqAccent, peqResponse;
        int logo;
    };
    const Case cases[] = {
        {501, 0x2000, 0x6000, 0xFF006D85, 0xFF006D85, 0xFF009CBE, 4076},
        {511, 0x1000, 0x5000, 0xFF60123A, 0xFF60123A, 0xFF811B50, 4030},
        {506, 0x2000, 0x6000, 0xFF6B816B, 0xFF4B514B, 0xFF8BA18B, 4115},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.model);
        Build(k.model);
        EXPECT_EQ(C().eq[0].bands[0].type->GetFlags(), k.bandFlags);
        EXPECT_EQ(C().deq[0].type->GetFlags(), k.deqFlags);
        // The crossover flags are chosen by the band flags and not derived by adding one bit:
        // 0xA000 adds 0x8000 to 0x2000, whereas 0x3000 adds 0x2000 to 0x1000.
        EXPECT_EQ(C().eq[8].highPassType->GetFlags(), k.bandFlags == 0x2000 ? 0xA000u : 0x3000u);
        EXPECT_EQ(C().eq[8].lowPassType->GetFlags(), k.bandFlags == 0x2000 ? 0xC000u : 0x5000u);
        EXPECT_EQ(C().eq[3].graph->GetAccentColour().GetARGB(), k.peqAccent);
        EXPECT_EQ(C().eq[3].graph->GetResponseColour().GetARGB(), k.peqResponse);
        EXPECT_EQ(C().deqGraph->GetAccentColour().GetARGB(), k.peqAccent);
        EXPECT_EQ(C().eq[3].graph->GetSecondaryColour().GetARGB(), static_cast<uint32_t>(panel->GetSecondaryColour()));
        // The compressor colour has its own column because it can differ from the PEQ accent, as
        // it does on model 506.
        EXPECT_EQ(C().compressors[0].graph->GetBackgroundColour().GetARGB(), k.compressor);
        EXPECT_EQ(C().logo->GetImage(), panel->GetSharedImage(k.logo));
    }
}
