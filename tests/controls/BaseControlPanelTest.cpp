/*
 * Checks how the panel base routes mouse and key events, moves hover and focus, repaints on
 * parameter changes and draws its surface. Each test adds probe controls, which record what they
 * are told, and compares those records, the rectangles handed back and the pixels with expected
 * ones. The order of adding matters throughout: the earliest control under a point wins the event,
 * while the latest is drawn on top. Edges are inclusive in hit tests but not in pixels. The
 * optional arguments of Add are the address, a place in the tab order, a place in the meter list
 * and the fill colour.
 */
#include "tests/controls/ProbePanel.h"

#include <gtest/gtest.h>

#include "platform/InputCodes.h"

namespace {

constexpr uint32_t kBackground = 0xFF141464u; // the base panel's 20, 20, 100
constexpr uint32_t kGreen = 0xFF00C000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The two addresses differ in the parameter field alone, so a match that ignored it would show up
// as extra repaints.
const CParameterAddress kGain(1, 2, 0, 0, 0, 0);
const CParameterAddress kMute(1, 2, 0, 1, 0, 0);

class PanelTest : public ::testing::Test
{
protected:
    // Starts from an empty list, so the result holds just the rectangles this one event asked for.
    std::vector<CRectangle> Mouse(int code, CPointValue point, unsigned flags = 0, int notches = 0)
    {
        std::vector<CRectangle> rects;
        panel.OnMouseEvent(code, point, flags, rects, notches);
        return rects;
    }
    std::vector<CRectangle> Key(int key, unsigned flags = 0)
    {
        std::vector<CRectangle> rects;
        panel.OnKeyDown(key, flags, rects);
        return rects;
    }
    // Who of the panel's controls heard of the last event, by position.
    int Receiver()
    {
        // The position is the order of adding, -1 for nobody. The probes' records pile up, so
        // ClearMouse must run before the event in question.
        int found = -1;
        for (size_t i = 0; i < panel.owned.size(); ++i)
            if (!panel.owned[i]->mouse.empty()) {
                EXPECT_EQ(found, -1) << "more than one control received the event";
                found = static_cast<int>(i);
            }
        return found;
    }
    void ClearMouse()
    {
        for (auto& control : panel.owned)
            control->mouse.clear();
    }

    // Declared before the panel, which is built on its core and so is also destroyed first.
    CProbeCore probe;
    CProbePanel panel{probe.core.get()};
};

} // namespace

TEST_F(PanelTest, MouseEventsGoToTheFirstVisibleControlUnderTheContentPoint)
{
    // Covers every point of the table and comes first, so it would take each event if visibility
    // were ignored.
    CProbeControl& hidden = panel.Add(CRectangle(0, 0, 200, 200));
    hidden.SetVisible(false);
    panel.Add(CRectangle(10, 10, 50, 50));  // 1
    panel.Add(CRectangle(40, 40, 80, 80));  // 2, under 1 where they overlap
    struct Case {
        CPointValue point;
        CPointValue scroll;
        int code;
        int receiver;
    };
    // The scrolled rows show the sum at work: (35, 45) plus (10, 0) is (45, 45), in the overlap,
    // where control 1 wins; (45, 20) plus (0, 40) is (45, 60), below control 1 and inside control
    // 2.
    const Case cases[] = {
        {{45, 45}, {0, 0}, MouseLeftDown, 1}, // overlap: the earlier control
        {{50, 50}, {0, 0}, MouseRightDown, 1}, // right and bottom edges are inside
        {{10, 10}, {0, 0}, MouseMove, 1},
        {{51, 51}, {0, 0}, MouseWheel, 2},
        {{80, 80}, {0, 0}, MouseLeftDoubleClick, 2},
        {{81, 80}, {0, 0}, MouseLeftUp, -1},
        {{5, 5}, {0, 0}, MouseHover, -1}, // only the hidden control lies there
        {{35, 45}, {10, 0}, MouseLeftDown, 1}, // hit-tested at the point plus the scroll position
        {{45, 20}, {0, 40}, MouseRightUp, 2},
    };
    for (const Case& c : cases) {
        ClearMouse();
        panel.SetScrollX(c.scroll.x);
        panel.SetScrollY(c.scroll.y);
        Mouse(c.code, c.point, MK_SHIFT, c.code == MouseWheel ? -2 : 0);
        const int receiver = Receiver();
        EXPECT_EQ(receiver, c.receiver) << c.point.x << "," << c.point.y;
        // Compares the record only when the right control answered, which also keeps -1 from being
        // used as an index.
        if (receiver >= 0 && receiver == c.receiver) {
            // The control is handed the content point, not the client point, with flags and wheel
            // notches unchanged.
            const SMouse expected{c.code, c.point + c.scroll, MK_SHIFT, c.code == MouseWheel ? -2 : 0};
            EXPECT_EQ(panel.owned[receiver]->mouse, std::vector<SMouse>{expected});
        }
    }
}

