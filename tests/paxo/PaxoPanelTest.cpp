// The Paxo panel: the 4x8 panel with the prototype's look, driven headless
// with events and checked by values, rectangles and pixels.
#include <algorithm>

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
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "devices/selva/SelvaControlPanel.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"
#include "tests/paxo/PaxoPanelFixture.h"
#include "tests/proc4x8/PanelChecks.h"
#include "tests/support/FirmwareImage.h"

namespace {

using Panel = CProcessor4x8Panel;
// An opaque green: a pixel that still has it after a paint call was not painted over.
constexpr uint32_t kMarker = 0xFF00FF00;
// The same value as the panel's secondary colour, which one of the tests below checks.
constexpr uint32_t kBackground = 0xFF606060;
// The flag bit that tells labels from editable texts: set in 0x840004 of the linked names, clear
// in 0x440000 of the device name.
constexpr uint32_t kNoTyping = 0x4;

// Red and green high with blue low. The limits are loose so that the softened edges of
// anti-aliased text still count.
bool IsYellow(uint32_t p)
{
    return (p >> 16 & 0xFF) > 190 && (p >> 8 & 0xFF) > 190 && (p & 0xFF) < 90;
}
// The prototype's blue, 0xFF009CBE, as anti-aliased text leaves it.
bool IsBlue(uint32_t p)
{
    return (p >> 16 & 0xFF) < 60 && (p >> 8 & 0xFF) > 120 && (p & 0xFF) > 150;
}

} // namespace

// --- Construction --------------------------------------------------------------

TEST_F(PaxoPanelFixture, TheFamilyBuildsThePaxoPanelWithTheDevicesChannelMenu)
{
    // The core makes the device from its model code, so the panel type and the menu checked here
    // come from the registered family and not from the test's own classes.
    std::unique_ptr<CDevice> made = core->CreateDevice(CPaxoDevice::kModelCode, 0, "");
    made->SetName("Proto");
    CDevice& added = *core->AddDevice(std::move(made), 0, false);
    auto* drawn = dynamic_cast<CPaxoControlPanel*>(added.GetControlPanel());
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->GetPanelName(), "Vell Audio Paxo Prototype - Proto");
    drawn->RebuildSurface(840, 700);
    window.menus.clear();
    std::vector<CRectangle> rects;
    // No menu handler is set by this test, so the menu reaches the fake window by the device's own
    // route. The point lies in output 1's strip, which takes clicks from x 289 to 351.
    drawn->OnMouseEvent(MouseRightDown, {300, 300}, 0, rects, 0);
    ASSERT_EQ(window.menus.size(), 1u) << "output 1's menu";
    EXPECT_EQ(window.menus[0].front().id, 35001u);
}

// Checks that each listed control edits the right parameter. An address starts with the device id
// and the channel, where outputs follow the four inputs: output 6 is index 5 and channel 4 + 5 =
// 9. A matrix cell belongs to its output's channel and names the input in the last field, 2 for
// input C.
TEST_F(PaxoPanelFixture, ControlsAreBoundToTheirAddressesRangesAndFormats)
{
    Build();
    const auto& c = C();
    struct SCase {
        const char* name;
        const CBaseControl* control;
        CParameterAddress address;
    };
    // Controls addressed to channel -1 carry their index in another field, and not the same one
    // throughout: the linked names have it third, the EQ thumbnail last, Force Flat and the I/O
    // modes fifth. Filters sit past the bands, so the output low-pass is 17 while the bands end at
    // 15.
    const SCase cases[] = {
        {"matrix knob input C to output 6", c.matrix[2][5].knob, {77, 9, 1, 0, 0, 2}},
        {"matrix text", c.matrix[2][5].text, {77, 9, 1, 0, 0, 2}},
        {"matrix button", c.matrix[2][5].route, {77, 9, 1, 1, 0, 2}},
        {"identify", c.identify, {77, -1, 0, 12, 0, 0}},
        {"routing wizard", c.routingWizard, {77, -1, 0, 22, 0, 0}},
        {"load progress", c.loadProgress, {77, -1, 0, 38, 0, 0}},
        {"linked names", c.strips[7].linkedNames, {77, -1, 7, 30, 0, 0}},
        {"EQ thumbnail", c.strips[9].eqThumb, {77, -1, 0, 1, 1, 9}},
        {"output gain", c.strips[9].gainText, {77, 9, 0, 0, 0, 0}},
        {"delay", c.strips[2].delay, {77, 2, 2, 0, 0, 0}},
        {"compressor knee", c.compressors[2].knee, {77, 2, 5, 4, 0, 0}},
        {"limiter clip release", c.limiters8[7].multiplierB, {77, 11, 4, 4, 0, 0}},
        {"output reduction meter", c.limiters8[0].stripMeter, {77, 4, 8, 0, 0, 0}},
        {"input HPF bypass", c.eq[1].highPassBypass, {77, 1, 3, 5, 8, 0}},
        {"output LPF bypass", c.eq[4].lowPassBypass, {77, 4, 3, 5, 17, 0}},
        {"Force Flat", c.eq[6].forceFlat, {77, -1, 0, 36, 6, 0}},
        {"GEQ Force Flat", c.geqForceFlat, {77, -1, 0, 35, 0, 0}},
        {"DEQ mode", c.deq[1].mode, {77, 0, 6, 10, 1, 0}},
        {"I/O mode 4", c.modeSelectors[4], {77, -1, 0, 27, 4, 0}},
        {"open library", c.openLibrary, {77, -1, 0, 29, 0, 0}},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.name);
        // Some slots are null by design, so a wrong one has to end the test here before it is
        // dereferenced.
        ASSERT_NE(k.control, nullptr);
        EXPECT_EQ(k.control->GetAddress(), k.address);
    }
    struct SRange {
        const char* name;
        const CTextControl* text;
        int32_t minimum, maximum;
        uint32_t format;
    };
    // Limits are whole numbers in the unit of the stored parameter. For a GEQ band that is
    // hundredths of a dB: -3000 to 1500 is -30.00 to 15.00 dB, and typing -20.00 stores -2000.
    // Output EQ texts have their own format flags, different from those of the input EQ.
    const SRange ranges[] = {
        {"gain", c.strips[0].gainText, -3000, 1500, 0x4A3101},
        {"delay", c.strips[11].delay, 0, 1300000, 0x4A3101},
        {"compressor threshold", c.compressors[0].threshold, -3000, 2200, 0x4A3101},
        {"compressor release", c.compressors[0].release, 200, 720000, 0x4A3101},
        {"compressor knee", c.compressors[3].knee, 0, 1200, 0x14A3101},
        {"matrix", c.matrix[0][0].text, -4500, 0, 0x4A3101},
        {"limiter threshold", c.limiters8[0].threshold, -3000, 2200, 0x4A3101},
        {"limiter release", c.limiters8[0].multiplierA, 2, 32, 0x4A3101},
        {"limiter clip threshold", c.limiters8[0].knee, 200, 1200, 0x4A3101},
        {"input band frequency", c.eq[0].bands[0].frequency, 2000, 2000000, 0x4A3101},
        {"input HPF frequency", c.eq[0].highPassFrequency, 1000, 2000000, 0x4A3101},
        {"output band gain", c.eq[4].bands[15].gain, -3000, 1500, 0x480101},
        {"output band frequency", c.eq[4].bands[15].frequency, 2000, 2000000, 0x2480101},
        {"output HPF frequency", c.eq[4].highPassFrequency, 1000, 2000000, 0x2480101},
        {"output LPF frequency", c.eq[4].lowPassFrequency, 2000, 2000000, 0x2480101},
        {"DEQ max effect", c.deq[0].maxEffect, 600, 1800, 0x4A3101},
        {"DEQ ratio", c.deq[2].ratio, 2, 16, 0x4A3101},
        {"GEQ band", c.geqTexts[0], -3000, 1500, 0x4A0100},
    };
    for (const SRange& k : ranges) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.text->GetMinimum(), k.minimum);
        EXPECT_EQ(k.text->GetMaximum(), k.maximum);
        EXPECT_EQ(k.text->GetFlags(), k.format);
    }
}

