/*
 * These tests run a real main view window with a probe panel inside and check the traffic between
 * them. Input is played into the host window and read back from the probe controls' records of
 * mouse and key events; painting is read back by capturing the client area. Between the two, the
 * view converts window points to content points, keeps scroll position and surface in step with
 * the window size, and turns returned rectangles into repaints. The later tests cover tool tips,
 * in-place editing and a panel that is replaced or destroyed while attached.
 */
#include "tests/controls/ProbePanel.h"

#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include "controls/MainView.h"
#include "platform/HostWindow.h"
#include "platform/InputCodes.h"
#include "tests/support/GuiTest.h"
#include "tests/support/HostWindowDriver.h"

using namespace hostdriver;

namespace {

constexpr uint32_t kBackground = 0xFF141464u;
constexpr uint32_t kGreen = 0xFF00C000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

const CParameterAddress kGain(1, 2, 0, 0, 0, 0);

// The window is shown at 200 x 150 before each test, and the tests work out their positions from
// that size. The core is declared first because the panel is built on it, and it is therefore
// destroyed last.
class MainViewTest : public GuiTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ShowWindow(host(), 200, 150));
        ProcessEvents(&host());
    }
    // The core outlives the panel when the members are destroyed, so it must not be left holding
    // the panel as its current one.
    void TearDown() override { probe.core->SetCurrentPanel(nullptr); }

    CHostWindow& host() { return view.GetWindow(); }
    // Handles pending events first, so a repaint that was merely queued is visible too. Tests that
    // need to see an immediate repaint capture the client area directly instead.
    uint32_t Shown(int x, int y)
    {
        ProcessEvents(&host());
        return CaptureClient(host()).At(x, y);
    }

    CProbeCore probe;
    CProbePanel panel{probe.core.get()};
    CMainView view; // goes before the panel
};

} // namespace

TEST_F(MainViewTest, ShowsThePanelAndForwardsInputThroughTheWindow)
{
    CProbeControl& a = panel.Add(CRectangle(20, 20, 60, 60), {}, true);
    CProbeControl& b = panel.Add(CRectangle(100, 20, 140, 60), {}, true, false, kRed);
    b.captures = true;
    // A click turns the first control blue, repainted from the rectangles
    // the panel returns.
    a.onMouse = [&](int code, std::vector<CRectangle>&) {
        if (code == MouseLeftUp)
            a.colour = kBlue;
    };
    view.SetPanel(&panel);
    EXPECT_EQ(panel.GetHostWindow(), &view);
    EXPECT_EQ(panel.GetSurface()->GetWidth(), 200);
    EXPECT_EQ(Shown(10, 10), kBackground);
    EXPECT_EQ(Shown(30, 30), kGreen);
    EXPECT_EQ(Shown(120, 30), kRed);
    // A panel the size of the view needs no scroll bars.
    EXPECT_FALSE(host().IsScrollBarShown(ScrollBarKind::Horizontal));
    EXPECT_FALSE(host().IsScrollBarShown(ScrollBarKind::Vertical));
    EXPECT_EQ(panel.GetScrollY(), 0);

    // The pointer is moved there beforehand and the record cleared, so the hover move does not mix
    // with the two events of the click.
    Move(host(), {30, 30});
    a.mouse.clear();
    Click(host(), Button::Left, {30, 30});
    EXPECT_EQ(a.mouse, (std::vector<SMouse>{{MouseLeftDown, {30, 30}, MK_LBUTTON, 0}, {MouseLeftUp, {30, 30}, 0, 0}}));
    EXPECT_EQ(panel.GetFocusedControl(), &a);
    EXPECT_TRUE(host().HasFocus());
    EXPECT_EQ(Shown(30, 30), kBlue);

    Key(host(), VK_TAB);
    EXPECT_EQ(panel.GetFocusedControl(), &b);
    Key(host(), VK_TAB, MK_SHIFT);
    EXPECT_EQ(panel.GetFocusedControl(), &a);
    Key(host(), VK_RETURN);
    EXPECT_EQ(a.enters, 1);
    Key(host(), VK_DOWN);
    EXPECT_EQ(a.keys, std::vector<int>{VK_DOWN});

    // The wheel reaches the control under the pointer wherever the window is.
    host().SetWindowPosition(300, 200);
    ProcessEvents(&host());
    a.mouse.clear();
    // One wheel notch is 120, so -240 arrives at the control as -2.
    Wheel(host(), {40, 50}, -240);
    EXPECT_EQ(a.mouse, (std::vector<SMouse>{{MouseWheel, {40, 50}, 0, -2}}));

    // A drag that leaves the window stays with the control that captured it.
    Move(host(), {120, 30});
    b.mouse.clear();
    Press(host(), Button::Left, {120, 30});
    // The point lies left of the window and below it. It has to arrive unclipped, negative x
    // included, with the button still marked as held.
    Move(host(), {-20, 300});
    Release(host(), Button::Left, {-20, 300});
    EXPECT_EQ(b.mouse, (std::vector<SMouse>{{MouseLeftDown, {120, 30}, MK_LBUTTON, 0},
                                             {MouseMove, {-20, 300}, MK_LBUTTON, 0},
                                             {MouseLeftUp, {-20, 300}, 0, 0}}));
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);

    // The panel keeps its hovered control when the mouse leaves the window.
    Move(host(), {30, 30});
    ASSERT_EQ(panel.GetHoveredControl(), &a);
    Leave(host());
    EXPECT_EQ(panel.GetHoveredControl(), &a);
}

