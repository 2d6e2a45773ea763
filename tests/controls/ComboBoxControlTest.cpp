/*
 * Opens, moves over and closes a three-item drop-down list by mouse and keyboard, and checks its
 * pixels, repaint rectangles, mouse capture and writes. A press on the box row opens the list and
 * captures the mouse, moves set the highlighted row, and the next press writes that row or closes
 * the list unwritten. The stored value decides what a write looks like: a number of the same kind,
 * or the item's name when the value is text. Tests therefore store a value first and move onto a
 * row before pressing it.
 */
#include <string>

#include "controls/ComboBoxControl.h"
#include "tests/controls/BoundControlTest.h"

namespace {

constexpr uint32_t kHighlight = 0xFF3080F0u;
constexpr uint32_t kListBackground = 0xFF202020u;

// 16 px rows: the box row is 20 to 36, item i from 36 + 16 i; the arrow
// square is 104 to 120.
const CRectangle kRect(20, 20, 120, 36);
const CPointValue kBoxRow{50, 28};
const CPointValue kArrow{112, 28};
// The middle of item i: Row(0) is y 44 within 36 to 52, Row(2) is y 76 within 68 to 84.
CPointValue Row(int i) { return {50, 44 + 16 * i}; }

class ComboTest : public BoundControlTest
{
protected:
    CComboBoxControl& AddCombo(const CParameterAddress& address, bool focusable = false)
    {
        CComboBoxControl& combo =
            panel.MakeIn<CComboBoxControl>(focusable ? kFocusLists : CBaseControlPanel::kAllList, kRect.left, kRect.top, kRect.right,
                                           kRect.bottom, &address, kHighlight, 0);
        // The values differ from the row numbers, so a write of 30 cannot be mistaken for a write
        // of row 2.
        combo.AddItem("Low", 10);
        combo.AddItem("Mid", 20);
        combo.AddItem("High", 30);
        return combo;
    }
    // Text ink inside the box's text area, inside its outline.
    bool ShowsText() { return !InkIn(CRectangle(22, 22, 102, 34)).IsEmpty(); }

    // The base fixture is built before this member, so Address can already be called here.
    const CParameterAddress address = Address(0, 3, 4);
};

} // namespace

TEST_F(ComboTest, OpenListCoversFourRowsAndMovesHighlight)
{
    Store(CParameterValue(address, 20, ValueKind::Enumeration));
    CComboBoxControl& combo = AddCombo(address);
    // The box row and three items make four rows of 16 pixels, so the list runs from y 20 to 84.
    // It ends at x 104, where the arrow square begins.
    const CRectangle listRect(19, 19, 105, 85); // the list area grown by a pixel
    EXPECT_EQ(combo.GetRect(), CRectangle(19, 19, 121, 37));
    EXPECT_EQ(Mouse(MouseLeftDown, kBoxRow), std::vector<CRectangle>{listRect});
    EXPECT_TRUE(combo.IsOpen());
    EXPECT_EQ(combo.GetDropListRect(), CRectangle(20, 20, 104, 84));
    EXPECT_EQ(panel.GetCapturedControl(), &combo);

    struct Move {
        CPointValue point;
        int highlighted;
        bool repaints;
    };
    // Each move starts from the highlight the one before it left. Row 1 spans y 52 to 68, so 30,
    // 53 stays in it and repaints nothing. 103, 83 is the last pixel of row 2. Points right of the
    // list or below it keep the highlight, while the box row clears it to -1.
    const Move moves[] = {
        {Row(1), 1, true},      {{30, 53}, 1, false},   {Row(2), 2, true},  {{103, 83}, 2, false},
        {{110, 60}, 2, false},  {{50, 90}, 2, false},   {kBoxRow, -1, true}, {Row(0), 0, true},
    };
    for (const Move& m : moves) {
        const std::vector<CRectangle> rects = Mouse(MouseMove, m.point);
        EXPECT_EQ(combo.GetHighlightedRow(), m.highlighted) << m.point.x << "," << m.point.y;
        EXPECT_EQ(rects, m.repaints ? std::vector<CRectangle>{listRect} : std::vector<CRectangle>{});
    }

    Mouse(MouseMove, Row(1));
    RedrawAll();
    EXPECT_EQ(Pixel(100, 60), kHighlight);       // row 1, right of its name
    EXPECT_EQ(Pixel(100, 76), kListBackground);  // row 2
    EXPECT_FALSE(InkIn(CRectangle(22, 70, 60, 82), kListBackground).IsEmpty()); // "High"
    // The current choice is not shown in the box row while open.
    EXPECT_TRUE(InkIn(CRectangle(22, 22, 102, 34), kListBackground).IsEmpty());
}