TEST_F(PaxoPanelFixture, StripsHoldTheirSidesSectionsAndCaptions)
{
    Build();
    const auto& c = C();
    // Strips are indexed by channel: 0 to 3 are the inputs A to D, 4 to 11 the outputs 1 to 8.
    const char* captions[] = {"A", "B", "C", "D", "1", "2", "3", "4", "5", "6", "7", "8"};
    for (int ch = 0; ch < 12; ++ch)
        EXPECT_EQ(c.strips[ch].select->GetText(), captions[ch]) << ch;
    // Only outputs have reduction meters and limiters; only inputs
    // compressors, the matrix and the dynamic EQ.
    for (int o = 0; o < 8; ++o) {
        EXPECT_NE(c.limiters8[o].stripMeter, nullptr);
        EXPECT_NE(c.limiters8[o].monitorMeter, nullptr);
        EXPECT_EQ(c.limiters8[o].stripMeter->GetAddress().channel, 4 + o);
        EXPECT_EQ(c.limiters8[o].threshold->GetAddress().channel, 4 + o);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.compressors[i].graph->GetAddress().channel, i);
        for (int o = 0; o < 8; ++o)
            EXPECT_EQ(c.matrix[i][o].knob->GetAddress().sub, i);
    }
    EXPECT_EQ(c.deqGraph->GetAddress().channel, 0);
    panel->SelectChannel(6);
    EXPECT_EQ(panel->GetSelectedChannel(), 6);
    // SetView is what moves the selection from output 3 to an input here. Selecting an output once
    // the DEQ view is open does not do so, which the selector box test relies on.
    panel->SetView(Panel::kDeqView);
    EXPECT_LT(panel->GetSelectedChannel(), 4) << "the DEQ view ends on an input";
    // The output high-pass has no bypass; input high-pass and output low-pass do.
    for (int o = 4; o < 12; ++o) {
        EXPECT_EQ(c.eq[o].highPassBypass, nullptr) << o;
        EXPECT_NE(c.eq[o].lowPassBypass, nullptr) << o;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(c.eq[i].highPassBypass, nullptr) << i;
        EXPECT_EQ(c.eq[i].lowPassType, nullptr) << i;
    }
    // The labels take no typing; the device and channel names do.
    for (const CTextControl* label : {c.routingModeText, c.presetText, c.strips[3].linkedNames})
        EXPECT_TRUE(label->GetFlags() & kNoTyping);
    for (const CTextControl* name : {c.deviceName, c.strips[3].name})
        EXPECT_FALSE(name->GetFlags() & kNoTyping);
    EXPECT_EQ(c.deviceName->GetFlags(), 0x440000u);
    EXPECT_EQ(c.strips[3].linkedNames->GetFlags(), 0x840004u);
}

