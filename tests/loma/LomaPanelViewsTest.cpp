// The views driven through the panel's own buttons: what each shows, the DEQ
// controls following the selected channel, the tab orders, the right click,
// and edits that reach the device.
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
#include "controls/LomaPresetControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "tests/loma/LomaPanelFixture.h"
#include "tests/support/FirmwareImage.h"

namespace {

using Panel = CLomaControlPanel;

} // namespace

// Adds a single step to the panel fixture, building and laying out in one call, so that the
// controls have their places before a test clicks on them.
class LomaPanelViews : public LomaPanelFixture
{
protected:
    // Hands back the fixture's own panel, not a new one for the caller to own. When a test calls
    // this twice, as the tab order test does for its two models, whatever it reads from the panel
    // is fetched again after each call.
    CLomaControlPanel& BuildShown(int32_t model = 223, uint32_t sampleRate = 96000)
    {
        Build(model, sampleRate);
        Layout();
        return *panel;
    }
};

TEST_F(LomaPanelViews, EachViewShowsItsOwnControlsAndTheHeader)
{
    // The default rate of 96 kHz matters to the last row below: the DEQ button is hidden in all
    // three views at this rate, while at 48 kHz it shows in each.
    BuildShown(223);
    struct Case {
        const char* name;
        CBaseControl* control;
        // Indexed by view number: 0 is the mixer, 1 the EQ view and 2 the DEQ view.
        bool shown[3];
    };
    // No channel is selected by the test, so the rows expect input A's controls. That is why
    // output 1's EQ and the output DEQ set stay hidden even in the views they belong to.
    const Case cases[] = {
        {"ID", C().identify, {true, true, true}},
        {"logo", C().logo, {true, true, true}},
        {"device name", C().deviceName, {true, true, true}},
        {"preset name", C().presetName, {true, false, false}},
        {"select B", C().strips[1].select, {false, true, true}},
        {"gain", C().strips[2].gainText, {true, false, false}},
        {"knob", C().matrix[1][3].knob, {true, false, false}},
        {"preset list", C().presetList, {true, false, false}},
        {"Store", C().store, {true, false, false}},
        {"input A's EQ", C().eq[0].graph, {false, true, false}},
        {"input A's band", C().eq[0].bands[5].q, {false, true, false}},
        {"output 1's EQ", C().eq[2].graph, {false, false, false}},
        {"DEQ graph", C().deqGraph, {false, false, true}},
        {"input DEQ set", C().deq[0][1].mode, {false, false, true}},
        {"output DEQ set", C().deq[1][1].mode, {false, false, false}},
        {"firmware", C().upgradeFirmware, {false, false, false}},
        {"DEQ at 96 kHz", C().deqView, {false, false, false}},
    };
    for (int v = 0; v < 3; ++v) {
        panel->SetView(v);
        // Compares addresses: the panel has to point at the view's own list, not at a copy with
        // equal contents.
        EXPECT_EQ(panel->GetControls(), &panel->GetViewList(v));
        for (const Case& k : cases)
            EXPECT_EQ(k.control->IsVisible(), k.shown[v]) << k.name << " in view " << v;
    }
}

TEST_F(LomaPanelViews, TheDeqButtonShowsAt48kHzAndTheFirmwareButtonWithAnUpdate)
{
    // The update is scanned before the panel is built. Version 100 on the device is below the
    // file's 10203004, so an update counts as available.
    CTempDir firmware;
    MakeCore(firmware.Path());
    WriteBitReversedFirmware(firmware.Path() / "Fenn_1_2.bin", 10203004, 10);
    core->ScanFirmwareFolder();
    BuildShown(223, 48000);
    device->Info().firmwareVersion = 100;
    // View 0 comes round a second time so that the firmware button has to return after being
    // hidden, not merely start out shown.
    for (int v : {0, 1, 2, 0}) {
        panel->SetView(v);
        EXPECT_TRUE(C().deqView->IsVisible()) << v;
        EXPECT_EQ(C().upgradeFirmware->IsVisible(), v == 0) << v;
    }
    // The loop ended in view 0, so the SetView below re-enters the view already on; it still has
    // to judge the button afresh against the new version.
    device->Info().firmwareVersion = 10203004;
    panel->SetView(0);
    EXPECT_FALSE(C().upgradeFirmware->IsVisible()) << "up to date";
}

