/*
 * Shows a 200 by 150 window, drives it with simulated Qt input or direct calls, and compares what
 * its recording client received with the expected calls. The record grows with every call, so
 * tests empty the list they are about to check, usually right after any setup that could add to
 * it. Many tables are sequences in which focus, held buttons, wheel remainders or visible bars
 * carry over from row to row, so their order matters. Painting is checked through a captured image
 * of the client area, and messages through the thread on which they arrive.
 */
#include "GuiTest.h"
#include "HostWindowDriver.h"
#include "RecordingClient.h"
#include "platform/HostWindow.h"
#include "platform/InputCodes.h"
#include "platform/QtInput.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWindow>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "platform/QtHostWindow.h"

using namespace hostdriver;

namespace {

// Opaque colours as alpha, red, green and blue, directly comparable with the pixels of a captured
// image.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kBlack = 0xFF000000u;

// The rectangle is x, y, width and height, so {50, 0, 50, 80} fills x 50 to 99. A CWindowRect
// holds left, top, right and bottom instead.
void Fill(CSurface& surface, uint32_t argb, const CRectF& rect)
{
    CGraphics g(surface);
    g.FillRectangle(CBrush(argb), rect);
}

class HostWindowTest : public GuiTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running. Showing the window can itself
        // produce calls to the client, so pending events are processed first and the record is
        // cleared last.
        ASSERT_TRUE(ShowWindow(host, 200, 150));
        ProcessEvents(&host);
        client.Clear();
    }

    // Declared before the host, which holds a pointer to it: members are destroyed in reverse
    // order, so the client outlives the window.
    RecordingClient client;
    CHostWindow host{&client};
};

} // namespace

TEST_F(HostWindowTest, MouseEventsReachTheClientWithClientPointsAndKeyFlags)
{
    // Each step starts with the mouse already at its point, as a real mouse
    // gets there before it clicks.
    struct Step {
        const char* what;
        CWindowPoint from;
        std::function<void()> act;
        std::vector<MouseCall> expected;
        bool focusedAfter;
    };
    // The rows build on each other. The right press must come while the window still lacks the
    // focus, and the move with the button held relies on the left press before it. The flags give
    // the state after the event: a press includes its own button, a release no longer does. A
    // double click makes four calls, 1, 2, 7, 2, with 7 in place of the second press.
    const Step steps[] = {
        {"right press does not take the focus", {50, 60}, [&] { Press(host, Button::Right, {50, 60}, MK_SHIFT); },
         {{3, {50, 60}, MK_RBUTTON | MK_SHIFT, 0}}, false},
        {"right release", {50, 60}, [&] { Release(host, Button::Right, {50, 60}, MK_SHIFT); },
         {{4, {50, 60}, MK_SHIFT, 0}}, false},
        {"left press takes the focus", {10, 20}, [&] { Press(host, Button::Left, {10, 20}); },
         {{1, {10, 20}, MK_LBUTTON, 0}}, true},
        {"move with the button held", {10, 20}, [&] { Move(host, {30, 40}); }, {{5, {30, 40}, MK_LBUTTON, 0}}, true},
        {"left release", {30, 40}, [&] { Release(host, Button::Left, {30, 40}, MK_CONTROL); },
         {{2, {30, 40}, MK_CONTROL, 0}}, true},
        {"plain move", {30, 40}, [&] { Move(host, {31, 41}); }, {{5, {31, 41}, 0, 0}}, true},
        {"double click", {5, 6}, [&] { DoubleClick(host, Button::Left, {5, 6}); },
         {{1, {5, 6}, MK_LBUTTON, 0}, {2, {5, 6}, 0, 0}, {7, {5, 6}, MK_LBUTTON, 0}, {2, {5, 6}, 0, 0}}, true},
    };
    for (const Step& step : steps) {
        // This move may be recorded as well, so the list is emptied after it and not before.
        Move(host, step.from);
        client.mouse.clear();
        step.act();
        EXPECT_EQ(client.mouse, step.expected) << step.what;
        EXPECT_EQ(host.HasFocus(), step.focusedAfter) << step.what;
    }
}

