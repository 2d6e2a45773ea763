/*
 * Tests the sidebar's layout, selection, dragging, tooltips and renaming of racks on a real core.
 * The first group sends mouse events straight to the panel and checks the rectangles it reports,
 * the messages it posts and the pixels of its surface. The rename group puts the same panel into a
 * shown view, because the edit box needs a host window and keyboard focus. Recorded rectangles,
 * posted messages and the modified flag are shared state, so they are cleared before the step
 * under test.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/codec/TextHelpers.h"
#include "core/system/MainWindowMessages.h"
#include "platform/HostWindow.h"
#include "tests/shell/SystemPanelsFixture.h"
#include "tests/support/HostWindowDriver.h"

namespace {

constexpr int kWidth = 200;
// What an unselected tile looks like without the selection's white layer.
constexpr uint32_t kTileFill = 0xFF202020u;

class SidebarViewTest : public SystemPanelsTest
{
protected:
    // Clears the rectangles first, so that afterwards rects holds only what this one event
    // reported.
    void Mouse(int code, CPointValue point)
    {
        rects.clear();
        Sidebar().OnMouseEvent(code, point, 0, rects, 0);
    }
    CRectangle Tile(const CDevice& device) { return Sidebar().GetDeviceRect(&device); }
    // Names in display order, which makes the effect of a drag readable as a plain list.
    std::vector<std::string> Names(size_t rack)
    {
        std::vector<std::string> names;
        for (const CDevice* device : Rack(rack).GetDevices())
            names.push_back(device->GetName());
        return names;
    }
    // "A" holds a1, a2; "B", collapsed, b1; "C" c1, c2.
    void BuildThreeRacks()
    {
        Rack(0).SetName("A");
        // With 40-px tiles, A's title starts at 0 and its tiles at 20 and 60. B shows only a title
        // at 100, and C follows with its title at 120 and tiles at 140 and 180, ending at 220.
        AddRack("B").SetCollapsed(true);
        AddRack("C");
        for (const char* name : {"a1", "a2"})
            devices[name] = &AddDevice(name);
        devices["b1"] = &AddDevice("b1", 1);
        for (const char* name : {"c1", "c2"})
            devices[name] = &AddDevice(name, 2);
        Sidebar().RebuildSurface(kWidth, 300);
        // Adding racks and devices is itself a change and posts messages. Both traces are removed,
        // so a test sees only its own.
        core->SetModified(false);
        window.ClearPosted();
    }

    // Pointers to devices owned by the core. They go stale when the devices are removed, so the
    // map must be cleared with them.
    std::map<std::string, CTestDevice*> devices;
};

TEST_F(SidebarViewTest, ContentIsAsTallAsTheRacksOrThePaneWhicheverIsTaller)
{
    // "Main Rack" with two 40-px tiles, an empty rack and a collapsed one.
    AddDevice("one");
    AddDevice("two");
    AddRack("Empty");
    AddRack("Folded").SetCollapsed(true);
    AddDevice("hidden", 2);
    // 20 + 2 x 40 for the main rack and 20 each for the other two. The device in the collapsed
    // rack adds nothing.
    EXPECT_EQ(Sidebar().GetContentHeight(), 140);
    // The requested height is only a minimum: 100 is raised to the 140 px of the racks, while 400
    // is kept.
    EXPECT_EQ(Sidebar().SetContentSize(CSizeValue(kWidth, 100)), CSizeValue(kWidth, 140));
    EXPECT_EQ(Sidebar().SetContentSize(CSizeValue(kWidth, 400)), CSizeValue(kWidth, 400));
    EXPECT_EQ(Sidebar().GetRackTitleRect(&Rack(1)), CRectangle(0, 100, kWidth, 120));
    // A device in a collapsed rack has no place on the surface, so its rectangle is empty.
    EXPECT_EQ(Sidebar().GetDeviceRect(Rack(2).GetDevices()[0]), CRectangle());

    // A click on the bare empty rack below the tiles, or below the last
    // rack, does nothing.
    Sidebar().RebuildSurface(kWidth, 400);
    window.ClearPosted();
    for (const CPointValue point : {CPointValue(50, 125), CPointValue(50, 300)}) {
        Mouse(MouseLeftDown, point);
        EXPECT_TRUE(rects.empty());
        EXPECT_EQ(Sidebar().GetDraggedDevice(), nullptr);
    }
    EXPECT_TRUE(Posted().empty());
}

TEST_F(SidebarViewTest, SelectionIsClampedToTheLastDeviceAndHighlighted)
{
    EXPECT_EQ(Sidebar().GetSelectedDeviceIndex(), -1);
    EXPECT_EQ(Sidebar().GetSelectedDeviceRack(), nullptr);
    CTestDevice& first = AddDevice("first");
    AddRack("Other");
    CTestDevice& second = AddDevice("second", 1);
    // Index 7 is past the two devices and is cut to the last one, 1, which lies in the second
    // rack: the index runs on across racks.
    Sidebar().SetSelectedDeviceIndex(7);
    EXPECT_EQ(Sidebar().GetSelectedDeviceIndex(), 1);
    EXPECT_EQ(Sidebar().GetSelectedDeviceRack(), &Rack(1));
    // Removing the selected last device leaves the index too high, and it has to fall back to the
    // one that remains.
    core->RemoveDevice(second.GetId(), false);
    EXPECT_EQ(Sidebar().GetSelectedDeviceIndex(), 0);

    Sidebar().RebuildSurface(kWidth, 200);
    const CSurface& surface = *Sidebar().GetSurface();
    const CRectangle tile = Tile(first);
    ASSERT_EQ(tile, CRectangle(0, 20, kWidth, 60));
    // White at alpha 80 over the tile, and a white outline one pixel in
    // from the right and bottom.
    const uint32_t over = 0xFF000000u | 0x656565u;
    // Each channel of the fill is 0x20, or 32. White at alpha 80 adds about 223 x 80 / 255 = 70,
    // giving roughly 102. The expected 0x65 is 101, within the tolerance of 3.
    EXPECT_TRUE(NearColour(surface.GetPixel(kWidth - 10, 23), over, 3)) << std::hex << surface.GetPixel(kWidth - 10, 23);
    // One point on each side: left, right, top and bottom. The tile's rectangle ends at 60, so its
    // lower outline is in row 59.
    for (const auto& [x, y] : {std::pair{0, 40}, {kWidth - 1, 40}, {100, 20}, {100, 59}})
        EXPECT_TRUE(NearColour(surface.GetPixel(x, y), 0xFFFFFFFFu, 3)) << x << "," << y;
    // The lamp is red offline.
    EXPECT_GT(CountNear(surface, CRectangle(8, 33, 22, 47), 0xFFFF0000u, 80), 0);

    Sidebar().SetSelectedDeviceIndex(-1);
    Sidebar().RebuildSurface(kWidth, 200);
    // Asks for the surface again, as the reference above was taken before this rebuild.
    EXPECT_TRUE(NearColour(Sidebar().GetSurface()->GetPixel(kWidth - 10, 23), kTileFill, 2));
}

TEST_F(SidebarViewTest, ARedrawAfterADeletedTileLeavesNothingOfItsOutline)
{
    AddDevice("first");
    CTestDevice& second = AddDevice("second");
    Sidebar().RebuildSurface(kWidth, 200);
    Sidebar().SetSelectedDeviceIndex(1);
    const CRectangle tile = Tile(second);
    const CRectangle all(0, 0, kWidth, 200);
    Sidebar().RedrawRect(all, true, true);
    const CSurface& surface = *Sidebar().GetSurface();
    // Without an outline to begin with, the check after the removal would prove nothing, so the
    // test stops here if it is missing.
    ASSERT_TRUE(NearColour(surface.GetPixel(0, tile.top + 20), 0xFFFFFFFFu, 3)); // the outline

    core->RemoveDevice(second.GetId(), false);
    Sidebar().RedrawRect(all, true, true); // as a full refresh draws
    // The two edges and the middle cover the places where the old outline and highlight were. Rows
    // start one below the edge shared with the first tile.
    for (int x : {0, kWidth / 2, kWidth - 1})
        for (int y = tile.top + 1; y < tile.bottom; ++y)
            ASSERT_EQ(surface.GetPixel(x, y), 0xFF101010u) << x << "," << y;
}

// Each case presses on a tile and moves the pointer just past its edge, then compares the order in
// both open racks. A step beyond the end of a rack goes to the next expanded one and skips
// collapsed B, whose own device has to stay where it is.
TEST_F(SidebarViewTest, EachDragStepMovesTheDeviceOnePlaceAlsoAcrossExpandedRacks)
{
    struct SCase {
        const char* device;
        bool up;
        std::vector<std::string> a, c;
    };
    const SCase cases[] = {
        {"a2", true, {"a2", "a1"}, {"c1", "c2"}},         // within a rack
        {"c1", true, {"a1", "a2", "c1"}, {"c2"}},         // over the collapsed rack to the end of A
        {"a2", false, {"a1"}, {"a2", "c1", "c2"}},        // to the front of C
        {"c1", false, {"a1", "a2"}, {"c2", "c1"}},
        {"a1", true, {"a1", "a2"}, {"c1", "c2"}},         // first of the first stays
        {"c2", false, {"a1", "a2"}, {"c1", "c2"}},        // last of the last stays
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.up ? " up" : " down"));
        // Goes back to a single empty rack. Racks are deleted from index 1, as the first is
        // reused, and remaining devices from the back.
        while (core->GetRacks().size() > 1)
            core->DeleteRack(1);
        while (!core->GetDevices().empty())
            core->RemoveDevice(core->GetDevices().back()->GetId(), false);
        devices.clear();
        BuildThreeRacks();

        CTestDevice& device = *devices[c.device];
        const CRectangle before = Tile(device);
        Mouse(MouseLeftDown, Centre(before));
        ASSERT_EQ(Sidebar().GetDraggedDevice(), &device);
        window.ClearPosted();
        // Both titles are taken before the move, because a tile that changes racks shifts
        // everything below A. With a2 moved down, C's title goes from 120 to 80.
        const CRectangle titleC = Sidebar().GetRackTitleRect(&Rack(2));
        const CRectangle titleA = Sidebar().GetRackTitleRect(&Rack(0));
        // One pixel past the tile is enough. For a2, which spans 60 to 100, that is y 59 going up
        // or y 101 going down.
        Mouse(MouseMove, CPointValue(50, c.up ? before.top - 1 : before.bottom + 1));

        EXPECT_EQ(Names(0), c.a);
        EXPECT_EQ(Names(1), std::vector<std::string>{"b1"});
        EXPECT_EQ(Names(2), c.c);
        // The expected lists equal the starting order, so nothing may be redrawn, posted or marked
        // as modified.
        const bool stayed = c.a == std::vector<std::string>{"a1", "a2"} && c.c == std::vector<std::string>{"c1", "c2"};
        EXPECT_EQ(core->IsModified(), !stayed);
        // Moving a device marks the system as modified but leaves no entry to undo.
        EXPECT_TRUE(core->GetUndoEntries().empty());
        if (stayed) {
            EXPECT_TRUE(rects.empty());
            EXPECT_TRUE(Posted().empty());
            continue;
        }
        EXPECT_EQ(Posted(), (std::vector<uint32_t>{UWM_REFRESH_MAIN_PANEL, UWM_REFRESH_TOOLBAR}));
        ASSERT_GE(rects.size(), 2u);
        // The old place comes first, then the new one, so both get repainted.
        EXPECT_EQ(rects[0], before);
        EXPECT_EQ(rects[1], Tile(device));
        // The first letter gives the starting rack, and the search in the expected list says
        // whether the device ends in A. They disagree only when it changed racks: c1 moved up
        // starts with 'c' but is found in A.
        const bool across = (c.device[0] == 'a') != (std::find(c.a.begin(), c.a.end(), c.device) != c.a.end());
        if (across) {
            const CRack& receiving = c.up ? Rack(0) : Rack(2);
            ASSERT_EQ(rects.size(), 5u);
            // A move across also reports the receiving rack's title, first where it was and then
            // where it is now.
            EXPECT_EQ(rects[2], c.up ? titleA : titleC);
            EXPECT_EQ(rects[3], Sidebar().GetRackTitleRect(&receiving));
        } else {
            EXPECT_EQ(rects.size(), 2u);
        }
        // It stays selected and dragged: the next step moves it on.
        EXPECT_EQ(Sidebar().GetDraggedDevice(), &device);
        // The selected index counts through the core's own device list, so that list has to follow
        // the new order too.
        EXPECT_EQ(core->GetDevices()[static_cast<size_t>(Sidebar().GetSelectedDeviceIndex())].get(), &device);
        // Ends the drag outside the tiles, before the next case removes the dragged device.
        Mouse(MouseLeftUp, CPointValue(50, 500));
    }
}

TEST_F(SidebarViewTest, RightPressSelectsWithoutDraggingLeftReleaseEndsADragDoubleClickOpensThePanel)
{
    BuildThreeRacks();
    CTestDevice& a1 = *devices["a1"];
    CTestDevice& a2 = *devices["a2"];

    Mouse(MouseRightDown, Centre(Tile(a2)));
    EXPECT_EQ(Sidebar().GetSelectedDeviceIndex(), 1);
    EXPECT_EQ(Sidebar().GetDraggedDevice(), nullptr);
    // The last device added was selected.
    EXPECT_EQ(rects, (std::vector<CRectangle>{Tile(*devices["c2"]), Tile(a2)}));
    EXPECT_EQ(Posted(), std::vector<uint32_t>{UWM_REFRESH_TOOLBAR});
    // With no drag under way, a move to the top must leave the order alone.
    Mouse(MouseMove, CPointValue(50, 0));
    EXPECT_EQ(Names(0), (std::vector<std::string>{"a1", "a2"}));

    Mouse(MouseLeftDown, Centre(Tile(a1)));
    EXPECT_EQ(Sidebar().GetDraggedDevice(), &a1);
    // y 290 is below C's last tile, which ends at 220. The release has to end the drag even when
    // it hits nothing.
    Mouse(MouseLeftUp, CPointValue(50, 290)); // over nothing
    EXPECT_EQ(Sidebar().GetDraggedDevice(), nullptr);

    Mouse(MouseLeftDoubleClick, Centre(Tile(a1)));
    EXPECT_EQ(a1.showControlPanelCalls, 1);
    EXPECT_EQ(a2.showControlPanelCalls, 0);
}

TEST_F(SidebarViewTest, ExpanderPressTogglesTheRackElsewhereOnTheTitleOnlyRefreshes)
{
    BuildThreeRacks();
    const CRectangle title = Sidebar().GetRackTitleRect(&Rack(0));
    const CRectangle expander = CRack::GetExpanderRect(title);
    Mouse(MouseLeftDown, CPointValue(expander.right, expander.bottom)); // inclusive
    EXPECT_TRUE(Rack(0).IsCollapsed());
    // A and B now take 20 px each, so C's title moves up to 40.
    EXPECT_EQ(Sidebar().GetRackTitleRect(&Rack(2)), CRectangle(0, 40, kWidth, 60));
    Mouse(MouseLeftDown, CPointValue(40, 10));
    EXPECT_TRUE(Rack(0).IsCollapsed());
    // The surface follows: C's title now lies where a1's tile was.
    const uint32_t titleColour = Sidebar().GetSurface()->GetPixel(kWidth - 60, 50);
    // Halfway down a title the gradient is near 0x4B. The tile fill that was here before has only
    // 0x20, so a surface that had not been redrawn would fail.
    EXPECT_GT(Red(titleColour), 0x38);
    EXPECT_LT(Red(titleColour), 0x60);
    Mouse(MouseLeftDown, Centre(expander));
    EXPECT_FALSE(Rack(0).IsCollapsed());
    // Folding a rack is a matter of view and doesn't count as a change to be saved.
    EXPECT_FALSE(core->IsModified());
}

// Points are given in the pane, so the scroll offset has to be added before the tile is looked up.
TEST_F(SidebarViewTest, TooltipIsTheStatusTextOfTheDeviceUnderTheScrolledPoint)
{
    for (int i = 0; i < 10; ++i)
        AddDevice("d" + std::to_string(i)).firmwareUpdateAvailable = i == 6;
    Sidebar().RebuildSurface(kWidth, 100);
    EXPECT_EQ(Sidebar().GetToolTip(50, 30), "");
    Sidebar().SetScrollY(220); // d6 spans 260 to 300
    // 50 + 220 = 270 lies in d6, the one device with an update. 85 + 220 = 305 lies in d7, which
    // has nothing to report.
    EXPECT_EQ(Sidebar().GetToolTip(50, 50), "Firmware update available");
    EXPECT_EQ(Sidebar().GetToolTip(50, 85), "");
    // Mouse events need the same offset: the same point selects index 6.
    Mouse(MouseRightDown, CPointValue(50, 50));
    EXPECT_EQ(Sidebar().GetSelectedDeviceIndex(), 6);
    Sidebar().SetScrollY(0);
    EXPECT_EQ(Sidebar().GetToolTip(50, 10), ""); // the title bar
}

// --- Rename, in a shown pane ---------------------------------------------------------

class SidebarRenameTest : public SidebarViewTest
{
protected:
    void SetUp() override
    {
        Rack(0).SetName("Main Rack");
        AddDevice("one");
        core->SetModified(false);
        view.SetPanel(&Sidebar());
        // The window's 250 px are the title's width, which the rename rectangles below depend on.
        // If it can't be shown, the test stops.
        ASSERT_TRUE(hostdriver::ShowWindow(view.GetWindow(), 250, 200));
        window.ClearPosted();
    }
    CHostWindow& Host() { return view.GetWindow(); }
    // Inside the title text, which spans 6 to 202 across and 2 to 18 down.
    CWindowPoint TextPoint() { return {60, 10}; }
    int Count(uint32_t message)
    {
        const std::vector<uint32_t> posted = Posted();
        return static_cast<int>(std::count(posted.begin(), posted.end(), message));
    }
};

TEST_F(SidebarRenameTest, DoubleClickOnTheTitleTextOpensTheBoxOverItAndEnterCommits)
{
    hostdriver::DoubleClick(Host(), hostdriver::Button::Left, TextPoint());
    // The box is looked up after the events of the double click have been processed.
    hostdriver::ProcessEvents(&Host());
    const hostdriver::EditBox box = hostdriver::FindEdit(Host(), CSidebarView::kRenameBoxId);
    ASSERT_TRUE(box.found);
    // The text rectangle {6, 2, 202, 18}, 2 px taller each way.
    EXPECT_EQ(box.rect.left, 6);
    EXPECT_EQ(box.rect.top, 0);
    EXPECT_EQ(box.rect.right, 202);
    EXPECT_EQ(box.rect.bottom, 20);
    EXPECT_EQ(box.text, L"Main Rack");
    // The whole name starts selected, so the typed text replaces it instead of being added to it.
    EXPECT_EQ(box.selected, L"Main Rack");
    EXPECT_TRUE(box.focused);
    EXPECT_EQ(Sidebar().GetRenameRackIndex(), 0);

    hostdriver::Type(Host(), "Stage");
    hostdriver::Key(Host(), VK_RETURN);
    hostdriver::ProcessEvents(&Host());
    EXPECT_EQ(Rack(0).GetName(), "Stage");
    EXPECT_FALSE(hostdriver::FindEdit(Host(), CSidebarView::kRenameBoxId).found);
    // -1 stands for no rename under way, so it must return together with the closing of the box.
    EXPECT_EQ(Sidebar().GetRenameRackIndex(), -1);
    // The system changed, so closing asks to save.
    EXPECT_TRUE(core->IsModified());
    EXPECT_EQ(Count(UWM_REFRESH_SIDEBAR), 1);
    EXPECT_EQ(Count(UWM_REFRESH_MAIN_PANEL), 1);
}

TEST_F(SidebarRenameTest, EscapeKeepsTheNameFocusLossCommitsAlsoAnEmptyName)
{
    hostdriver::DoubleClick(Host(), hostdriver::Button::Left, TextPoint());
    hostdriver::Type(Host(), "Lost");
    // Escape drops the typed text: the name, the modified flag and the message list all stay as
    // they were.
    hostdriver::Key(Host(), VK_ESCAPE);
    hostdriver::ProcessEvents(&Host());
    EXPECT_EQ(Rack(0).GetName(), "Main Rack");
    EXPECT_FALSE(core->IsModified());
    EXPECT_TRUE(Posted().empty());

    hostdriver::DoubleClick(Host(), hostdriver::Button::Left, TextPoint());
    hostdriver::ProcessEvents(&Host());
    // The whole name is selected, so a single Backspace empties the box.
    hostdriver::Key(Host(), VK_BACK);
    {
        // Another window takes the activation for the length of this block. Events are processed
        // while it exists, so that the box notices the loss of focus.
        hostdriver::OtherActiveWindow other;
        hostdriver::ProcessEvents(&Host());
    }
    hostdriver::ProcessEvents(&Host());
    EXPECT_EQ(Rack(0).GetName(), "");
    EXPECT_FALSE(hostdriver::FindEdit(Host(), CSidebarView::kRenameBoxId).found);
    // The cancelled rename above posted nothing, so this one message comes from the commit.
    EXPECT_EQ(Count(UWM_REFRESH_SIDEBAR), 1);
}

TEST_F(SidebarRenameTest, DoubleClickNearTheExpanderStartsNoRename)
{
    const CRectangle expander = CRack::GetExpanderRect(Sidebar().GetRackTitleRect(&Rack(0)));
    // The expander starts at 226, so this is x 222: past the text, which ends at 202, but not yet
    // on the expander.
    hostdriver::DoubleClick(Host(), hostdriver::Button::Left, {expander.left - 4, 10});
    hostdriver::ProcessEvents(&Host());
    EXPECT_FALSE(hostdriver::FindEdit(Host(), CSidebarView::kRenameBoxId).found);
    EXPECT_EQ(Sidebar().GetRenameRackIndex(), -1);
}

} // namespace

namespace {

TEST_F(SidebarRenameTest, AFullRepaintFollowsTheRacksGrowingPastThePane)
{
    // One device needs 20 + 40 = 60 px, which fits into the 200-px pane.
    EXPECT_FALSE(view.GetWindow().IsScrollBarShown(ScrollBarKind::Vertical));
    for (int i = 0; i < 5; ++i)
        AddDevice("more");
    // Six tiles and the title need 6 x 40 + 20 = 260 px. The repaint must measure the content
    // again, so that scroll bar and surface follow the new height.
    view.RedrawAll();
    EXPECT_EQ(Sidebar().GetContentSize().height, 260);
    EXPECT_TRUE(view.GetWindow().IsScrollBarShown(ScrollBarKind::Vertical));
    EXPECT_EQ(Sidebar().GetSurface()->GetHeight(), 260);
}

} // namespace
