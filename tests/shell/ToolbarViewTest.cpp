/*
 * Renders the toolbar, clicks the centres of its buttons and checks the result in the core, in the
 * fake window and in the pixels. A render has to come before a press, because it gives the buttons
 * their rectangles; the enabled states are read straight from the buttons and follow the core
 * without a new render. Colour counts tell the button faces apart: green while online, amber once
 * there are link groups or snapshots.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "controls/ButtonControl.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "core/system/LinkGroup.h"
#include "core/system/Snapshot.h"
#include "platform/Graphics.h"
#include "tests/shell/SystemPanelsFixture.h"

namespace {

using EButton = CToolbarView::EButton;

class ToolbarViewTest : public SystemPanelsTest
{
protected:
    void Render(int width = 1200) { Toolbar().RebuildSurface(width, 50); }
    CRectangle RectOf(EButton button) { return Toolbar().GetButton(button).GetBoundingRect(); }
    // Calls the toolbar's own mouse handler, without a window or the main view in between.
    void Press(EButton button)
    {
        rects.clear();
        const CPointValue p = Centre(RectOf(button));
        Toolbar().OnMouseEvent(MouseLeftDown, p, 0, rects, 0);
        Toolbar().OnMouseEvent(MouseLeftUp, p, 0, rects, 0);
    }
    bool Enabled(EButton button) { return !Toolbar().GetButton(button).IsDisabled(); }
    // Pixels of the button's area that are mostly of that hue.
    int Greenish(EButton button)
    {
        // Green has to lead both other channels by more than 60, so grey and white pixels never
        // count.
        return Count(button, [](uint32_t p) { return Green(p) > Red(p) + 60 && Green(p) > Blue(p) + 60; });
    }
    int Amberish(EButton button)
    {
        // Needs red and green well above blue: (255, 160, 0) counts, while pure red and pure green
        // do not.
        return Count(button, [](uint32_t p) { return Red(p) > Blue(p) + 120 && Green(p) > Blue(p) + 60; });
    }
    // Renders first, so that the pixels show the core's present state. This also puts the layout
    // back to the default width of 1200.
    template <class F>
    int Count(EButton button, F f)
    {
        Render();
        const CRectangle r = RectOf(button);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += f(Toolbar().GetSurface()->GetPixel(x, y));
        return n;
    }
};

TEST_F(ToolbarViewTest, ButtonsSitInTheirRowAndKeepTheirGapsInANarrowStrip)
{
    Render(1200);
    // The buttons are 30 high and centred in the strip of 50, hence 10 to 40. Online is centred
    // across the width, (1200 - 50) / 2 = 575, and the mute button starts 150 before the right
    // end.
    const std::pair<EButton, CRectangle> wide[] = {
        {CToolbarView::kPreferences, {20, 10, 50, 40}},        {CToolbarView::kSaveFile, {54, 10, 84, 40}},
        {CToolbarView::kOpenFile, {88, 10, 118, 40}},          {CToolbarView::kUndo, {138, 10, 168, 40}},
        {CToolbarView::kDeleteRack, {340, 10, 370, 40}},       {CToolbarView::kShowSystemMonitor, {410, 10, 440, 40}},
        {CToolbarView::kShowRemoteFilePanel, {512, 10, 542, 40}}, {CToolbarView::kOnline, {575, 10, 625, 40}},
        {CToolbarView::kGlobalMute, {1050, 10, 1100, 40}},
    };
    for (const auto& [button, rect] : wide)
        EXPECT_EQ(RectOf(button), rect) << button;
    EXPECT_FALSE(Toolbar().GetButton(CToolbarView::kShowRemoteFilePanel).IsVisible());

    Render(400);
    // Centred in 400, Online would start at 175, on top of the left buttons. It is held 20 to the
    // right of the last one instead, 542 + 20 = 562, and the mute button 20 after that, 612 + 20 =
    // 632, even though both lie outside the strip.
    EXPECT_EQ(RectOf(CToolbarView::kShowRemoteFilePanel), CRectangle(512, 10, 542, 40));
    EXPECT_EQ(RectOf(CToolbarView::kOnline), CRectangle(562, 10, 612, 40));
    EXPECT_EQ(RectOf(CToolbarView::kGlobalMute), CRectangle(632, 10, 682, 40));

    Toolbar().RebuildSurface(1200, 70);
    // In a strip of 70 the top moves to (70 - 30) / 2 = 20.
    EXPECT_EQ(RectOf(CToolbarView::kPreferences), CRectangle(20, 20, 50, 50));
    SetScreenDpi(192);
    // A second toolbar, built after the DPI change, has every size doubled: Online is 100 wide and
    // starts at (2400 - 100) / 2 = 1150.
    CToolbarView scaled(core.get());
    scaled.RebuildSurface(2400, 100);
    EXPECT_EQ(scaled.GetButton(CToolbarView::kPreferences).GetBoundingRect(), CRectangle(40, 20, 100, 80));
    EXPECT_EQ(scaled.GetButton(CToolbarView::kOnline).GetBoundingRect(), CRectangle(1150, 20, 1250, 80));
}

TEST_F(ToolbarViewTest, EnabledStatesAndFacesFollowTheCore)
{
    core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
    Render();
    EXPECT_TRUE(Enabled(CToolbarView::kOpenFile));
    EXPECT_FALSE(Enabled(CToolbarView::kDeleteDevice));
    EXPECT_FALSE(Enabled(CToolbarView::kDeleteRack));
    EXPECT_FALSE(Enabled(CToolbarView::kUndo));
    EXPECT_EQ(Greenish(CToolbarView::kOnline), 0);

    AddDevice("first");
    AddRack("Second");
    EXPECT_TRUE(Enabled(CToolbarView::kDeleteDevice));
    EXPECT_FALSE(Enabled(CToolbarView::kDeleteRack)); // the selected device is in the first rack
    CTestDevice& later = AddDevice("later", 1);
    // Delete Rack goes by the rack of the selected device and is enabled once that is not the
    // first rack.
    Sidebar().SelectDevice(&later);
    EXPECT_TRUE(Enabled(CToolbarView::kDeleteRack));

    Press(CToolbarView::kOnline);
    ASSERT_TRUE(core->IsOnline());
    // Opening a file and deleting a device are blocked while online and come back after the second
    // press.
    EXPECT_FALSE(Enabled(CToolbarView::kOpenFile));
    EXPECT_FALSE(Enabled(CToolbarView::kDeleteDevice));
    EXPECT_GT(Greenish(CToolbarView::kOnline), 20);
    Press(CToolbarView::kOnline);
    EXPECT_FALSE(core->IsOnline());
    EXPECT_TRUE(Enabled(CToolbarView::kOpenFile));
    EXPECT_EQ(Greenish(CToolbarView::kOnline), 0);

    EXPECT_EQ(Amberish(CToolbarView::kShowLinkManager), 0);
    EXPECT_EQ(Amberish(CToolbarView::kShowSnapshotManager), 0);
    // An empty group and an empty snapshot are enough to change the faces.
    core->AppendLinkGroup(std::make_unique<CLinkGroup>(0));
    core->AppendSnapshot(std::make_unique<CSnapshot>());
    EXPECT_GT(Amberish(CToolbarView::kShowLinkManager), 10);
    EXPECT_GT(Amberish(CToolbarView::kShowSnapshotManager), 10);
}

TEST_F(ToolbarViewTest, EachPressRunsItsCommand)
{
    Render();
    AddDevice("one");
    AddRack("Second");
    CTestDevice& two = AddDevice("two", 1);

    Press(CToolbarView::kPreferences);
    Press(CToolbarView::kOpenFile);
    Press(CToolbarView::kSaveFile);
    Press(CToolbarView::kAddDevice);
    // The fake window lists what it was asked to open, in the order of the presses.
    EXPECT_EQ(window.opened, (std::vector<std::string>{"Application Settings", "Open", "Save", "Add Device menu"}));

    Press(CToolbarView::kAddRack);
    ASSERT_EQ(core->GetRacks().size(), 3u);
    // Two racks existed, so the new one is the third and is named Rack 3. It keeps that name when
    // the deletion below moves it to index 1.
    EXPECT_EQ(Rack(2).GetName(), "Rack 3");
    // Makes Second, the rack that holds this device, the one that Delete Rack removes.
    Sidebar().SelectDevice(&two);
    Press(CToolbarView::kDeleteRack);
    ASSERT_EQ(core->GetRacks().size(), 2u);
    EXPECT_EQ(Rack(1).GetName(), "Rack 3");

    Press(CToolbarView::kDeleteDevice);
    // One device left means there were still two before this press, so deleting the rack did not
    // delete the device in it.
    EXPECT_EQ(core->GetDevices().size(), 1u);
    Press(CToolbarView::kUndo);
    EXPECT_EQ(core->GetDevices().size(), 2u);
    Press(CToolbarView::kRedo);
    EXPECT_EQ(core->GetDevices().size(), 1u);

    Press(CToolbarView::kGlobalMute);
    EXPECT_EQ(core->GetGlobalMute(), 1);
    Press(CToolbarView::kGlobalMute);
    EXPECT_EQ(core->GetGlobalMute(), 0);

    Press(CToolbarView::kShowLinkManager);
    EXPECT_EQ(core->GetCurrentPanel(), core->GetSystemPanel(ESystemPanel::Linking));
    Press(CToolbarView::kShowSnapshotManager);
    EXPECT_EQ(core->GetCurrentPanel(), core->GetSystemPanel(ESystemPanel::Snapshots));
    Press(CToolbarView::kShowSystemMonitor);
    EXPECT_EQ(core->GetCurrentPanel(), core->GetSystemPanel(ESystemPanel::SystemMonitor));
    // Hidden: nothing is hit there.
    EXPECT_TRUE(Toolbar().IsDragArea(Centre(RectOf(CToolbarView::kShowRemoteFilePanel))));
    // A button's bottom edge still belongs to the button, although 40 is just past its last row of
    // pixels. The point (52, 25) lies in the gap between the first two buttons, 50 to 54.
    EXPECT_FALSE(Toolbar().IsDragArea(CPointValue(20, 40)));
    EXPECT_TRUE(Toolbar().IsDragArea(CPointValue(52, 25)));
    // The device deletion, undone and redone, is the one entry in both lists together; the mute
    // and panel presses after it added none.
    EXPECT_TRUE(core->GetUndoEntries().size() + core->GetRedoEntries().size() == 1u);
}

TEST_F(ToolbarViewTest, StripIsDarkRedWhileMutedAndTheSpeakerShowsAtHalfAlphaAlsoWithoutTheMuteButton)
{
    Render();
    EXPECT_EQ(Toolbar().GetSurface()->GetPixel(5, 5), 0xFF101010u);
    Press(CToolbarView::kGlobalMute);
    Render();
    EXPECT_EQ(Toolbar().GetSurface()->GetPixel(5, 5), 0xFF800000u);
    // A second point, below the buttons and far from the corner, shows that the colour covers more
    // than the left end.
    EXPECT_EQ(Toolbar().GetSurface()->GetPixel(700, 45), 0xFF800000u);
    Press(CToolbarView::kGlobalMute);
    Render();

    const CRectangle speaker = Toolbar().GetSpeakerRect();
    ASSERT_EQ(speaker, CRectangle(1120, 10, 1150, 40));
    CImageResource source(4108);
    ASSERT_NE(source.GetBitmap(), nullptr);
    // The image is drawn by itself at full strength, to get the source colours at the size used in
    // the toolbar.
    CSurface alone(1200, 50);
    CGraphics graphics(alone);
    graphics.DrawImage(*source.GetBitmap(), ToRectF(speaker), 1.0f);
    const auto check = [&](const char* when) {
        int compared = 0;
        for (int y = speaker.top; y < speaker.bottom; ++y) {
            for (int x = speaker.left; x < speaker.right; ++x) {
                const uint32_t p = alone.GetPixel(x, y);
                // Faint edge pixels are left out, since rounding weighs more in their colours.
                if (Alpha(p) < 200)
                    continue;
                // Half of the image's own alpha: an opaque white pixel over 0x10 gives 255 * 0.5 +
                // 16 * 0.5, which rounds to 136.
                const double a = Alpha(p) / 255.0 * 0.5;
                const auto mix = [a](int under, int over) {
                    return static_cast<uint32_t>(over * a + under * (1.0 - a) + 0.5);
                };
                const uint32_t expected = 0xFF000000u | mix(0x10, Red(p)) << 16 | mix(0x10, Green(p)) << 8 |
                                          mix(0x10, Blue(p));
                EXPECT_TRUE(NearColour(Toolbar().GetSurface()->GetPixel(x, y), expected, 3)) << when << x << "," << y;
                ++compared;
            }
        }
        // Without this the check would pass even if every pixel had been skipped.
        EXPECT_GT(compared, 10) << when;
    };
    check("shown ");

    core->GetPreferences().showGlobalMute = 0;
    Toolbar().ShowGlobalMuteButton(false);
    Render();
    EXPECT_FALSE(Toolbar().GetButton(CToolbarView::kGlobalMute).IsVisible());
    const CRectangle mute = RectOf(CToolbarView::kGlobalMute);
    // With a tolerance of 0, every pixel where the button was must have the plain strip colour.
    // The hidden button keeps its rectangle, so the area can still be asked for.
    EXPECT_EQ(CountNear(*Toolbar().GetSurface(), mute, 0xFF101010u, 0), mute.Width() * mute.Height());
    check("hidden ");
}

TEST_F(ToolbarViewTest, TooltipsNameTheButtons)
{
    Render();
    // Online and the mute button have no tooltip. Delete Rack is disabled here, with no device
    // added, and still shows its own.
    const std::pair<EButton, const char*> tips[] = {
        {CToolbarView::kOnline, ""},
        {CToolbarView::kPreferences, "Application Preferences"},
        {CToolbarView::kDeleteRack, "Delete Rack"},
        {CToolbarView::kGlobalMute, ""},
        {CToolbarView::kShowSnapshotManager, "Show System Snapshot Manager"},
    };
    for (const auto& [button, tip] : tips) {
        const CPointValue p = Centre(RectOf(button));
        EXPECT_EQ(Toolbar().GetToolTip(p.x, p.y), tip);
    }
    // This button is hidden and cannot be hit, so its text is read from the button itself.
    EXPECT_EQ(Toolbar().GetButton(CToolbarView::kShowRemoteFilePanel).GetToolTip(), "Show Remote File Config Panel");
    EXPECT_EQ(Toolbar().GetPanelName(), "Toolbar View");
}

} // namespace
