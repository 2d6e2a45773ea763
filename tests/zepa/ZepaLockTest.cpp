// The lock button's PIN lock and unlock, and the firmware button, through the
// shell's dialogs as a user answers them.
#include "tests/zepa/ZepaCommandsFixture.h"

#include <deque>
#include <optional>

#include <QLabel>
#include <QLineEdit>

#include "controls/ButtonControl.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/UndoRedoObject.h"
#include "shell/ControlPanelPINDlg.h"
#include "shell/DialogControls.h"
#include "shell/KoraLoadFirmwareDlg.h"
#include "shell/ModalDialogHook.h"
#include "platform/MessageBox.h"
#include "core/codec/TextHelpers.h"
#include "tests/support/FirmwareImage.h"

namespace {

// Answers the PIN dialog from a queue of typed texts and records what was shown. Messages raised
// by the dialog itself land in dialogBoxes; those raised by the panel are read through Boxes().
class ZepaLock : public ZepaCommandsFixture
{
protected:
    ZepaLock()
    {
        SetMessageBoxHook([this](const SMessageBox& box) {
            dialogBoxes.push_back(StringFromCString(box.text));
            return IDOK;
        });
        // Runs in place of the modal loop, once for each dialog that would open. The prompt is
        // recorded before the answer is chosen, so cancelled dialogs count in prompts too.
        CModalDialogHook<CControlPanelPINDlg>::Set([this](CControlPanelPINDlg& dialog) {
            QDialog& d = *dialog.GetDialog();
            prompts.push_back(d.findChild<QLabel*>(ControlName(1197))->text().toStdString());
            // An empty queue and a queued empty optional both cancel; only the latter is taken off
            // the queue. A test that queues too few answers thus ends in Cancel instead of
            // hanging.
            if (typed.empty() || !typed.front()) {
                if (!typed.empty())
                    typed.pop_front();
                return IDCANCEL;
            }
            d.findChild<QLineEdit*>(ControlName(1196))->setText(QString::fromStdString(*typed.front()));
            typed.pop_front();
            // The dialog's own OK handler runs, so its check of the typed text is part of the
            // test, and the result is read from the dialog afterwards.
            dialog.OnOK();
            return DialogResult(d);
        });
    }
    // The hooks are global and hold this fixture's address, so they must go before it does. The
    // count of wrong PINs is kept through a static call on the core and is reset while the panel
    // still exists; the base fixture destroys it later.
    ~ZepaLock() override
    {
        CModalDialogHook<CControlPanelPINDlg>::Set({});
        SetMessageBoxHook({});
        CCore::ResetPinAttempts(zepa);
    }
    // The lock frames queued since the last clear.
    std::vector<uint32_t> LockFrames()
    {
        std::vector<uint32_t> words;
        for (const CMessage& m : Frames(Command::LockWord))
            words.push_back(GetU32LE(m.GetPayload()));
        // Locking and unlocking must queue the lock word without an access bits frame next to it.
        EXPECT_TRUE(Frames(Command::AccessBits).empty()) << "131 alone";
        return words;
    }
    // Counts only messages whose wParam is this panel's address, so redraws of other panels do not
    // matter.
    int Count(const std::vector<CFakeMainWindow::SMessage>& messages, uint32_t number)
    {
        int n = 0;
        for (const auto& m : messages)
            n += m.message == number && m.wParam == reinterpret_cast<uintptr_t>(&ZPanel());
        return n;
    }

    std::deque<std::optional<std::string>> typed; // none: Cancel
    std::vector<std::string> prompts;
    std::vector<std::string> dialogBoxes; // the dialogs' own
};

} // namespace