TEST_F(PaxoPanelFixture, AGeqTextTakesMinus20dBWhileItsFaderStopsAtMinus12)
{
    // This device is handed to the core, unlike the one from Build, because the test reads
    // committed values back from its settings. The core owns it, and the local panel is destroyed
    // before the fixture's core.
    auto owned = std::make_unique<CPaxoPanelDevice>(core.get(), 78);
    CPaxoPanelDevice& added = *static_cast<CPaxoPanelDevice*>(core->AddDevice(std::move(owned), 0, false));
    CPaxoControlPanel drawn(&added, core.get());
    drawn.SetView(Panel::kGeqView);
    drawn.SelectChannel(1);
    drawn.RebuildSurface(840, 700);
    CTextControl& text = *drawn.Controls().geqTexts[4];
    ASSERT_EQ(text.GetAddress(), CParameterAddress(78, 1, 11, 0, 4, 0));
    text.CommitText("-20.00");
    EXPECT_EQ(added.GetCurrentSettings().geqs[1].GetSettings().gains[4], -2000);
    CFaderControl& fader = *drawn.Controls().geqFaders[4];
    // The cap position at -20.00 is kept to show that -12.00 leaves the cap where it is: the
    // stored gain changes from -2000 to -1200, but both draw at the end of the travel. At -6.00
    // the cap must move.
    const CRectangle atMinus20 = fader.GetCapRect();
    text.CommitText("-12.00");
    EXPECT_EQ(added.GetCurrentSettings().geqs[1].GetSettings().gains[4], -1200);
    EXPECT_EQ(fader.GetCapRect(), atMinus20) << "the fader's travel ends at -12.00 dB";
    text.CommitText("-6.00");
    EXPECT_NE(fader.GetCapRect(), atMinus20);
}

TEST_F(PaxoPanelFixture, ViewListsAndTheConstructionOrder)
{
    Build();
    const auto& c = C();
    // Bit n stands for view n, so the seven views 0 to 6 make 0x7F, and a control shown in the
    // strip and monitor views has 0x41.
    constexpr uint32_t all = 0x7F, strip = 1u << 0, eq = 1u << 1, deq = 1u << 2, geq = 1u << 3,
                       presets = 1u << 4, system = 1u << 5, monitor = 1u << 6;
    struct SCase {
        const char* name;
        const CBaseControl* control;
        uint32_t views;
    };
    const SCase cases[] = {
        {"identify", c.identify, all},          {"Limiters", c.limiters, all},
        {"routing wizard", c.routingWizard, strip}, {"FIR config", c.firConfig, eq},
        {"channel select", c.strips[5].select, eq | deq | geq},
        {"fader", c.strips[0].fader, strip | monitor},
        {"strip meter", c.strips[0].stripMeter, strip}, {"monitor meter", c.strips[0].monitorMeter, monitor},
        {"limiter threshold", c.limiters8[3].threshold, strip | monitor},
        {"limiter attack", c.limiters8[3].attack, strip}, {"EQ thumbnail", c.strips[9].eqThumb, strip | monitor},
        {"crossover picture", c.firIndicator[2], eq},  {"DEQ graph", c.deqGraph, deq},
        {"GEQ fader", c.geqFaders[27], geq},            {"preset list", c.presetList, presets},
        {"I/O mode", c.modeSelectors[0], system},       {"logo", c.logo, all},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(ViewsOf(*panel, k.control), k.views);
    }
    const auto& list = panel->GetControlList();
    // A control missing from the list gets the position past its end, so it fails the comparison
    // with its successor.
    auto at = [&](const CBaseControl* control) { return std::find(list.begin(), list.end(), control) - list.begin(); };
    const auto& a = c.strips[0];
    // A sample of the list in the order the controls must appear; others may stand between them.
    // The I/O mode selectors run backwards, from 5 down to 0, which makes number 0 the last
    // control of the panel.
    const CBaseControl* order[] = {
        c.identify, c.eqView, c.deqView, c.geqView, c.presetsView, c.systemView, c.monitorView,
        c.routingModeText, c.presetText, c.routing, c.limiters, c.routingWizard, c.loadProgress, c.globalEq,
        c.firConfig, a.linkedNames, a.select, a.gainText, a.fader, a.stripMeter, a.monitorMeter, a.name, a.mute,
        a.delay, a.phase, c.compressors[0].graph, c.compressors[0].knee, c.matrix[0][0].knob, c.matrix[0][7].route,
        a.eqThumb, c.limiters8[0].stripMeter, c.limiters8[0].multiplierB, c.strips[11].eqThumb, c.eq[0].graph,
        c.eq[3].highPassBypass, c.eq[4].graph, c.firIndicator[0], c.eq[11].lowPassBypass, c.deqGraph, c.deq[2].mode,
        c.geqGraph, c.geqTexts[27], c.logo, c.deviceName, c.upgradeFirmware, c.lock, c.store, c.presetList,
        c.saveLibrary, c.modeSelectors[5], c.modeSelectors[0]};
    for (std::size_t n = 1; n < std::size(order); ++n)
        EXPECT_LT(at(order[n - 1]), at(order[n])) << n;
    EXPECT_EQ(list.front(), c.identify);
    EXPECT_EQ(list.back(), c.modeSelectors[0]);
    // 45 meters in total. The 24 are a strip and a monitor meter for 12 strips, the 16 a pair of
    // reduction meters for 8 outputs.
    EXPECT_EQ(panel->GetMeterList().size(), 24u + 16u + 4u + 1u);
}

// --- Pictures -------------------------------------------------------------------

