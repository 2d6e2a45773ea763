// A panel that owns its controls, over a router of the test's own: no core.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/BaseControl.h"
#include "controls/BaseControlPanel.h"
#include "core/system/ParameterRouter.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"
#include "tests/support/AddressKey.h"

namespace {

constexpr uint32_t kBackground = 0xFF141464u; // the base panel's 20, 20, 100
constexpr uint32_t kGreen = 0xFF00C000u;
constexpr uint32_t kRed = 0xFFFF0000u;

// The probes in these tests are tied to this one address, so their toggles share a single stored
// value.
const CParameterAddress kMute(1, 2, 0, 1, 0, 0);

// Overrides the private hooks that the base's public get, set and query calls arrive at. A write
// is both logged in sets and kept in values, so a test can check the arguments and a later read
// gets the new value back.
class CFakeRouter : public CParameterRouter
{
public:
    struct SSet {
        CParameterValue value;
        CControlPanelInterface* panel;
        bool send;
        bool messageFlag;
        bool propagate;
    };

    std::vector<SSet> sets;
    std::map<AddressKey, CParameterValue> values;
    bool enabled = true;
    bool hidden = false;

private:
    void RouteSetValue(const CParameterValue& value, std::vector<CRectangle>&, CControlPanelInterface* panel, bool send,
                       bool messageFlag, bool propagate) override
    {
        sets.push_back({value, panel, send, messageFlag, propagate});
        values[KeyOf(value.address)] = value;
    }
    CParameterValue RouteGetValue(const CParameterAddress& address) override
    {
        const auto it = values.find(KeyOf(address));
        // An address not written yet reads as an OnOff value of 0, so the first toggle writes 1
        // and the second, which finds that 1 in the map, writes 0.
        return it == values.end() ? CParameterValue(address, 0, ValueKind::OnOff) : it->second;
    }
    bool RouteIsEnabled(const CParameterAddress&) override { return enabled; }
    bool RouteIsHidden(const CParameterAddress&) override { return hidden; }
    bool RouteIsLocked(const CParameterAddress&) override { return false; }
};

// Pressed on a left press while its parameter is enabled, holding the mouse
// until the release, which toggles the parameter. Writes down, by name,
// everything the panel asks of it, into a log that outlives it.
class CButtonProbe : public CBaseControl
{
public:
    // The destructor writes to the log as well, so the vector has to be built before the panel
    // that owns the probe and destroyed after it.
    CButtonProbe(CBaseControlPanel* owner, const CRectangle& r, const CParameterAddress& address, uint32_t argb,
                 std::string name, std::vector<std::string>& log)
        : CBaseControl(owner, r.left, r.top, r.right, r.bottom, &address, 0), m_colour(argb), m_name(std::move(name)),
          m_log(log)
    {
    }
    ~CButtonProbe() override { Note("deleted"); }

    void Draw(CSurface&, CGraphics& graphics, const CRectangle&) override
    {
        Note("draw");
        // With smoothing off the fill leaves no blended edge pixels, so a test can compare a pixel
        // with the exact colour.
        graphics.SetSmoothingMode(SmoothingMode::None);
        graphics.FillRectangle(CBrush(m_colour), CRectF(static_cast<float>(m_rect.left), static_cast<float>(m_rect.top),
                                                        static_cast<float>(m_rect.Width()),
                                                        static_cast<float>(m_rect.Height())));
    }
    void OnMouse(int code, const CPointValue&, unsigned, std::vector<CRectangle>& rects, int) override
    {
        Note("mouse " + std::to_string(code));
        // IsDisabled asks the router through the panel. A refused press leaves pressed false,
        // takes no capture and adds no rectangle, which is how a test tells it from an accepted
        // one.
        if (code == MouseLeftDown && !IsDisabled()) {
            pressed = true;
            m_owner->SetCapturedControl(this);
            rects.push_back(m_rect);
        } else if (code == MouseLeftUp && pressed) {
            // Needs an accepted press first. A probe that merely inherits the release of a removed
            // neighbour logs the event and writes nothing.
            pressed = false;
            m_owner->SetCapturedControl(nullptr);
            // A probe whose panel has no router is disabled and its press refused, so this
            // dereference is not reached without one.
            CParameterRouter& router = *GetRouter();
            const CParameterValue now = router.GetParameterValue(m_address);
            // A nonzero value becomes 0 and 0 becomes 1. The three flags are send, messageFlag and
            // propagate, in that order.
            router.SetParameterValue(CParameterValue(m_address, now.value ? 0 : 1, ValueKind::OnOff), rects, m_owner,
                                     true, false, true);
            rects.push_back(m_rect);
        }
    }
    CRectangle OnParameterChanged(const CParameterValue&) override { return GetRect(); }
    CRectangle OnMouseEnter() override
    {
        Note("enter");
        return CBaseControl::OnMouseEnter();
    }
    CRectangle OnMouseLeave() override
    {
        Note("leave");
        return CBaseControl::OnMouseLeave();
    }
    CRectangle OnFocusLost() override
    {
        Note("focus lost");
        return CBaseControl::OnFocusLost();
    }

