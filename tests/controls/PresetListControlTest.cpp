/*
 * Runs the preset list controls of six device kinds through the same tests. An SListKind describes
 * a kind by its addresses, row count and boxes. Make builds the matching control and wraps it in
 * an SList, so that a test need not know the class. Tests store values in the device, send input
 * at rectangles the control reports, then compare the recorded writes or the rendered pixels.
 * Loops over kinds end a round with Restart, since the rounds share the panel, the mouse capture
 * and the recorded writes. PresetNameEditTest adds a shown window for the in-place name editor.
 */
#include <array>
#include <functional>
#include <string>

#include "controls/KoraPresetControl.h"
#include "controls/LomaPresetControl.h"
#include "controls/MainView.h"
#include "controls/SelvaPresetControl.h"
#include "platform/HostWindow.h"
#include "platform/InputCodes.h"
#include "tests/controls/BoundControlTest.h"
#include "tests/support/HostWindowDriver.h"

using namespace hostdriver;

namespace {

enum class EList { Loma, Kora, Selva };

struct SListKind {
    const char* what;
    EList list;
    int deviceType;
    // Row count handed to the constructor. Loma and Kora get 0 and still have 20 and 30 rows; for
    // the other kinds it equals rows.
    int32_t rowsGiven;
    // Parameter that holds the slots: bands 0 to rows - 1 are the slots themselves, and band rows
    // holds the number of the selected one.
    int32_t select;
    // Both the number of slots and the band of the selection, so a wrong value here also
    // misdirects Select and the expected writes.
    int rows;
    // Parameter a finished rename is written to, with the slot as band. It is separate from
    // select, where the name shown in the list is read.
    int32_t rename;
    int32_t flags;
    // Sub-index of the flag behind each of the four boxes, from left to right.
    std::array<int32_t, 4> subs;
    // False if the list shows no boxes and ignores presses there; its names then take the whole
    // row.
    bool boxes;
};

// The initialisers are positional, in the order of the fields above. For Loma the selection
// therefore lies at parameter 13, band 20, and a rename of slot 2 at parameter 12, band 2.
const SListKind kLoma{"Loma", EList::Loma, DeviceType::Loma, 0, 13, 20, 12, 14, {0, 1, 2, 3}, true};
const SListKind kKora{"Kora", EList::Kora, DeviceType::Kora, 0, 17, 30, 16, 18, {0, 1, 2, 3}, true};
const SListKind kSelva{"Selva", EList::Selva, DeviceType::Selva, 100, 18, 100, 17, 19, {0, 1, 2, 3}, true};
const SListKind kMirta{"Mirta", EList::Selva, DeviceType::Mirta, 100, 18, 100, 17, 19, {0, 1, 2, 3}, true};
// The flag sub-indices skip 1: box 1 is bound to sub 2 and box 3 to sub 4. A test that used the
// box number as the sub would fail here.
const SListKind kQuenta{"Quenta", EList::Selva, DeviceType::Quenta, 30, 16, 30, 15, 17, {0, 2, 3, 4}, true};
const SListKind kPaxo{"Paxo", EList::Selva, DeviceType::Paxo, 100, 18, 100, 17, 19, {0, 1, 2, 3}, false};
// Holds copies, so it has to follow the six constants: within one source file, such objects are
// initialised in the order of their definition.
const SListKind kAllKinds[] = {kLoma, kKora, kSelva, kMirta, kQuenta, kPaxo};

// 300 x 250, as the panels make them.
const CRectangle kListRect(10, 10, 310, 260);
// Black with alpha 0xB0, 176 of 255 or about 69 percent, laid over the panel's own background.
// Pixel checks compare against this result, not against the panel colour.
const uint32_t kListBackground = Over(kPanelBackground, 0xB0000000u);
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// UWM_INVALIDATE_PANEL_RECT, whose header clashes with the in-place edit's.
constexpr uint32_t kInvalidatePanelRect = 0x0400 + 14;

// One list of any class, reached the same way.
struct SList {
    CBaseControl* control = nullptr;
    // The whole row, boxes included, whereas text is the part a name may fill. The two are equal
    // for a list without boxes.
    std::function<CRectangle(int)> row;
    std::function<CRectangle(int)> text;
    std::function<CRectangle(int, int)> box;
    std::function<CPresetNameEdit&()> editor;
    std::function<void()> beginRename;
};

class PresetListTest : public BoundControlTest
{
protected:
    // The expected rectangles and sample points are plain pixel numbers, which hold at 96 dpi
    // only.
    void SetUp() override
    {
        SetScreenDpi(96);
        Render(400, 300);
    }
    // Binds a new control to the selection parameter of the kind. The closures refer to the
    // control the panel made, so the result is used only until Restart clears the panel.
    SList Make(const SListKind& kind)
    {
        device.deviceType = kind.deviceType;
        const CParameterAddress address = Address(-1, 0, kind.select);
        const CRectangle& r = kListRect;
        SList list;
        if (kind.list == EList::Selva) {
            auto& selva = panel.Make<CSelvaPresetControl>(&address, kind.rowsGiven, 0, r.left, r.top, r.right,
                                                          r.bottom);
            // Capturing the reference by reference reaches the control itself, not the local name,
            // so the closures still work after Make has returned.
            list = {&selva, [&selva](int i) { return selva.GetRowRect(i); },
                    [&selva](int i) { return selva.GetItemRect(i); },
                    [&selva](int i, int k) { return selva.GetBoxRect(i, k); },
                    [&selva]() -> CPresetNameEdit& { return selva.GetNameEditor(); },
                    [&selva] { selva.BeginRename(); }};
        } else {
            // A pointer to the Loma class serves both branches, as the Kora control converts to
            // it; the closures copy the pointer.
            CLomaPresetControl* loma;
            if (kind.list == EList::Loma)
                loma = &panel.Make<CLomaPresetControl>(&address, kind.rowsGiven, 0, r.left, r.top, r.right, r.bottom);
            else
                loma = &panel.Make<CKoraPresetControl>(&address, kind.rowsGiven, 0, r.left, r.top, r.right, r.bottom);
            list = {loma, [loma](int i) { return loma->GetRowRect(i); },
                    [loma](int i) { return loma->GetRowTextRect(i); },
                    [loma](int i, int k) { return loma->GetBoxRect(i, k); },
                    [loma]() -> CPresetNameEdit& { return loma->GetNameEditor(); }, [loma] { loma->BeginRename(); }};
        }
        return list;
    }
    // Sub 0 of a slot's band is its name and sub 1 its on/off mark for being used. With band equal
    // to rows the address is that of the selected slot.
    CParameterAddress Slot(const SListKind& kind, int32_t band, int32_t sub = 0) const
    {
        return Address(-1, 0, kind.select, band, sub);
    }
    // Translates the box number through subs: box 3 of slot 2 is sub 3 on Loma but sub 4 on
    // Quenta.
    CParameterAddress Flag(const SListKind& kind, int32_t slot, int box) const
    {
        return Address(-1, 0, kind.flags, slot, kind.subs[static_cast<size_t>(box)]);
    }
    CParameterAddress Name(const SListKind& kind, int32_t slot) const { return Address(-1, 0, kind.rename, slot); }
    // Puts the selection straight into the device. It does not count among Writes(), so a test can
    // select first and still expect only what its press wrote.
    void Select(const SListKind& kind, int32_t slot)
    {
        Store(CParameterValue(Slot(kind, kind.rows), slot, ValueKind::Enumeration));
    }
    // Gives the slot a name and marks it used. A slot with only a name stored counts as empty when
    // it comes to renaming.
    void Fill(const SListKind& kind, int32_t slot, const std::string& name)
    {
        Store(CParameterValue(Slot(kind, slot), name));
        Store(CParameterValue(Slot(kind, slot, 1), 1, ValueKind::OnOff));
    }
    static CPointValue Centre(const CRectangle& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Readies the shared fixture for the next kind. Dropping the capture keeps later mouse input
    // from going to a control of the last round, and clearing the calls makes Writes() start
    // empty. Stored values are not reset here, so a round stores those it depends on again.
    void Restart()
    {
        panel.Clear();
        panel.SetCapturedControl(nullptr);
        device.setCalls.clear();
    }
};

} // namespace

TEST_F(PresetListTest, RowsAndBoxesLieWhereTheLayoutPutsThem)
{
    // Taking row 0 and text 1 together also pins the row height: 12 to 26, then 26 to 40, so 14
    // pixels. Four boxes of 14 end at the row's right edge, and on Loma 307 - 56 = 251 is where
    // the text stops.
    struct Case {
        SListKind kind;
        CRectangle row0, text1, box0, box3;
    };
    // The Selva lists lose the scroll bar's width; the Paxo list has no boxes.
    const Case cases[] = {
        {kLoma, CRectangle(12, 12, 307, 26), CRectangle(12, 26, 251, 40), CRectangle(251, 12, 265, 26),
         CRectangle(293, 12, 307, 26)},
        {kSelva, CRectangle(12, 12, 292, 26), CRectangle(12, 26, 236, 40), CRectangle(236, 12, 250, 26),
         CRectangle(278, 12, 292, 26)},
        {kPaxo, CRectangle(12, 12, 292, 26), CRectangle(12, 26, 292, 40), CRectangle(236, 12, 250, 26),
         CRectangle(278, 12, 292, 26)},
    };
    for (const Case& c : cases) {
        SList list = Make(c.kind);
        EXPECT_EQ(list.row(0), c.row0) << c.kind.what;
        EXPECT_EQ(list.text(1), c.text1) << c.kind.what;
        EXPECT_EQ(list.box(0, 0), c.box0) << c.kind.what;
        EXPECT_EQ(list.box(0, 3), c.box3) << c.kind.what;
        Restart();
    }
}

// The press takes the mouse capture and the release gives it back; between them exactly one write
// is expected, the new selection.
TEST_F(PresetListTest, ARowPressWritesTheSelectedSlotWithoutAnUndoStep)
{
    for (const SListKind& kind : kAllKinds) {
        SList list = Make(kind);
        Select(kind, 0);
        Mouse(MouseLeftDown, Centre(list.text(3)));
        EXPECT_EQ(panel.GetCapturedControl(), list.control) << kind.what;
        Mouse(MouseLeftUp, Centre(list.text(3)));
        EXPECT_EQ(panel.GetCapturedControl(), nullptr) << kind.what;
        EXPECT_EQ(Writes(), std::vector<CParameterValue>{CParameterValue(Slot(kind, kind.rows), 3,
                                                                         ValueKind::Enumeration)})
            << kind.what;
        EXPECT_EQ(UndoSteps(), 0u) << kind.what;
        Restart();
    }
}

TEST_F(PresetListTest, ABoxOfAnotherRowSelectsItAndTogglesTheFlag)
{
    for (const SListKind& kind : kAllKinds) {
        SList list = Make(kind);
        Select(kind, 0);
        Fill(kind, 2, "Stage");
        Store(CParameterValue(Flag(kind, 2, 1), 1, ValueKind::OnOff));
        Store(CParameterValue(Flag(kind, 2, 3), 0, ValueKind::OnOff));
        Mouse(MouseLeftDown, Centre(list.box(2, 1)));
        Mouse(MouseLeftUp, Centre(list.box(2, 1)));
        // The order matters: the row is selected first, then the flag of that row goes from 1 to
        // 0. Without boxes the press is an ordinary row press and only selects.
        std::vector<CParameterValue> expected = {CParameterValue(Slot(kind, kind.rows), 2, ValueKind::Enumeration)};
        if (kind.boxes)
            expected.push_back(CParameterValue(Flag(kind, 2, 1), 0, ValueKind::OnOff));
        EXPECT_EQ(Writes(), expected) << kind.what;
        // Lets the second press be judged alone. Row 2 is selected by now, so only the flag is
        // written, from 0 to 1, and nothing at all on Paxo.
        device.setCalls.clear();
        Mouse(MouseLeftDown, Centre(list.box(2, 3)));
        Mouse(MouseLeftUp, Centre(list.box(2, 3)));
        if (kind.boxes)
            expected = {CParameterValue(Flag(kind, 2, 3), 1, ValueKind::OnOff)};
        else
            expected = {};
        EXPECT_EQ(Writes(), expected) << kind.what << ": the slot is already selected";
        EXPECT_EQ(UndoSteps(), 0u) << kind.what;
        Restart();
    }
}

TEST_F(PresetListTest, SetBoxesAreFilledAndTheSelectedRowMarked)
{
    const uint32_t selection = Over(kListBackground, 0xFF811B50u);
    for (const SListKind& kind : kAllKinds) {
        SList list = Make(kind);
        Select(kind, 4);
        Store(CParameterValue(Flag(kind, 1, 2), 1, ValueKind::OnOff));
        Render(400, 300);
        const CPointValue set = Centre(list.box(1, 2));
        const CPointValue clear = Centre(list.box(1, 1));
        EXPECT_EQ(Pixel(set.x, set.y), kind.boxes ? kWhite : kListBackground) << kind.what;
        EXPECT_EQ(Pixel(clear.x, clear.y), kListBackground) << kind.what;
        // Row 3 has neither a set flag nor the selection, so brightness at this edge can only come
        // from the box outline.
        const CRectangle outline = list.box(3, 0);
        const int middle = (outline.top + outline.bottom) / 2;
        // The outline may fall on either of the two leftmost pixel columns, so the brighter one
        // counts.
        const int edge = std::max(Red(Pixel(outline.left, middle)), Red(Pixel(outline.left + 1, middle)));
        EXPECT_EQ(edge > 100, kind.boxes) << kind.what << " outline " << edge;
        EXPECT_TRUE(Near(Pixel(list.row(4).right - 3, list.row(4).top + 2), selection)) << kind.what;
        EXPECT_FALSE(Near(Pixel(list.row(5).right - 3, list.row(5).top + 2), selection)) << kind.what;
        Restart();
    }
}

TEST_F(PresetListTest, TheKoraListsRowsStayInsideIt)
{
    SList list = Make(kKora);
    Select(kKora, 25);
    Fill(kKora, 25, "Below the list");
    Render(400, 300);
    // Without this the check below would prove nothing: a row 25 inside the list could not leave
    // ink beneath it.
    ASSERT_GT(list.row(25).top, kListRect.bottom);
    EXPECT_TRUE(InkIn(CRectangle(0, kListRect.bottom + 1, 400, 300)).IsEmpty());
}

TEST_F(PresetListTest, ASelectedSlotOutsideTheRowsMarksNoRow)
{
    const uint32_t selection = Over(kListBackground, 0xFF811B50u);
    for (const SListKind& kind : {kLoma, kSelva}) {
        // One below the first row, the first number past the last row, and one far beyond.
        for (int32_t slot : {-1, kind.rows, 1000}) {
            SList list = Make(kind);
            Select(kind, slot);
            Render(400, 300);
            // Seventeen rows fit whole: 12 + 17 * 14 = 250, while the next would end at 264, past
            // the list's bottom at 260.
            for (int row = 0; row < 17; ++row)
                EXPECT_FALSE(Near(Pixel(list.row(row).left + 2, list.row(row).top + 2), selection))
                    << kind.what << " slot " << slot << " row " << row;
            Restart();
        }
    }
}

TEST_F(PresetListTest, ScrollBarPressesAndThumbDragsSelectNothing)
{
    SList list = Make(kSelva);
    auto& selva = static_cast<CSelvaPresetControl&>(*list.control);
    ASSERT_TRUE(selva.NeedsScrollBar());
    // These rectangles are taken before the first press. The thumb's is asked for afterwards,
    // because scrolling moves it.
    const CPointValue presses[] = {Centre(selva.GetDownArrowRect()), Centre(selva.GetPageDownRect()),
                                   Centre(selva.GetUpArrowRect())};
    for (const CPointValue& at : presses) {
        Mouse(MouseLeftDown, at);
        Mouse(MouseLeftUp, at);
    }
    const CPointValue thumb = Centre(selva.GetThumbRect());
    Mouse(MouseLeftDown, thumb);
    ASSERT_TRUE(selva.IsDragging());
    // The pointer leaves the bar by 150 pixels and comes to lie over the rows; the drag has to go
    // on regardless.
    Mouse(MouseMove, {thumb.x - 150, thumb.y + 40});
    Mouse(MouseLeftDown, {60, 100}); // a second press during the drag
    Mouse(MouseLeftUp, {thumb.x - 150, thumb.y + 40});
    EXPECT_GT(selva.GetScrollOffset(), 0);
    EXPECT_TRUE(Writes().empty());

    // Scrolled, a row press selects the row shown there.
    const int first = selva.GetScrollOffset() / 14 + 1;
    Click(Centre(list.text(first)));
    EXPECT_EQ(Writes(), std::vector<CParameterValue>{CParameterValue(Slot(kSelva, 100), first,
                                                                     ValueKind::Enumeration)});
}

// The name editor opens over the view that hosts the panel.
class PresetNameEditTest : public PresetListTest
{
protected:
    // Replaces the base set-up instead of extending it: the panel goes into a view with a shown
    // window rather than being rendered off screen.
    void SetUp() override
    {
        SetScreenDpi(96);
        view.SetPanel(&panel);
        ASSERT_TRUE(ShowWindow(host(), 400, 300));
        ProcessEvents(&host());
    }
    CHostWindow& host() { return view.GetWindow(); }
    // Leaves slot 2 selected and used, slot 3 used, and slot 4 with a name but without the used
    // mark.
    SList MakeFilled(const SListKind& kind)
    {
        SList list = Make(kind);
        Fill(kind, 2, "Hall");
        Fill(kind, 3, "Foyer");
        Store(CParameterValue(Slot(kind, 4), "--"));
        Select(kind, 2);
        return list;
    }
    // Keeps the text writes only, so that selection writes made by clicks do not disturb a check
    // on renaming.
    std::vector<CParameterValue> Names() const
    {
        std::vector<CParameterValue> names;
        for (const CParameterValue& v : Writes())
            if (v.kind == ValueKind::Text)
                names.push_back(v);
        return names;
    }