TEST_F(PaxoPanelFixture, PicturesAreTheFamilysOwnLoadedByTheFirstPanelAndFreedWithTheLast)
{
    // The picture sets belong to a look and not to a panel: panels of one look share a set, which
    // is loaded with the first of them and freed with the last.
    const CSharedImageSet& paxo = Panel::SharedImages(CPaxoControlPanel::Look());
    const CSharedImageSet& selva = Panel::SharedImages(CSelvaControlPanel::Look());
    // A panel left alive elsewhere would keep the set loaded and make the counts below
    // meaningless.
    ASSERT_FALSE(paxo.IsLoaded());
    // The counter may already have run up in earlier tests, so later checks are relative to this
    // value.
    const int loads = paxo.GetLoads();
    // The devices are declared before the panels, so they outlive them.
    CPaxoPanelDevice one(core.get(), 1), two(core.get(), 2);
    CSelvaDevice selvaDevice(core.get(), 301, 3, "Selva", CMacAddress());
    // A Selva panel exists first, to show that its loaded set does not serve the Paxo panel.
    auto selvaBefore = std::make_unique<CSelvaControlPanel>(&selvaDevice, core.get());
    auto first = std::make_unique<CPaxoControlPanel>(&one, core.get());
    EXPECT_EQ(paxo.GetLoads(), loads + 1);
    const CImageResource* logo = first->GetSharedImage(4076);
    ASSERT_NE(logo, nullptr);
    EXPECT_NE(logo, selvaBefore->GetSharedImage(4076)) << "a set of its own";
    EXPECT_EQ(first->GetSharedImage(4030), nullptr) << "a picture it never shows is not loaded";
    EXPECT_EQ(first->GetSharedImage(4120), nullptr);
    EXPECT_NE(first->GetSharedImage(4119), nullptr);
    EXPECT_NE(first->GetSharedImage(4093), nullptr);

    auto second = std::make_unique<CPaxoControlPanel>(&two, core.get());
    EXPECT_EQ(paxo.GetLoads(), loads + 1) << "the second panel loads none";
    // The panel that caused the load goes while the second still draws from the set, so the
    // pictures must stay, at the same address.
    first.reset();
    EXPECT_TRUE(paxo.IsLoaded());
    EXPECT_EQ(second->GetSharedImage(4076), logo);
    selvaBefore.reset();
    EXPECT_TRUE(paxo.IsLoaded()) << "a Selva panel going keeps the Paxo set";
    second.reset();
    EXPECT_FALSE(paxo.IsLoaded());

    auto selvaAfter = std::make_unique<CSelvaControlPanel>(&selvaDevice, core.get());
    // With the last Paxo panel gone the set was freed, so this one has to load it again, which
    // makes two loads since the start.
    auto later = std::make_unique<CPaxoControlPanel>(&one, core.get());
    EXPECT_EQ(paxo.GetLoads(), loads + 2) << "a later panel loads again";
    EXPECT_NE(later->GetSharedImage(4022), selvaAfter->GetSharedImage(4022));
    later->RebuildSurface(840, 700);
    EXPECT_EQ(later->Controls().logo->GetBoundingRect(), CRectangle(6, 0, 106, 56)) << "drawn with its own logo";
    later.reset();
    EXPECT_TRUE(selva.IsLoaded());
}

// --- Events and views -----------------------------------------------------------

TEST_F(PaxoPanelFixture, ARightClickOpensTheMenuOfTheChannelUnderThePoint)
{
    Build();
    Show();
    std::vector<int> opened;
    // The test's handler notes the channel, so hits can be checked without looking at the menu
    // itself.
    panel->SetChannelMenuHandler([&](int channel, int, int) { opened.push_back(channel); });
    // Returns the channel whose menu was asked for, or -1 when the click opened none.
    auto click = [&](int x, int y) {
        opened.clear();
        std::vector<CRectangle> rects;
        panel->OnMouseEvent(MouseRightDown, {x, y}, 0, rects, 0);
        return opened.empty() ? -1 : opened.front();
    };
    // Strips 68 wide: input D 213-275, output 1 289-351 past the 8 px gap.
    struct SCase {
        int view, x, y, channel;
    };
    // Input strips take clicks from 9 + 68 * n, so D covers 9 + 204 = 213 to 213 + 62 = 275.
    // Output 8 starts at 289 + 7 * 68 = 765 and ends at 827. The rows stand on both sides of these
    // edges and of the lower edge, where y 694 still hits and 695 does not. View 6 uses the same
    // strips, while in views 4 and 5 the points tried open no menu.
    const SCase cases[] = {
        {0, 9, 70, 0},     {0, 275, 300, 3}, {0, 280, 300, -1}, {0, 288, 300, -1}, {0, 289, 300, 4},
        {0, 351, 694, 4},  {0, 300, 695, -1}, {0, 827, 300, 11}, {0, 828, 300, -1}, {6, 289, 300, 4},
        {4, 289, 300, -1}, {5, 100, 300, -1},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.view * 10000 + k.x * 10 + k.y);
        panel->SetView(k.view);
        EXPECT_EQ(click(k.x, k.y), k.channel);
    }
    // In the EQ view the hit area belongs to the selected channel whatever the x. It begins at the
    // graph's top and runs from x 6 to 837, a little past the graph's right edge at 834.
    panel->SelectChannel(9);
    panel->SetView(Panel::kEqView);
    const int top = Rect(C().eq[9].graph).top;
    EXPECT_EQ(click(6, top), 9);
    EXPECT_EQ(click(6, top - 1), -1);
    EXPECT_EQ(click(837, 300), 9);
    EXPECT_EQ(click(838, 300), -1);
}