    bool pressed = false;

private:
    void Note(const std::string& what) { m_log.push_back(m_name + " " + what); }

    uint32_t m_colour;
    std::string m_name;
    std::vector<std::string>& m_log;
};

// Opens AddControl and RemoveControl to the tests and passes a null core, which leaves the router
// given here as the source of parameter state. With a null router as well, the controls are
// disabled but not hidden.
class CRoutedPanel : public CBaseControlPanel
{
public:
    explicit CRoutedPanel(CParameterRouter* router) : CBaseControlPanel(nullptr, router) {}
    std::string GetPanelName() override { return "Routed"; }
    using CBaseControlPanel::AddControl;
    using CBaseControlPanel::RemoveControl;
    // Points the panel's drawn list at the caller's vector. From then on a control added with
    // kDrawnList is filed in that vector, and RemoveControl takes it out again.
    void ShowOnly(std::vector<CBaseControl*>* view) { m_drawn = view; }
};

class RoutedPanelTest : public ::testing::Test
{
protected:
    // The panel owns the probe; the pointer returned is for looking at it and is dead once
    // RemoveControl or the panel's destructor has run.
    CButtonProbe* Add(uint32_t lists, const CRectangle& r, const std::string& name, uint32_t argb = kGreen)
    {
        return panel.AddControl<CButtonProbe>(lists, r, kMute, argb, name, log);
    }
    std::vector<CRectangle> Mouse(int code, CPointValue point)
    {
        std::vector<CRectangle> rects;
        panel.OnMouseEvent(code, point, 0, rects, 0);
        return rects;
    }
    // What the log took down since the last call.
    std::vector<std::string> Heard()
    {
        // The log is not cut; m_read marks how far it has been read. With 5 entries and m_read at
        // 3, the call returns the last two and moves the mark to 5.
        std::vector<std::string> heard(log.begin() + static_cast<std::ptrdiff_t>(m_read), log.end());
        m_read = log.size();
        return heard;
    }

    std::vector<std::string> log; // before the panel: its controls write here as they go
    // Declared before the panel that keeps its address: members are destroyed in reverse order, so
    // the router is still there while the panel goes down.
    CFakeRouter router;
    CRoutedPanel panel{&router};

private:
    size_t m_read = 0;
};

bool Holds(const std::vector<CBaseControl*>& list, const CBaseControl* control)
{
    return std::find(list.begin(), list.end(), control) != list.end();
}

// Counting rather than finding catches a control filed twice in one list.
int Count(const std::vector<CBaseControl*>& list, const CBaseControl* control)
{
    return static_cast<int>(std::count(list.begin(), list.end(), control));
}

} // namespace

TEST_F(RoutedPanelTest, APressAndReleaseTogglesTheParameterThroughTheRouter)
{
    CButtonProbe* button = Add(CBaseControlPanel::kAllList, CRectangle(10, 10, 40, 30), "button");

    EXPECT_EQ(Mouse(MouseLeftDown, {20, 20}), std::vector<CRectangle>{CRectangle(10, 10, 40, 30)});
    EXPECT_TRUE(button->pressed);
    EXPECT_EQ(panel.GetCapturedControl(), button);
    EXPECT_TRUE(router.sets.empty());

    Mouse(MouseLeftUp, {80, 80}); // released away from it: the capture still brings it the release
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    ASSERT_EQ(router.sets.size(), 1u);
    const CFakeRouter::SSet& set = router.sets[0];
    EXPECT_EQ(set.value.address, kMute);
    EXPECT_EQ(set.value.value, 1);
    EXPECT_EQ(set.panel, &panel);
    EXPECT_TRUE(set.send);
    EXPECT_FALSE(set.messageFlag);
    EXPECT_TRUE(set.propagate);

    Mouse(MouseLeftDown, {20, 20});
    Mouse(MouseLeftUp, {20, 20});
    ASSERT_EQ(router.sets.size(), 2u);
    EXPECT_EQ(router.sets[1].value.value, 0); // read back through the router and toggled
}