TEST_F(MainViewTest, ScrollingShiftsWhatIsShownAndWhereInputLands)
{
    // Six bands of 100 px down a content of 600 px, right of a free strip;
    // the width follows the view.
    const uint32_t bands[] = {0xFF800000u, 0xFF008000u, 0xFF000080u, 0xFF808000u, 0xFF008080u, 0xFF800080u};
    for (int i = 0; i < 6; ++i)
        panel.Add(CRectangle(60, i * 100, 400, i * 100 + 100), {}, false, false, bands[i]);
    CProbeControl& target = panel.Add(CRectangle(10, 500, 50, 540), {}, false, false, kGreen);
    target.onMouse = [&](int code, std::vector<CRectangle>&) {
        if (code == MouseLeftDown)
            target.colour = kBlue;
    };
    // Kept at the right edge: laid out for the client left beside the bar.
    CProbeControl& edge = panel.Add(CRectangle(0, 0, 10, 10));
    // The size handler and the fixed content must be set before SetPanel, which performs the first
    // layout. A content width of 0 stands for the width of the client area.
    panel.onSize = [&](const CRectangle& client) { edge.SetRect(client.right - 10, 0, client.right, 10); };
    panel.fixedContent = CSizeValue(0, 600);
    view.SetPanel(&panel);

    const int extent = ScrollBarExtent(host());
    // The bar takes its width from the client area, and the panel has to be laid out for what
    // remains rather than for the full 200 pixels.
    EXPECT_EQ(edge.GetBoundingRect().right, 200 - extent);
    ASSERT_TRUE(host().IsScrollBarShown(ScrollBarKind::Vertical));
    EXPECT_FALSE(host().IsScrollBarShown(ScrollBarKind::Horizontal));
    EXPECT_EQ(host().GetClientWidth(), 200 - extent);
    EXPECT_EQ(panel.GetContentSize(), CSizeValue(200 - extent, 600));
    const CScrollInfo& info = view.GetScrollInfo(ScrollBarKind::Vertical);
    EXPECT_EQ(info.maximum, 600);
    EXPECT_EQ(info.page, 150);
    EXPECT_EQ(info.position, 0);
    EXPECT_EQ(Shown(100, 99), bands[0]);

    struct Step {
        const char* what;
        std::function<void()> act;
        int position;
    };
    // The steps build on each other: a line is 5 and a page 30, so 5 + 30 = 35, then back to 30.
    // The furthest position is content minus page, 600 - 150 = 450, which stops both the thumb and
    // the last arrow click.
    const Step steps[] = {
        {"line down", [&] { ClickScrollArrow(host(), ScrollBarKind::Vertical, true); }, 5},
        {"page down", [&] { ClickScrollPage(host(), ScrollBarKind::Vertical, true); }, 35},
        {"line up", [&] { ClickScrollArrow(host(), ScrollBarKind::Vertical, false); }, 30},
        {"thumb past the end", [&] { DragScrollThumb(host(), ScrollBarKind::Vertical, 100); }, 450},
        {"line down at the end", [&] { ClickScrollArrow(host(), ScrollBarKind::Vertical, true); }, 450},
    };
    for (const Step& step : steps) {
        step.act();
        // View, panel and window each report a position of their own. If one lagged behind, the
        // picture, the input and the thumb would disagree.
        EXPECT_EQ(view.GetScrollInfo(ScrollBarKind::Vertical).position, step.position) << step.what;
        EXPECT_EQ(panel.GetScrollY(), step.position) << step.what;
        EXPECT_EQ(host().GetScrollInfo(ScrollBarKind::Vertical).position, step.position) << step.what;
        // Client row y shows content row y + position: here the first row
        // of a band and the last of the one above.
        const int y = 100 - step.position % 100;
        EXPECT_EQ(Shown(100, y), bands[(y + step.position) / 100]) << step.what;
        EXPECT_EQ(Shown(100, y - 1), bands[(y - 1 + step.position) / 100]) << step.what;
    }
    EXPECT_EQ(Shown(100, 149), bands[5]); // the last content row, no further

    // Input lands at the content point, and the repaint where it shows.
    Move(host(), {20, 60});
    target.mouse.clear();
    Click(host(), Button::Left, {20, 60});
    ASSERT_FALSE(target.mouse.empty());
    // Client row 60 at scroll position 450 is content row 510, inside the target's 500 to 540.
    EXPECT_EQ(target.mouse.front(), (SMouse{MouseLeftDown, {20, 510}, MK_LBUTTON, 0}));
    EXPECT_EQ(Shown(20, 60), kBlue);

    // Growing the view past the content takes the bar away and scrolls back.
    host().SetWindowSize(200, 700);
    ProcessEvents(&host());
    EXPECT_FALSE(host().IsScrollBarShown(ScrollBarKind::Vertical));
    EXPECT_EQ(panel.GetScrollY(), 0);
    EXPECT_EQ(view.GetScrollInfo(ScrollBarKind::Vertical).position, 0);
}