TEST_F(PanelTest, TheCapturedControlGetsEveryMouseEventWhereverThePointIs)
{
    CProbeControl& dragged = panel.Add(CRectangle(10, 10, 30, 30));
    // Makes the probe take the capture on a press and give it back on the release.
    dragged.captures = true;
    CProbeControl& other = panel.Add(CRectangle(40, 10, 60, 30));
    Mouse(MouseLeftDown, {20, 20});
    ASSERT_EQ(panel.GetCapturedControl(), &dragged);
    // While a control holds the capture the whole plane counts as hit, even far outside the panel.
    EXPECT_TRUE(panel.HitTest(-500, 900));

    Mouse(MouseMove, {50, 20});    // over the other control
    Mouse(MouseMove, {-40, 900});  // outside the panel
    Mouse(MouseLeftUp, {50, 20}); // the control lets go here
    // The points arrive as they were sent, negative ones included, and the release itself still
    // goes to the captured control.
    EXPECT_EQ(dragged.mouse, (std::vector<SMouse>{{MouseLeftDown, {20, 20}, 0, 0},
                                                   {MouseMove, {50, 20}, 0, 0},
                                                   {MouseMove, {-40, 900}, 0, 0},
                                                   {MouseLeftUp, {50, 20}, 0, 0}}));
    EXPECT_TRUE(other.mouse.empty());
    EXPECT_EQ(panel.GetHoveredControl(), nullptr); // the capture bypasses hovering

    // With the capture gone the same point is hit-tested again: the other control hears its first
    // event and the dragged one stays at four.
    Mouse(MouseMove, {50, 20});
    EXPECT_EQ(other.mouse.size(), 1u);
    EXPECT_EQ(dragged.mouse.size(), 4u);
}

TEST_F(PanelTest, MovesEnterAndLeaveTheHoveredControl)
{
    CProbeControl& a = panel.Add(CRectangle(10, 10, 50, 50));
    a.repaintGrowth = 3; // enter and leave repaint GetRect
    CProbeControl& b = panel.Add(CRectangle(40, 40, 80, 80));
    CProbeControl& hidden = panel.Add(CRectangle(90, 90, 99, 99));
    hidden.SetVisible(false);
    // The growth of 3 turns the right and bottom edges from 50 into 53, which shows that the
    // repaint uses GetRect and not the bounding rectangle.
    const CRectangle aRect(10, 10, 53, 53);
    const CRectangle bRect(40, 40, 80, 80);
    struct Step {
        CPointValue point;
        std::vector<CRectangle> rects;
        CBaseControl* hovered;
    };
    // The steps build on each other, each starting from the hover the last one left. Going from a
    // to b reports the control left before the one entered.
    const Step steps[] = {
        {{20, 20}, {aRect}, &a},
        {{45, 45}, {}, &a}, // still the first control under the point
        {{60, 60}, {aRect, bRect}, &b},
        {{95, 95}, {bRect}, nullptr}, // hidden controls are never hovered
        {{100, 100}, {}, nullptr},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(Mouse(MouseMove, step.point), step.rects) << step.point.x;
        EXPECT_EQ(panel.GetHoveredControl(), step.hovered) << step.point.x;
        EXPECT_EQ(a.IsHovered(), step.hovered == &a);
        EXPECT_EQ(b.IsHovered(), step.hovered == &b);
    }
    // The single rectangle is the probe's own answer to a press, not a hover repaint.
    EXPECT_TRUE(Mouse(MouseLeftDown, {20, 20}).size() == 1u); // presses do not hover
    EXPECT_EQ(panel.GetHoveredControl(), nullptr);

    // Hovers a again so that the leave below has something to end; a second leave finds nothing
    // and returns an empty rectangle.
    Mouse(MouseMove, {20, 20});
    EXPECT_EQ(panel.OnMouseLeave(), aRect);
    EXPECT_FALSE(a.IsHovered());
    EXPECT_EQ(panel.GetHoveredControl(), nullptr);
    EXPECT_TRUE(panel.OnMouseLeave().IsEmpty());
}

