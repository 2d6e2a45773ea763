/*
 * Tests editing a text box in place: a double click or Enter opens an edit over the box, Enter,
 * Tab or a loss of focus writes the typed text, and Escape drops it. The fixture stores known
 * values, shows a host window and gives its view a panel. A test then makes boxes in that panel,
 * sends mouse and key input, runs the events, and checks the edit, the stored value, the undo
 * count or the repaint messages. The character filter is called directly, and the last two tests
 * put their own router and panel between box and core.
 */
#include "controls/WinTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/MainView.h"
#include "controls/TextControl.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/ParameterRouter.h"
#include "platform/QtDrawing.h"
#include "tests/controls/ControlTestPanel.h"
#include "tests/support/AddressKey.h"
#include "tests/support/HostWindowDriver.h"

using namespace hostdriver;

namespace {

const CParameterAddress kLevel(1, 2, 0, 0, 0, 0); // a gain box: parameter 1 is its mute
const CParameterAddress kMute(1, 2, 0, 1, 0, 0);
const CParameterAddress kFrequency(1, 2, 3, 2, 0, 0);
const CParameterAddress kDelay(1, 2, 2, 0, 0, 0);
constexpr int kEditId = 1066;
constexpr uint32_t kOneDecimal = 0x100;

// Boxes in a row of the tab order, 60 x 20 px from 10, 10, over a view.
class WinTextEditTest : public ControlTest
{
protected:
    void SetUp() override
    {
        // Values are scaled integers: -346 is -3.46 dB, 100000 is 1000 Hz and 1500 is 1.5 ms. The
        // expected numbers in the tests follow from these scales, as in a typed -6 being stored as
        // -600.
        Store(CParameterValue(kLevel, -346));
        Store(CParameterValue(kMute, 0, ValueKind::OnOff));
        Store(CParameterValue(kFrequency, 100000, ValueKind::Frequency));
        Store(CParameterValue(kDelay, 1500, ValueKind::Delay));
        ASSERT_TRUE(ShowWindow(host(), 260, 120));
        view.SetPanel(&panel);
        ProcessEvents(&host());
    }

