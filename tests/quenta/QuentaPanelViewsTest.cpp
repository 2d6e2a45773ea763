/*
 * Checks which controls the panel shows, where they sit and what mouse clicks on them do, by
 * driving a built panel and reading its state back. A test builds the panel, changes the device's
 * records or the view, and then asks for visibility, rectangles or the tab order. Output numbers
 * are zero-based, and in the strip views view 0 holds outputs 0 to 7 and view 1 outputs 8 to 15.
 * The device record is shared with the panel, so after changing it a test calls SetView, Show or
 * ShowSystemControls before reading the result.
 */
#include <gtest/gtest.h>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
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
#include "platform/InputCodes.h"
#include "tests/quenta/QuentaPanelFixture.h"

namespace {

using Panel = CQuentaControlPanel;

// The flags stand in the order of the control list, so two snapshots can be compared index by
// index. That holds as long as the same built panel is asked both times.
std::vector<bool> Visibility(const Panel& panel)
{
    std::vector<bool> shown;
    for (CBaseControl* control : panel.GetControlList())
        shown.push_back(control->IsVisible());
    return shown;
}

} // namespace

TEST_F(QuentaPanelFixture, EachViewDrawsItsOwnListAndShowsOnlyIt)
{
    Build();
    // View 0 comes a second time at the end, so it is also entered from another view and must hide
    // what view 35 had shown.
    for (int view : {0, 1, 2, 3, 4, 5, 6, 35, 0}) {
        SCOPED_TRACE(view);
        panel->SetView(view);
        EXPECT_EQ(panel->GetView(), view);
        EXPECT_EQ(panel->GetControls(), &panel->GetViewList(view)) << "the drawn list is the view's";
        const std::vector<CBaseControl*>& list = panel->GetViewList(view);
        for (CBaseControl* control : panel->GetControlList()) {
            const bool listed = std::find(list.begin(), list.end(), control) != list.end();
            // Nothing is asked of listed controls here, because a listed control may still be
            // hidden by the selection or by an access bit. The checks after the loop name the ones
            // that must show.
            if (!listed) {
                EXPECT_FALSE(control->IsVisible()) << "a control of another view shows";
            }
        }
    }
    // View 0 shows every control of outputs 1-8; view 2 one output's EQ.
    panel->SetView(0);
    for (CBaseControl* control : panel->GetViewList(0))
        EXPECT_TRUE(control->IsVisible());
    // View 2 treats strips in two ways: the linked names follow the selected output, here 0, while
    // the selectors stay visible for other outputs too, so that one can be chosen.
    panel->SetView(2);
    EXPECT_TRUE(Visible(C().eq[0].graph));
    EXPECT_FALSE(Visible(C().eq[1].graph));
    EXPECT_TRUE(Visible(C().strips[0].linkedNames));
    EXPECT_FALSE(Visible(C().strips[1].linkedNames));
    EXPECT_TRUE(Visible(C().strips[15].select));

    // Another view number is stored and shows and hides nothing.
    const std::vector<bool> before = Visibility(*panel);
    panel->SetView(9);
    EXPECT_EQ(panel->GetView(), 9);
    EXPECT_EQ(Visibility(*panel), before);
}