TEST_F(MainViewTest, ResizingRebuildsTheSurfaceAndLaysThePanelOut)
{
    CProbeControl& corner = panel.Add(CRectangle(0, 0, 20, 20));
    panel.onSize = [&](const CRectangle& client) {
        corner.SetRect(client.right - 20, client.bottom - 20, client.right, client.bottom);
    };
    view.SetPanel(&panel);
    EXPECT_EQ(Shown(190, 140), kGreen);

    host().SetWindowSize(300, 220);
    ProcessEvents(&host());
    EXPECT_EQ(panel.GetSurface()->GetWidth(), 300);
    EXPECT_EQ(panel.GetSurface()->GetHeight(), 220);
    EXPECT_EQ(panel.sizes.back(), CRectangle(0, 0, 300, 220));
    EXPECT_EQ(Shown(290, 210), kGreen);
    // The corner control was here before the resize, so this also shows that its old picture is
    // gone.
    EXPECT_EQ(Shown(190, 140), kBackground);
}

// A window shown for the first time passes through sizes before it is
// painted: the panel is built for the size it shows at, once, and sooner
// only if something asks it for its layout first.
TEST_F(MainViewTest, SizesBeforeTheFirstPaintBuildThePanelOnceWhenItIsNeeded)
{
    CProbePanel own{probe.core.get()};
    CProbeControl& corner = own.Add(CRectangle(0, 0, 20, 20));
    own.onSize = [&](const CRectangle& client) {
        corner.SetRect(client.right - 20, client.bottom - 20, client.right, client.bottom);
    };
    CMainView fresh; // goes before its panel
    CHostWindow& window = fresh.GetWindow();
    fresh.SetPanel(&own);
    // Attaching may already lay the panel out, so later counts are compared with this one rather
    // than with 0.
    const size_t attached = own.sizes.size();

    window.Show();
    window.SetWindowSize(180, 120);
    window.SetWindowSize(260, 170);
    // Showing the window and resizing it twice have not led to a layout yet; the panel still has
    // the one it got when attached.
    EXPECT_EQ(own.sizes.size(), attached);
    // Input before the paint lands on the layout of the size it came at.
    fresh.OnMouseEvent(MouseLeftDown, {250, 160}, MK_LBUTTON, 0);
    ASSERT_EQ(own.sizes.size(), attached + 1);
    EXPECT_EQ(own.sizes.back(), CRectangle(0, 0, 260, 170));
    EXPECT_EQ(corner.mouse, (std::vector<SMouse>{{MouseLeftDown, {250, 160}, MK_LBUTTON, 0}}));

    ASSERT_TRUE(ShowWindow(window, 260, 170));
    ProcessEvents(&window);
    // The first paint finds a layout that already fits the size and does not build it a second
    // time.
    EXPECT_EQ(own.sizes.size(), attached + 1);
    EXPECT_EQ(CaptureClient(window).At(250, 160), kGreen);
    // Once painted, a resize builds at once.
    window.SetWindowSize(300, 200);
    EXPECT_EQ(own.sizes.back(), CRectangle(0, 0, 300, 200));
    EXPECT_EQ(own.GetSurface()->GetWidth(), 300);
}