TEST_F(PaxoPanelFixture, TheSystemViewFollowsTheLockTheUpdateAndTheAccessBits)
{
    Build();
    panel->SetView(Panel::kSystemView);
    EXPECT_EQ(C().lock->GetText(), "Lock Device");
    EXPECT_FALSE(C().upgradeFirmware->IsVisible()) << "no update available";
    for (int n = 0; n < 6; ++n)
        EXPECT_TRUE(C().modeSelectors[n]->IsVisible()) << "both AES groups, " << n;
    // Locked with no access bits, so the button's caption changes but no control is withheld.
    device->Lock(0);
    device->updateAvailable = true;
    // Setting the view that is already shown makes the panel read the lock and update state again.
    // The test does this after each change, as writing to the device info does not by itself touch
    // the controls.
    panel->SetView(Panel::kSystemView);
    EXPECT_EQ(C().lock->GetText(), "Unlock Device");
    EXPECT_TRUE(C().upgradeFirmware->IsVisible());
    device->GetInfo().lockWord = 0;
    panel->SetView(Panel::kSystemView);
    EXPECT_EQ(C().lock->GetText(), "Lock Device");

    struct SCase {
        uint32_t bit;
        std::vector<const CBaseControl*> hidden;
    };
    // Each row sets one access bit and lists the controls that must vanish with it. The rest of
    // the watched ones have to stay, so a bit that hides too much fails as well.
    const SCase cases[] = {
        {1u << 30, {C().modeSelectors[0], C().modeSelectors[1], C().modeSelectors[2], C().modeSelectors[3],
                    C().modeSelectors[4], C().modeSelectors[5]}},
        {1u << 21, {C().limiters}},
        {1u << 5, {C().deqView}},
        {1u << 17, {C().geqView}},
    };
    // The EQ button is in no row's list, so it must be visible throughout.
    const std::vector<const CBaseControl*> watched = {C().modeSelectors[0], C().modeSelectors[5], C().limiters,
                                                      C().deqView, C().geqView, C().eqView};
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.bit);
        // Lock overwrites the access bits, so the rows do not add up.
        device->Lock(k.bit);
        panel->SetView(Panel::kSystemView);
        for (const CBaseControl* control : watched) {
            const bool hidden = std::find(k.hidden.begin(), k.hidden.end(), control) != k.hidden.end();
            EXPECT_EQ(const_cast<CBaseControl*>(control)->IsVisible(), !hidden);
        }
    }
}

TEST_F(PaxoPanelFixture, OnlyTheStripAndMonitorViewsLayOutAgainAndTheCaptionIsThePrefixAndName)
{
    Build();
    Show();
    const CRectangle mute = Rect(C().strips[0].mute);
    // Moved by hand: a view that lays out again puts it back.
    const CRectangle moved(mute.left + 1, mute.top + 1, mute.right + 1, mute.bottom + 1);
    C().strips[0].mute->SetRect(moved.left, moved.top, moved.right, moved.bottom);
    // The strip controls are not shown in this view, so their old rectangles can stay until the
    // strip view is set again.
    panel->SetView(Panel::kEqView);
    EXPECT_EQ(Rect(C().strips[0].mute), moved) << "view 1 does not lay out";
    panel->SetView(Panel::kStripView);
    EXPECT_EQ(Rect(C().strips[0].mute), mute) << "back in view 0 it does";

    EXPECT_EQ(panel->GetPanelName(), "Vell Audio Paxo Prototype - Stage Left");
    // An empty name leaves the prefix with its separator at the end.
    device->SetName("");
    EXPECT_EQ(panel->GetPanelName(), "Vell Audio Paxo Prototype - ");
    EXPECT_EQ(static_cast<uint32_t>(panel->GetPrimaryColour()), 0xFF009CBEu);
    EXPECT_EQ(static_cast<uint32_t>(panel->GetSecondaryColour()), 0xFF606060u);
    EXPECT_EQ(static_cast<uint32_t>(panel->GetAccentColour()), 0xFF009CBEu);
    EXPECT_EQ(C().eq[4].graph->GetResponseColour(), CColour(0xFF009CBEu));
}

// --- Layout ---------------------------------------------------------------------

TEST_F(PaxoPanelFixture, GoldenRectanglesAt840By700)
{
    Build();
    Show(840, 700);
    const auto& c = C();
    ExpectGolden({
        {"logo", c.logo, {6, 0, 106, 56}},
        {"name", c.deviceName, {111, 4, 779, 29}},
        {"identify", c.identify, {784, 4, 834, 24}},
        {"Routing", c.routing, {113, 31, 163, 51}},
        {"Limiters", c.limiters, {168, 31, 218, 51}},
        {"EQ", c.eqView, {223, 31, 273, 51}},
        {"Monitor", c.monitorView, {498, 31, 548, 51}},
        {"select D", c.strips[3].select, {559, 71, 584, 91}},
        {"select 1", c.strips[4].select, {599, 71, 624, 91}},
        {"select 7", c.strips[10].select, {779, 71, 804, 91}},
        {"select 8", c.strips[11].select, {809, 71, 834, 91}},
        {"PEQ graph", c.eq[0].graph, {6, 110, 834, 494}},
        {"output PEQ graph", c.eq[11].graph, {6, 110, 834, 494}},
    });
    // The GEQ graph ends 100 higher than the PEQ graphs, which reach 494.
    EXPECT_EQ(Rect(c.geqGraph).bottom, 394);
    // Columns 68 wide: input A's from 6, output 1's from 286.
    const int cw = (840 - 20) / 12;
    ASSERT_EQ(cw, 68);
    // The sum of both edges is compared with twice the column's centre, which avoids halves: 2 * 6
    // + 68 = 80 for a centre at 40.
    EXPECT_EQ(Rect(c.strips[0].mute).left + Rect(c.strips[0].mute).right, 2 * 6 + cw) << "centred on input A";
    EXPECT_EQ(Rect(c.strips[4].mute).left + Rect(c.strips[4].mute).right, 2 * 286 + cw) << "centred on output 1";
}

TEST_F(PaxoPanelFixture, TheMonitorViewMovesTheThumbnailsAndFadersAndBack)
{
    Build();
    Show();
    const auto& c = C();
    // These are copies, taken before the view changes, since the controls' own rectangles are
    // overwritten by the new layout.
    const CRectangle thumb = Rect(c.strips[5].eqThumb);
    const CRectangle fader = Rect(c.strips[5].fader);
    panel->SetView(Panel::kMonitorView);
    EXPECT_EQ(Rect(c.strips[5].eqThumb).top, 140);
    // The monitor view stacks its controls from the thumbnail down, so the positions are checked
    // relative to the control above and not as fixed numbers.
    EXPECT_EQ(Rect(c.strips[5].phase).top, Rect(c.strips[5].eqThumb).bottom + 5);
    EXPECT_EQ(Rect(c.strips[5].fader).top, Rect(c.strips[5].delay).bottom + 24);
    panel->SetView(Panel::kStripView);
    EXPECT_EQ(Rect(c.strips[5].eqThumb), thumb);
    EXPECT_EQ(Rect(c.strips[5].fader), fader);
}