    CHostWindow& host() { return view.GetWindow(); }
    // Levels from -80 dB, the unsigned kinds from 0.
    CTextControl& Box(const CParameterAddress& address, uint32_t flags = kOneDecimal)
    {
        const int32_t minimum = address.object == 0 ? -8000 : 0;
        const int32_t maximum = 2000000;
        // The panel's count of boxes made so far sets the place: the first box spans 10 to 70, the
        // second 80 to 140. Clearing the panel between cases starts the row at 10 again, which the
        // comparison of the edit's rectangle depends on.
        const int left = 10 + 70 * static_cast<int>(panel.made.size());
        // Being on the tab list is what lets Tab reach the box. The Tab tests count on boxes
        // following one another in the order they are made.
        return panel.MakeIn<CTextControl>(CBaseControlPanel::kAllList | CBaseControlPanel::kTabList, &address,
                                          minimum, maximum, 0, flags, left, 10, left + 60, 30);
    }
    static CWindowPoint Centre(CTextControl& box)
    {
        const CRectangle r = box.GetBoundingRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Open(CTextControl& box)
    {
        // The double click lands on the middle of the box, so the box must already have its final
        // place and the window must be showing.
        DoubleClick(host(), Button::Left, Centre(box));
        ProcessEvents(&host());
    }
    EditBox Edit() { return FindEdit(host(), kEditId); }
    // The rectangles posted to the main window for the panel's repaint.
    std::vector<CRectangle> PostedRepaints() const
    {
        std::vector<CRectangle> rects;
        for (const CFakeMainWindow::SMessage& m : probe.window.Posted()) {
            // The panel is identified by the address of its CControlPanelInterface part, which can
            // differ from the address of the panel object itself. Without the cast the comparison
            // could miss every message. Messages that carry no rectangle are skipped before the
            // dereference.
            if (m.message == UWM_INVALIDATE_PANEL_RECT &&
                m.wParam == reinterpret_cast<uintptr_t>(static_cast<const CControlPanelInterface*>(&panel)) && m.rect)
                rects.push_back(*m.rect);
        }
        return rects;
    }

    // Members of a derived class are destroyed before those of its base, so the view, which holds
    // a pointer to the inherited panel, is gone by the time the panel is destroyed.
    CMainView view; // goes before the panel
};

} // namespace

TEST_F(WinTextEditTest, OpensOverTheBoxWithItsTextSelectedInItsFontAndAlignment)
{
    struct Case {
        uint32_t flags;
        float points;
        EditAlignment alignment;
        double shownPoints;
    };
    // The box centres its text unless a flag says otherwise. A size of 12.6 must come out as 12,
    // so the fraction is cut off; rounding would give 13.
    const Case cases[] = {
        {kOneDecimal, 10.0f, EditAlignment::Centre, 10.0},
        {kOneDecimal | 0x40000, 12.6f, EditAlignment::Left, 12.0}, // whole points
        {kOneDecimal | 0x100000, 9.0f, EditAlignment::Right, 9.0},
        {kOneDecimal | 0x140000, 9.0f, EditAlignment::Right, 9.0}, // right wins in the box
    };
    // The expected family is what the platform resolves the name to, so the check does not depend
    // on the resolved name being the literal one.
    const std::string oxygen = platform::ResolveFontFamily(QStringLiteral("Oxygen")).toStdString();
    for (const Case& c : cases) {
        CTextControl& box = Box(kLevel, c.flags | 0x1000);
        box.SetFontSize(c.points);
        Open(box);
        const EditBox edit = Edit();
        ASSERT_TRUE(edit.found) << c.flags;
        EXPECT_EQ(edit.rect, (CWindowRect{10, 10, 70, 30}));
        // -346 is -3.46 dB, rounded to one decimal for display. The whole text is selected, so the
        // first character typed replaces it; the other tests type a value without clearing the old
        // one first.
        EXPECT_EQ(edit.text, L"-3.5 dB");
        EXPECT_EQ(edit.selected, L"-3.5 dB");
        EXPECT_TRUE(edit.focused);
        EXPECT_EQ(edit.alignment, c.alignment) << c.flags;
        EXPECT_EQ(edit.fontFamily, oxygen);
        EXPECT_DOUBLE_EQ(edit.pointSize, c.shownPoints) << c.flags;
        EXPECT_TRUE(box.GetEditBox().HasWindow());
        Key(host(), VK_ESCAPE);
        ProcessEvents(&host());
        EXPECT_FALSE(Edit().found);
        EXPECT_FALSE(box.GetEditBox().HasWindow());
        panel.Clear();
    }
}

TEST_F(WinTextEditTest, EnterOnTheFocusedBoxOpensItUnlessDisabledOrWithoutTypedEntry)
{
    const CParameterAddress disabled(1, 3, 0, 0, 0, 0);
    // The device reports an address as disabled by its key, so this must be in place before the
    // box is asked to open.
    device.disabled.insert(KeyOf(disabled));
    Store(CParameterValue(disabled, -346));
    struct Case {
        const char* what;
        CParameterAddress address;
        uint32_t flags;
        bool opens;
    };
    const Case cases[] = {
        {"plain", kLevel, kOneDecimal, true},
        {"no typed entry", kLevel, kOneDecimal | 0x4, false},
        {"disabled", disabled, kOneDecimal, false},
    };
    for (const Case& c : cases) {
        CTextControl& box = Box(c.address, c.flags);
        // Enter reaches a box through the panel's focused control, and the key itself goes to the
        // host window, so both need the focus before the key is sent.
        panel.SetFocusedControl(&box);
        host().SetFocus();
        Key(host(), VK_RETURN);
        ProcessEvents(&host());
        EXPECT_EQ(Edit().found, c.opens) << c.what << " by Enter";
        // Escape is sent even where nothing opened, so that the double click below starts with no
        // edit left over from Enter.
        Key(host(), VK_ESCAPE);
        ProcessEvents(&host());
        Open(box);
        EXPECT_EQ(Edit().found, c.opens) << c.what << " by a double click";
        Key(host(), VK_ESCAPE);
        ProcessEvents(&host());
        // The panel lets go of the focused box before the box is removed.
        panel.SetFocusedControl(nullptr);
        panel.Clear();
    }
}

TEST_F(WinTextEditTest, EnterAndALossOfFocusCommitWhileEscapeCancelsOnlyItsOwnEdit)
{
    CTextControl& box = Box(kLevel);
    struct Case {
        const char* what;
        std::function<void()> end;
        bool commits;
    };
    const Case cases[] = {
        {"Enter", [&] { Key(host(), VK_RETURN); }, true},
        {"Escape", [&] { Key(host(), VK_ESCAPE); }, false},
        // The edit after an Escape still commits when a click ends it.
        {"a click elsewhere", [&] { Click(host(), Button::Left, {200, 100}); }, true},
        {"Escape again", [&] { Key(host(), VK_ESCAPE); }, false},
        {"another window", [&] { OtherActiveWindow other; ProcessEvents(&host()); }, true},
    };
    int32_t typed = 0;
    for (const Case& c : cases) {
        // Each case starts from -346 again, and the undo count is taken after this store so that
        // it measures the edit alone.
        Store(CParameterValue(kLevel, -346));
        const size_t steps = UndoSteps();
        Open(box);
        ASSERT_TRUE(Edit().found) << c.what;
        // The number grows with each case, so a value left by an earlier one cannot pass: Enter
        // must store 100, the click 300 and the other window 500, while 2 and 4 are dropped by
        // Escape.
        Type(host(), std::to_string(++typed));
        c.end();
        ProcessEvents(&host());
        EXPECT_FALSE(Edit().found) << c.what;
        EXPECT_EQ(Value(kLevel).level, c.commits ? typed * 100 : -346) << c.what;
        EXPECT_EQ(UndoSteps(), steps + (c.commits ? 1u : 0u)) << c.what;
    }
}

TEST_F(WinTextEditTest, TabCommitsAndOpensTheNextBoxWhichKeepsTheFocusWrappingAtTheEnds)
{
    CTextControl& level = Box(kLevel);
    CTextControl& frequency = Box(kFrequency);
    CTextControl& delay = Box(kDelay);
    Open(level);
    ASSERT_EQ(panel.GetFocusedControl(), &level);
    // Drops what opening the first edit posted, leaving the messages caused by the Tab.
    probe.window.ClearPosted();

    Type(host(), "-6");
    Key(host(), VK_TAB);
    ProcessEvents(&host());
    EXPECT_EQ(Value(kLevel).level, -600);
    EXPECT_EQ(panel.GetFocusedControl(), &frequency);
    EditBox edit = Edit();
    ASSERT_TRUE(edit.found);
    EXPECT_TRUE(edit.focused);
    EXPECT_EQ(edit.rect, (CWindowRect{80, 10, 140, 30}));
    // 100000 is 1000 Hz, shown in thousands with two decimals.
    EXPECT_EQ(edit.text, L"1.00");
    EXPECT_TRUE(frequency.GetEditBox().HasWindow());
    EXPECT_FALSE(level.GetEditBox().HasWindow());
    // Both boxes reach the main window to be repainted.
    EXPECT_EQ(PostedRepaints(), (std::vector<CRectangle>{level.GetBoundingRect(), frequency.GetBoundingRect()}));

    Type(host(), "2k");
    Key(host(), VK_TAB);
    ProcessEvents(&host());
    EXPECT_EQ(Value(kFrequency).value, 200000);
    EXPECT_EQ(panel.GetFocusedControl(), &delay);
    Type(host(), "3ms");
    Key(host(), VK_TAB);
    ProcessEvents(&host());
    EXPECT_EQ(Value(kDelay).value, 3000);
    // Past the last box comes the first, and Shift goes back past it.
    EXPECT_EQ(panel.GetFocusedControl(), &level);
    EXPECT_EQ(Edit().text, L"-6.0");
    Key(host(), VK_TAB, MK_SHIFT);
    ProcessEvents(&host());
    EXPECT_EQ(panel.GetFocusedControl(), &delay);
    edit = Edit();
    ASSERT_TRUE(edit.found);
    EXPECT_TRUE(edit.focused);
    EXPECT_EQ(edit.text, L"3.000ms");
    Key(host(), VK_RETURN);
    ProcessEvents(&host());
    EXPECT_FALSE(Edit().found);
    EXPECT_EQ(panel.GetFocusedControl(), &delay);
    // Three commits come from the typed -6, 2k and 3ms. The other two are the level left by Shift
    // and Tab and the delay closed by Enter, both with their text untouched.
    EXPECT_EQ(UndoSteps(), 5u); // one a box, even when nothing changed
}

// The request to move on belongs to the one edit that Tab ended. If it outlived that edit, the
// click at the end would commit the level and then open the frequency box again.
TEST_F(WinTextEditTest, ABoxLeftByTabOnceStaysPutWhenAClickEndsItsNextEdit)
{
    CTextControl& level = Box(kLevel);
    CTextControl& frequency = Box(kFrequency);
    Open(level);
    Key(host(), VK_TAB);
    ProcessEvents(&host());
    ASSERT_TRUE(frequency.GetEditBox().HasWindow());
    Key(host(), VK_ESCAPE);
    ProcessEvents(&host());
    Open(level);
    Type(host(), "-2");
    Click(host(), Button::Left, {200, 100});
    ProcessEvents(&host());
    EXPECT_EQ(Value(kLevel).level, -200);
    EXPECT_FALSE(Edit().found);
    EXPECT_FALSE(frequency.GetEditBox().HasWindow());
}

// With one box on the list, the next box is the same one, so it must finish its commit before it
// opens anew. The text 2.0 in place of the typed 2 shows that this is a fresh edit filled from the
// stored value.
TEST_F(WinTextEditTest, TabInTheOnlyBoxOfTheTabOrderOpensItAgain)
{
    CTextControl& box = Box(kLevel);
    Open(box);
    Type(host(), "2");
    Key(host(), VK_TAB);
    ProcessEvents(&host());
    EXPECT_EQ(Value(kLevel).level, 200);
    const EditBox edit = Edit();
    ASSERT_TRUE(edit.found);
    EXPECT_TRUE(edit.focused);
    EXPECT_EQ(edit.text, L"2.0");
    Key(host(), VK_ESCAPE);
    ProcessEvents(&host());
    EXPECT_FALSE(Edit().found);
}

TEST_F(WinTextEditTest, TypedCharactersAreFilteredByTheKindButPastedTextIsNot)
{
    struct Case {
        CParameterAddress address;
        std::string typed;
        CString shown;
        int32_t written;
    };
    // Dropped characters leave the rest joined up: a comma is no decimal point, so 2,5 mS! becomes
    // 25mS and is stored as 25000, not 2500.
    const Case cases[] = {
        {kLevel, "-1x2.5 dBq", L"-12.5dB", -1250},
        {kFrequency, "12abc.5k Hz", L"12.5kHz", 1250000},
        {kDelay, "2,5 mS!", L"25mS", 25000},
    };
    for (const Case& c : cases) {
        CTextControl& box = Box(c.address);
        Open(box);
        Type(host(), c.typed);
        ProcessEvents(&host());
        EXPECT_EQ(Edit().text, c.shown) << c.typed;
        Key(host(), VK_RETURN);
        ProcessEvents(&host());
        const CParameterValue v = Value(c.address);
        // A level is held in its own field of the value, the other kinds here in the general one.
        EXPECT_EQ(v.kind == ValueKind::Level ? v.level : v.value, c.written) << c.typed;
        panel.Clear();
    }
    CTextControl& box = Box(kFrequency);
    // The space would be dropped if typed, so its presence in the edit shows that the paste went
    // round the filter. On commit the text is read as 1.5 kHz, stored as 150000.
    QApplication::clipboard()->setText(QStringLiteral("1k 5"));
    Open(box);
    Key(host(), 'V', MK_CONTROL);
    ProcessEvents(&host());
    EXPECT_EQ(Edit().text, L"1k 5");
    Key(host(), VK_RETURN);
    ProcessEvents(&host());
    EXPECT_EQ(Value(kFrequency).value, 150000);
}

TEST_F(WinTextEditTest, TheFilterOfEachKind)
{
    struct Case {
        int32_t kind;
        std::wstring passes;
        std::wstring dropped;
    };
    // Backspace, carriage return and escape arrive as characters too, so the numeric kinds must
    // let them through or those keys would stop working in the edit.
    const std::wstring control = {8, 13, 27};
    // Units differ by kind, so a letter valid in one is dropped in another: k passes for a
    // frequency but not for a level. A frequency takes no minus sign, while a delay does. The last
    // three kinds let through all the characters tried.
    const Case cases[] = {
        {ValueKind::Level, L"0123456789.-dDbB" + control, L" +eEx,kmM"},
        {ValueKind::Frequency, L"0123456789.kKhHzZ" + control, L" -+eE,mM"},
        {ValueKind::Q, L"0123456789.-" + control, L" +eEkK,"},
        {ValueKind::Enumeration, L"0123456789" + control, L" .-+eE"},
        {ValueKind::Delay, L"0123456789.-mMsSuUfFtT" + control, L" +eE,'c"},
        {ValueKind::Ratio, L" .-+eExyz'", L""},
        {ValueKind::Text, L" Main Rack!", L""},
        {ValueKind::IPv4, L"192.168.", L""},
    };
    for (const Case& c : cases) {
        for (wchar_t ch : c.passes)
            EXPECT_TRUE(CWinTextEdit::AcceptsChar(c.kind, ch)) << c.kind << " " << static_cast<int>(ch);
        for (wchar_t ch : c.dropped)
            EXPECT_FALSE(CWinTextEdit::AcceptsChar(c.kind, ch)) << c.kind << " " << static_cast<int>(ch);
    }
}

// Mute differs from disabled here: a disabled box refuses to open, a muted one is edited as usual.
TEST_F(WinTextEditTest, AMutedBoxStillOpensAndTakesATypedValue)
{
    Store(CParameterValue(kMute, 1, ValueKind::OnOff));
    CTextControl& box = Box(kLevel);
    Open(box);
    ASSERT_TRUE(Edit().found);
    Type(host(), "-20");
    Key(host(), VK_RETURN);
    ProcessEvents(&host());
    EXPECT_EQ(Value(kLevel).level, -2000);
}

TEST_F(WinTextEditTest, ABoxGoneWhileOpenTakesItsWindowWithIt)
{
    CTextControl& box = Box(kLevel);
    Open(box);
    ASSERT_TRUE(Edit().found);
    panel.Clear();
    ProcessEvents(&host());
    EXPECT_FALSE(Edit().found);
    // The edit showed the rounded -3.5, which a commit would store as -350. The exact -346 shows
    // that closing with the box writes nothing.
    EXPECT_EQ(Value(kLevel).level, -346);
}

namespace {

// The core's road, with rectangles added to every write as a road with
// more on it would.
class CAppendingRouter : public CParameterRouter
{
public:
    explicit CAppendingRouter(CCore& core) : m_core(core) {}
    std::vector<CRectangle> appended;
    std::function<void()> afterWrite;

private:
    // The core writes first, then the extra rectangles join the caller's list, and the hook runs
    // last. The hook is thus called from inside the box's own commit, and may destroy that box
    // before control returns to it.
    void RouteSetValue(const CParameterValue& value, std::vector<CRectangle>& rects, CControlPanelInterface* panel,
                       bool send, bool messageFlag, bool propagate) override
    {
        m_core.SetParameterValue(value, rects, panel, send, messageFlag, propagate);
        rects.insert(rects.end(), appended.begin(), appended.end());
        // Calling an empty std::function throws, and a test may leave the hook unset.
        if (afterWrite)
            afterWrite();
    }
    CParameterValue RouteGetValue(const CParameterAddress& address) override
    {
        return m_core.GetParameterValue(address);
    }
    bool RouteIsEnabled(const CParameterAddress& address) override { return CCore::IsParameterEnabled(address); }
    bool RouteIsHidden(const CParameterAddress&) override { return false; }
    bool RouteIsLocked(const CParameterAddress&) override { return false; }

