/*
 * Checks how the panel is put together rather than where things lie: the address, value range and
 * view lists of its controls, the links between graphs, creation order, shared pictures and the
 * looks of each model. Most tests need just Build, because bindings and lists exist before any
 * layout; those that measure the logo or read pixels call Show as well. Tests that go through
 * several models remove the device before building the next, which leaves the old pointers stale
 * in between.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "controls/ButtonControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/SelvaPresetControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/EQButtonControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/KnobControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "tests/quenta/QuentaPanelFixture.h"

namespace {

using Panel = CQuentaControlPanel;

bool InList(const std::vector<CBaseControl*>& list, const CBaseControl* control)
{
    return std::find(list.begin(), list.end(), control) != list.end();
}

// The views whose lists hold the control, as a bit per list (views 0-6, then 35).
uint32_t ListsOf(const Panel& panel, const CBaseControl* control)
{
    // Bit k stands for views[k], not for the view's number, so view 35 is bit 7. A control in
    // views 0 and 6 gives 0x01 | 0x40 = 0x41, and one in all eight lists 0xFF.
    uint32_t lists = 0;
    const int views[] = {0, 1, 2, 3, 4, 5, 6, 35};
    for (int k = 0; k < 8; ++k)
        lists |= InList(panel.GetViewList(views[k]), control) ? 1u << k : 0u;
    return lists;
}

} // namespace

TEST_F(QuentaPanelFixture, ControlsCarryTheirBindingsRangesAndViews)
{
    Build();
    const int id = device->GetId();
    const auto& c = C();
    struct SBinding {
        const char* name;
        const CBaseControl* control;
        CParameterAddress address;
        uint32_t lists;
    };
    // The output's place in the address differs by kind. Cross-point [2][5] has output 5 second
    // and input 2 last, with the device's id repeated before it, while a thumbnail has -1 second
    // and its output last. Outputs 1 to 8 are in view 0 and the others in view 1; those that view
    // 6 shows as well add 0x40, which the threshold has and the attack lacks.
    const SBinding bindings[] = {
        {"cross-point knob", c.matrix[2][5].knob, {id, 5, 12, 0, id, 2}, 0x08},
        {"cross-point value", c.matrix[2][5].text, {id, 5, 12, 0, id, 2}, 0x08},
        {"network input gain", c.inputGains[4].text, {id, 4, 14, 0, 0, 0}, 0x08},
        {"thumbnail of output 4", c.strips[3].eqThumb, {id, -1, 0, 2, 1, 3}, 0x41},
        {"thumbnail of output 12", c.strips[11].eqThumb, {id, -1, 0, 2, 1, 11}, 0x42},
        {"force flat", c.eq[4].forceFlat, {id, -1, 0, 33, 4, 0}, 0x04},
        {"bypass all", c.eq[6].bypassAll, {id, 6, -1, 32, 0, 0}, 0x04},
        {"EQ gain", c.eqGain[6], {id, 6, 13, 0, 0, 0}, 0x04},
        {"band Q", c.eq[1].bands[9].q, {id, 1, 3, 3, 9, 0}, 0x04},
        {"volume", c.volumeKnob, {id, 0, 0, 0, 0, 0}, 0x80},
        {"preset button 4", c.reducedPresets[3], {id, -1, 0, 37, 3, 0}, 0x80},
        {"reduced meter", c.reducedMeters[15], {id, 15, 7, 0, 0, 0}, 0x80},
        {"output selector", c.strips[9].select, {id, -1, 9, 7, 0, 0}, 0x04},
        {"level meter", c.strips[0].stripMeter, {id, 0, 7, 0, 0, 0}, 0x01},
        {"gain of output 9", c.strips[8].gainText, {id, 8, 0, 0, 0, 0}, 0x42},
        {"limiter attack", c.limiters[8].attack, {id, 8, 4, 1, 0, 0}, 0x02},
        {"limiter threshold", c.limiters[8].threshold, {id, 8, 4, 0, 0, 0}, 0x42},
        {"ID", c.identify, {id, -1, 0, 10, 0, 0}, 0xFF},
        {"Matrix tab", c.matrixTab, {id, -1, 0, 3, 0, 0}, 0x7F},
        {"Linking", c.linking, {id, -1, 0, 20, 0, 0}, 0x03},
        {"Show Global EQ", c.globalEq, {id, -1, 0, 31, 0, 0}, 0x04},
        {"GPIO 2 preset", c.gpios[1].preset, {id, -1, 0, 38, 1, 0}, 0x20},
        {"preset list", c.presetList, {id, -1, 0, 16, 0, 0}, 0x10},
        {"device name", c.deviceName, {id, -1, 0, 8, 0, 0}, 0xFF},
    };
    for (const SBinding& b : bindings) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.control->GetAddress(), b.address);
        EXPECT_EQ(ListsOf(*panel, b.control), b.lists);
    }
    // The meter list is kept besides the view lists and holds meters of all views, including the
    // reduced one.
    EXPECT_TRUE(InList(panel->GetMeterList(), c.strips[0].stripMeter));
    EXPECT_TRUE(InList(panel->GetMeterList(), c.limiters[15].stripMeter));
    EXPECT_TRUE(InList(panel->GetMeterList(), c.reducedMeters[0]));
    EXPECT_FALSE(InList(panel->GetMeterList(), c.strips[0].gainText));

    struct SRange {
        const char* name;
        const CTextControl* text;
        int32_t minimum, maximum;
    };
    // The high-pass goes down to 1000, half the lowest value of the bands and the low-pass. The
    // cross-point ends at 0, so it can't be set above that, while volume and threshold can.
    const SRange ranges[] = {
        {"delay", c.strips[3].delay, 0, 1300000},
        {"limiter threshold", c.limiters[3].threshold, -3000, 2200},
        {"band frequency", c.eq[3].bands[0].frequency, 2000, 2000000},
        {"high-pass frequency", c.eq[3].highPassFrequency, 1000, 2000000},
        {"low-pass frequency", c.eq[3].lowPassFrequency, 2000, 2000000},
        {"cross-point", c.matrix[0][0].text, -4500, 0},
        {"volume", c.volumeText, -3000, 1500},
    };
    for (const SRange& r : ranges) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.text->GetMinimum(), r.minimum);
        EXPECT_EQ(r.text->GetMaximum(), r.maximum);
    }
    // Every list is filled once, in creation order; none holds a null.
    for (int view : {0, 1, 2, 3, 4, 5, 6, 35})
        for (const CBaseControl* control : panel->GetViewList(view))
            ASSERT_NE(control, nullptr) << view;
}

TEST_F(QuentaPanelFixture, EachGraphLinksTheOtherFifteenAndHoldsItsEighteenFilters)
{
    Build();
    for (int j = 0; j < Panel::kOutputs; ++j) {
        SCOPED_TRACE(j);
        const std::vector<CPEQControl*>& linked = C().eq[j].graph->GetLinkedControls();
        // Stops the test on a wrong count, because the loop below indexes the outputs by it: a
        // longer list would run past the sixteenth graph.
        ASSERT_EQ(linked.size(), 15u);
        int next = 0;
        for (CPEQControl* graph : linked) {
            // Steps over the graph's own output. For j = 2 the expected outputs are 0, 1, 3 and so
            // on to 15; for j = 15 nothing is skipped and the list ends at 14.
            if (next == j)
                ++next;
            EXPECT_EQ(graph, C().eq[next].graph) << "in output order";
            ++next;
        }
        // Sixteen bands and the high-pass and low-pass filters, in the large graph and in the
        // thumbnail alike.
        EXPECT_EQ(C().eq[j].graph->GetBandCount(), 18u);
        EXPECT_EQ(C().strips[j].eqThumb->GetBandCount(), 18u);
    }
}

TEST_F(QuentaPanelFixture, GpioBoxesAreBuiltFromTheLastAndOnlyTheFirstOffersTheFireAlarm)
{
    Build();
    const std::vector<CBaseControl*>& all = panel->GetControlList();
    // Gives the position in creation order. A control that isn't in the list gets the list's size,
    // so it would count as the last.
    auto at = [&](const CBaseControl* control) { return std::find(all.begin(), all.end(), control) - all.begin(); };
    for (int g = 3; g > 0; --g)
        EXPECT_LT(at(C().gpios[g].function), at(C().gpios[g - 1].function)) << g;
    // The first box has two entries more than the other three.
    EXPECT_EQ(C().gpios[0].function->GetItemCount(), 4u);
    for (int g = 1; g < 4; ++g)
        EXPECT_EQ(C().gpios[g].function->GetItemCount(), 2u) << g;
    EXPECT_EQ(C().gpios[2].preset->GetItemCount(), 10u);
}

TEST_F(QuentaPanelFixture, ThePicturesAreLoadedOnceForTheClassWhileOneOfItsPanelsLives)
{
    CSharedImageSet& images = Panel::SharedImages();
    // The pictures belong to the class, so a panel left alive by an earlier test would make this
    // fail.
    ASSERT_FALSE(images.IsLoaded());
    // The counter isn't reset when the pictures are freed, so the test compares with its value at
    // the start instead of with 1.
    const int loads = images.GetLoads();
    Build();
    EXPECT_EQ(images.GetLoads(), loads + 1);
    // The second panel uses the same device without being attached to it, so the test alone
    // decides when it goes.
    auto second = std::make_unique<Panel>(device, core.get());
    EXPECT_EQ(images.GetLoads(), loads + 1) << "a second panel loads none";
    device->SetControlPanel(nullptr);
    // The device owned the first panel and has just destroyed it, so the fixture's pointer would
    // dangle.
    panel = nullptr;
    EXPECT_TRUE(images.IsLoaded()) << "closing the first keeps them";
    second.reset();
    EXPECT_FALSE(images.IsLoaded()) << "the last frees them";

    // Our own pictures under the panel's numbers and sizes.
    auto third = std::make_unique<Panel>(device, core.get());
    EXPECT_EQ(third->SharedImageWidth(4122), 300);
    EXPECT_EQ(third->SharedImageHeight(4122), 71);
    EXPECT_EQ(third->SharedImageWidth(4123), 180);
    EXPECT_EQ(third->SharedImageHeight(4123), 180);
    EXPECT_EQ(third->SharedImageWidth(4101), 34);
    EXPECT_EQ(third->SharedImageHeight(4100), 20);
}

TEST_F(QuentaPanelFixture, LooksFollowTheModel)
{
    struct SLook {
        int32_t model;
        uint32_t primary, secondary, accent;
        int logo;
        uint32_t graphAccent, graphResponse;
        const char* caption;
    };
    // The graph's accent is a colour of its own, darker than the panel's, while its response curve
    // takes the panel's accent: for 502 these are 0xFF006D85 and 0xFF009CBE.
    const SLook looks[] = {
        {502, 0xFF009CBE, 0xFF202020, 0xFF009CBE, 4076, 0xFF006D85, 0xFF009CBE, "Vell Q-502 - Stage Left"},
        {505, 0xFF6B816B, 0xFF202020, 0xFF8BA18B, 4115, 0xFF4B514B, 0xFF8BA18B, "Partner D Q-505 - Stage Left"},
        {507, 0xFF6B816B, 0xFF202020, 0xFF8BA18B, 4115, 0xFF4B514B, 0xFF8BA18B, "Partner D Q-507 - Stage Left"},
    };
    for (const SLook& k : looks) {
        SCOPED_TRACE(k.model);
        Build(k.model);
        EXPECT_EQ(static_cast<uint32_t>(panel->GetPrimaryColour()), k.primary);
        EXPECT_EQ(static_cast<uint32_t>(panel->GetSecondaryColour()), k.secondary);
        EXPECT_EQ(static_cast<uint32_t>(panel->GetAccentColour()), k.accent);
        EXPECT_EQ(panel->GetPanelName(), k.caption);
        const CPEQControl* graph = C().eq[2].graph;
        EXPECT_EQ(graph->GetAccentColour().GetARGB(), k.graphAccent);
        EXPECT_EQ(graph->GetResponseColour().GetARGB(), k.graphResponse);
        EXPECT_EQ(graph->GetCurveColour().GetARGB(), 0xFFD0D0D0u);
        EXPECT_EQ(graph->GetSecondaryColour().GetARGB(), 0xFF202020u);
        // The second icon sets for all three.
        EXPECT_EQ(C().eq[2].bands[5].type->GetFlags(), 0x2000u);
        // The two filters share bit 0x8000 and differ in the other: 0x2000, as on the bands, for
        // the high-pass and 0x4000 for the low-pass.
        EXPECT_EQ(C().eq[2].highPassType->GetFlags(), 0xA000u);
        EXPECT_EQ(C().eq[2].lowPassType->GetFlags(), 0xC000u);
        EXPECT_EQ(C().matrix[0][0].knob->GetFlags(), 1u);
        EXPECT_EQ(C().volumeKnob->GetFlags(), 6u);
        Show();
        const CRectangle logo = Rect(C().logo);
        // Both logo pictures have to come out at 100 by 56, so a picture of other proportions
        // would change the height.
        EXPECT_EQ(logo.Width(), 100);
        EXPECT_EQ(logo.Height(), 56) << "the logo picture's proportions";
        core->RemoveDevice(device->GetId(), false);
    }
}

TEST_F(QuentaPanelFixture, ACaptionOfAnotherModelIsTheNameAlone)
{
    Build(999);
    // A model that isn't known gets no brand or model in front, and no dash either.
    EXPECT_EQ(panel->GetPanelName(), "Stage Left");
}

// Brand group A's tabs wear picture 4062 when pressed and nothing else; every
// other brand's are filled with the primary colour.
TEST_F(QuentaPanelFixture, OnlyBrandATabsWearTheTabFace)
{
    // Changes the view, redraws the panel and reads one pixel of the EQ tab near its left edge,
    // halfway down. View 2 has the tab pressed, view 0 released.
    auto probe = [&](int view) {
        panel->SetView(view);
        panel->RedrawRect(CRectangle(0, 0, 840, 700), false, true);
        const CRectangle tab = Rect(C().eqTab);
        return Pixel(tab.left + 4, tab.top + 10);
    };
    auto blue = [](uint32_t p) { return static_cast<int>(p & 0xFF) > static_cast<int>(p >> 16 & 0xFF) + 40; };
    Build(202);
    Show();
    EXPECT_TRUE(blue(probe(2))) << std::hex << probe(2) << " the picture, pressed";
    const uint32_t released = probe(0);
    const CRectangle tab = Rect(C().eqTab);
    // The point of comparison lies in the gap between two tabs: Matrix ends at 187 and EQ starts
    // at 192, so 189 shows the bare View box. An equal colour means that the released tab left it
    // untouched.
    EXPECT_EQ(released, Pixel(tab.left - 3, tab.top + 10)) << "nothing drawn over the View box when not pressed";
    core->RemoveDevice(device->GetId(), false);
    Build(502);
    Show();
    // An exact match is possible because the pressed tab is a plain fill; the picture above is
    // tested just for being blue.
    EXPECT_EQ(probe(2), 0xFF009CBEu) << "the primary colour, pressed";
    EXPECT_NE(probe(0), 0xFF202020u) << "dimmed, not left out";
}
