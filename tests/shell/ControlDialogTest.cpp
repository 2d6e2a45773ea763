// The window of a device's control panel, driven through the window system.
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include "core/system/MainWindowMessages.h"
#include "platform/HostWindow.h"
#include "platform/InputCodes.h"
#include "platform/QtHostWindow.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/HostWindowDriver.h"

using namespace hostdriver;

namespace {

// Opens a CControlDialog on a probe panel and drives it through its real window: mouse, wheel,
// keys, resizing, scroll bars and the close box. Input goes in through the window driver and comes
// out in the records that the panel and its probe control keep, while captured pixels show what
// was painted. Some tests open the dialog through the shell, whose dispatcher then handles its
// closing; others build it on a fake main window to see what is posted. Events have to be
// processed before posted effects are checked.
constexpr uint32_t kGreen = 0xFF00C000u;
constexpr uint32_t kRed = 0xFFFF0000u;
// The tests aim at (30, 30) for this control and (90, 30) for the other one, both well inside
// their rectangles.
const CRectangle kControl(20, 20, 60, 60);
const CRectangle kOther(80, 20, 120, 60);

class ControlDialogTest : public ShellTest
{
protected:
    // Members are initialised in the order of their declaration, so device has to stay declared
    // before panel, which is obtained from it.
    ControlDialogTest() : device(AddDevice()), panel(PanelOf(device))
    {
        panel.SetPreferredSize(CSizeValue(220, 160));
        control = &panel.Add(kControl, {}, true);
        control->captures = true;
        panel.Add(kOther, {}, false, false, kRed);
    }
    CControlDialog& Open()
    {
        // Lets the showing and first painting finish, so a test starts with a window that is up
        // and drawn.
        CControlDialog& dialog = OpenDialog(device);
        ProcessEvents(&dialog.GetWindow());
        return dialog;
    }
    // Drops points and notches so that a whole sequence of events can be compared at once.
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const SMouse& m : control->mouse)
            codes.push_back(m.code);
        return codes;
    }

    CTestDevice& device;
    CShellPanel& panel;
    CProbeControl* control = nullptr;
};

} // namespace

TEST_F(ControlDialogTest, OpensAtThePreferredSizeUnderThePanelsNameAndNeverGetsSmaller)
{
    CControlDialog& dialog = Open();
    CHostWindow& window = dialog.GetWindow();
    EXPECT_TRUE(window.IsVisible());
    EXPECT_EQ(window.GetClientRect(), (CWindowRect{0, 0, 220, 160}));
    EXPECT_EQ(window.GetWindowTitle(), L"Device " + std::to_wstring(device.GetId()));
    ASSERT_NE(panel.GetSurface(), nullptr);
    EXPECT_EQ(panel.GetSurface()->GetWidth(), 220);
    EXPECT_EQ(CaptureClient(window).At(30, 30), kGreen);
    EXPECT_EQ(CaptureClient(window).At(90, 30), kRed);

    // Dragged inward it stops at the preferred size; outward it grows and
    // the panel's surface with it.
    platform::FrameWidget(window)->resize(100, 80);
    // 100 x 80 is below the preferred 220 x 160 both ways, so both sides are held at the minimum.
    EXPECT_EQ(window.GetClientRect(), (CWindowRect{0, 0, 220, 160}));
    platform::FrameWidget(window)->resize(300, 200);
    EXPECT_EQ(window.GetClientRect(), (CWindowRect{0, 0, 300, 200}));
    EXPECT_EQ(panel.GetSurface()->GetWidth(), 300);
    EXPECT_EQ(panel.GetSurface()->GetHeight(), 200);
    // The panel is told of the new size as well as being given a larger surface.
    EXPECT_EQ(panel.sizes.back(), CRectangle(0, 0, 300, 200));
}

TEST_F(ControlDialogTest, MouseMessagesReachThePanelAsEventCodesAndAClickTakesTheFocus)
{
    CHostWindow& window = Open().GetWindow();
    EXPECT_FALSE(window.HasFocus());
    Move(window, {30, 30});
    Press(window, Button::Left, {30, 30});
    EXPECT_TRUE(window.HasFocus());
    // x -10 is outside the client area. The move and the release still arrive because the button
    // went down inside and is held.
    Move(window, {-10, 35}); // held: still the window's
    Release(window, Button::Left, {-10, 35});
    Move(window, {30, 30});
    Press(window, Button::Right, {30, 30});
    Release(window, Button::Right, {30, 30}); // not handed on
    DoubleClick(window, Button::Left, {30, 30});
    // The right release leaves no entry, so MouseRightDown is followed directly by the double
    // click, which arrives as down, up, double click, up.
    EXPECT_EQ(Codes(), (std::vector<int>{MouseMove, MouseLeftDown, MouseMove, MouseLeftUp, MouseMove, MouseRightDown,
                                         MouseLeftDown, MouseLeftUp, MouseLeftDoubleClick, MouseLeftUp}));
    for (const SMouse& m : control->mouse)
        EXPECT_EQ(m.notches, 0);

    control->mouse.clear();
    // A notch is 120 units, so -240 is -2 notches. The 60 that follows is half a notch and
    // produces no event, which leaves a single entry.
    Wheel(window, {30, 30}, -240);
    Wheel(window, {30, 30}, 60);
    ASSERT_EQ(control->mouse.size(), 1u);
    EXPECT_EQ(control->mouse[0], (SMouse{MouseWheel, CPointValue(30, 30), 0, -2}));
}