TEST_F(LomaPanelViews, TheViewButtonsAndThumbnailsSwitchViewsAndTheDeqViewFollowsTheSelection)
{
    // 48 kHz is needed here, since the DEQ button that the test clicks is hidden at 96 kHz.
    BuildShown(223, 48000);
    const int id = device->GetId();
    Click(C().strips[4].eqThumb);
    EXPECT_EQ(panel->GetView(), Panel::kEqView);
    EXPECT_EQ(panel->GetSelectedChannel(), 4) << "the thumbnail's channel";
    EXPECT_TRUE(C().eq[4].graph->IsVisible());
    EXPECT_FALSE(C().eq[0].graph->IsVisible());
    // 26 boxes: three for each of an output's 8 bands, with one before them and one after. An
    // input has 6 bands and no closing box, which gives the 1 + 6 * 3 = 19 checked further down.
    EXPECT_EQ(panel->GetTabOrder().size(), 1u + 8 * 3 + 1) << "an output's boxes";

    Click(C().strips[3].select);
    EXPECT_EQ(panel->GetView(), Panel::kEqView) << "a select button keeps the view";
    EXPECT_EQ(panel->GetSelectedChannel(), 3);

    // Into the DEQ view by its button: channel 0, and the inputs' set.
    Click(C().deqView);
    EXPECT_EQ(panel->GetView(), Panel::kDeqView);
    EXPECT_EQ(panel->GetSelectedChannel(), 0);
    // The second argument is the selected channel, 0 here and 5 or 2 in the later checks.
    EXPECT_EQ(C().deqGraph->GetAddress(), CParameterAddress(id, 0, 6, 5, 0, 0));
    EXPECT_EQ(C().deqGraph->GetBandCount(), 2u);
    EXPECT_TRUE(C().deq[0][0].threshold->IsVisible());
    EXPECT_FALSE(C().deq[1][0].threshold->IsVisible());
    EXPECT_TRUE(panel->GetTabOrder().empty()) << "Tab moves nowhere";

    // A select button in view 2 re-binds both sets to that output.
    Click(C().strips[5].select);
    EXPECT_EQ(panel->GetSelectedChannel(), 5);
    EXPECT_EQ(C().deqGraph->GetAddress(), CParameterAddress(id, 5, 6, 5, 0, 0));
    // Each channel brings two bands, so bands left over from channel 0 would make this 4.
    EXPECT_EQ(C().deqGraph->GetBandCount(), 2u) << "cleared before the channel's bands";
    for (int set = 0; set < 2; ++set) {
        // The fourth argument tells the parameters apart: 10 for the mode, 0 for the dynamics, 11
        // for the enable button and 3 for the Q. The fifth is the band within the set.
        EXPECT_EQ(C().deq[set][1].mode->GetAddress(), CParameterAddress(id, 5, 6, 10, 1, 0));
        EXPECT_EQ(C().deq[set][0].dynamics->GetAddress(), CParameterAddress(id, 5, 6, 0, 0, 0));
        EXPECT_EQ(C().deq[set][1].enable->GetAddress(), CParameterAddress(id, 5, 6, 11, 1, 0));
    }
    EXPECT_FALSE(C().deq[0][0].threshold->IsVisible());
    EXPECT_TRUE(C().deq[1][0].threshold->IsVisible()) << "one set at a time";
    EXPECT_TRUE(C().deqGraph->IsVisible());

    // Selected in view 1, the DEQ view edits that channel once entered.
    Click(C().mixerView);
    EXPECT_EQ(panel->GetView(), Panel::kMixerView);
    // Chosen in the mixer view and carried through the EQ view. SetView keeps the selection at 2,
    // whereas a click on the DEQ or EQ button resets it to channel 0.
    panel->SelectChannel(2);
    panel->SetView(Panel::kEqView);
    panel->SetView(Panel::kDeqView);
    EXPECT_EQ(C().deq[1][0].q->GetAddress(), CParameterAddress(id, 2, 6, 3, 0, 0));

    Click(C().eqView);
    EXPECT_EQ(panel->GetView(), Panel::kEqView);
    EXPECT_EQ(panel->GetSelectedChannel(), 0) << "the EQ button selects input A";
    ASSERT_EQ(panel->GetTabOrder().size(), 19u);
    EXPECT_EQ(panel->GetTabOrder().front(), C().eq[0].highPassFrequency);
    // Tab cycles through the 19 boxes.
    panel->SetFocusedControl(panel->GetTabOrder().front());
    std::vector<CRectangle> rects;
    // The order goes from the high-pass box straight to the first band's gain.
    panel->OnKeyDown(VK_TAB, 0, rects);
    EXPECT_EQ(panel->GetFocusedControl(), C().eq[0].bands[0].gain);
    // Eighteen more presses after the first make 19, one full lap, so the focus must be back on
    // the box it started from.
    for (int n = 1; n < 19; ++n)
        panel->OnKeyDown(VK_TAB, 0, rects);
    EXPECT_EQ(panel->GetFocusedControl(), C().eq[0].highPassFrequency);
    Click(C().deqView);
    EXPECT_EQ(panel->GetFocusedControl(), nullptr) << "the switch drops the focus";
}