TEST_F(MainViewTest, RedrawsChangesAtOnceAndDeferredRectanglesOnceAfterTheBatch)
{
    probe.AddDevice();
    probe.Store(CParameterValue(kGain, 0x0000FF, ValueKind::Enumeration));
    CProbeControl& gain = panel.Add(CRectangle(20, 20, 60, 60), kGain);
    gain.colourFromValue = true;
    view.SetPanel(&panel);
    // Links the probe's window to this view, and the next line makes the panel current, so that
    // changes made through the core can reach the screen.
    probe.window.view = &view;
    probe.core->SetCurrentPanel(&panel);
    EXPECT_EQ(Shown(30, 30), kBlue);

    std::vector<CRectangle> rects;
    probe.core->SetParameterValue(CParameterValue(kGain, 0x00FF00, ValueKind::Enumeration), rects, &panel, true,
                                  false, true);
    // Captured without handling events first, so a repaint that was only queued would still show
    // blue here.
    EXPECT_EQ(CaptureClient(host()).At(30, 30), 0xFF00FF00u); // painted before the handler returns

    // Empty rectangles are skipped.
    gain.draws.clear();
    // One rectangle has no width and the other no height.
    view.RedrawRects({CRectangle(20, 20, 20, 60), CRectangle(20, 20, 60, 20)});
    EXPECT_TRUE(gain.draws.empty());

    probe.core->SetDeferringRedraws(true);
    probe.core->SetParameterValue(CParameterValue(kGain, 0xFF0000, ValueKind::Enumeration), rects, &panel, true,
                                  false, true);
    probe.core->SetParameterValue(CParameterValue(kGain, 0xFFFF00, ValueKind::Enumeration), rects, &panel, true,
                                  false, true);
    probe.core->SetDeferringRedraws(false);
    panel.GetDeferredRects().push_back(CRectangle()); // all-zero after the first entry: dropped
    // One rectangle for each of the two changes, plus the all-zero one just added.
    EXPECT_EQ(panel.GetDeferredRects().size(), 3u);
    EXPECT_TRUE(gain.draws.empty());
    // This look does handle events, so it also rules out a repaint left waiting in the queue.
    // Ending the deferral does not paint by itself.
    EXPECT_EQ(Shown(30, 30), 0xFF00FF00u); // nothing drawn during the batch

    view.RedrawDeferredRects();
    // The two changes covered the same rectangle and are drawn together once, with the later
    // colour.
    EXPECT_EQ(gain.draws.size(), 1u);
    EXPECT_TRUE(panel.GetDeferredRects().empty());
    EXPECT_EQ(Shown(30, 30), 0xFFFFFF00u);

    // A full redraw brings the whole panel up to date.
    probe.Store(CParameterValue(kGain, 0x00FFFF, ValueKind::Enumeration));
    view.RedrawAll();
    EXPECT_EQ(Shown(30, 30), 0xFF00FFFFu);
    EXPECT_EQ(Shown(5, 5), kBackground);
}

TEST_F(MainViewTest, ToolTipsComeFromTheFirstVisibleDrawnControlUnderThePointer)
{
    // Comes first in the list and covers nearly the whole client area. If hidden controls counted,
    // its text would appear in each case below.
    CProbeControl& hidden = panel.Add(CRectangle(0, 0, 199, 149));
    hidden.SetVisible(false);
    hidden.SetToolTip("hidden");
    panel.Add(CRectangle(10, 10, 50, 50)).SetToolTip("Mute channel");
    panel.Add(CRectangle(60, 10, 100, 50)).SetToolTip(std::string(100, 'x'));
    panel.Add(CRectangle(110, 10, 150, 50)); // none
    view.SetPanel(&panel);

    struct Case {
        CWindowPoint at;
        CString shown;
    };
    const Case cases[] = {
        {{30, 30}, L"Mute channel"},
        {{80, 30}, CString(79, L'x')}, // cut to 79 characters
        {{130, 30}, L""},
        {{180, 130}, L""},
    };
    for (const Case& c : cases) {
        RestForToolTip(host(), c.at);
        // The tip from the case before may take a moment to close, so its absence is waited for
        // instead of checked at once.
        if (c.shown.empty())
            EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000)) << c.at.x;
        else
            EXPECT_EQ(ShownToolTip(), c.shown) << c.at.x;
    }
}