TEST_F(RoutedPanelTest, ControlsAskTheirPanelsRouterWhetherTheParameterIsUsableOrHidden)
{
    CButtonProbe* button = Add(CBaseControlPanel::kAllList, CRectangle(10, 10, 40, 30), "button");
    EXPECT_EQ(panel.GetParameterRouter(), &router);
    EXPECT_FALSE(button->IsDisabled());
    EXPECT_FALSE(button->IsParameterHidden());
    router.hidden = true;
    EXPECT_TRUE(button->IsParameterHidden());

    router.enabled = false;
    EXPECT_TRUE(button->IsDisabled());
    // The same press that is accepted elsewhere now yields no rectangle, no press and no capture,
    // so the release that follows has nothing to toggle.
    EXPECT_TRUE(Mouse(MouseLeftDown, {20, 20}).empty());
    EXPECT_FALSE(button->pressed);
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    Mouse(MouseLeftUp, {20, 20});
    EXPECT_TRUE(router.sets.empty());

    // Neither core nor router: nothing can be edited, nothing is hidden.
    std::vector<std::string> log2;
    CRoutedPanel bare(nullptr);
    CButtonProbe* orphan = bare.AddControl<CButtonProbe>(CBaseControlPanel::kAllList, CRectangle(0, 0, 5, 5), kMute,
                                                         kGreen, "orphan", log2);
    EXPECT_TRUE(orphan->IsDisabled());
    EXPECT_FALSE(orphan->IsParameterHidden());
    std::vector<CRectangle> rects;
    bare.OnMouseEvent(MouseLeftDown, {2, 2}, 0, rects, 0);
    EXPECT_FALSE(orphan->pressed);
}

TEST_F(RoutedPanelTest, AControlRemovedWhileCapturedFocusedAndHoveredLeavesThePanelWorking)
{
    using P = CBaseControlPanel;
    // Both probes cover (20, 20) and the one added first gets the events there, so this order puts
    // the doomed control on top of the other. Its red fill would show if it were still drawn.
    CButtonProbe* gone = Add(P::kAllList | P::kTabList | P::kMeterList, CRectangle(10, 10, 40, 30), "gone", kRed);
    CButtonProbe* under = Add(P::kAllList | P::kTabList, CRectangle(0, 0, 60, 40), "under");
    panel.RebuildSurface(100, 60);
    Mouse(MouseMove, {20, 20});
    Mouse(MouseLeftDown, {20, 20});
    ASSERT_EQ(panel.GetHoveredControl(), gone);
    ASSERT_EQ(panel.GetFocusedControl(), gone);
    ASSERT_EQ(panel.GetCapturedControl(), gone);
    // Drops the entries of the move and the press, so the next call shows what the removal alone
    // wrote.
    Heard();

    // Returns the area the control covered. The control hears neither a leave nor a lost focus,
    // just its destructor, since the log gains a single entry.
    EXPECT_EQ(panel.RemoveControl(gone), CRectangle(10, 10, 40, 30));
    EXPECT_EQ(Heard(), std::vector<std::string>{"gone deleted"});
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_EQ(panel.GetFocusedControl(), nullptr);
    EXPECT_EQ(panel.GetHoveredControl(), nullptr);
    const std::vector<CBaseControl*>* lists[] = {&panel.GetControlList(), &panel.GetMeterList(), &panel.GetTabOrder(),
                                                 panel.GetControls()};
    // The pointer is dangling by now and is compared, not followed.
    for (const auto* list : lists)
        EXPECT_FALSE(Holds(*list, gone));
    // Already gone, or never the panel's: nothing to do.
    EXPECT_TRUE(panel.RemoveControl(gone).IsEmpty());
    EXPECT_TRUE(panel.RemoveControl(nullptr).IsEmpty());

    // What would have gone to it reaches the control beneath, or nobody.
    Mouse(MouseLeftUp, {20, 20});
    EXPECT_EQ(Heard(), std::vector<std::string>{"under mouse 2"});
    EXPECT_TRUE(router.sets.empty()); // the release was not the press's
    std::vector<CRectangle> rects;
    panel.OnKeyDown(VK_TAB, 0, rects);
    EXPECT_TRUE(rects.empty());
    EXPECT_TRUE(panel.OnMouseLeave().IsEmpty());
    Mouse(MouseMove, {20, 20});
    // The hover was cleared by the removal, so the same point counts as a new entry: enter first,
    // then the move, whose code is 5.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"under enter", "under mouse 5"}));
    EXPECT_EQ(panel.GetHoveredControl(), under);

    panel.RedrawRect(CRectangle(0, 0, 100, 60), false, true);
    EXPECT_EQ(Heard(), std::vector<std::string>{"under draw"});
    EXPECT_EQ(panel.GetSurface()->GetPixel(20, 20), kGreen);
    EXPECT_EQ(panel.GetSurface()->GetPixel(80, 50), kBackground);
    EXPECT_EQ(panel.RedrawMeterRect(CRectangle(0, 0, 100, 60), true, false), CRectangle(0, 0, 100, 60));
    EXPECT_TRUE(Heard().empty());
}

