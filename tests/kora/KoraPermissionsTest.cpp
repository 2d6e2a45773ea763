// "Edit Control Panel Permissions" of a first-generation device: its boxes by
// bit, the boxes each model shows, the warnings, and the word it gives the
// PIN dialog that the lock then sends.
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>

#include "core/codec/TextHelpers.h"
#include "devices/kora/KoraPermissions.h"
#include "platform/MessageBox.h"
#include "shell/ControlPanelPINDlg.h"
#include "shell/DialogControls.h"
#include "tests/kora/KoraCommandFixture.h"
#include "tests/support/GuiTest.h"

namespace {

using CDlg = CKoraEditControlPanelAccessDlg;

// The access word's boxes, bit 0 first, as the permissions table lists them.
constexpr int kBoxes[32] = {1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1282,
                            1283, 1284, 1285, 1286, 1287, 1288, 1289, 1290, 1291, 1292, 1293,
                            1302, 1303, 1300, 1301, 1294, 1295, 1296, 1297, 1298, 1299};

// Every platform message box raised while a test runs lands in platformBoxes as UTF-8 text and is
// answered with IDOK, so no box waits for a user and a test can compare the exact warnings in
// order.
class KoraPermissions : public KoraCommandFixture
{
protected:
    KoraPermissions()
    {
        // SetMessageBoxHook hands back the hook it replaces. That one is kept and moved back in
        // the destructor, because the new lambda captures this and must not outlive the fixture.
        m_previousBox = SetMessageBoxHook([this](const SMessageBox& box) {
            std::string text;
            AssignUtf8FromCString(text, box.text);
            platformBoxes.push_back(text);
            return IDOK;
        });
    }
    ~KoraPermissions() override { SetMessageBoxHook(std::move(m_previousBox)); }

    static void SetUpTestSuite() { SApp::Up(); }
    static void TearDownTestSuite() { SApp::Down(); }

    static QCheckBox* Box(CDlg& dialog, int id) { return dialog.GetDialog()->findChild<QCheckBox*>(ControlName(id)); }
    // Walks kBoxes rather than the dialog's children, so the ids come out in bit order and compare
    // directly with a list written in that order.
    static std::vector<int> Ticked(CDlg& dialog)
    {
        std::vector<int> ids;
        for (int id : kBoxes)
            if (Box(dialog, id)->isChecked())
                ids.push_back(id);
        return ids;
    }
    // The raw pointer is taken before the move because owned is empty afterwards. The core owns
    // the added device, so the reference is good for as long as the core keeps it.
    CKoraProbe& Model(int32_t model)
    {
        auto owned = std::make_unique<CKoraProbe>(core.get(), model, core->TakeNextId(), CMacAddress());
        CKoraProbe* added = owned.get();
        core->AppendDevice(std::move(owned));
        return *added;
    }

    std::vector<std::string> platformBoxes;

private:
    // The fixture already derives from KoraCommandFixture, so this helper subclass reaches
    // GuiTest's suite functions for it. They run once for the suite, not once per test.
    struct SApp : GuiTest {
        static void Up() { GuiTest::SetUpTestSuite(); }
        static void Down() { GuiTest::TearDownTestSuite(); }
    };
    MessageBoxHook m_previousBox;
};

} // namespace

TEST_F(KoraPermissions, EachBitTicksItsBoxAndEachBoxGivesItsBit)
{
    // Each bit is checked both ways: a word with that bit alone ticks one box, and a click on that
    // box in an empty dialog gives the same word. The order is not simply rising: bit 21 is box
    // 1293, bit 22 is 1302, bit 24 is 1300 and bit 26 goes back to 1294.
    for (int bit = 0; bit < 32; ++bit) {
        EXPECT_EQ(CDlg::BoxIdOfBit(bit), kBoxes[bit]) << bit;
        // The shifted 1 is unsigned because bit 31 is part of the range.
        const uint32_t word = 1u << bit;
        CDlg shown(word, *device);
        EXPECT_EQ(Ticked(shown), std::vector<int>{kBoxes[bit]}) << bit;

        CDlg ticked(0, *device);
        // click() acts as the user does and runs the handlers, unlike setting the state directly.
        // For bits 24 and 25 that raises a warning, which the fixture's hook answers.
        Box(ticked, kBoxes[bit])->click();
        ticked.OnBnClickedOk();
        EXPECT_EQ(ticked.GetAccessWord(), word) << bit;
    }
    CDlg all(0xFFFFFFFF, *device);
    EXPECT_EQ(Ticked(all).size(), 32u);
    all.OnBnClickedOk();
    EXPECT_EQ(all.GetAccessWord(), 0xFFFFFFFFu);
    EXPECT_EQ(all.GetDialog()->windowTitle().toStdString(), "Edit Control Panel Permissions");
}