TEST_F(PanelTest, ALeftPressMovesTheFocusWithinTheTabOrder)
{
    CProbeControl& a = panel.Add(CRectangle(0, 0, 20, 20), {}, true);
    CProbeControl& b = panel.Add(CRectangle(30, 0, 50, 20), {}, true);
    CProbeControl& plain = panel.Add(CRectangle(60, 0, 80, 20));
    // Tells the two sources of rectangles apart: a focus repaint of a is 21 wide, its own answer
    // to a press 20.
    a.repaintGrowth = 1;
    const CRectangle aRect(0, 0, 21, 21);

    // The probe's own press appends its control rectangle after the panel's.
    EXPECT_EQ(Mouse(MouseLeftDown, {10, 10}), std::vector<CRectangle>{a.GetBoundingRect()});
    EXPECT_EQ(panel.GetFocusedControl(), &a);
    // The control that loses the focus is repainted first, then comes b's answer to the press.
    // Gaining the focus adds no rectangle of its own.
    EXPECT_EQ(Mouse(MouseLeftDown, {40, 10}), (std::vector<CRectangle>{aRect, b.GetBoundingRect()}));
    EXPECT_EQ(panel.GetFocusedControl(), &b);
    EXPECT_EQ(a.focusLost, 0); // only Tab tells a control it lost the focus

    EXPECT_TRUE(Mouse(MouseRightDown, {10, 10}).empty()); // other buttons leave the focus
    EXPECT_EQ(panel.GetFocusedControl(), &b);

    // A control outside the tab order takes no focus, but the press still
    // reaches it.
    EXPECT_EQ(Mouse(MouseLeftDown, {70, 10}), (std::vector<CRectangle>{b.GetBoundingRect(), plain.GetBoundingRect()}));
    EXPECT_EQ(panel.GetFocusedControl(), nullptr);
    EXPECT_EQ(plain.mouse.size(), 1u);
    EXPECT_TRUE(Mouse(MouseLeftDown, {200, 200}).empty());

    // The focus is searched in the drawn list only.
    std::vector<CBaseControl*> view{&b};
    // The press below still reaches a, since mouse events go by the list of all controls, but a is
    // not in the view and so gets no focus.
    panel.ShowOnly(&view);
    EXPECT_EQ(Mouse(MouseLeftDown, {10, 10}), std::vector<CRectangle>{a.GetBoundingRect()});
    EXPECT_EQ(panel.GetFocusedControl(), nullptr);
}

// Unlike the test above, where a press outside the tab order clears the focus: with no control in
// that order the focus stays, even when the press hits nothing.
TEST_F(PanelTest, APressWithAnEmptyTabOrderLeavesTheFocusAlone)
{
    CProbeControl& a = panel.Add(CRectangle(0, 0, 20, 20));
    panel.SetFocusedControl(&a);
    EXPECT_EQ(Mouse(MouseLeftDown, {100, 100}), std::vector<CRectangle>{});
    EXPECT_EQ(panel.GetFocusedControl(), &a);
}