TEST_F(HostWindowTest, LeftButtonCapturesTheMouseUntilReleased)
{
    Move(host, {10, 10});
    client.mouse.clear();
    Press(host, Button::Left, {10, 10});
    // This point lies left of the client area. While the button is held the move still arrives,
    // with its negative x unclamped, and so does the release that ends the capture.
    Move(host, {-15, 12});
    Release(host, Button::Left, {-15, 12});
    Move(host, {-16, 12}); // no longer captured: nothing for the client
    EXPECT_EQ(client.mouse, (std::vector<MouseCall>{{1, {10, 10}, MK_LBUTTON, 0},
                                                    {5, {-15, 12}, MK_LBUTTON, 0},
                                                    {2, {-15, 12}, 0, 0}}));
}

TEST_F(HostWindowTest, WheelGivesWholeNotchesAtTheClientPointWhereverTheWindowIs)
{
    // Away from the screen's origin, screen and client coordinates differ, so a mix-up of the two
    // would show in the expected points.
    host.SetWindowPosition(300, 200);
    host.ShowScrollBar(ScrollBarKind::Vertical, true);
    ProcessEvents(&host);
    // Read after the bar is shown, so that width + 3 in the last row falls on the bar and not in
    // the client area.
    const int width = host.GetClientWidth();
    struct Step {
        int delta;
        CWindowPoint at;
        unsigned modifiers;
        std::vector<MouseCall> expected;
    };
    // A notch is a delta of 120, and smaller deltas add up across rows: 60 gives nothing, the next
    // 60 completes one notch. After 100, the -100 drops the old remainder, so -100 and -20 make
    // -120 and give -1. Had the 100 been kept, the sum would be just -20 and no call would come.
    const Step steps[] = {
        {240, {25, 35}, 0, {{6, {25, 35}, 0, 2}}},
        {-120, {25, 35}, MK_CONTROL, {{6, {25, 35}, MK_CONTROL, -1}}},
        {60, {26, 36}, 0, {}},
        {60, {26, 36}, 0, {{6, {26, 36}, 0, 1}}},
        {100, {26, 36}, 0, {}},
        {-100, {26, 36}, 0, {}}, // a turn back starts afresh
        {-20, {26, 36}, 0, {{6, {26, 36}, 0, -1}}},
        {120, {width + 3, 10}, 0, {{6, {width + 3, 10}, 0, 1}}}, // over the scroll bar
    };
    for (const Step& step : steps) {
        client.mouse.clear();
        Wheel(host, step.at, step.delta, step.modifiers);
        EXPECT_EQ(client.mouse, step.expected) << "delta " << step.delta;
    }
}

TEST_F(HostWindowTest, KeysArriveAsVirtualKeyCodesWithTheShiftState)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        KeyCall expected;
    };
    // Shifted characters are reported as the key that types them: Key_Exclam gives 0x31, the code
    // of the 1 key, and Key_Underscore the same 0xBD as Key_Minus. Backtab becomes Tab with
    // MK_SHIFT. The keypad modifier selects a different code, 0x6D instead of 0xBD for minus, but
    // adds no flag of its own.
    const Case cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, {0x09, 0}},
        {Qt::Key_Backtab, Qt::ShiftModifier, {0x09, MK_SHIFT}},
        {Qt::Key_Return, Qt::NoModifier, {0x0D, 0}},
        {Qt::Key_Enter, Qt::KeypadModifier, {0x0D, 0}},
        {Qt::Key_Escape, Qt::NoModifier, {0x1B, 0}},
        {Qt::Key_Left, Qt::NoModifier, {0x25, 0}},
        {Qt::Key_Up, Qt::ShiftModifier, {0x26, MK_SHIFT}},
        {Qt::Key_Right, Qt::ControlModifier, {0x27, MK_CONTROL}},
        {Qt::Key_Down, Qt::NoModifier, {0x28, 0}},
        {Qt::Key_PageUp, Qt::NoModifier, {0x21, 0}},
        {Qt::Key_PageDown, Qt::NoModifier, {0x22, 0}},
        {Qt::Key_End, Qt::NoModifier, {0x23, 0}},
        {Qt::Key_Home, Qt::NoModifier, {0x24, 0}},
        {Qt::Key_Delete, Qt::NoModifier, {0x2E, 0}},
        {Qt::Key_Backspace, Qt::NoModifier, {0x08, 0}},
        {Qt::Key_Space, Qt::NoModifier, {0x20, 0}},
        {Qt::Key_0, Qt::NoModifier, {0x30, 0}},
        {Qt::Key_9, Qt::NoModifier, {0x39, 0}},
        {Qt::Key_A, Qt::NoModifier, {0x41, 0}},
        {Qt::Key_Z, Qt::ShiftModifier, {0x5A, MK_SHIFT}},
        {Qt::Key_Minus, Qt::NoModifier, {0xBD, 0}},
        {Qt::Key_Underscore, Qt::ShiftModifier, {0xBD, MK_SHIFT}},
        {Qt::Key_Period, Qt::NoModifier, {0xBE, 0}},
        {Qt::Key_Exclam, Qt::ShiftModifier, {0x31, MK_SHIFT}},
        {Qt::Key_5, Qt::KeypadModifier, {0x65, 0}},
        {Qt::Key_Minus, Qt::KeypadModifier, {0x6D, 0}},
        {Qt::Key_Period, Qt::KeypadModifier, {0x6E, 0}},
        {Qt::Key_F2, Qt::NoModifier, {0x71, 0}},
    };
    // Qt delivers key events to the widget with the focus, so the host needs it before the first
    // case.
    host.SetFocus();
    QWindow* window = platform::FrameWidget(host)->windowHandle();
    for (const Case& c : cases) {
        client.keys.clear();
        qt_handleKeyEvent(window, QEvent::KeyPress, c.key, c.modifiers);
        qt_handleKeyEvent(window, QEvent::KeyRelease, c.key, c.modifiers);
        QCoreApplication::processEvents();
        // Press and release were both sent, yet one entry is expected: the release adds nothing to
        // this list.
        EXPECT_EQ(client.keys, std::vector<KeyCall>{c.expected}) << "Qt key 0x" << std::hex << c.key;
        EXPECT_TRUE(host.HasFocus()) << "Tab and the rest leave the focus where it is";
    }
    // A key without a code of its own reaches nobody.
    client.keys.clear();
    qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_VolumeUp, Qt::NoModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(client.keys.empty());
}

