/*
 * Drives the snapshot panel with mouse and keyboard input over a real core, then checks the core's
 * snapshots, the questions recorded by the fake window and the rendered pixels. Click positions
 * come from the laid-out rectangles, so a test renders the panel before it presses a button.
 * Answers to questions are set in the fake window before the press that asks. The rename tests
 * show the panel in a host window instead, because the name is typed into an edit box that opens
 * there.
 */
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/ButtonControl.h"
#include "core/codec/TextHelpers.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/Snapshot.h"
#include "platform/HostWindow.h"
#include "platform/Surface.h"
#include "shell/SnapshotListControl.h"
#include "shell/SystemSnapshotPanel.h"
#include "tests/shell/ManagerPanelFixture.h"
#include "tests/support/HostWindowDriver.h"

using namespace hostdriver;

namespace {

using EButton = CSystemSnapshotPanel::EButton;
using EAnswer = CMainWindowInterface::ENewSnapshotAnswer;

const CRectangle kListRect(50, 110, 390, 500);

// The straight colour of top laid over bottom with top's alpha.
uint32_t Over(uint32_t bottom, uint32_t top)
{
    // For black at alpha 0xB0, a is 176 / 255, about 0.69, so a channel of 100 underneath comes
    // out as 31.
    const double a = Alpha(top) / 255.0;
    auto mix = [a](int under, int over) { return static_cast<uint32_t>(std::lround(over * a + under * (1.0 - a))); };
    return 0xFF000000u | mix(Red(bottom), Red(top)) << 16 | mix(Green(bottom), Green(top)) << 8 |
           mix(Blue(bottom), Blue(top));
}

// Allows for rounding in the blend; alpha is not compared.
bool Near(uint32_t a, uint32_t b, int tolerance = 2)
{
    return std::abs(Red(a) - Red(b)) <= tolerance && std::abs(Green(a) - Green(b)) <= tolerance &&
           std::abs(Blue(a) - Blue(b)) <= tolerance;
}

class SystemSnapshotPanelTest : public ManagerPanelTest
{
protected:
    CSystemSnapshotPanel& Panel()
    {
        return *dynamic_cast<CSystemSnapshotPanel*>(core->GetSystemPanel(ESystemPanel::Snapshots));
    }
    void Render(int width = 800, int height = 600) { Panel().RebuildSurface(width, height); }
    // Takes the button's rectangle from the last layout. It clicks a disabled button just the
    // same, which the tests use to show that nothing happens.
    void Press(EButton button) { Click(Panel(), Centre(Panel().GetButton(button).GetBoundingRect())); }
    uint32_t Pixel(int x, int y) { return Panel().GetSurface()->GetPixel(x, y); }
    CTestDevice& AddDeviceWithBlob()
    {
        // The device gets some snapshot bytes of its own, so that the recall test can tell from
        // appliedBlobs whether a recall reached it.
        CTestDevice& device = AddDevice(301, "Amp");
        device.snapshotBytes = std::vector<uint8_t>{1, 2, 3};
        return device;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& s : core->GetSnapshots())
            names.push_back(s->GetName());
        return names;
    }
};

TEST_F(SystemSnapshotPanelTest, TheLayoutIsFixedWhateverTheSize)
{
    CSystemSnapshotPanel& panel = Panel();
    const auto rects = [&] {
        std::vector<CRectangle> r;
        for (CBaseControl* control : panel.GetControlList())
            r.push_back(control->GetBoundingRect());
        return r;
    };
    Render(800, 600);
    // The order is that of the control list, not left to right: the second entry is the rightmost
    // button.
    const std::vector<CRectangle> expected = {{50, 50, 150, 80},   {290, 50, 390, 80}, {170, 50, 270, 80},
                                              kListRect,            {50, 550, 250, 580}};
    EXPECT_EQ(rects(), expected);
    Render(1200, 900);
    EXPECT_EQ(rects(), expected);
    // This surface is smaller than the layout. The controls run past its edges instead of moving
    // or shrinking.
    Render(300, 200);
    EXPECT_EQ(rects(), expected);

    // Every step scales, the gaps too.
    SetScreenDpi(144);
    Render(1200, 900);
    // At 144 DPI every edge is multiplied by 1.5: 50 becomes 75, 290 becomes 435 and 550 becomes
    // 825.
    EXPECT_EQ(rects(), (std::vector<CRectangle>{{75, 75, 225, 120},
                                               {435, 75, 585, 120},
                                               {255, 75, 405, 120},
                                               {75, 165, 585, 750},
                                               {75, 825, 375, 870}}));
}