TEST_F(RoutedPanelTest, AddControlFilesTheControlInExactlyTheListsAskedForAndThePanelDeletesThemAll)
{
    using P = CBaseControlPanel;
    struct Case {
        const char* what;
        uint32_t lists;
        bool all, meters, tab;
    };
    // The bits decide the lists and not the ownership: the row with 0 is filed nowhere and is
    // still the panel's. Until a view is shown, kDrawnList names the control list itself, so
    // kAllList with kDrawnList has to give a count of 1, not 2.
    const Case cases[] = {
        {"none", 0, false, false, false},
        {"all", P::kAllList, true, false, false},
        {"meter", P::kAllList | P::kMeterList, true, true, false},
        {"tab", P::kAllList | P::kTabList, true, false, true},
        {"drawn with all", P::kAllList | P::kDrawnList, true, false, false},
        {"everything", P::kAllList | P::kMeterList | P::kDrawnList | P::kTabList, true, true, true},
        {"meter only", P::kMeterList, false, true, false},
    };
    for (const Case& c : cases) {
        const CButtonProbe* control = Add(c.lists, CRectangle(0, 0, 1, 1), c.what);
        EXPECT_EQ(Count(panel.GetControlList(), control), c.all ? 1 : 0) << c.what;
        EXPECT_EQ(Count(panel.GetMeterList(), control), c.meters ? 1 : 0) << c.what;
        EXPECT_EQ(Count(panel.GetTabOrder(), control), c.tab ? 1 : 0) << c.what;
        EXPECT_EQ(control->GetOwner(), &panel) << c.what;
    }
    EXPECT_EQ(panel.GetControls(), &panel.GetControlList()); // drawn is the control list until a view is shown

    // While a view of the panel's own is drawn, "drawn" files in that view.
    std::vector<CBaseControl*> view;
    panel.ShowOnly(&view);
    CButtonProbe* shown = Add(P::kAllList | P::kDrawnList, CRectangle(0, 0, 1, 1), "shown");
    CButtonProbe* viewOnly = Add(P::kDrawnList, CRectangle(0, 0, 1, 1), "view only");
    EXPECT_EQ(view, (std::vector<CBaseControl*>{shown, viewOnly}));
    EXPECT_TRUE(Holds(panel.GetControlList(), shown));
    EXPECT_FALSE(Holds(panel.GetControlList(), viewOnly));
    panel.RemoveControl(viewOnly);
    EXPECT_EQ(view, std::vector<CBaseControl*>{shown});

    {
        std::vector<std::string> gone;
        auto doomed = std::make_unique<CRoutedPanel>(&router);
        // The first probe is in no list, the other two are in the control list; their log entries
        // show that the panel deletes by ownership and in the order of adding.
        for (int i = 0; i < 3; ++i)
            doomed->AddControl<CButtonProbe>(i == 0 ? 0u : P::kAllList, CRectangle(0, 0, 1, 1), kMute, kGreen,
                                             std::to_string(i), gone);
        doomed.reset();
        EXPECT_EQ(gone, (std::vector<std::string>{"0 deleted", "1 deleted", "2 deleted"}));
    }
}