// The drivers type keys by their codes; each code must come back as itself.
TEST(HostWindowKeys, EveryVirtualKeyWithAQtKeyMapsBackToItself)
{
    int mapped = 0;
    // Covers 1 to 0xFE. Codes that have no Qt key are skipped and not counted.
    for (int vk = 1; vk < 0xFF; ++vk) {
        const platform::QtKeyStroke stroke = platform::QtKeyFromVirtualKey(vk);
        if (stroke.key == Qt::Key_unknown)
            continue;
        ++mapped;
        // Key_Minus stands for both 0xBD and 0x6D, and the keypad modifier alone tells them apart
        // on the way back.
        const Qt::KeyboardModifiers modifiers = stroke.keypad ? Qt::KeypadModifier : Qt::NoModifier;
        EXPECT_EQ(platform::VirtualKeyFromQt(stroke.key, modifiers), vk) << std::hex << vk;
    }
    // Without this floor, a table that answered Key_unknown for every code would pass with nothing
    // compared.
    EXPECT_GT(mapped, 90);
}

TEST_F(HostWindowTest, FocusLeaveAndResizeReachTheClient)
{
    host.SetFocus();
    ProcessEvents();
    {
        // The other window takes the activation and with it the focus, which gives the "kill
        // focus" entry. The block ends its life before the mouse steps.
        OtherActiveWindow other;
        ProcessEvents();
    }
    Move(host, {10, 10});
    Leave(host);
    // No events are processed between this call and the checks, so the client must hear of the new
    // size before the call returns.
    host.SetWindowSize(300, 120);
    // The log keeps calls of different kinds in one sequence, which the separate lists can't show.
    EXPECT_EQ(client.log, (std::vector<std::string>{"set focus", "kill focus", "mouse 5", "leave", "size"}));
    ASSERT_EQ(client.sizes.size(), 1u);
    EXPECT_EQ(client.sizes[0], (CWindowPoint{300, 120}));
    EXPECT_EQ(host.GetClientRect(), (CWindowRect{0, 0, 300, 120}));
}