    CMainView view; // goes before the panel
};

TEST_F(PresetNameEditTest, ADoubleClickOnTheSelectedUsedSlotOpensTheEditorWithItsName)
{
    for (const SListKind& kind : kAllKinds) {
        SList list = MakeFilled(kind);
        struct Case {
            const char* what;
            int32_t selected;
            CPointValue at;
            bool opens;
        };
        const CRectangle text2 = list.text(2);
        // An editor opens only if the selected slot is used and the double click hits its name. In
        // the third case row 2 is used, but the selection lies three past the first invalid
        // number, so nothing opens.
        const Case cases[] = {
            // The Paxo list has no boxes: its names take the whole row.
            {"the box of the selected row", 2, Centre(list.box(2, 0)), !kind.boxes},
            {"an empty slot", 4, Centre(list.text(4)), false},
            {"a selected slot beyond the rows", kind.rows + 3, Centre(list.text(2)), false},
            {"the selected used slot", 2, Centre(text2), true},
        };
        for (const Case& c : cases) {
            // The first click of a double click has normally selected the row.
            Select(kind, c.selected);
            Mouse(MouseLeftDoubleClick, c.at);
            Mouse(MouseLeftUp, c.at);
            ProcessEvents(&host());
            const EditBox box = FindEdit(host(), 1067);
            EXPECT_EQ(box.found, c.opens) << kind.what << ": " << c.what;
            EXPECT_EQ(list.editor().IsOpen(), c.opens) << kind.what << ": " << c.what;
            if (!c.opens)
                continue;
            // The editor covers the name's rectangle and one pixel more on each side.
            EXPECT_EQ(box.rect, (CWindowRect{text2.left - 1, text2.top - 1, text2.right + 1, text2.bottom + 1}))
                << kind.what;
            EXPECT_EQ(box.text, L"Hall") << kind.what;
            // The whole name starts out selected, so typing replaces it.
            EXPECT_EQ(box.selected, L"Hall") << kind.what;
            EXPECT_TRUE(box.focused) << kind.what;
            // Closes the editor without a write. The next case would otherwise find it still open,
            // and the Names() check after the loop would fail.
            Key(host(), VK_ESCAPE);
            ProcessEvents(&host());
        }
        EXPECT_TRUE(Names().empty()) << kind.what;
        Restart();
    }
}

TEST_F(PresetNameEditTest, EnterAndFocusLossWriteAndEscapeCancelsOnlyItsOwnRename)
{
    // An empty typed means that the rename ends at once, with no typing. A missing written expects
    // no write, which differs from an empty string: that expects an empty name to be written.
    struct Step {
        const char* what;
        std::string typed;
        std::function<void()> end;
        std::optional<std::string> written;
    };
    const auto enter = [this] { Key(host(), VK_RETURN); };
    const auto escape = [this] { Key(host(), VK_ESCAPE); };
    // The point lies outside the list, which ends at 310, 260, so the click takes the focus from
    // the editor without touching a row.
    const auto clickElsewhere = [this] { hostdriver::Click(host(), Button::Left, {380, 290}); };
    const std::string longName(80, 'n');
    // The order counts: the step after Escape shows that a cancelled rename does not cancel the
    // next. The single backspace empties the name because all of it is selected.
    const std::vector<Step> steps = {
        {"Enter with the name unchanged", "", enter, "Hall"},
        {"Escape", "Gone", escape, std::nullopt},
        {"a click elsewhere after an Escape", "Stage", clickElsewhere, "Stage"},
        {"Enter with an empty name", "\b", enter, ""},
        {"a long name as typed", longName, enter, longName},
    };
    for (const SListKind& kind : {kLoma, kKora, kSelva, kQuenta, kPaxo}) {
        SList list = MakeFilled(kind);
        for (const Step& s : steps) {
            Store(CParameterValue(Slot(kind, 2), "Hall"));
            // The core passes on only a change: what the device answers at the
            // rename command is set apart from every name typed here.
            Store(CParameterValue(Name(kind, 2), "(before)"));
            list.beginRename();
            ProcessEvents(&host());
            ASSERT_TRUE(FindEdit(host(), 1067).focused) << kind.what << ": " << s.what;
            // Forgets what opening the editor posted and wrote, so that the checks below see only
            // the effects of its end.
            probe.window.ClearPosted();
            device.setCalls.clear();
            if (!s.typed.empty())
                Type(host(), s.typed);
            s.end();
            ProcessEvents(&host());
            EXPECT_FALSE(FindEdit(host(), 1067).found) << kind.what << ": " << s.what;
            std::vector<CParameterValue> expected;
            if (s.written)
                expected.push_back(CParameterValue(Name(kind, 2), *s.written));
            EXPECT_EQ(Names(), expected) << kind.what << ": " << s.what;
            // The list is repainted by the main window, the edit having ended
            // outside any panel event.
            bool posted = false;
            for (const auto& m : probe.window.Posted())
                posted = posted || (m.message == kInvalidatePanelRect && m.rect == kListRect);
            // A repaint of exactly the list's rectangle is expected when a name was written, and
            // none after Escape.
            EXPECT_EQ(posted, s.written.has_value()) << kind.what << ": " << s.what;
        }
        EXPECT_EQ(UndoSteps(), 0u) << kind.what;
        Restart();
    }
}

TEST_F(PresetNameEditTest, WithoutAWindowOrASelectedSlotNoEditorOpens)
{
    SList list = MakeFilled(kLoma);
    // Loma has 20 rows, so slot 25 has no row to put an editor on.
    Select(kLoma, 25);
    list.beginRename();
    EXPECT_FALSE(list.editor().IsOpen());
    Select(kLoma, 2);
    // Slot 2 is used and selected, so the missing host window is the one thing left to keep the
    // editor shut.
    view.SetPanel(nullptr);
    list.beginRename();
    EXPECT_FALSE(list.editor().IsOpen());
}