TEST_F(ComboTest, PressOnARowWritesItAndCloses)
{
    Store(CParameterValue(address, 20, ValueKind::Enumeration));
    CComboBoxControl& combo = AddCombo(address);
    Mouse(MouseLeftDown, kBoxRow);
    // The press writes the highlighted row, not the row under the point, so the move has to come
    // first.
    Mouse(MouseMove, Row(2));
    device.setCalls.clear();
    const std::vector<CRectangle> rects = Mouse(MouseLeftDown, Row(2));
    EXPECT_EQ(Writes(), std::vector<CParameterValue>{CParameterValue(address, 30, ValueKind::Enumeration)});
    // Closing repaints the whole area the open list covered, not just the box.
    EXPECT_EQ(rects.back(), CRectangle(19, 19, 105, 85));
    EXPECT_FALSE(combo.IsOpen());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_EQ(UndoSteps(), 0u);
    RedrawAll();
    EXPECT_TRUE(ShowsText()); // "High"
}

TEST_F(ComboTest, TextComboWritesNamesAndRowZeroAsNoText)
{
    AddCombo(address);
    struct Case {
        int row;
        std::string written;
    };
    // The stored text makes the combo write names. Row 0 writes an empty text, not "Low".
    for (const Case& c : {Case{0, ""}, Case{1, "Mid"}, Case{2, "High"}}) {
        Store(CParameterValue(address, std::string("Other"))); // so that every write is a change
        Mouse(MouseLeftDown, kBoxRow);
        Mouse(MouseMove, Row(c.row));
        device.setCalls.clear();
        Mouse(MouseLeftDown, Row(c.row));
        EXPECT_EQ(Writes(), std::vector<CParameterValue>{CParameterValue(address, c.written)}) << c.row;
    }
}

TEST_F(ComboTest, ArrowClosesUnwrittenBoxRowKeepsOpenTabCloses)
{
    Store(CParameterValue(address, 20, ValueKind::Enumeration));
    CComboBoxControl& combo = AddCombo(address, true);
    // A second control in the tab order gives the Tab key below somewhere to go.
    panel.MakeIn<CComboBoxControl>(kFocusLists, 20, 150, 120, 166, &address, kHighlight, 0);
    device.setCalls.clear();

    Mouse(MouseLeftDown, kBoxRow);
    Mouse(MouseMove, Row(1));
    Mouse(MouseMove, kArrow); // outside the list: the highlight stays
    Mouse(MouseLeftDown, kArrow);
    EXPECT_FALSE(combo.IsOpen());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);

    Mouse(MouseLeftDown, kBoxRow);
    Mouse(MouseMove, kBoxRow);
    // With the highlight at -1 a press on the box row has nothing to write, and the list stays
    // open.
    Mouse(MouseLeftDown, kBoxRow);
    EXPECT_TRUE(combo.IsOpen());
    Mouse(MouseLeftDown, {200, 150}); // anywhere outside the list
    EXPECT_FALSE(combo.IsOpen());
    EXPECT_TRUE(Writes().empty());

    Mouse(MouseLeftDown, kBoxRow);
    // Keys are expected to reach the combo through the focus, so the Tab check means nothing
    // without it.
    ASSERT_EQ(panel.GetFocusedControl(), &combo);
    std::vector<CRectangle> rects;
    panel.OnKeyDown(VK_TAB, 0, rects);
    EXPECT_FALSE(combo.IsOpen());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr); // clicks reach the panel again
    EXPECT_TRUE(Writes().empty());
}