TEST_F(LomaPanelViews, TheMixerTabOrderRunsThroughThresholdsMatrixDelaysGainsAndNames)
{
    for (int32_t model : {223, 208}) {
        BuildShown(model);
        // Taken inside the loop, after the build, so that it belongs to the panel of this pass.
        const std::vector<CBaseControl*>& tab = panel->GetTabOrder();
        const bool four = model == 223;
        // Model 223 has 2 compressors, 4 limiters, 2 * 4 matrix boxes and three boxes (delay,
        // gain, name) on each of 6 strips: 6 + 8 + 18 = 32. Model 208 has two outputs fewer: 4 + 4
        // + 12 = 20.
        ASSERT_EQ(tab.size(), four ? 32u : 20u) << model;
        EXPECT_EQ(tab[0], C().compressors[0].threshold);
        EXPECT_EQ(tab[2], C().limiters[0].threshold);
        const size_t matrix = four ? 6 : 4;
        EXPECT_EQ(tab[matrix], C().matrix[0][0].text);
        EXPECT_EQ(tab[matrix + 1], C().matrix[0][1].text);
        EXPECT_EQ(tab.back(), C().strips[four ? 5 : 3].name);
    }
}

TEST_F(LomaPanelViews, AtFortyEightKilohertzAClickWhereAOverlapsDeqGoesToDeq)
{
    BuildShown(223, 48000);
    // The select buttons are hidden in the mixer view, so the overlap only exists once another
    // view is on.
    panel->SetView(Panel::kEqView);
    const CRectangle overlap = Rect(C().strips[0].select);
    ASSERT_LT(overlap.left, Rect(C().deqView).right);
    Click(CPointValue(overlap.left + 2, overlap.top + 5));
    // Either button would leave channel 0 selected, so the view is what tells which one took the
    // click; a select button would have stayed in the EQ view.
    EXPECT_EQ(panel->GetView(), Panel::kDeqView);
    EXPECT_EQ(panel->GetSelectedChannel(), 0);
}

TEST_F(LomaPanelViews, ARightClickOnAChannelOpensItsMenuSlot)
{
    BuildShown(223);
    std::vector<int> slots;
    // The slot is not the channel number: the second output is channel 3 on this two-input model,
    // yet its menu is slot 5.
    panel->SetChannelMenuHandler([&](int slot, int, int) { slots.push_back(slot); });
    // The second output's strip spans 227-291 from y 80.
    RightClick(CPointValue(250, 300));
    RightClick(CPointValue(40, 690));
    RightClick(CPointValue(250, 70)) /* above the strips */;
    RightClick(CPointValue(437, 300)) /* between the strips and the right-hand area */;
    EXPECT_EQ(slots, (std::vector<int>{5, 0}));

    slots.clear();
    // In the EQ view the slot follows the selected channel instead of the pointer, so channel 3
    // gives 5 again. The click at y 60 and the one in the DEQ view open nothing.
    panel->SelectChannel(3);
    panel->SetView(Panel::kEqView);
    RightClick(CPointValue(600, 300));
    RightClick(CPointValue(600, 60));
    panel->SetView(Panel::kDeqView);
    RightClick(CPointValue(250, 300));
    EXPECT_EQ(slots, (std::vector<int>{5}));
}

// The family's panel hands a right click to its device's channel menu.
TEST_F(LomaPanelViews, TheFamilysPanelOpensTheDevicesChannelMenu)
{
    // No handler is set in this test, so the click takes the path the panel was built with and the
    // menu turns up in the fixture's window.
    BuildShown(223);
    RightClick(CPointValue(250, 300));
    ASSERT_EQ(window.menus.size(), 1u);
    EXPECT_FALSE(window.menus[0].empty());
}

TEST_F(LomaPanelViews, EditsReachTheModelAndTheDevice)
{
    BuildShown(223);
    core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
    ASSERT_TRUE(core->SetOnline(true));
    device->SetConnected(true);
    // Emptied after going online, so that a message found later comes from the mute click and not
    // from connecting.
    device->ClearQueue();
    CLomaSettings& settings = device->CurrentSettings();
    // Checked as clear first, because a click toggles the flag and the test would prove nothing if
    // it had been set already.
    ASSERT_EQ(settings.gains[3].GetSettings().flags & CGainObj::kMute, 0);
    Click(C().strips[3].mute);
    EXPECT_NE(settings.gains[3].GetSettings().flags & CGainObj::kMute, 0);
    const std::vector<CMessage> queued = device->Queued();
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(queued.back().GetTarget(), 3) << "the output's channel";

    // The DEQ mode box: opened, its third row pointed at and taken, 4.
    panel->SetView(Panel::kDeqView);
    CComboBoxControl* mode = C().deq[0][0].mode;
    Click(mode);
    ASSERT_TRUE(mode->IsOpen());
    // Rows count from 0, so 2 is the third.
    const CRectangle row = mode->GetDropRowRect(2);
    const CPointValue at(row.left + row.Width() / 2, row.top + row.Height() / 2);
    std::vector<CRectangle> rects;
    panel->OnMouseEvent(MouseMove, at, 0, rects, 0);
    Click(at);
    EXPECT_FALSE(mode->IsOpen());
    // Channel 0 and band 0 map to the first input DEQ band. The mask leaves the other bits of the
    // mode word out of the comparison.
    EXPECT_EQ(device->CurrentSettings().inputDeqBands[0].GetSettings().modeWord & CDEQObj::kDirectionMask, 4u);
}