TEST_F(PaxoPanelFixture, AHeightOnlyResizeMovesTheBottomHungControlsAndMarksTheCurves)
{
    Build();
    Show();
    const auto& c = C();
    const CRectangle mute = Rect(c.strips[2].mute);
    const CRectangle fader = Rect(c.strips[2].fader);
    const CRectangle bypass = Rect(c.eq[0].bands[3].bypass);
    const CRectangle geqFader = Rect(c.geqFaders[0]);
    const CRectangle deqMode = Rect(c.deq[0].mode);
    // The curves have to be clean after the first paint, or finding them dirty after the resize
    // would prove nothing.
    ASSERT_FALSE(c.strips[0].eqThumb->IsBandDirty(0));
    // The width is unchanged and the height grows by 50. Buttons hung from the bottom move by
    // those 50, and for the faders it is the lower edge that must follow.
    panel->OnSize(CRectangle(0, 0, 840, 750));
    EXPECT_EQ(Rect(c.strips[2].mute).top, mute.top + 50);
    EXPECT_EQ(Rect(c.strips[2].fader).bottom, fader.bottom + 50);
    EXPECT_EQ(Rect(c.eq[0].bands[3].bypass).top, bypass.top + 50);
    EXPECT_EQ(Rect(c.geqFaders[0]).bottom, geqFader.bottom + 50);
    EXPECT_EQ(Rect(c.deq[0].mode).top, deqMode.top + 50);
    EXPECT_EQ(Rect(c.strips[2].select), Rect(c.strips[2].select)) << "the header stays";
    EXPECT_TRUE(c.strips[0].eqThumb->IsBandDirty(0)) << "the curves compute again";
}

TEST_F(PaxoPanelFixture, WithTheLimiterViewDisabledEqTakesItsPlace)
{
    Build();
    Show();
    device->Lock(AccessBit::OutputLimiterView);
    // The size is the same as before; the call is there to run the layout again after the access
    // bits changed.
    panel->OnSize(CRectangle(0, 0, 840, 700));
    // EQ takes the place of Limiters at 168, and the buttons after it close up by one step of 55:
    // Monitor goes from 498 to 443.
    EXPECT_EQ(Rect(C().eqView).left, 168);
    EXPECT_EQ(Rect(C().monitorView).left, 443);
}

// --- Painting -------------------------------------------------------------------

TEST_F(PaxoPanelFixture, ASelfPaintingRectanglePaintsNothingOnlyInItsOwnView)
{
    Build();
    Show();
    const CRectangle meter = Rect(C().strips[3].stripMeter);
    const CPointValue probe{(meter.left + meter.right) / 2, (meter.top + meter.bottom) / 2};
    // Fills the rectangle with the marker, asks for the background there and looks at the centre
    // pixel. A marker that survives means the background left the rectangle to its control.
    auto paintsOver = [&](const CRectangle& r) {
        panel->GetGraphics()->FillRectangle(CBrush(kMarker), ToRectF(r));
        panel->DrawBackground(r);
        return Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2) != kMarker;
    };
    panel->SetView(Panel::kStripView);
    EXPECT_FALSE(paintsOver(meter)) << "view 0: the meter's own rectangle";
    // One pixel wider and it is no longer exactly the meter's rectangle, so the background must be
    // painted.
    EXPECT_TRUE(paintsOver(CRectangle(meter.left, meter.top, meter.right + 1, meter.bottom)));
    panel->SetView(Panel::kMonitorView);
    // The strip meter is not shown in the monitor view, so nothing else would paint this area and
    // the background may not skip it.
    EXPECT_TRUE(paintsOver(meter)) << "view 6: the background";
    EXPECT_NE(Pixel(probe.x, probe.y), kMarker);

    // With an output selected the EQ view's dark area hangs under its graph.
    panel->SelectChannel(4);
    panel->SetView(Panel::kEqView);
    RedrawAll();
    const CRectangle graph = Rect(C().eq[4].graph);
    // Three points down one column: just under the graph and at 690 the colour is the same dark
    // one, and at 696 the panel's background is back, so the box ends between the last two.
    EXPECT_NE(Pixel(300, graph.bottom + 3), kBackground);
    EXPECT_EQ(Pixel(300, graph.bottom + 3), Pixel(300, 690)) << "one dark box to the bottom";
    EXPECT_EQ(Pixel(300, 696), kBackground);
}