TEST_F(ControlDialogTest, EditKeysGoToAnOpenEditBoxElseToThePanelAndNeverCloseTheWindow)
{
    CControlDialog& dialog = Open();
    CHostWindow& window = dialog.GetWindow();
    ASSERT_TRUE(ShowWindow(window, 220, 160));
    panel.SetFocusedControl(control);
    window.SetFocus();

    // No box: the keys are the panel's (Tab wraps round to the only control
    // of the tab order, Enter enters it), Escape included.
    for (int key : std::vector<int>{VK_TAB, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN, VK_ESCAPE})
        Key(window, key);
    // Seven keys go in and five come out: Tab shows up as the lost focus and Enter as the enter
    // counted below.
    EXPECT_EQ(control->keys, (std::vector<int>{VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_ESCAPE}));
    EXPECT_EQ(control->focusLost, 1);
    EXPECT_EQ(control->enters, 1);
    // A close would be posted rather than done at once, so events are run before the window is
    // checked.
    ProcessEvents(&window);
    EXPECT_TRUE(window.IsVisible());

    // The value box takes Escape (a cancel), the name box Enter (a commit);
    // Alt commits either.
    struct SCase {
        int editId;
        int key;
        int commit;
    };
    // The last number is the commit flag expected from the box: 0 for Escape, 1 for Enter and for
    // Alt in either box.
    for (const SCase& c : {SCase{1066, VK_ESCAPE, 0}, SCase{1067, VK_RETURN, 1}, SCase{1066, VK_MENU, 1},
                           SCase{1067, VK_MENU, 1}}) {
        SCOPED_TRACE(c.editId);
        CInPlaceEditOptions options;
        options.rect = {20, 70, 120, 90};
        options.controlId = c.editId;
        options.text = L"12";
        ASSERT_TRUE(panel.edit.Open(window, options));
        control->keys.clear();
        panel.ends.clear();
        // Given straight to the dialog's handler, which has to pass the key to the open box. The
        // control's empty key list afterwards shows that the panel did not get it as well.
        dialog.OnKeyDown(c.key, 0);
        EXPECT_FALSE(panel.edit.IsOpen());
        // The text is reported with a cancel too; the flag alone tells the two endings apart.
        EXPECT_EQ(panel.ends, (std::vector<CProbePanel::SEnd>{{c.commit, L"12"}}));
        EXPECT_TRUE(control->keys.empty());
        EXPECT_TRUE(window.IsVisible());
    }
}

TEST_F(ControlDialogTest, InvalidateRectsDrawsEachRectangleOnceAndMetersInADeviceBatch)
{
    CControlDialog& dialog = Open();
    // Opening the dialog has already drawn the panel, so the counts start afresh.
    panel.ClearCounts();
    const CRectangle noWidth(5, 5, 5, 50);
    const CRectangle noHeight(5, 5, 50, 5);
    // Changed after the first paint, so red at (30, 30) can only come from the redraw.
    control->colour = kRed;
    // Six rectangles go in and two are drawn: the repeats and the two without an area are dropped,
    // and the order of first appearance is kept.
    dialog.InvalidateRects({kControl, kOther, kControl, noWidth, noHeight, kOther});
    EXPECT_EQ(panel.redraws, (std::vector<CRectangle>{kControl, kOther}));
    EXPECT_TRUE(panel.meterRedraws.empty());
    // Painted before the call returned.
    EXPECT_EQ(CaptureClient(dialog.GetWindow()).At(30, 30), kRed);

    panel.ClearCounts();
    // While the batch flag is set the same call redraws meters instead; repeats are still dropped.
    // The flag is cleared before the checks.
    core->SetApplyingDeviceBatch(true);
    dialog.InvalidateRects({kOther, kOther});
    core->SetApplyingDeviceBatch(false);
    EXPECT_EQ(panel.meterRedraws, std::vector<CRectangle>{kOther});
    EXPECT_TRUE(panel.redraws.empty());
}