TEST_F(HostWindowTest, HoverIsReportedOnceWhenAskedFor)
{
    Move(host, {5, 6});
    // Three times the 20 ms delay requested below, so a hover sent without a request would have
    // time to arrive.
    QTest::qWait(60);
    EXPECT_TRUE(client.mouse.size() == 1 && client.mouse[0].code == 5) << "no hover unless asked";

    client.mouse.clear();
    // The request comes before the move, and the hover (code 8) then reports the point where the
    // mouse came to rest.
    host.RequestHoverReport(20);
    Move(host, {7, 8});
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.mouse.size() >= 2; }, 2000));
    // Waits on after the first report, to catch a second one for the same request.
    QTest::qWait(60);
    EXPECT_EQ(client.mouse, (std::vector<MouseCall>{{5, {7, 8}, 0, 0}, {8, {7, 8}, 0, 0}}));
}

TEST_F(HostWindowTest, ScrollBarsSitBesideTheClientAreaAndShrinkIt)
{
    // The bar's thickness is asked for at run time, and it must be above zero or showing a bar
    // would not change the client size.
    const int e = ScrollBarExtent(host);
    ASSERT_GT(e, 0);
    struct Step {
        ScrollBarKind bar;
        bool show;
        CWindowPoint size;
    };
    // Each row starts from the bars the previous one left. With both shown the client area is 200
    // - e by 150 - e, and hiding the vertical bar gives back the width alone.
    const Step steps[] = {
        {ScrollBarKind::Vertical, true, {200 - e, 150}},
        {ScrollBarKind::Horizontal, true, {200 - e, 150 - e}},
        {ScrollBarKind::Vertical, false, {200, 150 - e}},
        {ScrollBarKind::Horizontal, false, {200, 150}},
    };
    for (const Step& step : steps) {
        client.sizes.clear();
        host.ShowScrollBar(step.bar, step.show);
        // Exactly one size report per change, already there when ShowScrollBar returns.
        EXPECT_EQ(client.sizes, std::vector<CWindowPoint>{step.size});
        EXPECT_EQ(host.GetClientWidth(), step.size.x);
        EXPECT_EQ(host.GetClientHeight(), step.size.y);
        EXPECT_EQ(host.IsScrollBarShown(step.bar), step.show);
        const QScrollBar* bar = platform::ScrollBarWidget(host, step.bar);
        EXPECT_EQ(bar->isVisible(), step.show);
        if (step.show) {
            // The vertical bar begins at the x just past the client area, the horizontal one at
            // the y just below it.
            EXPECT_EQ(step.bar == ScrollBarKind::Vertical ? bar->geometry().left() : bar->geometry().top(),
                      step.bar == ScrollBarKind::Vertical ? step.size.x : step.size.y);
        }
    }
    client.sizes.clear();
    host.ShowScrollBar(ScrollBarKind::Vertical, false); // already hidden: nothing changes
    EXPECT_TRUE(client.sizes.empty());
}

TEST_F(HostWindowTest, ScrollInfoKeepsThePositionWithinTheRange)
{
    struct Case {
        CScrollInfo set;
        CScrollInfo kept;
    };
    // Fields are minimum, maximum, page and position. A page of 0 lets the position reach the
    // maximum, 400. In {0, 100, 500, 3} the page is cut to the whole range, 100 - 0 + 1 = 101,
    // which leaves 0 as the one possible position. In {10, 5, 3, 7} the maximum is raised to the
    // minimum, so the range holds one value: the page becomes 1 and the position 10.
    const Case cases[] = {
        {{0, 400, 100, 50}, {0, 400, 100, 50}},
        {{0, 400, 100, 350}, {0, 400, 100, 301}}, // the last position is maximum - page + 1
        {{0, 400, 0, 500}, {0, 400, 0, 400}},
        {{0, 400, 100, -5}, {0, 400, 100, 0}},
        {{0, 100, 500, 3}, {0, 100, 101, 0}},
        {{10, 5, 3, 7}, {10, 10, 1, 10}},
    };
    for (const Case& c : cases) {
        host.SetScrollInfo(ScrollBarKind::Horizontal, c.set);
        EXPECT_EQ(host.GetScrollInfo(ScrollBarKind::Horizontal), c.kept)
            << c.set.minimum << " " << c.set.maximum << " " << c.set.page << " " << c.set.position;
        // The Qt bar must hold the corrected position too, even though it is not shown in this
        // test.
        EXPECT_EQ(platform::ScrollBarWidget(host, ScrollBarKind::Horizontal)->value(), c.kept.position);
    }
}