TEST_F(PanelTest, TabAndShiftTabWalkTheTabOrderAndWrap)
{
    CProbeControl& a = panel.Add(CRectangle(0, 0, 10, 10), {}, true);
    CProbeControl& b = panel.Add(CRectangle(20, 0, 30, 10), {}, true);
    CProbeControl& c = panel.Add(CRectangle(40, 0, 50, 10), {}, true);
    const CRectangle ra = a.GetBoundingRect(), rb = b.GetBoundingRect(), rc = c.GetBoundingRect();

    EXPECT_TRUE(Key(VK_TAB).empty()); // nobody has the focus
    EXPECT_EQ(panel.GetFocusedControl(), nullptr);

    // Tab moves on from the current focus and does not pick a first control by itself, so the walk
    // needs a start.
    panel.SetFocusedControl(&a);
    struct Step {
        unsigned flags;
        CBaseControl* focused;
        std::vector<CRectangle> rects;
    };
    // Each step repaints the control left, then the one reached. The walk ends on b, which
    // receives the keys further down.
    const Step steps[] = {
        {0, &b, {ra, rb}},
        {0, &c, {rb, rc}},
        {0, &a, {rc, ra}}, // past the last: the first
        {MK_SHIFT, &c, {ra, rc}}, // before the first: the last
        {MK_SHIFT, &b, {rc, rb}},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(Key(VK_TAB, step.flags), step.rects);
        EXPECT_EQ(panel.GetFocusedControl(), step.focused);
    }
    // Five moves, one loss each. Asking for the next or previous control, as below, does not move
    // the focus.
    EXPECT_EQ(a.focusLost + b.focusLost + c.focusLost, 5);
    EXPECT_EQ(panel.GetNextTabControl(&c), &a);
    EXPECT_EQ(panel.GetPrevTabControl(&a), &c);

    // Enter and the keys a control handles itself.
    EXPECT_EQ(Key(VK_RETURN), (std::vector<CRectangle>{rb, rb}));
    EXPECT_EQ(b.enters, 1);
    b.keyRect = CRectangle(1, 2, 3, 4);
    // These five keys go to the focused control, and the rectangle it returns is passed on.
    for (int key : {VK_ESCAPE, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})
        EXPECT_EQ(Key(key, MK_CONTROL), std::vector<CRectangle>{b.keyRect});
    EXPECT_EQ(b.keys, (std::vector<int>{VK_ESCAPE, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}));
    // Other keys stop at the panel: no rectangle comes back and b's record stays at five.
    for (int key : {VK_SPACE, 0x41, VK_DELETE, VK_F1})
        EXPECT_TRUE(Key(key).empty());
    EXPECT_EQ(b.keys.size(), 5u);

    // A control outside the tab order (its panel rebuilt the order) goes nowhere.
    CProbeControl& stray = panel.Add(CRectangle(60, 0, 70, 10));
    panel.SetFocusedControl(&stray);
    EXPECT_TRUE(Key(VK_TAB).empty());
    EXPECT_EQ(panel.GetFocusedControl(), &stray);
    // Neighbours exist only for a member of the tab order; a stray control and null both give
    // null.
    EXPECT_EQ(panel.GetNextTabControl(&stray), nullptr);
    EXPECT_EQ(panel.GetPrevTabControl(nullptr), nullptr);
}