TEST_F(ControlDialogTest, TheCloseBoxPostsTheCloseOnceAndTheObjectGoesAfterItsWindow)
{
    CFakeMainWindow main;
    auto* dialog = new CControlDialog(&panel, &main);
    dialog->Create();
    CHostWindow& window = dialog->GetWindow();
    ASSERT_TRUE(ShowWindow(window, 220, 160));
    // QPointer turns null when the widget is destroyed, so it can be asked afterwards whether the
    // window has gone.
    QPointer<QWidget> frameWidget = platform::FrameWidget(window);
    frameWidget->close();
    ProcessEvents();
    ASSERT_EQ(main.PostedNumbers(), std::vector<uint32_t>{UWM_CLOSE_CONTROL_DIALOG});
    // The message carries the dialog's address, which tells the main window which dialog to close.
    EXPECT_EQ(main.Posted()[0].wParam, reinterpret_cast<uintptr_t>(dialog));
    EXPECT_TRUE(frameWidget && frameWidget->isVisible()); // the main window closes it

    bool windowGoneFirst = false;
    // Has to be set before DestroyWindow. By the time it is called the frame widget must be gone
    // already.
    dialog->SetDestroyedHandler([&](CControlDialog*) { windowGoneFirst = frameWidget.isNull(); });
    dialog->DestroyWindow();
    EXPECT_TRUE(windowGoneFirst);
    // The panel outlives its dialog and must not keep pointing at the destroyed window, or it
    // could not be opened again as it is below.
    EXPECT_FALSE(panel.IsShownInWindow());
    EXPECT_EQ(panel.GetHostWindow(), nullptr);

    // Through the main window's handler: closed and forgotten.
    CControlDialog& opened = Open();
    QPointer<QWidget> openedWidget = platform::FrameWidget(opened.GetWindow());
    openedWidget->close();
    // Runs the posted close through the dispatcher, which destroys the window and drops the dialog
    // from its lists.
    Pump();
    EXPECT_TRUE(openedWidget.isNull());
    EXPECT_TRUE(dispatcher->GetControlDialogs().empty());
    EXPECT_TRUE(core->GetOpenPanels().empty());
    EXPECT_FALSE(panel.IsShownInWindow());
}

// A panel at twice the scale of a smaller screen: wherever the window stood,
// it opens inside the screen's available area and scrolls over the panel,
// which keeps its preferred size.
TEST_F(ControlDialogTest, APanelLargerThanTheScreenOpensInsideItAndScrolls)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const CSizeValue preferred(area.width() * 2, area.height() * 2);
    panel.SetPreferredSize(preferred);
    // A 40 x 40 control near the bottom right corner. With an available area of 800 x 600 the
    // panel is 1600 x 1200 and the control spans (1540, 1140) to (1580, 1180), out of reach
    // without scrolling.
    const CRectangle far(preferred.width - 60, preferred.height - 60, preferred.width - 20, preferred.height - 20);
    CProbeControl& corner = panel.Add(far);
    CFakeMainWindow main;
    auto* dialog = new CControlDialog(&panel, &main);
    CHostWindow& window = dialog->GetWindow();
    QWidget* frame = platform::FrameWidget(window);
    // Moved before Create: a window as large as the screen that stayed at its centre would hang
    // over the right and bottom edges, so opening has to move it back.
    frame->move(area.center());
    dialog->Create();
    ProcessEvents(&window);

    EXPECT_TRUE(area.contains(frame->frameGeometry()));
    EXPECT_EQ(frame->frameGeometry().size(), area.size());
    // The panel is laid out at its full preferred size, not at that of the smaller client area.
    EXPECT_EQ(panel.sizes.back(), CRectangle(0, 0, preferred.width, preferred.height));
    ASSERT_TRUE(window.IsScrollBarShown(ScrollBarKind::Horizontal));
    ASSERT_TRUE(window.IsScrollBarShown(ScrollBarKind::Vertical));

    // Scrolled to the far corner, a click reaches the control there.
    DragScrollThumb(window, ScrollBarKind::Vertical, area.height());
    DragScrollThumb(window, ScrollBarKind::Horizontal, area.width());
    // The furthest scroll position is the content less the visible client area, which the scroll
    // bars themselves make smaller.
    EXPECT_EQ(panel.GetScrollX(), preferred.width - window.GetClientWidth());
    EXPECT_EQ(panel.GetScrollY(), preferred.height - window.GetClientHeight());
    const CPointValue inside(far.left + 10, far.top + 10);
    // The click is given in client coordinates, so the scroll position is subtracted; the control
    // must see it in panel coordinates again, equal to inside.
    Click(window, Button::Left, {inside.x - panel.GetScrollX(), inside.y - panel.GetScrollY()});
    EXPECT_TRUE(std::any_of(corner.mouse.begin(), corner.mouse.end(),
                            [&](const SMouse& m) { return m.code == MouseLeftDown && m.point == inside; }));
    dialog->DestroyWindow();
}

// A panel whose content is wider than the window it was built for (the wide
// view of a processor's outputs) gets a horizontal bar that reaches its end.
TEST_F(ControlDialogTest, ContentWiderThanTheWindowScrollsAcross)
{
    // Set before the dialog is opened, so that the scroll range is worked out with the extra
    // width.
    panel.extraWidth = 300;
    CControlDialog& dialog = Open();
    CHostWindow& window = dialog.GetWindow();
    ASSERT_TRUE(window.IsScrollBarShown(ScrollBarKind::Horizontal));
    // Twice the client width is more than the thumb can travel, so it stops at the end of its
    // range.
    DragScrollThumb(window, ScrollBarKind::Horizontal, window.GetClientWidth() * 2);
    EXPECT_EQ(panel.GetScrollX(), panel.GetContentSize().width - window.GetClientWidth());
    EXPECT_GE(panel.GetScrollX(), 300);
    dialog.DestroyWindow();
}