TEST_F(HostWindowTest, UserScrollingGivesScrollCodesAndLeavesTheBarToTheClient)
{
    for (ScrollBarKind kind : {ScrollBarKind::Vertical, ScrollBarKind::Horizontal}) {
        host.ShowScrollBar(kind, true);
        // With a page of 100 the position can run from 0 to 301, so 50 leaves room to move both
        // ways.
        host.SetScrollInfo(kind, {0, 400, 100, 50});
        ProcessEvents(&host);
        struct Step {
            std::function<void()> act;
            int code;
        };
        const Step steps[] = {
            {[&] { ClickScrollArrow(host, kind, true); }, SB_LINEDOWN},
            {[&] { ClickScrollArrow(host, kind, false); }, SB_LINEUP},
            {[&] { ClickScrollPage(host, kind, true); }, SB_PAGEDOWN},
            {[&] { ClickScrollPage(host, kind, false); }, SB_PAGEUP},
        };
        for (const Step& step : steps) {
            client.scrolls.clear();
            step.act();
            // Arrow and page clicks carry a thumb value of 0; the code alone says what the user
            // did.
            EXPECT_EQ(client.scrolls, (std::vector<ScrollCall>{{kind, step.code, 0}}));
            EXPECT_EQ(host.GetScrollInfo(kind).position, 50) << "the bar waits for the client";
            EXPECT_EQ(platform::ScrollBarWidget(host, kind)->value(), 50);
        }

        // A client that follows the thumb, as a view does.
        client.scrolls.clear();
        // The window doesn't move its own position on user input, so this handler stores each
        // thumb value. Without it the position would still be 50 after the drag, and the check
        // against the last value would fail.
        client.onScroll = [&](ScrollBarKind bar, int code, int thumb) {
            if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)
                host.SetScrollInfo(bar, {0, 400, 100, thumb});
        };
        DragScrollThumb(host, kind, 30);
        client.onScroll = nullptr;
        // At least one tracking call and the final one. The loop below stops before the last
        // entry, which is checked on its own.
        ASSERT_GE(client.scrolls.size(), 2u);
        int last = 50;
        for (size_t i = 0; i + 1 < client.scrolls.size(); ++i) {
            EXPECT_EQ(client.scrolls[i].code, SB_THUMBTRACK);
            // The thumb is dragged one way, so each value must be greater than the one before,
            // starting above 50.
            EXPECT_GT(client.scrolls[i].thumb, last);
            last = client.scrolls[i].thumb;
        }
        // Letting go repeats the last tracked value under SB_THUMBPOSITION.
        EXPECT_EQ(client.scrolls.back(), (ScrollCall{kind, SB_THUMBPOSITION, last}));
        EXPECT_EQ(host.GetScrollInfo(kind).position, last);
        // Hidden again, so the horizontal round starts without the vertical bar.
        host.ShowScrollBar(kind, false);
    }
}

TEST_F(HostWindowTest, InvalidatedRectangleIsRepaintedExactlyFromTheSurface)
{
    CSurface surface(200, 150);
    Fill(surface, kRed, {0, 0, 200, 150});
    client.surface = &surface;
    host.InvalidateAll();
    host.UpdateNow();
    ShownImage shown = CaptureClient(host);
    ASSERT_EQ(shown.width, 200);
    EXPECT_EQ(shown.At(0, 0), kRed);
    EXPECT_EQ(shown.At(199, 149), kRed);

    // The whole surface turns green but just a small rectangle is marked. Any pixel copied outside
    // it would show up green among the red.
    Fill(surface, kGreen, {0, 0, 200, 150});
    client.paints.clear();
    host.InvalidateRect({10, 20, 30, 25});
    host.UpdateNow(); // at once, no event loop
    EXPECT_EQ(client.paints, std::vector<CWindowRect>{(CWindowRect{10, 20, 30, 25})});
    shown = CaptureClient(host);
    // Scans five pixels beyond the rectangle on each side. Right and bottom are exclusive, so
    // green covers x 10 to 29 and y 20 to 24.
    for (int y = 15; y < 30; ++y)
        for (int x = 5; x < 35; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 20 && y < 25;
            ASSERT_EQ(shown.At(x, y), inside ? kGreen : kRed) << x << "," << y;
        }

    // Marked areas are painted by the event loop too; empty ones are not.
    client.paints.clear();
    // Left and right are both 50, so this area has no width and must not produce a paint call.
    host.InvalidateRect({50, 50, 50, 60});
    host.InvalidateRect({100, 100, 110, 104});
    ProcessEvents(&host);
    EXPECT_EQ(client.paints, std::vector<CWindowRect>{(CWindowRect{100, 100, 110, 104})});
    EXPECT_EQ(CaptureClient(host).At(105, 102), kGreen);
}

