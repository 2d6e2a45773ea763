/*
 * Tests the dialog that edits the 32-bit control panel access word, in which each bit has one
 * check box. Most checks build the dialog from a word, click boxes by id, confirm, and read the
 * word back; the last test goes through the device and the PIN dialog instead, with a hook
 * standing in for the modal run. The table of box ids is the shared reference, and its position
 * gives the bit.
 */
#include <QCheckBox>
#include <QLineEdit>

#include "devices/proc4x8/SelvaEditControlPanelAccessDlg.h"
#include "shell/ControlPanelPINDlg.h"
#include "tests/selva/SelvaDialogFixture.h"

namespace {

// The access word's boxes, bit 0 first, as the permissions table lists them.
constexpr int kBoxes[32] = {1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1282,
                            1283, 1284, 1285, 1286, 1287, 1304, 1305, 1290, 1291, 1292, 1293,
                            1302, 1303, 1300, 1301, 1294, 1295, 1296, 1738, 1298, 1299};

using CDlg = CSelvaEditControlPanelAccessDlg;

// Ticked walks the table in bit order rather than in id order, so expected lists must be written
// from the lowest bit up.
class SelvaPermissions : public SelvaDialogFixture
{
protected:
    // The boxes that show ticked, by id.
    static std::vector<int> Ticked(CDlg& dialog)
    {
        std::vector<int> ids;
        for (int id : kBoxes)
            if (Find<QCheckBox>(*dialog.GetDialog(), id)->isChecked())
                ids.push_back(id);
        return ids;
    }
};

} // namespace

TEST_F(SelvaPermissions, EachBitTicksItsBoxAndEachBoxGivesItsBit)
{
    CSelvaDevice& device = Add(301);
    // Two dialogs per bit check the two directions separately: word to boxes, then box to word. A
    // swapped pair of ids would show up in either.
    for (int bit = 0; bit < 32; ++bit) {
        const uint32_t word = 1u << bit;
        CDlg shown(word, device);
        EXPECT_EQ(Ticked(shown), std::vector<int>{kBoxes[bit]}) << bit;

        CDlg ticked(0, device);
        Click(*ticked.GetDialog(), kBoxes[bit]);
        ticked.OnBnClickedOk();
        EXPECT_EQ(ticked.GetAccessWord(), word) << bit;
    }
    CDlg both(0x80000001, device);
    // Bits 0 and 31 are the two ends of the table, 1272 and 1299.
    EXPECT_EQ(Ticked(both), (std::vector<int>{1272, 1299}));
}

TEST_F(SelvaPermissions, TickingOutputMutesWarnsAndUntickingDoesNot)
{
    CSelvaDevice& device = Add(301);
    CDlg dialog(0, device);
    Click(*dialog.GetDialog(), 1300);
    Click(*dialog.GetDialog(), 1301);
    EXPECT_EQ(platformBoxes,
              (std::vector<std::string>{
                  "Disabling output mutes may cause problems if recalling presets which mute on recall",
                  "Hiding output mutes may cause problems if recalling presets which mute on recall"}));
    dialog.OnBnClickedOk();
    // Boxes 1300 and 1301 are bits 24 and 25: 0x1000000 + 0x2000000 = 0x3000000. The warnings
    // don't undo the ticks.
    EXPECT_EQ(dialog.GetAccessWord(), 0x3000000u);

    // A second click unticks each box, and the count must stay at the two warnings already
    // recorded.
    Click(*dialog.GetDialog(), 1300);
    Click(*dialog.GetDialog(), 1301);
    EXPECT_EQ(platformBoxes.size(), 2u);
}

TEST_F(SelvaPermissions, TheAesBoxShowsOnlyOnAesModelsAndKeepsItsBitWhenHidden)
{
    const struct {
        int32_t model;
        bool shown;
    } cases[] = {{301, true}, {305, true}, {311, true}, {312, true}, {302, false}, {306, false}, {320, false}};
    for (const auto& c : cases) {
        CSelvaDevice& device = Add(c.model);
        // Bit 30 belongs to box 1298. It is tried alone, with bits 0 and 2, and clear, so a hidden
        // box must neither drop the bit nor set it.
        for (uint32_t word : {0x40000000u, 0x40000005u, 0u}) {
            CDlg dialog(word, device);
            // Asks whether the box itself was hidden; isVisible() would also be false whenever the
            // dialog is not on screen.
            EXPECT_EQ(!Find<QCheckBox>(*dialog.GetDialog(), 1298)->isHidden(), c.shown) << c.model;
            dialog.OnBnClickedOk();
            EXPECT_EQ(dialog.GetAccessWord(), word) << c.model;
        }
    }
}

TEST_F(SelvaPermissions, OkReturnsTheEditedWordAndCancelLeavesTheCallersWord)
{
    CSelvaDevice& device = Add(301);
    int runs = 0;
    bool cancel = false;
    // The hook captures runs and cancel by reference, so the test can switch from OK to Cancel
    // between calls without installing it again.
    auto previous = CModalDialogHook<CDlg>::Set([&](CDlg& dialog) {
        ++runs;
        EXPECT_EQ(dialog.GetDialog()->windowTitle().toStdString(), "Edit Control Panel Permissions");
        Click(*dialog.GetDialog(), 1276);
        if (cancel)
            dialog.OnCancel();
        else
            dialog.OnBnClickedOk();
        return DialogResult(*dialog.GetDialog());
    });
    uint32_t mask = 0x80000001;
    EXPECT_TRUE(device.EditControlPanelPermissions(mask));
    // Box 1276 is bit 4, so 0x80000001 gains 0x10.
    EXPECT_EQ(mask, 0x80000011u);
    cancel = true;
    // This time the click unticks bit 4 inside the dialog, but Cancel keeps that from reaching
    // mask.
    EXPECT_FALSE(device.EditControlPanelPermissions(mask));
    EXPECT_EQ(mask, 0x80000011u);

    // The shell's PIN dialog opens it through the device, by its Edit button.
    cancel = false;
    CControlPanelPINDlg pin(L"Enter PIN to lock device", true, true, false, true, 0x2, &device);
    Click(*pin.GetDialog(), 1271);
    // The PIN dialog started with 0x2, and the nested edit adds 0x10.
    EXPECT_EQ(pin.GetPermissionMask(), 0x12u);
    EXPECT_EQ(runs, 3);
    // Must happen before the test returns, because the hook refers to local variables that end
    // with it.
    CModalDialogHook<CDlg>::Set(std::move(previous));
}