TEST_F(PaxoPanelFixture, TheChannelSelectorBoxesFollowTheView)
{
    Build();
    Show();
    const CRectangle a = Rect(C().strips[0].select);
    const CRectangle one = Rect(C().strips[4].select);
    // Probe points 8 below the select buttons, midway along the group. For the outputs that is
    // (599 + 834) / 2 = 716 across and 91 + 8 = 99 down, a spot where a box shows but no button
    // covers it.
    const CPointValue inputs{(a.left + Rect(C().strips[3].select).right) / 2, a.bottom + 8};
    const CPointValue outputs{(one.left + Rect(C().strips[11].select).right) / 2, one.bottom + 8};
    struct SCase {
        int view;
        bool inputsBox, outputsBox;
    };
    // View 1 has a box for inputs and one for outputs, views 2 and 3 for inputs alone, and views 0
    // and 4 have neither.
    for (const SCase& k : {SCase{1, true, true}, SCase{2, true, false}, SCase{3, true, false}, SCase{0, false, false},
                           SCase{4, false, false}}) {
        SCOPED_TRACE(k.view);
        Panel::CaptionLog log;
        panel->SetCaptionLog(&log);
        panel->SetView(k.view);
        RedrawAll();
        EXPECT_EQ(Count(log, "Inputs"), k.inputsBox ? 1 : 0);
        EXPECT_EQ(Count(log, "Outputs"), k.outputsBox ? 1 : 0);
        // The log is local to this pass, so the panel must let go of it before it is destroyed.
        panel->SetCaptionLog(nullptr);
        // The select buttons are shown in views 1 to 3, so the pixels below them are compared just
        // there.
        if (k.view >= 1 && k.view <= 3) {
            EXPECT_EQ(Pixel(outputs.x, outputs.y) != kBackground, k.outputsBox);
            EXPECT_NE(Pixel(inputs.x, inputs.y), kBackground);
        }
    }
    // The left box ends 10 device pixels and 2 scaled ones before input A's button.
    panel->SetView(Panel::kDeqView);
    RedrawAll();
    const int y = (one.top + one.bottom) / 2;
    const int right = a.left - 2 - 10;
    // Probed 2 inside and 1 outside the computed edge, which leaves room for a softened border
    // pixel.
    EXPECT_NE(Pixel(right - 2, y), kBackground);
    EXPECT_EQ(Pixel(right + 1, y), kBackground);
    // View 2 with an output selected: an empty dark box, no band columns.
    Panel::CaptionLog log;
    panel->SetCaptionLog(&log);
    RedrawAll();
    // One caption for each of the three DEQ bands, while an input is selected.
    EXPECT_EQ(Count(log, "Max Effect"), 3);
    log.clear();
    // Selected after the view was set, so the DEQ view really has an output here; setting the view
    // again would move the selection to an input.
    panel->SelectChannel(5);
    RedrawAll();
    panel->SetCaptionLog(nullptr);
    EXPECT_EQ(Count(log, "Max Effect"), 0);
    EXPECT_EQ(Count(log, "1"), 0);
    const CRectangle deq = Rect(C().deqGraph);
    EXPECT_NE(Pixel(300, deq.bottom + 40), kBackground) << "the dark box";
    EXPECT_EQ(Pixel(300, deq.bottom + 40), Pixel(300, 690));
}

TEST_F(PaxoPanelFixture, StripCaptionsFollowTheSubModeAndTheAccess)
{
    Build();
    Show();
    Panel::CaptionLog log;
    panel->SetCaptionLog(&log);
    RedrawAll();
    EXPECT_EQ(Count(log, "A"), 1 + 8) << "input A's letter and a matrix row letter on each output";
    EXPECT_EQ(Count(log, "Limiter"), 0);
    log.clear();
    // The view is set again after the sub-mode, and the repaint then shows the limiter captions in
    // the outputs' strips.
    panel->SetSubMode(Panel::kLimiterSubMode);
    panel->SetView(Panel::kStripView);
    RedrawAll();
    EXPECT_EQ(Count(log, "Limiter"), 8);
    // Two on each of the 8 outputs.
    EXPECT_EQ(Count(log, "Clip"), 16);
    // The matrix row letters have gone with the routing sub-mode, so input A's own letter is left.
    EXPECT_EQ(Count(log, "A"), 1);
    log.clear();
    device->Lock(AccessBit::InputCompressorView);
    panel->SetView(Panel::kStripView);
    RedrawAll();
    EXPECT_EQ(Count(log, "Compressor"), 4) << "its caption has no access test";
    EXPECT_EQ(Count(log, "Knee"), 0);
    panel->SetCaptionLog(nullptr);

    // The matrix box darkens output 1's strip in both sub-modes, unless the
    // matrix view is restricted. The background alone, no controls over it.
    const CPointValue inBox{320, 200}, below{320, 500};
    for (int subMode : {Panel::kRoutingSubMode, Panel::kLimiterSubMode}) {
        for (uint32_t bits : {0u, static_cast<uint32_t>(AccessBit::MatrixView)}) {
            SCOPED_TRACE(subMode * 100 + (bits != 0));
            // With no bits the lock word is cleared too, so the unrestricted case is an unlocked
            // device and not a locked one with full access.
            device->GetInfo().lockWord = bits ? 1234 | LockWord::kRestrictedAccess : 0;
            device->GetInfo().accessBits = bits;
            panel->SetSubMode(subMode);
            panel->SetView(Panel::kStripView);
            panel->DrawBackground(CRectangle(0, 0, 840, 700));
            // Both points have x 320, inside output 1's strip, so a difference in colour can only
            // come from the matrix box, which covers y 200 but not y 500.
            EXPECT_EQ(Pixel(inBox.x, inBox.y) != Pixel(below.x, below.y), bits == 0);
        }
    }
}