    CCore& m_core;
};

class CRoutedPanel : public CControlTestPanel
{
public:
    CRoutedPanel(CCore* core, CParameterRouter* router) : CControlTestPanel(core)
    {
        // Replaces the router set up by the base class, so writes from this panel's controls pass
        // through the given one. The panel keeps a bare pointer; the tests declare the router
        // first so that it is destroyed last.
        m_router = router;
    }
    void Remove(CBaseControl* control) { RemoveControl(control); }
};

} // namespace

TEST_F(WinTextEditTest, CommitTextPostsTheRectanglesItsWriteAddsThatHaveAnArea)
{
    CAppendingRouter router(*probe.core);
    // The second rectangle has its left and right edges both at 5, so it has no width and must not
    // be posted.
    router.appended = {CRectangle(1, 2, 30, 40), CRectangle(5, 5, 5, 9), CRectangle(0, 0, 8, 8)};
    CRoutedPanel routed(probe.core.get(), &router);
    CTextControl& box = routed.Make<CTextControl>(&kLevel, -8000, 1200, 0, kOneDecimal, 10, 10, 70, 30);
    probe.window.ClearPosted();
    box.CommitText("-12");
    EXPECT_EQ(Value(kLevel).level, -1200);
    // Reads the posted messages afresh on each call. PostedRepaints cannot serve here because it
    // matches the fixture's own panel.
    const auto posted = [&] {
        std::vector<CRectangle> rects;
        for (const CFakeMainWindow::SMessage& m : probe.window.Posted()) {
            if (m.message == UWM_INVALIDATE_PANEL_RECT &&
                m.wParam == reinterpret_cast<uintptr_t>(static_cast<CControlPanelInterface*>(&routed)))
                rects.push_back(*m.rect);
        }
        return rects;
    };
    EXPECT_EQ(posted(), (std::vector<CRectangle>{CRectangle(1, 2, 30, 40), CRectangle(0, 0, 8, 8)}));
    // Text that is no number writes nothing, so nothing is posted.
    probe.window.ClearPosted();
    box.CommitText("dB");
    EXPECT_TRUE(posted().empty());
}

TEST_F(WinTextEditTest, ABoxTakenAwayByItsOwnCommitEndsWithoutTouchingIt)
{
    CAppendingRouter router(*probe.core);
    router.appended = {CRectangle(1, 2, 30, 40)};
    CRoutedPanel routed(probe.core.get(), &router);
    CTextControl* first = &routed.MakeIn<CTextControl>(CBaseControlPanel::kAllList | CBaseControlPanel::kTabList,
                                                       &kLevel, -8000, 1200, 0, kOneDecimal, 10, 10, 70, 30);
    CTextControl& second = routed.MakeIn<CTextControl>(CBaseControlPanel::kAllList | CBaseControlPanel::kTabList,
                                                       &kLevel, -8000, 1200, 0, kOneDecimal, 80, 10, 140, 30);
    view.SetPanel(&routed);
    // As a panel that lays itself out anew on a change would.
    router.afterWrite = [&] {
        if (first) {
            routed.Remove(first);
            first = nullptr;
        }
    };
    // The middle of the first box, which spans 10 to 70 by 10 to 30.
    DoubleClick(host(), Button::Left, {40, 20});
    ProcessEvents(&host());
    ASSERT_TRUE(Edit().found);
    probe.window.ClearPosted();
    Type(host(), "-9");
    // Tab would normally commit and then open the second box. Here the commit stores -900 and
    // removes the first box on the way, so the move must be given up: no edit, no focused control,
    // and the second box stays closed.
    Key(host(), VK_TAB);
    ProcessEvents(&host());
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(Value(kLevel).level, -900);
    EXPECT_FALSE(Edit().found);
    EXPECT_EQ(routed.GetFocusedControl(), nullptr);
    EXPECT_FALSE(second.GetEditBox().HasWindow());
    // The routed panel is local and dies with this function, while the view lives on in the
    // fixture, so the view must let go of it first.
    view.SetPanel(nullptr);
}
