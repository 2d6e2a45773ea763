// "Edit Control Panel Permissions" of a matrix device.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>

#include "devices/mirta/MirtaPermissions.h"
#include "platform/MessageBox.h"
#include "shell/DialogControls.h"
#include "devices/mirta/MirtaDevice.h"
#include "tests/shell/DialogTestHelpers.h"
#include "tests/support/GuiTest.h"

namespace {

// Box ids by bit, as the dialog's resource numbers them.
constexpr int kBoxOfBit[32] = {1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1404,
                               1405, 1284, 1285, 1286, 1287, 1406, 1407, 1290, 1291, 1292, 1293,
                               1302, 1303, 1300, 1301, 1294, 1295, 1296, 1739, 1740, 1299};

// Message boxes are answered with OK by a hook that records their text, so a warning never stops a
// test. The device is held as a CDevice, so the permission call goes through the base interface.
class MirtaPermissions : public GuiTest
{
protected:
    MirtaPermissions()
    {
        m_previous = SetMessageBoxHook([this](const SMessageBox& box) {
            warnings.push_back(box.text);
            return IDOK;
        });
    }
    // The hook captures this fixture, so the previous one must be back in place before the fixture
    // is gone.
    ~MirtaPermissions() override { SetMessageBoxHook(m_previous); }

    static bool Ticked(const CTessaEditControlPanelAccessDlg& dialog, int id)
    {
        return FindControl<QCheckBox>(dialog.GetDialog(), id)->isChecked();
    }

    std::unique_ptr<CDevice> device = std::make_unique<CMirtaDevice>(nullptr, 501, 1, "Hall", CMacAddress());
    std::vector<std::wstring> warnings;

private:
    MessageBoxHook m_previous;
};

} // namespace

TEST_F(MirtaPermissions, EveryBitHasItsBox)
{
    CTessaEditControlPanelAccessDlg dialog(0, *device);
    QDialog* window = dialog.GetDialog();
    EXPECT_EQ(window->objectName(), ControlName(346));
    EXPECT_EQ(window->windowTitle(), "Edit Control Panel Permissions");
    EXPECT_EQ(window->findChildren<QCheckBox*>().size(), 32);
    // In a Qt button text a doubled ampersand shows as one; a single one would mark a shortcut
    // key.
    EXPECT_EQ(FindControl<QCheckBox>(window, 1299)->text(), "Disable Open/Save Files && Reset Settings");
    EXPECT_EQ(FindControl<QCheckBox>(window, 1296)->text(), "Disable Routing Wizard");
    QStringList rows;
    for (const QLabel* label : window->findChildren<QLabel*>())
        rows << label->text();
    for (const char* row : {"Local Matrix", "Network Input Matrix", "Network Output Routing", "Input Gains & Mutes"})
        EXPECT_TRUE(rows.contains(row)) << row;

    for (int bit = 0; bit < 32; ++bit) {
        SCOPED_TRACE(bit);
        EXPECT_EQ(CTessaEditControlPanelAccessDlg::BoxIdOfBit(bit), kBoxOfBit[bit]);
        // Each bit is checked both ways: the word must tick its own box and none of the other 31,
        // and ticking that box in an empty dialog must give the same word. The unsigned 1u keeps
        // the shift valid for bit 31.
        CTessaEditControlPanelAccessDlg shown(1u << bit, *device);
        for (int id : kBoxOfBit)
            EXPECT_EQ(Ticked(shown, id), id == kBoxOfBit[bit]) << id;
        CTessaEditControlPanelAccessDlg ticked(0, *device);
        FindControl<QCheckBox>(ticked.GetDialog(), kBoxOfBit[bit])->setChecked(true);
        ticked.OnBnClickedOk();
        EXPECT_EQ(ticked.GetAccessWord(), 1u << bit);
    }
}

TEST_F(MirtaPermissions, AllBitsComeBackAndOkRebuildsTheWordFromTheBoxes)
{
    CTessaEditControlPanelAccessDlg all(0xFFFF'FFFF, *device);
    ClickControl(all.GetDialog(), IDOK);
    EXPECT_EQ(all.GetAccessWord(), 0xFFFF'FFFFu);
    EXPECT_EQ(DialogResult(*all.GetDialog()), IDOK);

    // Box 1299 stands for bit 31, so the first click unticks it. The second ticks 1740, bit 30,
    // leaving 0x40000000.
    CTessaEditControlPanelAccessDlg files(0x8000'0000, *device);
    for (int id : kBoxOfBit)
        EXPECT_EQ(Ticked(files, id), id == 1299) << id;
    ClickControl(files.GetDialog(), 1299);
    ClickControl(files.GetDialog(), 1740);
    ClickControl(files.GetDialog(), IDOK);
    EXPECT_EQ(files.GetAccessWord(), 0x4000'0000u);
}

TEST_F(MirtaPermissions, TheOutputMuteBoxesWarnOncePerTick)
{
    CTessaEditControlPanelAccessDlg dialog(0, *device);
    // Each round ticks and then unticks both boxes. Of the eight clicks the four that tick give a
    // warning, and the second round shows that an earlier warning does not silence a later one.
    for (int round = 0; round < 2; ++round) {
        ClickControl(dialog.GetDialog(), 1300);
        ClickControl(dialog.GetDialog(), 1301);
        ClickControl(dialog.GetDialog(), 1300);
        ClickControl(dialog.GetDialog(), 1301);
    }
    EXPECT_EQ(warnings, (std::vector<std::wstring>{
                            L"Disabling output mutes may cause problems if recalling presets which mute on recall",
                            L"Hiding output mutes may cause problems if recalling presets which mute on recall",
                            L"Disabling output mutes may cause problems if recalling presets which mute on recall",
                            L"Hiding output mutes may cause problems if recalling presets which mute on recall"}));
}

TEST_F(MirtaPermissions, TheDeviceEditsTheWordAndCancelKeepsTheCallers)
{
    // The word starts with bits 0 and 10. Clicking 1404 clears bit 10 and clicking 1407 sets bit
    // 17, which gives 0x00020001.
    uint32_t mask = 0x0000'0401;
    {
        // The scripted answer works the dialog once the device opens it, and the run count proves
        // that it did open. Its scope ends before the Cancel case installs its own.
        CScopedModalAnswer<CTessaEditControlPanelAccessDlg> answer([](CTessaEditControlPanelAccessDlg& d) {
            ClickControl(d.GetDialog(), 1404);
            ClickControl(d.GetDialog(), 1407);
            ClickControl(d.GetDialog(), IDOK);
        });
        EXPECT_TRUE(device->EditControlPanelPermissions(mask));
        EXPECT_EQ(answer.runs, 1);
    }
    EXPECT_EQ(mask, 0x0002'0001u);
    {
        CScopedModalAnswer<CTessaEditControlPanelAccessDlg> answer([](CTessaEditControlPanelAccessDlg& d) {
            // This unticks bit 0 in the dialog, so the unchanged mask below shows that Cancel
            // discards an actual edit.
            ClickControl(d.GetDialog(), 1272);
            ClickControl(d.GetDialog(), IDCANCEL);
        });
        EXPECT_FALSE(device->EditControlPanelPermissions(mask));
    }
    EXPECT_EQ(mask, 0x0002'0001u);
}
