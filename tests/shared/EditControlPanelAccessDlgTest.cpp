/*
 * Builds the permissions dialog from a small table and checks how the access word and the check
 * boxes map to each other. The constructor ticks boxes from the word, clicks change them, and OK
 * collects them into the word that GetAccessWord returns. Bits without a visible box have to come
 * through unchanged. Message boxes go to a hook that records their text, so the tests run without
 * anyone answering.
 */
#include "devices/shared/EditControlPanelAccessDlg.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include "platform/MessageBox.h"
#include "shell/DialogControls.h"
#include "tests/shell/DialogTestHelpers.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TestDevice.h"

namespace {

// Bits 0-3 in three sections (the second without an edit box, the third's
// edit box 104 with no bit, yet warning), bits 4 and 5 switches, the sixth
// shown on model 7 only; bits 6-31 have no box.
constexpr SAccessSectionRow kSections[] = {{"Gains", 100, 101}, {"Mutes", 0, 103}, {"Outputs", 104, 102}};
// Qt takes a single & in a check box text as the shortcut mark; the doubled one shows as one &.
constexpr SAccessSwitchRow kSwitches[] = {{110, "Disable Store"}, {111, "Disable Open && Save"}};
constexpr int32_t kSeventh[] = {7};
constexpr SAccessShownBox kShown[] = {{111, kSeventh}};
// The position in the list of boxes is the bit number: 100 stands for bit 0 and 111 for bit 5. The
// last two numbers are the boxes that warn, 104 about disabling and 103 about hiding.
constexpr SAccessDialogTable kTable = {900, kSections, kSwitches, {100, 101, 102, 103, 110, 111}, kShown, 104, 103};

class EditControlPanelAccessDlg : public GuiTest
{
protected:
    EditControlPanelAccessDlg()
    {
        m_previous = SetMessageBoxHook([this](const SMessageBox& box) {
            warnings.push_back(box.text);
            return IDOK;
        });
    }
    // The hook captures this fixture, so it must be gone before the fixture is.
    ~EditControlPanelAccessDlg() override { SetMessageBoxHook(m_previous); }

    std::vector<std::wstring> warnings;

private:
    MessageBoxHook m_previous;
};

bool Ticked(const CEditControlPanelAccessDlg& dialog, int id)
{
    return FindControl<QCheckBox>(dialog.GetDialog(), id)->isChecked();
}

} // namespace

TEST_F(EditControlPanelAccessDlg, LaysOutTheTableAndMapsEachBitToItsBox)
{
    // Model 7 is the one that shows box 111, so all six bits can be clicked.
    CTestDevice device(nullptr, 7, 1);
    CEditControlPanelAccessDlg dialog(kTable, 0x0000'0000, device);
    QDialog* window = dialog.GetDialog();
    EXPECT_EQ(window->objectName(), ControlName(900));
    EXPECT_EQ(window->windowTitle(), "Edit Control Panel Permissions");
    EXPECT_EQ(FindControl<QCheckBox>(window, 111)->text(), "Disable Open && Save");
    // Five boxes from the sections and two switches; the 0 in the second section makes no box.
    EXPECT_EQ(window->findChildren<QCheckBox*>().size(), 7);

    const int boxes[] = {100, 101, 102, 103, 110, 111};
    for (int bit = 0; bit < 6; ++bit) {
        SCOPED_TRACE(bit);
        // Tried in both directions: one dialog opens with only this bit set, a second opens empty
        // and has the box clicked.
        CEditControlPanelAccessDlg shown(kTable, 1u << bit, device);
        for (int id : boxes)
            EXPECT_EQ(Ticked(shown, id), id == boxes[bit]) << id;
        CEditControlPanelAccessDlg ticked(kTable, 0, device);
        ClickControl(ticked.GetDialog(), boxes[bit]);
        ticked.OnBnClickedOk();
        EXPECT_EQ(ticked.GetAccessWord(), 1u << bit);
    }
}

TEST_F(EditControlPanelAccessDlg, BitsWithoutABoxAndHiddenBoxesPassThrough)
{
    for (auto [model, shown] : {std::pair{7, true}, {8, false}}) {
        SCOPED_TRACE(model);
        CTestDevice device(nullptr, model, 1);
        // Bits 0, 5 and 28 to 31 are set. Clicking 100 clears bit 0 and clicking 101 sets bit 1,
        // so the low byte goes from 0x21 to 0x22. Bit 5 stays set on model 8 too, where its box is
        // hidden.
        CEditControlPanelAccessDlg dialog(kTable, 0xF000'0021, device);
        EXPECT_EQ(!FindControl<QCheckBox>(dialog.GetDialog(), 111)->isHidden(), shown);
        ClickControl(dialog.GetDialog(), 100);
        ClickControl(dialog.GetDialog(), 101);
        ClickControl(dialog.GetDialog(), IDOK);
        EXPECT_EQ(dialog.GetAccessWord(), 0xF000'0022u);
        EXPECT_EQ(DialogResult(*dialog.GetDialog()), IDOK);
    }
}

TEST_F(EditControlPanelAccessDlg, TheOutputMuteBoxesWarnWhenTicked)
{
    CTestDevice device(nullptr, 7, 1);
    CEditControlPanelAccessDlg dialog(kTable, 0, device);
    ClickControl(dialog.GetDialog(), 104);
    ClickControl(dialog.GetDialog(), 103);
    ClickControl(dialog.GetDialog(), 101);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].rfind(L"Disabling output mutes", 0), 0u);
    EXPECT_EQ(warnings[1].rfind(L"Hiding output mutes", 0), 0u);
    // This second click takes the tick away, which gives no warning.
    ClickControl(dialog.GetDialog(), 104);
    EXPECT_EQ(warnings.size(), 2u);

    // Has to be in place before DoModal, which returns only once the dialog is closed.
    CScopedModalAnswer<CEditControlPanelAccessDlg> answer(
        [](CEditControlPanelAccessDlg& d) { ClickControl(d.GetDialog(), IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}