TEST_F(SystemSnapshotPanelTest, ButtonsAreEnabledByDevicesAndSnapshots)
{
    Render();
    // Codes 23 and 35 depend on there being a device, 24 and 26 on there being a current snapshot.
    EXPECT_FALSE(IsEnabled(23));
    EXPECT_FALSE(IsEnabled(35));
    Press(EButton::kStore);
    EXPECT_TRUE(core->GetSnapshots().empty());

    AddDeviceWithBlob();
    EXPECT_TRUE(IsEnabled(23));
    EXPECT_TRUE(IsEnabled(35));
    EXPECT_FALSE(IsEnabled(24));
    EXPECT_FALSE(IsEnabled(26));
    // A greyed button must not even ask, so no message box may be recorded after these two
    // presses.
    Press(EButton::kDelete);
    Press(EButton::kRecall);
    EXPECT_TRUE(window.boxes.empty());

    Press(EButton::kStore);
    EXPECT_TRUE(IsEnabled(24));
    EXPECT_TRUE(IsEnabled(26));
    // A current index past the list greys them again.
    core->SetSelectedSnapshot(5);
    EXPECT_FALSE(IsEnabled(24));
    EXPECT_FALSE(IsEnabled(26));
}

TEST_F(SystemSnapshotPanelTest, StoreMakesTheFirstAtOnceThenAsksAndDeleteAndRecallAskFirst)
{
    CTestDevice& device = AddDeviceWithBlob();
    Render();
    Press(EButton::kStore);
    EXPECT_EQ(Names(), std::vector<std::string>{"Snapshot 1"});
    EXPECT_TRUE(window.newSnapshotQuestions.empty());

    struct Step {
        EAnswer answer;
        std::vector<std::string> names;
    };
    // The question names Snapshot 1 in the third step too, after Snapshot 2 was made, so creating
    // a new one leaves the selection where it was. Overwriting keeps both the name and the count.
    const Step steps[] = {
        {EAnswer::Cancel, {"Snapshot 1"}},
        {EAnswer::CreateNew, {"Snapshot 1", "Snapshot 2"}},
        {EAnswer::Overwrite, {"Snapshot 1", "Snapshot 2"}},
    };
    for (const Step& s : steps) {
        // Both lines have to come before the press: the press asks and acts on the answer at once,
        // and the comparison expects exactly one recorded question.
        window.newSnapshotAnswer = s.answer;
        window.newSnapshotQuestions.clear();
        Press(EButton::kStore);
        EXPECT_EQ(window.newSnapshotQuestions,
                  std::vector<std::string>{"Do you want to overwrite 'Snapshot 1' or create a new snapshot?"});
        EXPECT_EQ(Names(), s.names);
    }

    // Recall and Delete: Cancel leaves everything, OK goes on.
    window.answers = {false, true, false, true};
    Press(EButton::kRecall);
    EXPECT_TRUE(device.appliedBlobs.empty());
    Press(EButton::kRecall);
    EXPECT_EQ(device.appliedBlobs.size(), 1u);
    Press(EButton::kDelete);
    EXPECT_EQ(core->GetSnapshots().size(), 2u);
    Press(EButton::kDelete);
    EXPECT_EQ(Names(), std::vector<std::string>{"Snapshot 2"});
    // Stops the test here if a box is missing, since the lines below index into the list.
    ASSERT_EQ(window.boxes.size(), 4u);
    EXPECT_EQ(window.boxes[0].text, "This will overwrite current settings in all devices. Continue snapshot recall?");
    EXPECT_EQ(window.boxes[2].text, "This will delete the currently selected snapshot permanently. Continue?");
    EXPECT_TRUE(window.boxes[2].okCancel);
}