TEST_F(HostWindowTest, PaintTargetCopiesFromAnyOriginOfTheSurfaceAndLeavesTheRestBlack)
{
    CSurface surface(100, 80);
    Fill(surface, kRed, {0, 0, 50, 80});
    Fill(surface, kBlue, {50, 0, 50, 80});
    client.surface = &surface;
    // Client point (x, y) shows surface point (x + 5, y + 7). The colour change at surface x 50
    // therefore appears at client x 45, and the 100 by 80 surface ends at client x 95 and y 73.
    client.originX = 5; // as a panel scrolled by (5, 7)
    client.originY = 7;
    host.InvalidateAll();
    host.UpdateNow();
    const ShownImage shown = CaptureClient(host);
    EXPECT_EQ(shown.At(44, 10), kRed);
    EXPECT_EQ(shown.At(45, 10), kBlue);
    EXPECT_EQ(shown.At(94, 72), kBlue);
    EXPECT_EQ(shown.At(95, 10), kBlack); // beyond the surface's right edge
    EXPECT_EQ(shown.At(10, 73), kBlack); // and below it
}

TEST_F(HostWindowTest, ToolTipShowsTheClientsTextForTheRestPoint)
{
    // The two rest points, x 40 and x 150, lie on either side of this limit, so one gets a text
    // and the other an empty string.
    client.toolTip = [](CWindowPoint p) { return p.x < 100 ? CString(L"Gain -3.5 dB") : CString(); };
    RestForToolTip(host, {40, 12});
    EXPECT_EQ(client.toolTipAsks, std::vector<CWindowPoint>{(CWindowPoint{40, 12})});
    EXPECT_EQ(ShownToolTip(), L"Gain -3.5 dB");

    RestForToolTip(host, {150, 12});
    EXPECT_EQ(client.toolTipAsks.back(), (CWindowPoint{150, 12}));
    // Qt takes down a tool tip after a short delay, so the test waits for it to go.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000)) << "an empty text shows none";
}

TEST_F(HostWindowTest, PostedMessagesArriveInOrderFromAnyThread)
{
    EXPECT_TRUE(host.PostMessage(0x40E, 1, 10));
    std::thread sender([&] {
        EXPECT_TRUE(host.PostMessage(0x40E, 2, 20));
        EXPECT_TRUE(host.PostMessage(0x41B, 3, 30));
    });
    // Joining first fixes the order: all three messages are posted before the check. The list is
    // still empty because this thread has not run its event loop since.
    sender.join();
    EXPECT_TRUE(client.messages.empty()) << "posting does not deliver at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.messages.size() >= 3; }, 2000));
    EXPECT_EQ(client.messages, (std::vector<MessageCall>{{0x40E, 1, 10}, {0x40E, 2, 20}, {0x41B, 3, 30}}));
    // Even the two messages posted by the other thread must be handled on the window's own.
    for (std::thread::id id : client.messageThreads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(HostWindowTest, SendMessageWaitsForTheClientsAnswer)
{
    client.onMessage = [](uint32_t, uintptr_t w, intptr_t) { return static_cast<intptr_t>(w * 2); };
    // Sent from the window's own thread, so the answer has to come without the event loop running:
    // 21 * 2 = 42.
    EXPECT_EQ(host.SendMessage(0x400, 21, 0), 42);

    std::atomic<bool> done{false};
    intptr_t answer = 0;
    std::thread sender([&] {
        answer = host.SendMessage(0x401, 50, 0);
        done = true;
    });
    // The sender is blocked until this thread handles its message, so events must run here before
    // the join; joining at once would leave each thread waiting for the other. The loop ends when
    // the answer is in, or after 400 waits of 5 ms.
    for (int i = 0; i < 400 && !done; ++i)
        QTest::qWait(5);
    sender.join();
    // Read after the join, which makes the other thread's write to this plain integer visible
    // here.
    EXPECT_EQ(answer, 100);
    EXPECT_EQ(client.messages.back(), (MessageCall{0x401, 50, 0}));
    EXPECT_EQ(client.messageThreads.back(), std::this_thread::get_id()) << "handled on the window's thread";
}