TEST_F(PanelTest, AChangeRepaintsExactlyTheControlsBoundToItsAddressAndIsKeptWhileTheCoreDefers)
{
    probe.AddDevice();
    CProbeControl& a = panel.Add(CRectangle(0, 0, 10, 10), kGain);
    CProbeControl& b = panel.Add(CRectangle(20, 0, 30, 10), kGain);
    CProbeControl& mute = panel.Add(CRectangle(40, 0, 50, 10), kMute);
    CProbeControl& hidden = panel.Add(CRectangle(60, 0, 70, 10), kGain);
    hidden.SetVisible(false); // still told and still repainted
    CProbeControl& meter = panel.Add(CRectangle(80, 0, 90, 10), kGain, false, true);
    // In the order of adding. The meter is bound to the same address, so it takes part in ordinary
    // changes as well.
    const std::vector<CRectangle> gainRects{a.GetBoundingRect(), b.GetBoundingRect(), hidden.GetBoundingRect(),
                                            meter.GetBoundingRect()};
    // The core sends its redraws through the current panel, so the checks on the window below
    // depend on this.
    probe.core->SetCurrentPanel(&panel);

    std::vector<CRectangle> rects{CRectangle(7, 7, 8, 8)}; // appended to, not replaced
    // Called directly, without the core: the rectangles land in the caller's list and the window
    // sees nothing.
    panel.OnParameterChanged(CParameterValue(kGain, -600), rects);
    std::vector<CRectangle> expected{CRectangle(7, 7, 8, 8)};
    expected.insert(expected.end(), gainRects.begin(), gainRects.end());
    EXPECT_EQ(rects, expected);
    EXPECT_EQ(hidden.changes.size(), 1u);
    EXPECT_TRUE(mute.changes.empty());

    // The core's own road: a set value reaches the current panel.
    std::vector<CRectangle> unused;
    // The window gets one redraw with all four rectangles, not one redraw per control.
    probe.core->SetParameterValue(CParameterValue(kGain, -900), unused, &panel, true, false, true);
    ASSERT_EQ(probe.window.redraws.size(), 1u);
    EXPECT_EQ(probe.window.redraws[0], gainRects);
    EXPECT_EQ(a.changes.back(), CParameterValue(kGain, -900));

    // Reports from the device repaint only the meters.
    probe.core->ApplyValueFromDevice(CParameterValue(kGain, -950));
    ASSERT_EQ(probe.window.redraws.size(), 2u);
    EXPECT_EQ(probe.window.redraws[1], std::vector<CRectangle>{meter.GetBoundingRect()});

    // An address nobody shows repaints nothing.
    rects.clear();
    // The first address differs from the gain in the channel alone. The second has a control bound
    // to it, but none in the meter list, so a meter report finds nothing.
    panel.OnParameterChanged(CParameterValue(CParameterAddress(1, 3, 0, 0, 0, 0), 5), rects);
    panel.OnMeterParameterChanged(CParameterValue(kMute, 1, ValueKind::OnOff), rects);
    EXPECT_TRUE(rects.empty());

    // While the core defers redraws the rectangles stay with the panel.
    probe.core->SetDeferringRedraws(true);
    // Adds the four gain rectangles to the panel's store; the meter report after it adds the
    // meter's once more, five in all, as duplicates are not merged.
    probe.core->SetParameterValue(CParameterValue(kGain, -300), unused, &panel, true, false, true);
    rects.clear();
    panel.OnMeterParameterChanged(CParameterValue(kGain, -310), rects);
    probe.core->SetDeferringRedraws(false);
    EXPECT_TRUE(rects.empty());
    // Ending the deferral does not redraw by itself: the count is still the two from before.
    EXPECT_EQ(probe.window.redraws.size(), 2u);
    expected = gainRects;
    expected.push_back(meter.GetBoundingRect());
    EXPECT_EQ(panel.GetDeferredRects(), expected);
    // The panel is destroyed before the core, which would otherwise be left pointing at it.
    probe.core->SetCurrentPanel(nullptr);
}

