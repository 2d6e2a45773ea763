/*
 * Runs a wizard page inside a real Qt dialog and checks that the two stay in step. The view builds
 * widgets from the page's controls, passes clicks and typed text to the page, and the page's own
 * changes come back to the widgets. Both tests script the answer before DoModal, since that call
 * returns only once the dialog is closed.
 */
#include "devices/shared/WizardPageDialogView.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "devices/shared/WizardPage.h"
#include "shell/DialogControls.h"
#include "tests/shell/DialogTestHelpers.h"
#include "tests/support/GuiTest.h"

namespace {

// A box that shows or hides a label, and an edit of digits.
class CTestPage : public CWizardPage
{
public:
    static constexpr int kBox = 10;
    static constexpr int kLabel = 11;
    static constexpr int kEdit = 12;

    CTestPage() : CWizardPage(500, "Test Page")
    {
        Add(kBox, EWizardControl::CheckBox, "Show", 10, 10, 60, 10);
        Add(kLabel, EWizardControl::Label, "Shown", 10, 30, 60, 8);
        Add(kEdit, EWizardControl::Edit, "", 10, 50, 40, 14);
    }
    void OnSetActive() override { ++activations; }
    int activations = 0;

protected:
    void OnInitDialog() override
    {
        SetChecked(kBox, true);
        Control(kEdit).validCharacters = "0123456789";
        SetText(kEdit, "12");
    }
    // Keeps the label's visibility equal to the box, which starts checked, so the first click
    // hides it.
    void OnCommand(int id) override
    {
        if (id == kBox)
            Show(kLabel, IsChecked(kBox));
    }
};

class WizardPageDialogView : public GuiTest
{
};

} // namespace

TEST_F(WizardPageDialogView, ShowsThePageAndHandsItsStateBackOnOk)
{
    CTestPage page;
    CWizardPageDialogView view(page);
    EXPECT_TRUE(page.IsInitialised());
    // Building the view already initialises and activates the page, before DoModal.
    EXPECT_EQ(page.activations, 1);
    QDialog* dialog = view.GetDialog();
    EXPECT_EQ(dialog->windowTitle(), "Test Page");
    ASSERT_NE(dialog->findChild<QWidget*>(ControlName(500)), nullptr);
    EXPECT_TRUE(FindControl<QCheckBox>(dialog, CTestPage::kBox)->isChecked());
    EXPECT_EQ(FindControl<QLineEdit>(dialog, CTestPage::kEdit)->text(), "12");

    CScopedModalAnswer<CWizardPageDialogView> answer([](CWizardPageDialogView& v) {
        ClickControl(v.GetDialog(), CTestPage::kBox);
        QLineEdit* edit = FindControl<QLineEdit>(v.GetDialog(), CTestPage::kEdit);
        edit->setFocus();
        edit->selectAll();
        // The selected "12" is replaced and the x is dropped by validCharacters, which leaves
        // "45".
        QTest::keyClicks(edit, "4x5");
        ClickControl(v.GetDialog(), IDOK);
    });
    EXPECT_EQ(view.DoModal(), IDOK);
    EXPECT_FALSE(page.IsChecked(CTestPage::kBox));
    EXPECT_FALSE(page.IsShown(CTestPage::kLabel));
    // isHidden tells an explicit hide; isVisible would be false for any child once the dialog has
    // closed.
    EXPECT_TRUE(FindControl<QLabel>(dialog, CTestPage::kLabel)->isHidden());
    EXPECT_EQ(page.GetText(CTestPage::kEdit), "45");
}

TEST_F(WizardPageDialogView, CancelAnswersCancel)
{
    CTestPage page;
    CWizardPageDialogView view(page);
    CScopedModalAnswer<CWizardPageDialogView> answer(
        [](CWizardPageDialogView& v) { ClickControl(v.GetDialog(), IDCANCEL); });
    EXPECT_EQ(view.DoModal(), IDCANCEL);
}
