/*
 * Calls ShowControlPanel on Selva devices with different lock words and checks when a PIN is
 * asked, what a wrong or cancelled entry does and when asking stops. A test sets the lock word,
 * lines up answers in a fake entry, then looks for the open request among the window's sent
 * messages and for refusals among its boxes. The last test removes the fake and types into the
 * dialog through a modal hook.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "core/system/MainWindowMessages.h"
#include "devices/shared/PinGate.h"
#include "shell/ControlPanelPINDlg.h"
#include "shell/DialogControls.h"
#include "tests/selva/SelvaFixture.h"
#include "tests/support/FakePinEntry.h"

namespace {

class SelvaPin : public SelvaFixture
{
protected:
    SelvaPin() { SetPinEntry(&entry); }
    // The gate was given a plain pointer to entry, so it is taken back here, before the member is
    // destroyed.
    ~SelvaPin() override { SetPinEntry(nullptr); }

    // The device with a panel; counts the control dialogs opened for it.
    CSelvaDevice& Locked(uint32_t lockWord)
    {
        CSelvaDevice& device = Add();
        device.SetControlPanel(std::make_unique<CFakeSelvaPanel>());
        device.GetInfo().lockWord = lockWord;
        return device;
    }
    int Opened(CSelvaDevice& device) const
    {
        // Nothing clears the sent list between calls, so the count is cumulative: 0 and then 1
        // means the second call did the opening.
        int n = 0;
        for (const auto& m : window.sent)
            n += m.message == UWM_OPEN_CONTROL_DIALOG &&
                 m.wParam == reinterpret_cast<uintptr_t>(device.GetControlPanel());
        return n;
    }

    CFakePinEntry entry;
};

} // namespace

TEST_F(SelvaPin, UnlockedOrRestrictedDevicesOpenWithoutAsking)
{
    // No PIN is asked when the low 16 bits are zero, as in 0 and 0x10000, nor when 0x20000 is set,
    // even with 1234 below it.
    for (uint32_t lockWord : {0u, 0x10000u, 0x20000u | 1234u}) {
        CSelvaDevice& device = Locked(lockWord);
        device.ShowControlPanel();
        EXPECT_EQ(Opened(device), 1) << lockWord;
    }
    EXPECT_TRUE(entry.prompts.empty());
}

TEST_F(SelvaPin, OnlyTheLow16BitsAreThePin)
{
    CSelvaDevice& device = Locked(0x10000 | 4321);
    // 0x10000 | 4321 is 69857, yet 4321 opens the panel. The empty answer is a cancel, which shows
    // no box and lets the next call ask again.
    entry.answers = {std::nullopt, 4321};
    device.ShowControlPanel(); // cancelled
    EXPECT_EQ(Opened(device), 0);
    device.ShowControlPanel();
    EXPECT_EQ(Opened(device), 1);
    EXPECT_EQ(entry.prompts, (std::vector<std::string>(2, "Enter PIN number to open control panel")));
    EXPECT_TRUE(window.boxes.empty());
}

TEST_F(SelvaPin, ThreeWrongEntriesLockPinEntryOut)
{
    CSelvaDevice& device = Locked(4321);
    device.SetMac(CMacAddress(std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}.data()));
    // The fourth answer is the right PIN, so a fourth question would open the panel and fail the
    // test.
    entry.answers = {1, 2, 3, 4321};
    for (int i = 0; i < 3; ++i)
        device.ShowControlPanel();
    ASSERT_EQ(window.boxes.size(), 3u);
    EXPECT_EQ(window.boxes[0].text, "Wrong PIN number");
    device.ShowControlPanel();
    EXPECT_EQ(Opened(device), 0);
    EXPECT_EQ(entry.prompts.size(), 3u) << "no fourth question";
    EXPECT_EQ(window.boxes.back().text, "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.");
}

namespace {

// The shell's PIN dialog needs a widget application.
class SelvaPinDialog : public WithWidgetApplication<SelvaPin>
{
};

} // namespace

TEST_F(SelvaPinDialog, WithoutAnEntryOfItsOwnTheGateAsksThroughTheShellsDialog)
{
    SetPinEntry(nullptr);
    CSelvaDevice& device = Locked(0x10000 | 4321);
    std::vector<std::string> typed = {"1234", "4321"};
    auto previous = CModalDialogHook<CControlPanelPINDlg>::Set([&](CControlPanelPINDlg& dialog) {
        auto* edit = dialog.GetDialog()->findChild<QLineEdit*>(ControlName(1196));
        EXPECT_NE(edit, nullptr);
        if (edit && !typed.empty()) {
            edit->setText(QString::fromStdString(typed.front()));
            typed.erase(typed.begin());
        }
        dialog.OnOK();
        return DialogResult(*dialog.GetDialog());
    });
    device.ShowControlPanel();
    EXPECT_EQ(Opened(device), 0);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Wrong PIN number");
    device.ShowControlPanel();
    EXPECT_EQ(Opened(device), 1);
    // The hook refers to this test's locals, so the previous one goes back at the end.
    CModalDialogHook<CControlPanelPINDlg>::Set(std::move(previous));
}