TEST_F(PanelTest, RedrawRectPaintsTheBackgroundThenTheOverlappingVisibleControlsClippedToIt)
{
    EXPECT_TRUE(panel.RedrawRect(CRectangle(0, 0, 10, 10), true, true).IsEmpty()); // no surface yet
    CProbeControl& a = panel.Add(CRectangle(10, 10, 40, 40), {}, false, false, kGreen);
    CProbeControl& b = panel.Add(CRectangle(30, 30, 60, 60), {}, false, false, kRed); // drawn over a
    // Added after a and b, so it would cover both with white at the probed points if hidden
    // controls were drawn.
    CProbeControl& hidden = panel.Add(CRectangle(20, 20, 45, 45), {}, false, false, kWhite);
    hidden.SetVisible(false);
    CProbeControl& corner = panel.Add(CRectangle(50, 50, 70, 70), {}, false, false, kWhite); // touches at (50, 50)
    CProbeControl& apart = panel.Add(CRectangle(51, 10, 70, 20), {}, false, false, kWhite);
    panel.RebuildSurface(100, 80);
    ASSERT_NE(panel.GetSurface(), nullptr);
    const CSurface& surface = *panel.GetSurface();
    EXPECT_EQ(surface.GetPixel(5, 5), kBackground);
    EXPECT_EQ(surface.GetPixel(20, 20), kGreen);
    // Building the surface has already drawn the controls once; the counts below must start from
    // nothing.
    for (auto& control : panel.owned)
        control->draws.clear();

    // White marks the pixels that the redraw leaves alone.
    panel.GetGraphics()->FillRectangle(CBrush(kWhite), CRectF(0, 0, 100, 80));
    const CRectangle r(20, 20, 50, 50);
    EXPECT_EQ(panel.RedrawRect(r, true, true), r);

    // A control is given the whole rectangle to redraw, not its own share of it.
    EXPECT_EQ(a.draws, std::vector<CRectangle>{r});
    EXPECT_EQ(b.draws, std::vector<CRectangle>{r});
    EXPECT_EQ(corner.draws, std::vector<CRectangle>{r}); // touching edges overlap
    EXPECT_TRUE(hidden.draws.empty());
    EXPECT_TRUE(apart.draws.empty());
    struct Probe {
        int x, y;
        uint32_t argb;
        const char* what;
    };
    // Inside the rectangle each point shows who drew last: (35, 35) lies in both a and b and is
    // red, while (45, 25) is right of a and above b and shows the background.
    const Probe probes[] = {
        {25, 25, kGreen, "first control"},
        {35, 35, kRed, "later control on top"},
        {45, 25, kBackground, "background between them"},
        {49, 49, kRed, "last pixel inside"},
        {15, 15, kWhite, "first control outside the rectangle"},
        {55, 55, kWhite, "second control outside the rectangle"},
        {50, 50, kWhite, "the touching control is clipped"},
        {19, 30, kWhite, "left of the rectangle"},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(surface.GetPixel(p.x, p.y), p.argb) << p.what;

    // Without the background only the controls are drawn; without the
    // return flag nothing is returned.
    panel.GetGraphics()->FillRectangle(CBrush(kWhite), CRectF(0, 0, 100, 80));
    // The second argument asks for the rectangle back, the third for the background. The point
    // between the controls therefore stays white while a is painted again.
    EXPECT_TRUE(panel.RedrawRect(r, false, false).IsEmpty());
    EXPECT_EQ(surface.GetPixel(45, 25), kWhite);
    EXPECT_EQ(surface.GetPixel(25, 25), kGreen);

    // A rectangle reaching left of or above the surface starts at 0.
    EXPECT_EQ(panel.RedrawRect(CRectangle(-10, -5, 15, 15), true, true), CRectangle(0, 0, 15, 15));
    EXPECT_EQ(surface.GetPixel(0, 0), kBackground);

    // The meter road draws the meter list and never the background.
    CProbeControl& meter = panel.Add(CRectangle(80, 60, 90, 70), {}, false, true, kRed);
    panel.GetGraphics()->FillRectangle(CBrush(kWhite), CRectF(0, 0, 100, 80));
    a.draws.clear();
    // Both flags are set, yet (5, 5) stays white: the meter road returns the rectangle but ignores
    // the wish for a background.
    EXPECT_EQ(panel.RedrawMeterRect(CRectangle(0, 0, 100, 80), true, true), CRectangle(0, 0, 100, 80));
    EXPECT_EQ(meter.draws.size(), 1u);
    EXPECT_TRUE(a.draws.empty());
    EXPECT_EQ(surface.GetPixel(85, 65), kRed);
    EXPECT_EQ(surface.GetPixel(5, 5), kWhite);

    // A panel that shows a view of its own draws that view only.
    std::vector<CBaseControl*> view{&b};
    panel.ShowOnly(&view);
    b.draws.clear();
    // The point (15, 15) lies in a alone, so background there proves that a was left out.
    panel.RedrawRect(CRectangle(0, 0, 100, 80), false, true);
    EXPECT_TRUE(a.draws.empty());
    EXPECT_EQ(b.draws.size(), 1u);
    EXPECT_EQ(surface.GetPixel(15, 15), kBackground);
}

TEST_F(PanelTest, RebuildingTheSurfaceFollowsTheClientAndKeepsTheScrollInsideTheContent)
{
    panel.RebuildSurface(120, 90);
    ASSERT_NE(panel.GetSurface(), nullptr);
    EXPECT_EQ(panel.GetSurface()->GetWidth(), 120);
    EXPECT_EQ(panel.GetSurface()->GetHeight(), 90);
    EXPECT_EQ(panel.GetContentSize(), CSizeValue(120, 90));
    EXPECT_EQ(panel.GetVisibleSize(), CSizeValue(120, 90));
    // The panel's size handler ran once, with the client area starting at the origin.
    EXPECT_EQ(panel.sizes, std::vector<CRectangle>{CRectangle(0, 0, 120, 90)});
    EXPECT_EQ(panel.GetGraphics()->GetSmoothingMode(), SmoothingMode::HighQuality);

    // The base content is the client area: any scroll goes back to 0.
    panel.SetScrollX(30);
    panel.SetScrollY(40);
    panel.RebuildSurface(120, 90);
    EXPECT_EQ(panel.GetScrollX(), 0);
    EXPECT_EQ(panel.GetScrollY(), 0);

    // A taller content keeps a scroll that still fits and is drawn whole.
    panel.fixedContent = CSizeValue(0, 300);
    panel.Add(CRectangle(10, 250, 30, 270));
    panel.SetScrollY(250);
    panel.RebuildSurface(120, 90);
    EXPECT_EQ(panel.GetSurface()->GetHeight(), 300);
    EXPECT_EQ(panel.GetScrollY(), 210);
    // Rows 290 and 260 lie below the 90 visible ones, so scrolling can show them without drawing
    // them first.
    EXPECT_EQ(panel.GetSurface()->GetPixel(5, 290), kBackground);
    EXPECT_EQ(panel.GetSurface()->GetPixel(20, 260), kGreen);
    panel.SetScrollY(100);
    panel.RebuildSurface(120, 90);
    EXPECT_EQ(panel.GetScrollY(), 100);

    // A client area of nothing draws nothing and breaks nothing.
    panel.fixedContent = CSizeValue();
    panel.RebuildSurface(0, 0);
    // The surface object exists but holds no pixels, and a redraw on it returns an empty
    // rectangle.
    EXPECT_TRUE(panel.GetSurface()->IsNull());
    EXPECT_TRUE(panel.RedrawRect(CRectangle(0, 0, 10, 10), true, true).IsEmpty());
}

TEST_F(PanelTest, HitTestsCountEveryControlAndToolTipsComeFromTheFirstVisibleDrawnOne)
{
    CProbeControl& hidden = panel.Add(CRectangle(0, 0, 100, 100));
    hidden.SetVisible(false);
    hidden.SetToolTip("hidden");
    CProbeControl& a = panel.Add(CRectangle(10, 10, 50, 50));
    a.SetToolTip("first");
    CProbeControl& b = panel.Add(CRectangle(40, 40, 80, 80));
    b.SetToolTip("second");
    // At (95, 5) this control is found first and its empty text is the answer; the search does not
    // go on to the one beneath.
    panel.Add(CRectangle(90, 0, 99, 9)); // no tooltip
    panel.Add(CRectangle(90, 0, 120, 30)).SetToolTip("under a control without one");

    EXPECT_TRUE(panel.HitTest(5, 5)); // hidden controls count here
    // One past the hidden control's inclusive edge at 100, and outside all the others.
    EXPECT_FALSE(panel.HitTest(101, 101));
    struct Case {
        int x, y;
        CPointValue scroll;
        std::string text;
    };
    const Case cases[] = {
        {45, 45, {0, 0}, "first"},
        {60, 60, {0, 0}, "second"},
        {5, 5, {0, 0}, ""},
        {95, 5, {0, 0}, ""},
        {110, 20, {0, 0}, "under a control without one"},
        {25, 25, {30, 30}, "second"}, // client point plus scroll
    };
    for (const Case& c : cases) {
        panel.SetScrollX(c.scroll.x);
        panel.SetScrollY(c.scroll.y);
        EXPECT_EQ(panel.GetToolTip(c.x, c.y), c.text) << c.x << "," << c.y;
    }
    // Without this (45, 45) would mean (75, 75), where b lies alone and the view would prove
    // nothing. Unscrolled the point is in both a and b, and b wins only because a is not in the
    // view.
    panel.SetScrollX(0);
    panel.SetScrollY(0);
    std::vector<CBaseControl*> view{&b};
    panel.ShowOnly(&view);
    EXPECT_EQ(panel.GetToolTip(45, 45), "second");
    // The panel keeps the address of the list it was given, not a copy, so the list must live as
    // long as it is shown.
    EXPECT_EQ(panel.GetControls(), &view);

    EXPECT_EQ(panel.GetAccentColour(), -1);
    EXPECT_EQ(panel.GetPrimaryColour(), 0);
    // No control lies at this point, yet the answer is no: a panel has to offer drag areas itself.
    EXPECT_FALSE(panel.IsDragArea(CPointValue(200, 200)));
}