TEST_F(SystemSnapshotPanelTest, ARowPressSelectsAtOnceOnlyInsideTheList)
{
    AddDeviceWithBlob();
    // Thirty rows are more than the list can show, which gives the cases below a cut row and a
    // hidden one.
    for (int i = 0; i < 30; ++i)
        core->NewSnapshot();
    Render();
    CSnapshotListControl& list = Panel().GetList();
    // Row n starts at 112 + 14 * n, so row 27 runs from 490 to 504 and is cut by the list's bottom
    // edge at 500.
    EXPECT_EQ(list.GetRowRect(27), CRectangle(52, 490, 387, 504));
    struct Case {
        const char* what;
        CPointValue at;
        int32_t selected;
    };
    // The order matters: the last two cases expect 27 because the case before them selected it and
    // they must change nothing. At y 510 the arithmetic gives row 28, which exists but starts at
    // 504, below the list.
    const Case cases[] = {
        {"the third row", {100, 112 + 2 * 14 + 7}, 2},
        {"the first row's top edge", {100, 112}, 0},
        {"the 28th row, cut by the bottom", {100, 497}, 27},
        {"the frame left of the rows", {51, 150}, 27},
        {"the 29th row, wholly below", {100, 510}, 27},
    };
    for (const Case& c : cases) {
        Click(Panel(), c.at);
        EXPECT_EQ(core->GetSelectedSnapshot(), c.selected) << c.what;
    }
    // 147 is the middle of row 2. The list holds the capture and counts as pressed from the press
    // to the release.
    Mouse(Panel(), MouseLeftDown, {100, 147});
    EXPECT_EQ(Panel().GetCapturedControl(), &list);
    EXPECT_TRUE(list.IsPressed());
    Mouse(Panel(), MouseLeftUp, {100, 147});
    EXPECT_EQ(Panel().GetCapturedControl(), nullptr);
    EXPECT_FALSE(list.IsPressed());
    EXPECT_EQ(core->GetSelectedSnapshot(), 2);

    // The list itself refuses a point below it, even when handed one.
    rects.clear();
    list.OnMouse(MouseLeftDown, {100, 510}, 0, rects, 0);
    list.OnMouse(MouseLeftUp, {100, 510}, 0, rects, 0);
    EXPECT_EQ(core->GetSelectedSnapshot(), 2);
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_TRUE(window.newSnapshotQuestions.empty());
}

TEST_F(SystemSnapshotPanelTest, TheListDrawsItsFrameTheSelectionAndTheNames)
{
    AddDeviceWithBlob();
    core->NewSnapshot();
    core->NewSnapshot();
    core->SetSelectedSnapshot(1);
    Render();
    const int bare = 795; // right of every control: the gradient alone
    // Rounded: the corner pixel is the background, the edges are white.
    EXPECT_EQ(Pixel(50, 110), Pixel(bare, 110));
    EXPECT_TRUE(Near(Pixel(220, 110), 0xFFFFFFFFu));
    EXPECT_TRUE(Near(Pixel(50, 300), 0xFFFFFFFFu));
    // This point is inside the list but below its two rows, which end at 140, so it shows the
    // translucent black fill alone. Taking the background from x 795 on the same line relies on
    // the gradient not changing from left to right.
    EXPECT_TRUE(Near(Pixel(300, 450), Over(Pixel(bare, 450), 0xB0000000u)));
    // Row 1 is current: filled to its right end; row 0 is not.
    EXPECT_EQ(Pixel(380, 133), 0xFF2B2B2Bu);
    // 119 is the middle of row 0 and 133 the middle of row 1.
    EXPECT_TRUE(Near(Pixel(380, 119), Over(Pixel(bare, 119), 0xB0000000u)));
    // Both names are drawn in white at the left of their rows.
    EXPECT_GE(Brightest(*Panel().GetSurface(), CRectangle(52, 112, 200, 126)), 200);
    EXPECT_GE(Brightest(*Panel().GetSurface(), CRectangle(52, 126, 200, 140)), 200);
    // With two snapshots the third band, 140 to 154, has no name and has to stay dark.
    EXPECT_LT(Brightest(*Panel().GetSurface(), CRectangle(52, 140, 200, 154)), 100);
}

