/*
 * Tests the Qt window laid over the routing wizard's sheet. User input goes to real widgets, found
 * by page and control number, and the checks look at the widgets, at the sheet behind them and at
 * what the fake target was given. The view has to pass clicks and typed text on to the sheet and
 * then show the resulting state, including tabs that come and go with the mode. Each test opens
 * the sheet and its view together, since the view is built on that one sheet.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/KoraRoutingWizardPropSheet.h"
#include "devices/shared/WizardSheetView.h"
#include "shell/PropertySheet.h"
#include "tests/shared/FakeWizardTarget.h"
#include "tests/shell/DialogTestHelpers.h"
#include "tests/support/GuiTest.h"

namespace {

class RoutingWizardView : public GuiTest
{
protected:
    void Open()
    {
        view.reset(); // it unhooks itself from the sheet it was built on
        sheet = std::make_unique<CKoraRoutingWizardPropSheet>(target, nullptr);
        view = std::make_unique<CWizardSheetView>(*sheet);
    }
    CPropertySheet& Window() { return *view->GetSheetWindow(); }
    // Looks up the page first and the control inside it, both by their number as object name: 338
    // is routing, 339 linking and 340 crossover. T has to match the widget's class, or the search
    // finds nothing. A miss is recorded as a failure with the number and returns null.
    template <class T>
    T* On(int page, int id)
    {
        QWidget* widget = Window().findChild<QWidget*>(QString::number(page));
        EXPECT_NE(widget, nullptr) << page;
        T* control = widget ? widget->findChild<T*>(QString::number(id)) : nullptr;
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    QStringList Tabs()
    {
        QStringList titles;
        for (int i = 0; i < Window().GetTabs()->count(); ++i)
            titles << Window().GetTabs()->tabText(i);
        return titles;
    }

    // Members are destroyed in reverse order, so the view goes before its sheet, and the sheet
    // before the target.
    CFakeWizardTarget target;
    std::unique_ptr<CKoraRoutingWizardPropSheet> sheet;
    std::unique_ptr<CWizardSheetView> view;
};

} // namespace

TEST_F(RoutingWizardView, BuildsThePagesByTheirIdsAndFollowsTheModeWithItsTabs)
{
    Open();
    EXPECT_EQ(Window().windowTitle(), "Routing Wizard");
    EXPECT_EQ(Tabs(), (QStringList{"Routing", "Linking"}));
    EXPECT_EQ(Window().findChild<QWidget*>(QString::number(CPropertySheet::kApplyNowId)), nullptr);
    EXPECT_EQ(On<QRadioButton>(338, 1029)->text(), "2 x 4 way Crossover");
    // Mode radios are numbered from 1026, so 1029 is mode 3. 1032 would be mode 6, which this
    // model does not offer.
    EXPECT_TRUE(On<QRadioButton>(338, 1026)->isChecked());
    EXPECT_TRUE(On<QRadioButton>(338, 1032)->isHidden());

    On<QRadioButton>(338, 1029)->click();
    EXPECT_EQ(Tabs(), (QStringList{"Routing", "Linking", "Crossover"}));
    EXPECT_TRUE(On<QRadioButton>(338, 1029)->isChecked());
    EXPECT_FALSE(On<QRadioButton>(338, 1026)->isChecked());

    Window().GetTabs()->setCurrentIndex(1);
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    // Output boxes are numbered 1052 + 8 * row + column from zero. 1052 + 4 is output 5 in the row
    // of output 1, 1052 + 36 is output 5's own diagonal box, and 1052 + 32 lies below the diagonal
    // and stays hidden.
    EXPECT_TRUE(On<QCheckBox>(339, 1052 + 4)->isChecked());
    EXPECT_FALSE(On<QCheckBox>(339, 1052 + 8 * 4 + 4)->isEnabled());
    EXPECT_TRUE(On<QCheckBox>(339, 1052 + 8 * 4)->isHidden());
    // Splitting output 5 off from the leader's row.
    On<QCheckBox>(339, 1052 + 4)->click();
    EXPECT_FALSE(On<QCheckBox>(339, 1052 + 4)->isChecked());
    EXPECT_TRUE(On<QCheckBox>(339, 1052 + 8 * 4 + 4)->isEnabled());
    // Bit 4 alone: output 5 is no longer linked to any other.
    EXPECT_EQ(sheet->GetData().OutputMasks()[4], 0x10);

    Window().GetTabs()->setCurrentIndex(2);
    EXPECT_EQ(On<QLineEdit>(340, 1218)->text(), "Out");
    EXPECT_EQ(On<QLabel>(340, 1213)->text(), "HPF");
    EXPECT_EQ(On<QComboBox>(340, 1223)->count(), 12);
    EXPECT_EQ(On<QComboBox>(340, 1223)->currentText(), "24dB Linkwitz-Riley");

    Window().GetTabs()->setCurrentIndex(0);
    On<QRadioButton>(338, 1026)->click();
    EXPECT_EQ(Tabs(), (QStringList{"Routing", "Linking"}));
}

TEST_F(RoutingWizardView, FrequencyEditsTakeKilohertzAndOtherEditsOnlyTheirCharacters)
{
    target.mode = 3;
    Open();
    Window().GetTabs()->setCurrentIndex(2);
    QLineEdit* frequency = On<QLineEdit>(340, 1219);
    frequency->clear();
    // Keys are sent one by one, so the edit drops the x as it is typed and keeps the k. The
    // filtered text must also reach the sheet.
    QTest::keyClicks(frequency, "1xk5");
    EXPECT_EQ(frequency->text(), "1k5");
    EXPECT_EQ(sheet->GetXoverPage().GetText(1219), "1k5");
    QLineEdit* delay = On<QLineEdit>(340, 1205);
    delay->clear();
    // A delay takes neither a sign nor a k, which leaves 12.5; the gain edit below does keep its
    // minus.
    QTest::keyClicks(delay, "-1k2.5");
    EXPECT_EQ(delay->text(), "12.5");
    QLineEdit* gain = On<QLineEdit>(340, 1245);
    gain->clear();
    QTest::keyClicks(gain, "-6k");
    EXPECT_EQ(gain->text(), "-6");
    On<QComboBox>(340, 1224)->setCurrentIndex(0);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is sent by
    // hand to let the sheet learn of the selection.
    emit On<QComboBox>(340, 1224)->activated(0);
    EXPECT_EQ(sheet->GetXoverPage().GetSelectedData(1224), 100);
}

TEST_F(RoutingWizardView, ReturnAndEscapeNeitherApplyNorClose)
{
    target.mode = 3;
    Open();
    Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    // Moves from mode 3 to 4 so that there is a change to apply. Without one, a key that triggered
    // OK would leave the target's record empty too.
    On<QRadioButton>(338, 1026 + 4)->click();
    Window().GetTabs()->setCurrentIndex(2);
    QLineEdit* edit = On<QLineEdit>(340, 1218);
    edit->setFocus();
    // The keys go to the edit and to the window itself, since either could handle them as a
    // dialog's default or cancel key.
    for (QWidget* receiver : {static_cast<QWidget*>(edit), static_cast<QWidget*>(&Window())})
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(receiver, key);
    QApplication::processEvents();
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(target.applies.empty());
    // Other keys still reach the controls.
    edit->clear();
    QTest::keyClicks(edit, "25");
    EXPECT_EQ(edit->text(), "25");
    Window().hide();
}

TEST_F(RoutingWizardView, OkAppliesAndClosesAndCancelChangesNothing)
{
    // Cancel runs first, so the record left after the loop is the one from OK, which the last
    // check reads.
    for (int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        target.applies.clear();
        Open();
        On<QRadioButton>(338, 1029)->click();
        ClickControl(&Window(), button);
        EXPECT_EQ(Window().result(), button == IDOK ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(target.applies.size(), button == IDOK ? 1u : 0u);
    }
    EXPECT_EQ(target.applies[0].mode, 3);
}

TEST_F(RoutingWizardView, RunningTheWizardGoesThroughTheModalHook)
{
    // Has to be in place before the wizard runs, because it acts as the user while the dialog is
    // up. Radio 1030 is mode 4.
    CScopedModalAnswer<CWizardSheetView> answer([](CWizardSheetView& v) {
        v.GetSheet().GetPage(0)->Click(1030);
        v.GetSheet().GetPage(0)->Click(CKoraRoutingPropPage::kAutoNaming);
        ClickControl(v.GetDialog(), IDOK);
    });
    RunRoutingWizard(target, nullptr);
    EXPECT_EQ(answer.runs, 1);
    ASSERT_EQ(target.applies.size(), 1u);
    EXPECT_EQ(target.applies[0].mode, 4);
    EXPECT_EQ(target.namings, 1);
}

TEST_F(RoutingWizardView, PlacesTheControlsWhereThePagesResourcesPutThem)
{
    target.mode = 3;
    Open();
    // The reduced list's radios share the places of 1028 and 1029.
    EXPECT_EQ(On<QRadioButton>(338, 1032)->geometry(), On<QRadioButton>(338, 1028)->geometry());
    EXPECT_EQ(On<QRadioButton>(338, 1033)->geometry(), On<QRadioButton>(338, 1029)->geometry());
    EXPECT_LT(On<QRadioButton>(338, 1031)->geometry().bottom(), On<QCheckBox>(338, 1035)->geometry().top());
    // Columns evenly spaced, to the rounding of a pixel, and shared by both
    // grids; the output grid below the input grid's reset button.
    const int step = On<QCheckBox>(339, 1341)->x() - On<QCheckBox>(339, 1340)->x();
    EXPECT_GT(step, On<QCheckBox>(339, 1340)->width() - 1);
    for (int c = 1; c < 8; ++c)
        EXPECT_NEAR(On<QCheckBox>(339, 1052 + c)->x() - On<QCheckBox>(339, 1052 + c - 1)->x(), step, 1) << c;
    EXPECT_EQ(On<QCheckBox>(339, 1052)->x(), On<QCheckBox>(339, 1340)->x());
    EXPECT_GT(On<QCheckBox>(339, 1052)->y(), On<QWidget>(339, 1239)->geometry().bottom());
    // Point rows alternate with band rows down the crossover page.
    int last = -1;
    // Point edits (1218 to 1222) and band edits (1205 to 1208) are listed alternately, and each
    // must lie strictly lower than the one before.
    for (int id : {1218, 1205, 1219, 1206, 1220, 1207, 1221, 1208, 1222}) {
        EXPECT_GT(On<QLineEdit>(340, id)->y(), last) << id;
        last = On<QLineEdit>(340, id)->y();
    }
    EXPECT_LT(On<QLineEdit>(340, 1205)->geometry().right(), On<QLineEdit>(340, 1245)->x());
    EXPECT_LT(On<QLineEdit>(340, 1245)->geometry().right(), On<QLineEdit>(340, 1249)->x());
}