// Each case compares two snapshots of the same view, one taken unlocked and one with a single
// access bit applied. The listed controls must go from shown to hidden, and the remaining ones
// must not change.
TEST_F(QuentaPanelFixture, EachAccessBitHidesItsControlsAndKeepsTheRest)
{
    Build();
    const auto& c = C();
    // A strip's controls of the outputs from first to last.
    auto strips = [&](int first, int last, auto pick) {
        // The range is half open: strips(8, 16, ...) collects outputs 8 to 15, the ones in view 1.
        // The picker gets the strip and the limiter of the same output, so a case can take
        // controls from either.
        std::vector<const CBaseControl*> controls;
        for (int i = first; i < last; ++i)
            for (const CBaseControl* control : pick(c.strips[i], c.limiters[i]))
                controls.push_back(control);
        return controls;
    };
    using Picked = std::vector<const CBaseControl*>;
    auto gains = [](const SStrip& s, const SLimiter&) { return Picked{s.gainText, s.fader}; };
    auto limiter = [](const SStrip&, const SLimiter& l) {
        return Picked{l.automatic, l.threshold, l.attack, l.multiplierA, l.knee, l.multiplierB};
    };
    struct SCase {
        uint32_t bit;
        int view;
        std::vector<const CBaseControl*> hidden;
    };
    // The list is taken by value, so adding the extra controls changes a copy that belongs to the
    // case.
    auto with = [](Picked controls, std::initializer_list<const CBaseControl*> more) {
        controls.insert(controls.end(), more);
        return controls;
    };
    // One bit can act differently by view, so several bits appear twice. Bit 0x200, for example,
    // takes six limiter controls per output in view 0 but is checked on the thresholds of all
    // sixteen outputs in view 6.
    const SCase cases[] = {
        {0x2, 0, strips(0, 8, gains)},
        {0x2, 6, strips(0, 16, gains)},
        {0x8, 0, with(strips(0, 8, [](const SStrip& s, const SLimiter&) { return Picked{s.eqThumb}; }), {c.eqTab})},
        {0x8, 2, with(strips(0, 16, [](const SStrip& s, const SLimiter&) { return Picked{s.select}; }),
                      {c.eqTab, c.strips[0].linkedNames})},
        {0x20, 3, {c.matrixTab}},
        {0x80, 1, strips(8, 16, [](const SStrip& s, const SLimiter&) { return Picked{s.delay}; })},
        {0x200, 0, strips(0, 8, limiter)},
        {0x200, 6, strips(0, 16, [](const SStrip&, const SLimiter& l) { return Picked{l.threshold}; })},
        {0x400, 0, strips(0, 8, [](const SStrip& s, const SLimiter&) { return Picked{s.phase}; })},
        {0x1000, 1, strips(8, 16, [](const SStrip& s, const SLimiter&) { return Picked{s.mute}; })},
        {0x2000, 4, {c.store, c.deletePreset, c.rename}},
        {0x4000, 4, {c.recall}},
        {0x8000, 0, {c.linking}},
        {0x10000, 4, {c.openPresetFile, c.savePresetFile, c.openLibrary, c.saveLibrary, c.reset}},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.bit << " in view " << std::dec << k.view);
        // The device is shared by the cases, so the previous lock must be cleared before the open
        // snapshot. Otherwise the controls of the last bit could be missing from both snapshots,
        // and the comparison would prove nothing.
        device->Info().lockWord = 0;
        device->Info().accessBits = 0;
        panel->SetView(k.view);
        const std::vector<bool> open = Visibility(*panel);
        device->Lock(k.bit);
        // The same view is set again after locking, so that the second snapshot is taken with
        // visibility worked out under the new access bits.
        panel->SetView(k.view);
        const std::vector<bool> locked = Visibility(*panel);
        const std::vector<CBaseControl*>& all = panel->GetControlList();
        for (std::size_t n = 0; n < all.size(); ++n) {
            const bool listed = std::find(k.hidden.begin(), k.hidden.end(), all[n]) != k.hidden.end();
            if (listed) {
                // The open state is checked as well, since a control that was hidden from the
                // start would pass the second check without the bit having any effect.
                EXPECT_TRUE(open[n]) << "shown while unlocked";
                EXPECT_FALSE(locked[n]) << "hidden by its bit";
            } else {
                EXPECT_EQ(open[n], locked[n]) << "control " << n << " changed";
            }
        }
    }
    // The restricted-access flag without a PIN hides nothing.
    device->Info().lockWord = LockWord::kRestrictedAccess;
    // With all 32 bits set, bit 0x2 is among them, which hid this fader in view 0 above. It must
    // stay visible here because the lock word holds the flag but no PIN.
    device->Info().accessBits = 0xFFFFFFFF;
    panel->SetView(0);
    EXPECT_TRUE(Visible(c.strips[0].fader));
}

TEST_F(QuentaPanelFixture, AHiddenMatrixTabLetsTheRowStartWithEq)
{
    Build();
    Show();
    // The tabs stand 79 apart: 113 + 79 = 192. With the matrix tab gone the EQ tab takes 113, and
    // the system tab at 113 + 4 * 79 = 429 is then the fifth place in the row.
    EXPECT_EQ(Rect(C().matrixTab).left, 113);
    EXPECT_EQ(Rect(C().eqTab).left, 192);
    device->Lock(0x20);
    for (int view : {0, 1, 2, 3, 4, 5, 6}) {
        panel->SetView(view);
        EXPECT_FALSE(Visible(C().matrixTab)) << view;
        EXPECT_TRUE(Visible(C().eqTab)) << view;
    }
    // The positions are read after another Show, since the first one laid the row out before the
    // lock was set.
    Show();
    EXPECT_EQ(Rect(C().eqTab).left, 113) << "directly after the logo";
    EXPECT_EQ(Rect(C().systemTab).left, 429);
}

