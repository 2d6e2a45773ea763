/*
 * Tests the wall-panel lists that keep no entries of their own: pages, panes, timed presets and
 * users. Row counts, names and the current row come from device parameters, or from the panel for
 * users, so a test stores values, renders or clicks, and checks what is shown and written. A click
 * or drag writes a parameter, and the list then shows whatever the device holds. Renames run
 * through an edit box in a host window and need the fixture with a view.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/remotes/IvraPageListControl.h"
#include "devices/remotes/IvraTimedPresetListControl.h"
#include "devices/remotes/UserListControl.h"
#include "devices/remotes/ZepaPageListControl.h"
#include "tests/remotes/RemoteListFixture.h"

using namespace hostdriver;

namespace {

const CRectangle kListRect(10, 10, 310, 160);

class ModelListTest : public RemoteListTest
{
protected:
    // The parameter given is the one holding the current row. The numbers for count and names are
    // not passed in, so a test must store to those the class reads.
    template <class T>
    T& Make(int32_t parameter)
    {
        const CParameterAddress address = Address(parameter);
        return panel.Make<T>(&address, 0u, kListRect.left, kListRect.top, kListRect.right, kListRect.bottom);
    }
    // Fills the model that page and pane lists share: the count in 10, one name per index in 11
    // and the current row in 9. A count of 3 gives "Page A" to "Page C".
    void Pages(int count, int current)
    {
        Store(CParameterValue(Address(10), count, ValueKind::Enumeration));
        for (int i = 0; i < count; ++i)
            Store(CParameterValue(Address(11, i), "Page " + std::string(1, static_cast<char>('A' + i))));
        Store(CParameterValue(Address(9), current, ValueKind::Enumeration));
    }
    // Samples near the row's top right, away from the text, and allows a small colour difference.
    // It sees the last rendering, so call Render after a change.
    bool Lit(CScrollableListControl& list, int row)
    {
        const CRectangle r = list.GetRowRect(row);
        return Near(Pixel(r.right - 30, r.top + 2), kSelectionFill);
    }
};

} // namespace

TEST_F(ModelListTest, TheSelectionIsTheModelsAtEveryPaint)
{
    auto& panes = Make<CIvraPageListControl>(9);
    Pages(5, 0);
    Render(400, 300);
    EXPECT_TRUE(Lit(panes, 0));
    // The click writes the zero-based row to the list's own parameter. The highlight is checked
    // only after the next Render.
    Click(Centre(panes.GetItemRect(2)));
    EXPECT_EQ(Writes(), std::vector<CParameterValue>{CParameterValue(Address(9), 2, ValueKind::Enumeration)});
    Render(400, 300);
    EXPECT_TRUE(Lit(panes, 2));
    // The device refuses the change: the old pane shows again.
    Store(CParameterValue(Address(9), 0, ValueKind::Enumeration));
    Render(400, 300);
    EXPECT_TRUE(Lit(panes, 0));
    EXPECT_FALSE(Lit(panes, 2));
    // A current pane past the rows marks none.
    Store(CParameterValue(Address(9), 7, ValueKind::Enumeration));
    Render(400, 300);
    // Row 7 of 5 is not held to the last row: no row is lit.
    for (int row = 0; row < 5; ++row)
        EXPECT_FALSE(Lit(panes, row)) << row;
}

TEST_F(ModelListTest, CountsAndTextsComeFromTheModelHeldToWhatItHolds)
{
    auto& pages = Make<CZepaPageListControl>(9);
    auto& timed = Make<CIvraTimedPresetListControl>(82);
    Pages(3, 0);
    Store(CParameterValue(Address(86), 10, ValueKind::Enumeration));
    Store(CParameterValue(Address(85, 4), "Morning"));
    // The count is 3, so index 3 is one past the end and has an empty text. Index 1 reads "2. Page
    // B", as the numbers shown start at 1.
    EXPECT_EQ(pages.GetItemCount(), 3);
    EXPECT_EQ(pages.GetItemText(1), "2. Page B");
    EXPECT_EQ(pages.GetItemText(3), "");
    EXPECT_EQ(timed.GetItemCount(), 10);
    EXPECT_EQ(timed.GetItemText(4), "5. Morning");

    struct Case {
        int32_t given;
        int pages, timed;
    };
    // The device may report any count. Negative ones give 0 rows, large ones stop at 40 pages or
    // 10 timed presets, up to the largest int32_t.
    for (const Case& c : {Case{-4, 0, 0}, Case{1000, 40, 10}, Case{INT32_MAX, 40, 10}}) {
        Store(CParameterValue(Address(10), c.given, ValueKind::Enumeration));
        Store(CParameterValue(Address(86), c.given, ValueKind::Enumeration));
        EXPECT_EQ(pages.GetItemCount(), c.pages) << c.given;
        EXPECT_EQ(timed.GetItemCount(), c.timed) << c.given;
    }
    // With no rows a click writes nothing.
    Store(CParameterValue(Address(10), 0, ValueKind::Enumeration));
    Click({kListRect.left + 20, kListRect.top + 8});
    EXPECT_TRUE(Writes().empty());
}

TEST_F(ModelListTest, ADragCarriesTheCurrentPageOneRowAtATime)
{
    auto& pages = Make<CZepaPageListControl>(9);
    // Page 4 is already current, so the press selects nothing new and what gets through comes from
    // the drag.
    Pages(6, 4);
    Mouse(MouseLeftDown, Centre(pages.GetItemRect(4)));
    // The first move stays in row 4 and must write nothing; each later one enters the row above.
    for (int row = 4; row >= 1; --row)
        Mouse(MouseMove, Centre(pages.GetItemRect(row)));
    Mouse(MouseLeftUp, Centre(pages.GetItemRect(1)));
    // The press on the current page writes what the device holds: the core
    // passes on only the moves.
    std::vector<CParameterValue> expected;
    // Parameter 49 gets the row the page moves to, one write per row crossed: from 4 to 3, then 2,
    // then 1.
    for (int32_t row : {3, 2, 1})
        expected.push_back(CParameterValue(Address(49), row, ValueKind::Enumeration));
    EXPECT_EQ(Writes(), expected);
}

TEST_F(ModelListTest, PaneRowsMakeRoomForAVisibilityBoxPerUser)
{
    auto& panes = Make<CIvraPageListControl>(9);
    Pages(3, 0);
    // Parameter 56 holds the number of users, and with it the number of boxes in each pane row.
    Store(CParameterValue(Address(56), 3, ValueKind::Enumeration));
    // Three boxes take 42 pixels, 14 each, and one more pixel lies between the last box and the
    // row's right edge.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(panes.GetRowRect(row).right - panes.GetItemRect(row).right, 1 + 42) << row;
    EXPECT_EQ(panes.GetUserColumnRect(1, 2).right, panes.GetRowRect(1).right - 1);
    // Boxes run left to right by user: user 0 starts where the item ends, user 2 ends at the right
    // margin.
    EXPECT_EQ(panes.GetUserColumnRect(1, 0).left, panes.GetItemRect(1).right);

    // The index is the pane and the sub-index the user; 1 paints the box white.
    Store(CParameterValue(Address(62, 1, 2), 1, ValueKind::OnOff));
    Render(400, 300);
    const CPointValue box = Centre(panes.GetUserColumnRect(1, 2));
    EXPECT_EQ(Pixel(box.x, box.y), kWhite);
    Click(box);
    // One click writes twice, in this order: the pane becomes current, then the box flips from 1
    // to 0. The comparison fails if either is missing or they swap.
    EXPECT_EQ(Writes(), (std::vector<CParameterValue>{CParameterValue(Address(9), 1, ValueKind::Enumeration),
                                                      CParameterValue(Address(62, 1, 2), 0, ValueKind::OnOff)}));
    Render(400, 300);
    EXPECT_NE(Pixel(box.x, box.y), kWhite);
}

TEST_F(ModelListTest, ADisabledTimedPresetIsGreyUntilItsBoxEnablesIt)
{
    auto& timed = Make<CIvraTimedPresetListControl>(82);
    Store(CParameterValue(Address(86), 10, ValueKind::Enumeration));
    // Preset 5 is current, so row 2 is drawn without the selection fill, which would change the
    // colours measured below.
    Store(CParameterValue(Address(82), 5, ValueKind::Enumeration));
    for (int i = 0; i < 10; ++i)
        Store(CParameterValue(Address(85, i), "WWWWWWWW"));
    Render(400, 300);
    const CRectangle text = timed.GetItemRect(2);
    const CPointValue box = Centre(timed.GetEnableBoxRect(2));
    // Takes the largest green value in the first 80 pixels of the item. Letter edges blend with
    // the background, so the peak tells grey from white text where a single pixel could not. It
    // reads the last rendering, so it is called again after each Render.
    const auto brightest = [&] {
        int most = 0;
        for (int y = text.top; y < text.bottom; ++y)
            for (int x = text.left; x < text.left + 80; ++x)
                most = std::max(most, Green(Pixel(x, y)));
        return most;
    };
    // The limits of 130 and 230 lie far apart, so small differences in how text is drawn do not
    // matter.
    EXPECT_LE(brightest(), 130);
    EXPECT_EQ(Pixel(box.x, box.y), kListBackground);

    Click(box);
    // Only the last write is compared, so the click may also write something before it. Parameter
    // 84 holds the enable state, indexed by row.
    EXPECT_EQ(Writes().back(), CParameterValue(Address(84, 2), 1, ValueKind::OnOff));
    Render(400, 300);
    EXPECT_GE(brightest(), 230);
    EXPECT_EQ(Pixel(box.x, box.y), kWhite);
}

namespace {

// Shows a panel that is itself the source of the users, in place of the fixture's plain one.
class UserListTest : public RemoteEditTest
{
protected:
    void SetUp() override
    {
        SetScreenDpi(96);
        users.users = {CRemoteUser("Anna"), CRemoteUser("Ben"), CRemoteUser("Cleo")};
        // A code with fewer than six digits, so that the leading zeros can be checked.
        users.users[1].SetUserCode(1234);
        view.SetPanel(&users);
        ASSERT_TRUE(ShowWindow(host(), 400, 300));
        ProcessEvents(&host());
        const CParameterAddress address = Address(55);
        list = &users.Make<CUserListControl>(&address, 0u, kListRect.left, kListRect.top, kListRect.right,
                                             kListRect.bottom);
        // Ben, row 1, is the current user, and BeginRename acts on him.
        Store(CParameterValue(Address(55), 1, ValueKind::Enumeration));
    }
    void TearDown() override
    {
        // The view must let go of the panel first: users is a member of this class and is
        // destroyed before the view in the base class.
        view.SetPanel(nullptr);
        users.Clear();
    }

    CUserPanel users{probe.core.get()};
    // Made by the panel, not owned here, and not to be used after users.Clear().
    CUserListControl* list = nullptr;
};

} // namespace

TEST_F(UserListTest, RowsSplitIntoANameAndAMaskedPinHalf)
{
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(2), "3. Cleo");
    // The code 1234 is padded to six digits.
    EXPECT_EQ(list->GetUserPinText(1), "001234");
    const CRectangle row = list->GetRowRect(1);
    const int middle = (row.left + row.right) / 2;
    // The halves meet at the middle without overlap and reach one pixel beyond the row on their
    // outer sides.
    EXPECT_EQ(list->GetNameHalfRect(1), CRectangle(row.left - 1, row.top - 1, middle, row.bottom + 1));
    EXPECT_EQ(list->GetPinHalfRect(1), CRectangle(middle, row.top - 1, row.right + 1, row.bottom + 1));

    // A panel that is no user source shows no users.
    const CParameterAddress address = Address(55);
    auto& orphan = panel.Make<CUserListControl>(&address, 0u, 0, 0, 100, 100);
    EXPECT_EQ(orphan.GetItemCount(), 0);
}

TEST_F(UserListTest, ThePinEditTakesSixMaskedDigitsAndKeepsTheNumber)
{
    const CRectangle pin = list->GetPinHalfRect(1);
    std::vector<CRectangle> rects;
    // The event goes straight to the users panel, the one shown in the view here.
    users.OnMouseEvent(MouseLeftDoubleClick, Centre(pin), 0, rects, 0);
    ProcessEvents(&host());
    const EditBox box = FindEdit(host(), kEditorId);
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.rect, (CWindowRect{pin.left, pin.top, pin.right, pin.bottom}));
    // The box holds the real digits; only the echo mode hides them on screen.
    EXPECT_EQ(box.text, L"001234");
    QLineEdit* edit = OpenBox();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->maxLength(), 6);
    Key(host(), VK_RETURN);
    ProcessEvents(&host());
    // Enter without typing still writes, and the PIN goes out as text, so its zeros survive.
    EXPECT_EQ(Texts(), std::vector<CParameterValue>{CParameterValue(Address(61, 1), "001234")});

    // Letters are not taken, nor a seventh digit.
    device.setCalls.clear();
    // True asks for the PIN edit, false would ask for the name.
    list->BeginRename(true);
    ProcessEvents(&host());
    Type(host(), "12ab34567");
    Key(host(), VK_RETURN);
    ProcessEvents(&host());
    // Of "12ab34567" the letters are dropped and the seventh digit refused, which leaves "123456".
    EXPECT_EQ(Texts(), std::vector<CParameterValue>{CParameterValue(Address(61, 1), "123456")});

    // The name half opens the name edit, which writes the name.
    device.setCalls.clear();
    users.OnMouseEvent(MouseLeftDoubleClick, Centre(list->GetNameHalfRect(1)), 0, rects, 0);
    ProcessEvents(&host());
    EXPECT_EQ(FindEdit(host(), kEditorId).text, L"Ben");
    Type(host(), "Bo");
    Key(host(), VK_RETURN);
    ProcessEvents(&host());
    EXPECT_EQ(Texts(), std::vector<CParameterValue>{CParameterValue(Address(54, 1), "Bo")});
}

namespace {

class ModelRenameTest : public RemoteEditTest
{
protected:
    template <class T>
    T& Make(int32_t parameter)
    {
        const CParameterAddress address = Address(parameter);
        return panel.Make<T>(&address, 0u, kListRect.left, kListRect.top, kListRect.right, kListRect.bottom);
    }
};

} // namespace

TEST_F(ModelRenameTest, ADoubleClickOnTheCurrentRowRenamesItThroughItsCommand)
{
    // The four numbers are the parameters for the current row, the row count, the names and the
    // rename command. The list is made through a function, so it exists only while its own case
    // runs.
    struct Case {
        const char* what;
        int32_t select, count, name, rename;
        std::function<CRemoteModelListControl&()> make;
    };
    const Case cases[] = {
        {"page", 9, 10, 11, 8, [this]() -> CRemoteModelListControl& { return Make<CZepaPageListControl>(9); }},
        {"pane", 9, 10, 11, 8, [this]() -> CRemoteModelListControl& { return Make<CIvraPageListControl>(9); }},
        {"timed preset", 82, 86, 85, 83,
         [this]() -> CRemoteModelListControl& { return Make<CIvraTimedPresetListControl>(82); }},
    };
    for (const Case& c : cases) {
        CRemoteModelListControl& list = c.make();
        // Four rows make both row 1 and row 2 real, so the double click on row 1 fails to open a
        // box only because row 2 is current.
        Store(CParameterValue(Address(c.count), 4, ValueKind::Enumeration));
        Store(CParameterValue(Address(c.name, 2), "Hall"));
        Store(CParameterValue(Address(c.select), 2, ValueKind::Enumeration));
        // The core passes on only a change: an earlier case's name goes.
        Store(CParameterValue(Address(c.rename, 2), "(before)"));
        device.setCalls.clear();
        probe.window.ClearPosted();
        // Not on the current row: nothing opens.
        Mouse(MouseLeftDoubleClick, Centre(list.GetItemRect(1)));
        ProcessEvents(&host());
        EXPECT_FALSE(FindEdit(host(), kEditorId).found) << c.what;
        Mouse(MouseLeftDoubleClick, Centre(list.GetItemRect(2)));
        ProcessEvents(&host());
        const EditBox box = FindEdit(host(), kEditorId);
        ASSERT_TRUE(box.found) << c.what;
        // The box starts with the stored name alone, without its row number.
        EXPECT_EQ(box.text, L"Hall") << c.what;
        Type(host(), "Foyer");
        Key(host(), VK_RETURN);
        ProcessEvents(&host());
        // The new name goes to the rename command, not to the parameter it was read from.
        EXPECT_EQ(Texts(), std::vector<CParameterValue>{CParameterValue(Address(c.rename, 2), "Foyer")}) << c.what;
        EXPECT_TRUE(PostedRepaint(kListRect)) << c.what;
        // Removes this case's list before the next one is made in the same place; the reference
        // must not be used after this.
        panel.Clear();
    }
}