TEST_F(ZepaLock, LockingRefusesAZeroPinAndAMismatchThenSendsThePin)
{
    // An entry on the undo list, so the test can tell a refused lock, which keeps it, from a
    // successful one, which empties the list.
    core->PushUndo(std::make_unique<CUndoRedoObject>(CParameterValue(At(28), 5, ValueKind::Ratio)));
    typed = {"0000"};
    Press(30);
    EXPECT_EQ(dialogBoxes, std::vector<std::string>{"You must enter a PIN number"}) << "the dialog keeps 0 back";
    // One press asks twice, for the PIN and for its confirmation, and so takes two answers from
    // the queue.
    typed = {"1234", "4321"};
    Press(30);
    EXPECT_EQ(Boxes(), std::vector<std::string>({"Confirmation PIN does not match"}));
    EXPECT_TRUE(LockFrames().empty());
    EXPECT_FALSE(zepa->IsLocked());
    EXPECT_FALSE(core->GetUndoEntries().empty());

    window.sent.clear();
    typed = {"1234", "1234"};
    Press(30);
    EXPECT_EQ(prompts.back(), "Confirm PIN to lock device");
    // With no flags set beforehand, the word sent and the word kept are both the plain PIN.
    EXPECT_EQ(LockFrames(), std::vector<uint32_t>{1234});
    EXPECT_EQ(zepa->Info().GetLockWord(), 1234u);
    EXPECT_TRUE(core->GetUndoEntries().empty());
    EXPECT_EQ(C().lock->GetText(), "Unlock Device") << "laid out again";
    EXPECT_EQ(Count(window.Posted(), UWM_REDRAW_PANEL_POSTED), 1);
    bool toolbar = false;
    for (const auto& m : window.sent)
        toolbar = toolbar || m.message == UWM_REFRESH_TOOLBAR;
    EXPECT_TRUE(toolbar);
}

TEST_F(ZepaLock, UnlockingKeepsTheFlagsAndCountsWrongPins)
{
    // The PIN sits in the low 16 bits and the flags above them: 1234 is 0x4D2, so the word is
    // 0x304D2.
    zepa->Info().SetLockWord(0x30000 | 1234);
    // The fourth answer is right but is never asked for: after three wrong ones the next press
    // shows only the timeout message, so it remains in the queue.
    typed = {"1111", "2222", "3333", "1234"};
    for (int n = 0; n < 4; ++n)
        Press(30);
    EXPECT_EQ(Boxes(), std::vector<std::string>({"Wrong PIN number", "Wrong PIN number", "Wrong PIN number",
                                                 "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes."}));
    EXPECT_EQ(prompts.size(), 3u) << "no dialog while locked out";
    EXPECT_TRUE(zepa->IsLocked());

    CCore::ResetPinAttempts(zepa);
    zepa->ClearQueue();
    window.boxes.clear();
    typed = {"1234"};
    Press(30);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(prompts.back(), "Enter PIN to unlock device");
    // Unlocking clears the PIN bits and keeps 0x30000. The word is still not zero, so whether the
    // panel is locked has to be judged by the PIN part alone.
    EXPECT_EQ(zepa->Info().GetLockWord(), 0x30000u);
    EXPECT_EQ(LockFrames(), std::vector<uint32_t>{0x30000});
    EXPECT_EQ(C().lock->GetText(), "Lock Device");
    EXPECT_EQ(Count(window.Posted(), UWM_REDRAW_PANEL_POSTED), 1);
}

TEST_F(ZepaLock, TheFirmwareVersionStaysUnlessTheUploadCompleted)
{
    // The image has to be in the folder before the scan, or the firmware button would have no file
    // to offer.
    WriteBitReversedFirmware(firmware.Path() / "Zepa1_2_0.bin", 1020000, 100);
    core->ScanFirmwareFolder();
    std::vector<CString> offered;
    CModalDialogHook<CKoraLoadFirmwareDlg>::Set([&offered](CKoraLoadFirmwareDlg&) {
        offered.push_back(L"asked");
        return IDCANCEL;
    });
    const uint32_t before = zepa->GetFirmwareVersion();
    window.sent.clear();
    Press(1);
    // Removed at once, because the hook refers to a local vector of this test and the fixture's
    // destructor does not clear it.
    CModalDialogHook<CKoraLoadFirmwareDlg>::Set({});
    EXPECT_EQ(offered.size(), 1u);
    EXPECT_EQ(zepa->GetFirmwareVersion(), before) << "cancelled: the panel still runs what it ran";
    // The panel is redrawn once after the dialog, even though it was cancelled.
    EXPECT_EQ(Count(window.sent, UWM_REDRAW_PANEL), 1);
}