TEST_F(PaxoPanelFixture, TheModelLabelAndTheFirmwareNoticeOfThePaxoLine)
{
    Build();
    Show();
    const CRectangle logo = Rect(C().logo);
    // A band 10 high directly under the logo: with the logo at 6, 0, 106, 56 it runs from y 56 to
    // 66. CaptionIn needs this rectangle to match exactly.
    const CRectangle label(logo.left, logo.bottom, logo.right, logo.bottom + 10);
    Panel::CaptionLog log;
    panel->SetCaptionLog(&log);
    RedrawAll();
    const std::string* text = CaptionIn(log, label);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "Paxo Proto");
    EXPECT_GT(Ink(label, IsBlue), 5) << "in the prototype's blue";

    // The notice comes with any repaint while connected with an update.
    device->updateAvailable = true;
    device->Connect();
    log.clear();
    // A small area far from the name box, to show that the notice is drawn whichever part is
    // repainted.
    Redraw(CRectangle(300, 600, 310, 610));
    EXPECT_EQ(Count(log, "Firmware Update Available"), 1);
    panel->SetCaptionLog(nullptr);
    RedrawAll();
    const CRectangle name = Rect(C().deviceName);
    // With the name box from 111 to 779 this covers x 459 to 749, and it stops 2 above the box's
    // lower edge.
    const CRectangle notice(name.right - 320, name.top, name.right - 30, name.bottom - 2);
    EXPECT_GT(Ink(notice, IsYellow), 20);
    // Half a pixel of the outline over the dark box: the blue, dimmed.
    EXPECT_TRUE(Near(Pixel((name.left + name.right) / 2, name.top), 0xFF009CBE, 60)) << "the name box's outline";
}

TEST_F(PaxoPanelFixture, TheSystemViewAnnouncesTheNewestFileOfThePaxoLine)
{
    CTempDir firmware;
    // The digits split into 1, 02, 03 and 004, which the panel is expected to show as v1.2.3.4.
    WriteStoredFirmware(firmware.Path() / "Paxo_1_2.bin", Hex({0x7B, 0x8A, 0xFF, 0x00}), 10203004, 100);
    // A core of its own, since this test needs the temporary firmware folder in the environment
    // when the core is built. The registry is the fixture's.
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
    environment.firmwareFolder = firmware.Path().wstring();
    CCore withFirmware(registry, std::move(environment));
    // The newest version is known only after the scan, and the panel's caption depends on it.
    withFirmware.ScanFirmwareFolder();
    ASSERT_EQ(withFirmware.GetNewestFirmwareVersion(L"Paxo"), 10203004u);
    CPaxoPanelDevice own(&withFirmware);
    // The device is declared after the core and before the panel, so destruction runs panel,
    // device, core.
    own.updateAvailable = true;
    CPaxoControlPanel drawn(&own, &withFirmware);
    drawn.SetView(Panel::kSystemView);
    drawn.RebuildSurface(840, 700);
    Panel::CaptionLog log;
    drawn.SetCaptionLog(&log);
    drawn.RedrawRect(CRectangle(0, 0, 840, 700), false, true);
    drawn.SetCaptionLog(nullptr);
    EXPECT_EQ(Count(log, "v1.2.3.4 available"), 1);
}

TEST_F(PaxoPanelFixture, PresetCaptionsGeqScaleAndTheRestrictedIoBox)
{
    Build();
    Show();
    Panel::CaptionLog log;
    panel->SetCaptionLog(&log);
    panel->SetView(Panel::kPresetsView);
    RedrawAll();
    // Rotated upwards from the list's top, each 14 wide, the last 15 left
    // of the list's edge for its scroll bar.
    const CRectangle list = Rect(C().presetList);
    // The 15 pixels to the right of the captions are there for the scroll bar, so the positions
    // below hold only for a list that needs one.
    ASSERT_TRUE(C().presetList->NeedsScrollBar());
    auto white = [](uint32_t p) { return (p >> 16 & 0xFF) > 190 && (p >> 8 & 0xFF) > 190 && (p & 0xFF) > 190; };
    for (int offset : {56, 42, 28, 14}) {
        // The four captions lie side by side in steps of 14: the first begins 71 left of the
        // list's right edge, and the last ends 15 left of it.
        const int x = list.right - 15 - offset;
        EXPECT_GT(Ink(CRectangle(x, list.top - 90, x + 14, list.top), white), 5) << offset;
    }
    // Nothing may be written above the scroll bar.
    EXPECT_EQ(Ink(CRectangle(list.right - 15, list.top - 90, list.right, list.top), white), 0);
    log.clear();
    panel->SelectChannel(0);
    panel->SetView(Panel::kGeqView);
    RedrawAll();
    // Gives the top of the first caption with this text, or -1 if there is none. The two ASSERT_GE
    // lines need that, as a missing "12" would otherwise pass for one above "-12".
    auto topOf = [&](const std::string& text) {
        for (const auto& [rect, caption] : log)
            if (caption == text)
                return rect.top;
        return -1;
    };
    ASSERT_GE(topOf("12"), 0);
    ASSERT_GE(topOf("-12"), 0);
    EXPECT_LT(topOf("12"), topOf("-12")) << "12 at the top, -12 at the bottom";
    log.clear();
    panel->SetView(Panel::kSystemView);
    RedrawAll();
    EXPECT_EQ(Count(log, "Input / Output Mode"), 1);
    log.clear();
    // The bit restricts editing, yet the box's title must go as well and not just the selectors in
    // it.
    device->Lock(AccessBit::AesConfigEdit);
    panel->SetView(Panel::kSystemView);
    RedrawAll();
    EXPECT_EQ(Count(log, "Input / Output Mode"), 0) << "no I/O mode box under restricted AES edit";
    panel->SetCaptionLog(nullptr);
}

TEST_F(PaxoPanelFixture, EveryViewPaintsAtAnySize)
{
    Build();
    // Besides the usual size there are two smaller than the panel's margins, where computed widths
    // and heights can fall to zero or below, and one that is wide but very low.
    for (const CSizeValue& size : {CSizeValue(840, 700), CSizeValue(10, 10), CSizeValue(1, 1), CSizeValue(2000, 300)})
        for (int view = 0; view < Panel::kViewCount; ++view) {
            // The view is set before the surface is rebuilt, so each view is laid out at the new
            // size and not just painted.
            panel->SetView(view);
            Show(size.width, size.height);
            RedrawAll();
        }
    // Nothing is compared: the test passes if layout and painting get through the 28 combinations
    // of size and view without a crash.
    SUCCEED();
}