TEST_F(KoraPermissions, TheModelDecidesTheFunctionBoxesAndAHiddenBitPassesThrough)
{
    // Box 1297 is bit 29 and box 1298 is bit 30. The word 0x60000000 sets exactly these two, so on
    // model 206, which shows neither, OK must still return both bits although no visible box
    // stands for them.
    const struct {
        int32_t model;
        bool sampleRate;
        bool aes;
    } cases[] = {{201, true, true}, {202, false, true}, {204, true, false}, {216, true, false},
                 {206, false, false}, {243, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        CKoraProbe& d = Model(c.model);
        for (uint32_t word : {0x60000000u, 0x20000005u, 0u}) {
            CDlg dialog(word, d);
            for (int id = 1294; id <= 1299; ++id) {
                const bool shown = id == 1297 ? c.sampleRate : id == 1298 ? c.aes : true;
                // isHidden() reports a child that was explicitly hidden, even while the dialog
                // itself is not on screen. isVisible() would then be false for every child and
                // tell nothing.
                EXPECT_EQ(!Box(dialog, id)->isHidden(), shown) << id;
            }
            dialog.OnBnClickedOk();
            EXPECT_EQ(dialog.GetAccessWord(), word);
        }
    }
}

TEST_F(KoraPermissions, TickingOutputMutesWarnsAndClearingDoesNot)
{
    // The clicks run as tick, tick, clear, clear, tick. The count stays at 2 over the two clears,
    // and the last tick leaves only box 1300 set, which is bit 24.
    CDlg dialog(0, *device);
    Box(dialog, 1300)->click();
    Box(dialog, 1301)->click();
    EXPECT_EQ(platformBoxes,
              (std::vector<std::string>{
                  "Disabling output mutes may cause problems if recalling presets which mute on recall",
                  "Hiding output mutes may cause problems if recalling presets which mute on recall"}));
    Box(dialog, 1300)->click();
    Box(dialog, 1301)->click();
    EXPECT_EQ(platformBoxes.size(), 2u);
    Box(dialog, 1300)->click();
    dialog.OnBnClickedOk();
    EXPECT_EQ(dialog.GetAccessWord(), 1u << 24) << "the tick stays as the user set it";
}

TEST_F(KoraPermissions, ThePinDialogsEditTakesTheWordOnOkOnlyAndTheLockSendsIt)
{
    GoOnline();
    // Both hooks share this flag by reference: the PIN hook changes it between two openings of the
    // access dialog to choose how that dialog ends.
    bool cancel = true;
    auto previousAccess = CModalDialogHook<CDlg>::Set([&](CDlg& dialog) {
        Box(dialog, 1276)->click();
        if (cancel)
            dialog.OnCancel();
        else
            dialog.OnBnClickedOk();
        return DialogResult(*dialog.GetDialog());
    });
    int pins = 0;
    auto previousPin = CModalDialogHook<CControlPanelPINDlg>::Set([&](CControlPanelPINDlg& dialog) {
        QDialog& d = *dialog.GetDialog();
        // The PIN dialog runs twice for one lock. Only the first run edits permissions; the second
        // just enters the same PIN and confirms.
        if (pins++ == 0) {
            d.findChild<QCheckBox*>(ControlName(1270))->click();
            d.findChild<QAbstractButton*>(ControlName(1271))->click();
            EXPECT_EQ(dialog.GetPermissionMask(), 0u) << "Cancel keeps the PIN dialog's word";
            cancel = false;
            // The reopened dialog must start from 0 again. Had the cancelled tick of box 1276 been
            // kept, this second click would clear it and the mask would be 0 instead of 0x10,
            // which is bit 4.
            d.findChild<QAbstractButton*>(ControlName(1271))->click();
            EXPECT_EQ(dialog.GetPermissionMask(), 0x10u);
        }
        d.findChild<QLineEdit*>(ControlName(1196))->setText(QStringLiteral("1234"));
        dialog.OnOK();
        return DialogResult(d);
    });
    // Both dialogs run inside this call, so the hooks can be put back right after it. They must
    // be, since they capture locals of this test.
    Write(Command(31), 1);
    CModalDialogHook<CControlPanelPINDlg>::Set(std::move(previousPin));
    CModalDialogHook<CDlg>::Set(std::move(previousAccess));
    EXPECT_EQ(pins, 2);
    std::vector<std::pair<int32_t, uint32_t>> frames;
    for (const CMessage& m : device->Queued())
        frames.emplace_back(m.GetCommand(), Word(m, 0));
    // The first frame's word holds the PIN as a number with 0x20000 set on top: 1234 is 0x4D2, so
    // the word is 0x204D2. The access word follows in a frame of its own.
    EXPECT_EQ(frames, (std::vector<std::pair<int32_t, uint32_t>>{{131, 1234 | 0x20000}, {133, 0x10}}));
    EXPECT_EQ(device->GetInfo().accessBits, 0x10u);
}