TEST_F(QuentaPanelFixture, TheEqViewShowsTheSelectedOutputAndMovesWithItsSelector)
{
    Build();
    Show();
    panel->SetView(2);
    // The click on a selector must change the selected output and leave the view as it is. The
    // loop then checks that one control of each kind follows the selection for all sixteen
    // outputs.
    Click(C().strips[5].select);
    EXPECT_EQ(panel->GetSelectedOutput(), 5);
    EXPECT_EQ(panel->GetView(), 2);
    for (int j = 0; j < Panel::kOutputs; ++j) {
        SCOPED_TRACE(j);
        const SEqEditor& e = C().eq[j];
        // The casts give the braced list a single element type, which the compiler cannot deduce
        // from pointers to different control classes.
        for (const CBaseControl* control :
             {static_cast<const CBaseControl*>(e.graph), static_cast<const CBaseControl*>(e.bands[7].frequency),
              static_cast<const CBaseControl*>(e.lowPassBypass), static_cast<const CBaseControl*>(e.forceFlat),
              static_cast<const CBaseControl*>(C().eqGain[j]), static_cast<const CBaseControl*>(e.highPassType),
              static_cast<const CBaseControl*>(C().strips[j].linkedNames)})
            EXPECT_EQ(Visible(control), j == 5);
    }
    // The order belongs to the selected output alone: it starts with the high-pass frequency, goes
    // on to the EQ gain and ends at the low-pass frequency, all of output 5.
    EXPECT_EQ(panel->GetTabOrder().size(), 51u);
    EXPECT_EQ(panel->GetTabOrder().front(), C().eq[5].highPassFrequency);
    EXPECT_EQ(panel->GetTabOrder()[1], C().eqGain[5]);
    EXPECT_EQ(panel->GetTabOrder().back(), C().eq[5].lowPassFrequency);

    // An output's EQ thumbnail selects it and opens the view.
    panel->SetView(1);
    Click(C().strips[9].eqThumb);
    EXPECT_EQ(panel->GetView(), 2);
    EXPECT_EQ(panel->GetSelectedOutput(), 9);
    EXPECT_TRUE(Visible(C().eq[9].graph));
}

TEST_F(QuentaPanelFixture, TheSystemViewFollowsTheLockTheUpdateAndEachGpiosFunction)
{
    Build();
    panel->SetView(5);
    EXPECT_EQ(C().lock->GetText(), "Lock Device");
    EXPECT_FALSE(Visible(C().upgradeFirmware));
    device->Info().lockWord = 1234;
    device->updateAvailable = true;
    // A GPIO byte holds the function in its low three bits and a preset above them. The four bytes
    // give functions 3, 4, 2 and 0, and the preset control shows for 3 and 4 only.
    device->Info().gpio = {3, 0x04 | 0x10, 2, 0x08};
    // The records were changed after the view was set, so the system controls are refreshed
    // explicitly before the texts and visibilities are read.
    panel->ShowSystemControls(true);
    EXPECT_EQ(C().lock->GetText(), "Unlock Device");
    EXPECT_TRUE(Visible(C().upgradeFirmware));
    const bool presetShown[] = {true, true, false, false};
    for (int g = 0; g < Panel::kGpios; ++g) {
        EXPECT_TRUE(Visible(C().gpios[g].function)) << g;
        EXPECT_EQ(Visible(C().gpios[g].preset), presetShown[g]) << g;
    }
}

TEST_F(QuentaPanelFixture, TheReducedViewShowsTheUsedSlotsByName)
{
    Build(507);
    device->SetPresetUsed(0, true);
    device->SetPresetUsed(4, true);
    device->PresetHeader(4).SetName("Evening");
    panel->SetView(35);
    // Visibility follows the used flags and not the position, so the used slots 0 and 4 leave a
    // gap between them.
    for (int k = 0; k < Panel::kReducedPresets; ++k)
        EXPECT_EQ(Visible(C().reducedPresets[k]), k == 0 || k == 4) << k;
    EXPECT_EQ(C().reducedPresets[4]->GetText(), "Evening");
    EXPECT_TRUE(Visible(C().unlock));
    EXPECT_TRUE(Visible(C().reducedMeters[15]));
    EXPECT_FALSE(Visible(C().eqTab)) << "not in its list";
    EXPECT_TRUE(panel->GetTabOrder().empty());
}