TEST_F(ComboTest, ClosedBoxShowsTheMatchingNameOnly)
{
    struct Case {
        const char* what;
        CParameterValue value;
        bool text;
    };
    // A number is looked up among the items by value and needs the right kind: 20 as OnOff shows
    // nothing although "Mid" has 20. Text is shown as it is, even when no item has that name.
    const Case cases[] = {
        {"matching item", CParameterValue(address, 20, ValueKind::Enumeration), true},
        {"no matching item", CParameterValue(address, 25, ValueKind::Enumeration), false},
        {"-1, even with such an item", CParameterValue(address, -1, ValueKind::Enumeration), false},
        {"text", CParameterValue(address, std::string("Anything")), true},
        {"empty text", CParameterValue(address, std::string()), false},
        {"another kind", CParameterValue(address, 20, ValueKind::OnOff), false},
    };
    CComboBoxControl& combo = AddCombo(address);
    combo.AddItem("Off", -1);
    for (const Case& c : cases) {
        Store(c.value);
        RedrawAll();
        EXPECT_EQ(ShowsText(), c.text) << c.what;
    }
}

TEST_F(ComboTest, HiddenShowsFrameAndArrowOnly)
{
    Store(CParameterValue(address, 20, ValueKind::Enumeration));
    device.hidden.insert(KeyOf(address));
    CComboBoxControl& combo = AddCombo(address);
    RedrawAll();
    EXPECT_FALSE(ShowsText());
    EXPECT_FALSE(InkIn(CRectangle(18, 18, 123, 39)).IsEmpty());            // frame
    EXPECT_FALSE(InkIn(CRectangle(106, 22, 118, 34)).IsEmpty());           // arrow
    Mouse(MouseLeftDown, kBoxRow);
    Mouse(MouseMove, Row(1));
    RedrawAll();
    // A closed list would leave the panel's colour below the box, which the next check would take
    // for ink.
    ASSERT_TRUE(combo.IsOpen());
    EXPECT_TRUE(InkIn(CRectangle(22, 38, 100, 82), kListBackground).IsEmpty()); // no names, no highlight
}

TEST_F(ComboTest, DisabledIgnoresEverythingAndIsGrey)
{
    Store(CParameterValue(address, 20, ValueKind::Enumeration));
    Disable(address);
    CComboBoxControl& combo = AddCombo(address);
    EXPECT_TRUE(Mouse(MouseLeftDown, kBoxRow).empty());
    EXPECT_FALSE(combo.IsOpen());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    RedrawAll();
    // The arrow is solid in the grey ink.
    EXPECT_EQ(Pixel(112, 26), 0xFF7F7F7Fu);
}

TEST_F(ComboTest, DisabledWhileOpenClosesOnAPressUnwritten)
{
    Store(CParameterValue(address, 20, ValueKind::Enumeration));
    CComboBoxControl& combo = AddCombo(address);
    Mouse(MouseLeftDown, kBoxRow);
    Mouse(MouseMove, Row(2));
    // Disabled with the list open and row 2 highlighted: the press must still close the list and
    // release the mouse, but must not write 30.
    Disable(address);
    device.setCalls.clear();
    Mouse(MouseMove, Row(0));
    EXPECT_EQ(combo.GetHighlightedRow(), 2); // moves are ignored
    Mouse(MouseLeftDown, Row(2));
    EXPECT_FALSE(combo.IsOpen());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(ComboTest, ClearedItemsForgetTheHighlightedRow)
{
    Store(CParameterValue(address, 20, ValueKind::Enumeration));
    CComboBoxControl& combo = AddCombo(address);
    Mouse(MouseLeftDown, kBoxRow);
    Mouse(MouseMove, Row(2));
    Mouse(MouseLeftDown, kArrow); // closed, the highlight kept
    ASSERT_EQ(combo.GetHighlightedRow(), 2);

    // Without the reset the highlight would stay at 2, past the end of a list that then gets one
    // item.
    combo.ClearItems();
    EXPECT_EQ(combo.GetHighlightedRow(), -1);
    EXPECT_EQ(combo.GetItemCount(), 0u);
    combo.AddItem("Only", 5);
    device.setCalls.clear();
    Mouse(MouseLeftDown, kBoxRow);
    Mouse(MouseLeftDown, Row(0)); // no move: nothing is highlighted
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(combo.IsOpen());
    RedrawAll(); // draws no row past the one item
}