TEST_F(MainViewTest, AnInPlaceEditOpensOverItsRectangleAndItsEndReachesThePanel)
{
    CProbeControl& box = panel.Add(CRectangle(20, 30, 120, 52));
    box.onMouse = [&](int code, std::vector<CRectangle>&) {
        if (code != MouseLeftDoubleClick)
            return;
        // The panel has not scrolled, so the control's content rectangle can be used directly as
        // window coordinates. The id is what the test later finds the edit by.
        CInPlaceEditOptions options;
        const CRectangle r = box.GetBoundingRect();
        options.rect = {r.left, r.top, r.right, r.bottom};
        options.controlId = 1066;
        options.text = L"12";
        // The edit needs the native window as its parent, which is reached from the panel through
        // the view that hosts it.
        panel.edit.Open(*panel.GetHostWindow()->GetHostWindow(), options);
    };
    view.SetPanel(&panel);

    struct Case {
        const char* what;
        std::function<void()> end;
        CProbePanel::SEnd expected;
    };
    // The number is 1 for a commit and 0 for a cancel; the typed text is reported in both cases.
    const Case cases[] = {
        {"Enter commits", [&] { Key(host(), VK_RETURN); }, {1, L"34"}},
        {"Escape cancels", [&] { Key(host(), VK_ESCAPE); }, {0, L"34"}},
        {"a click elsewhere commits", [&] { Click(host(), Button::Left, {150, 120}); }, {1, L"34"}},
    };
    for (const Case& c : cases) {
        panel.ends.clear();
        DoubleClick(host(), Button::Left, {40, 40});
        ProcessEvents(&host());
        const EditBox edit = FindEdit(host(), 1066);
        ASSERT_TRUE(edit.found) << c.what;
        EXPECT_EQ(edit.rect, (CWindowRect{20, 30, 120, 52})) << c.what;
        EXPECT_TRUE(edit.focused) << c.what;
        // The edit opens with 12 and ends with 34 rather than 1234, so its text must be selected
        // on opening for typing to replace it.
        Type(host(), "34");
        c.end();
        ProcessEvents(&host());
        // Comparing the whole list also shows that the end is reported just once, although closing
        // the edit takes the focus from it as well.
        EXPECT_EQ(panel.ends, std::vector<CProbePanel::SEnd>{c.expected}) << c.what;
        EXPECT_FALSE(FindEdit(host(), 1066).found) << c.what;
    }
    EXPECT_EQ(view.OnWindowMessage(0x8841, 0, 0), 0);
}

TEST_F(MainViewTest, APanelReplacedOrGoneIsNoLongerReached)
{
    auto first = std::make_unique<CProbePanel>(probe.core.get());
    view.SetPanel(first.get());
    EXPECT_EQ(first->GetHostWindow(), &view);
    view.SetPanel(&panel);
    // The first panel is still alive after being replaced, so it must have been told to forget the
    // view.
    EXPECT_EQ(first->GetHostWindow(), nullptr);
    EXPECT_EQ(panel.GetHostWindow(), &view);

    auto gone = std::make_unique<CProbePanel>(probe.core.get());
    // Covers the whole client area, so the click further down lands where a control of this panel
    // used to be.
    gone->Add(CRectangle(0, 0, 200, 150));
    view.SetPanel(gone.get());
    gone.reset();
    // The panel was destroyed while attached, and the view must no longer point to it. The calls
    // that follow send a click, a key, a resize, both redraws and a window message through the
    // view, each of which has to cope with having no panel.
    EXPECT_EQ(view.GetPanel(), nullptr);
    Click(host(), Button::Left, {30, 30});
    Key(host(), VK_TAB);
    host().SetWindowSize(220, 160);
    view.RedrawAll();
    view.RedrawDeferredRects();
    ProcessEvents(&host());
    EXPECT_EQ(view.OnWindowMessage(0x8841, 1, 0), 0);
}