TEST_F(QuentaPanelFixture, TabOrdersByView)
{
    Build();
    const struct {
        // The 272 stops of the matrix view are 16 rows of 17, an input gain followed by 16 matrix
        // cells. That is why the second input's gain stands at index 17.
        int view;
        std::size_t count;
    } orders[] = {{0, 32}, {1, 32}, {2, 51}, {3, 272}, {4, 0}, {5, 0}, {6, 48}, {35, 0}};
    for (const auto& o : orders) {
        panel->SetView(o.view);
        EXPECT_EQ(panel->GetTabOrder().size(), o.count) << o.view;
    }
    panel->SetView(1);
    // The strip views are ordered by kind of field before output: the eight thresholds come first,
    // so index 8 is the first delay, and the names end the order.
    EXPECT_EQ(panel->GetTabOrder().front(), C().limiters[8].threshold);
    EXPECT_EQ(panel->GetTabOrder()[8], C().strips[8].delay);
    EXPECT_EQ(panel->GetTabOrder().back(), C().strips[15].name);
    panel->SetView(3);
    EXPECT_EQ(panel->GetTabOrder()[0], C().inputGains[0].text);
    EXPECT_EQ(panel->GetTabOrder()[1], C().matrix[0][0].text);
    EXPECT_EQ(panel->GetTabOrder()[17], C().inputGains[1].text);
}

TEST_F(QuentaPanelFixture, ARightClickOpensTheMenuOfTheOutputUnderThePoint)
{
    Build();
    Show();
    std::vector<int> opened;
    panel->SetChannelMenuHandler([&](int output, int, int) { opened.push_back(output); });
    auto right = [&](int x, int y) {
        std::vector<CRectangle> rects;
        panel->OnMouseEvent(MouseRightDown, {x, y}, 0, rects, 0);
    };
    panel->SetView(1);
    // Columns 103 wide from 6: the third spans 218-315 inside its insets.
    right(250, 300);
    right(250, 60);
    right(7, 300);
    panel->SetView(0);
    right(9, 70);
    panel->SetView(2);
    panel->SelectOutput(7);
    // In the EQ view the output comes from the selection and not from x. The graph's top edge is
    // the limit: one pixel below it opens the menu for output 7, one pixel above opens nothing.
    right(400, Rect(C().eq[7].graph).top + 1);
    right(400, Rect(C().eq[7].graph).top - 1);
    panel->SetView(4);
    right(400, 400);
    EXPECT_EQ(opened, (std::vector<int>{10, 0, 7}));
}

TEST_F(QuentaPanelFixture, DrivenControlsChangeTheModelAndSendTheirFrames)
{
    Build();
    Show();
    core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
    ASSERT_TRUE(core->SetOnline(true));
    // The queue is measured after going online, so frames queued by that step do not count as the
    // result of the click.
    const std::size_t before = device->Queued().size();
    auto muted = [&] { return (device->CurrentSettings().outputGains[2].GetSettings().flags & CGainObj::kMute) != 0; };
    EXPECT_FALSE(muted());
    Click(C().strips[2].mute);
    EXPECT_TRUE(muted()) << "the model follows";
    EXPECT_GT(device->Queued().size(), before) << "and the change goes to the device";

    // The tabs switch views through their commands.
    Click(C().systemTab);
    EXPECT_EQ(panel->GetView(), 5);
    Click(C().outputs9To16Tab);
    EXPECT_EQ(panel->GetView(), 1);
    // Output index 8 is laid out as column 0: 6 is the row's start, 51 half of a 103 wide column,
    // and the button begins 26 left of that middle, at 31.
    EXPECT_EQ(Rect(C().strips[8].mute).left, 6 + 51 - 26) << "output 9 takes the first column";
}

// The device decodes the meters only while a shown panel's strip view can
// show them; the host's layout at opening tells it.
TEST_F(QuentaPanelFixture, TheDeviceKnowsWhenTheOpenPanelShowsItsMeters)
{
    Build();
    Show();
    EXPECT_FALSE(device->AreMetersShown()) << "not in a window";
    panel->SetShownInWindow(true);
    Show();
    EXPECT_TRUE(device->AreMetersShown());
    // Leaving the strip view is enough to turn the meters off while the window stays open, and
    // going back to one turns them on again without another layout.
    panel->SetView(2);
    EXPECT_FALSE(device->AreMetersShown());
    panel->SetView(1);
    EXPECT_TRUE(device->AreMetersShown());
    panel->SetShownInWindow(false);
}