TEST_F(SystemSnapshotPanelTest, TheListReadsEachSnapshotsNameAtItsIndex)
{
    AddDeviceWithBlob();
    core->NewSnapshot();
    core->NewSnapshot();
    core->GetSnapshot(1)->SetName("Matinee");
    // The snapshot's index goes in the fifth field of the address, after the code 27. An index
    // outside the list, here 2 and -1, reads as an empty text.
    const auto name = [&](int i) { return core->GetParameterValue(CParameterAddress(-2, 0, 0, 27, i, 0)).text; };
    EXPECT_EQ(name(0), "Snapshot 1");
    EXPECT_EQ(name(1), "Matinee");
    EXPECT_EQ(name(2), "");
    EXPECT_EQ(name(-1), "");
}

class SnapshotRenameTest : public SystemSnapshotPanelTest
{
protected:
    // Two snapshots exist before the window is shown. Running the events lets the window lay out
    // the panel, so these tests can ask for row rectangles without calling Render.
    void SetUp() override
    {
        AddDeviceWithBlob();
        core->NewSnapshot();
        core->NewSnapshot();
        view.SetPanel(&Panel());
        ASSERT_TRUE(ShowWindow(host(), 800, 600));
        ProcessEvents(&host());
    }
    CHostWindow& host() { return view.GetWindow(); }
};

TEST_F(SnapshotRenameTest, ADoubleClickRenamesTheCurrentSnapshotThroughTheCore)
{
    struct Step {
        const char* what;
        std::string typed;
        int end; // 0 Enter, 1 Escape, 2 a click elsewhere
        std::string name;
    };
    // Each step starts from the name the previous one left: Escape keeps Snapshot 2, Enter turns
    // it into Encore, and the last step empties Encore.
    const Step steps[] = {
        {"Escape keeps the name", "Gone", 1, "Snapshot 2"},
        {"Enter stores the typed name", "Encore", 0, "Encore"},
        {"the loss of focus stores an empty name", "\b", 2, ""},
    };
    CSnapshotListControl& list = Panel().GetList();
    for (const Step& s : steps) {
        const CPointValue row = Centre(list.GetRowRect(1));
        // The single click makes row 1 current; the double-click then renames whichever snapshot
        // is current.
        Click(Panel(), row);
        Mouse(Panel(), MouseLeftDoubleClick, row);
        Mouse(Panel(), MouseLeftUp, row);
        ProcessEvents(&host());
        const EditBox box = FindEdit(host(), 1067);
        ASSERT_TRUE(box.found) << s.what;
        const CRectangle r = list.GetRowRect(1);
        // The box is one pixel larger than the row on each side: row 1 is (52, 126, 387, 140), so
        // the box is (51, 125, 388, 141).
        EXPECT_EQ(box.rect, (CWindowRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1})) << s.what;
        EXPECT_EQ(box.text, Utf8ToCString(core->GetSnapshot(1)->GetName())) << s.what;
        // The whole name starts out selected, so typing replaces it and a single backspace clears
        // it.
        EXPECT_EQ(box.selected, box.text) << s.what;
        // Drops the messages from selecting the row and opening the box, so that the count below
        // covers only the typing and the closing.
        window.ClearPosted();
        Type(host(), s.typed);
        if (s.end == 0)
            Key(host(), VK_RETURN);
        else if (s.end == 1)
            Key(host(), VK_ESCAPE);
        else
            hostdriver::Click(host(), Button::Left, {790, 590});
        ProcessEvents(&host());
        EXPECT_FALSE(FindEdit(host(), 1067).found) << s.what;
        EXPECT_EQ(core->GetSnapshot(1)->GetName(), s.name) << s.what;
        EXPECT_EQ(core->GetSnapshot(0)->GetName(), "Snapshot 1") << s.what;
        int repaints = 0;
        for (uint32_t m : window.PostedNumbers())
            repaints += m == UWM_REFRESH_MAIN_PANEL;
        // Storing a name asks for a repaint of the main panel, while Escape must not.
        EXPECT_EQ(repaints > 0, s.end != 1) << s.what;
    }
}

TEST_F(SnapshotRenameTest, NoBoxOpensWithoutACurrentSnapshot)
{
    // There are two snapshots, so index 7 names none.
    core->SetSelectedSnapshot(7);
    Panel().GetList().BeginRename();
    // Runs the events before looking, so that a box opened late would still be found.
    ProcessEvents(&host());
    EXPECT_FALSE(FindEdit(host(), 1067).found);
    EXPECT_FALSE(Panel().GetList().GetNameEditor().IsOpen());
}

} // namespace
