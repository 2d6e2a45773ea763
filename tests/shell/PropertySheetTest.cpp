/*
 * Drives a real tabbed sheet with clicks and typed keys to check who owns its pages, when its
 * handlers run and which keys reach a page. Each test builds its own sheet, and handlers record
 * into local variables that are checked after each action.
 */
#include "shell/PropertySheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include "platform/MessageBox.h"
#include "tests/shell/DialogTestHelpers.h"
#include "tests/support/GuiTest.h"

class PropertySheetTest : public GuiTest
{
};

TEST_F(PropertySheetTest, PagesComeAndGoAndARemovedPageOutlivesTheSheet)
{
    // The unique_ptr keeps this page, so it must be removed before the sheet dies or it would be
    // deleted twice. The other page is left to the sheet, and its QPointer turns null on deletion.
    auto kept = std::make_unique<QLabel>("two");
    QPointer<QLabel> owned = new QLabel("one");
    int changes = 0;
    {
        CPropertySheet sheet(QStringLiteral("Sheet"));
        EXPECT_EQ(sheet.GetApplyButton(), nullptr);
        sheet.SetPageChangedHandler([&](int) { ++changes; });
        sheet.AddPage(owned, QStringLiteral("One"));
        sheet.AddPage(kept.get(), QStringLiteral("Two"));
        EXPECT_EQ(changes, 0);
        sheet.SetActivePage(1);
        EXPECT_EQ(changes, 1);
        sheet.RemovePage(1);
        EXPECT_EQ(sheet.GetPageCount(), 1);
        EXPECT_EQ(sheet.GetPage(0), owned.data());
        EXPECT_EQ(kept->parent(), nullptr);
        // An index past the end is ignored.
        sheet.RemovePage(5);
        EXPECT_EQ(sheet.GetPageCount(), 1);
    }
    // A page still in the sheet goes with it.
    EXPECT_TRUE(owned.isNull());
    EXPECT_EQ(kept->text(), "two");
    CPropertySheet withApply(QStringLiteral("Sheet"), true);
    EXPECT_NE(withApply.GetApplyButton(), nullptr);
}

TEST_F(PropertySheetTest, OkAsksItsHandlerAndClosingTheWindowCancels)
{
    CPropertySheet sheet(QStringLiteral("Sheet"));
    // While the handler returns false, OK leaves the sheet open.
    bool allow = false;
    int cancels = 0;
    sheet.SetOkHandler([&] { return allow; });
    sheet.SetCancelHandler([&] { ++cancels; });
    sheet.show();
    ClickControl(&sheet, IDOK);
    EXPECT_TRUE(sheet.isVisible());
    allow = true;
    ClickControl(&sheet, IDOK);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    sheet.show();
    sheet.close();
    // One cancel in total also shows that the accepted OK did not count as one.
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
}

TEST_F(PropertySheetTest, TheKeyFilterSeesKeysBeforeThePagesControls)
{
    CPropertySheet sheet(QStringLiteral("Sheet"));
    auto* page = new QWidget;
    auto* edit = new QLineEdit(page);
    sheet.AddPage(page, QStringLiteral("Page"));
    std::vector<int> seen;
    sheet.SetKeyFilter([&](int key) {
        seen.push_back(key);
        // Returning true swallows the key: x is seen but never reaches the edit, leaving "ab".
        return key == Qt::Key_X;
    });
    sheet.show();
    QTest::keyClicks(edit, "axb");
    EXPECT_EQ(edit->text(), "ab");
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_A, Qt::Key_X, Qt::Key_B}));
    // Keys of other windows are not the sheet's.
    QLineEdit outside;
    QTest::keyClicks(&outside, "x");
    EXPECT_EQ(outside.text(), "x");
}
