/*
 * Presses the lock command of a device and answers the PIN dialogs it opens from a scripted queue.
 * The fixture installs a modal hook that takes one SPinTyped per dialog, ticks the asked boxes,
 * enters the PIN and runs OnOK, so no dialog waits for a user. Each test fills typed before
 * PressLock, because the dialogs are answered during that call. The results are then read from the
 * queued frames, the lock word, the message boxes and the record of which dialogs offered the
 * front panel box.
 */
#include <deque>
#include <optional>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include "core/system/UndoRedoObject.h"
#include "shell/ControlPanelPINDlg.h"
#include "shell/DialogControls.h"
#include "tests/kora/KoraCommandFixture.h"
#include "tests/support/GuiTest.h"

namespace {

// One answer of "Enter PIN": typed and OK, or cancelled.
struct SPinTyped {
    std::optional<std::string> pin; // none: Cancel
    bool tickFrontPanel = false;
    bool tickRestricted = false;
};

class KoraLock : public KoraCommandFixture
{
protected:
    explicit KoraLock(int32_t model = 201) : KoraCommandFixture(model)
    {
        // The hook is shared by all dialogs of this class and captures this, so the destructor
        // must put the previous one back before the fixture goes away.
        m_previous = CModalDialogHook<CControlPanelPINDlg>::Set([this](CControlPanelPINDlg& dialog) {
            QDialog& d = *dialog.GetDialog();
            // isHidden reads the widget's own flag; isVisible would also be false while the dialog
            // itself is not on screen.
            frontPanelShown.push_back(!d.findChild<QCheckBox*>(ControlName(1269))->isHidden());
            // An unexpected further dialog is cancelled, which also keeps front() off an empty
            // deque.
            if (typed.empty())
                return IDCANCEL;
            const SPinTyped answer = typed.front();
            typed.pop_front();
            if (!answer.pin)
                return IDCANCEL;
            // click() emits clicked as a user's press does, which setChecked would not. It
            // toggles, so the box must start unticked.
            if (answer.tickFrontPanel)
                d.findChild<QCheckBox*>(ControlName(1269))->click();
            if (answer.tickRestricted)
                d.findChild<QCheckBox*>(ControlName(1270))->click();
            d.findChild<QLineEdit*>(ControlName(1196))->setText(QString::fromStdString(*answer.pin));
            dialog.OnOK();
            return DialogResult(d);
        });
    }
    ~KoraLock() override { CModalDialogHook<CControlPanelPINDlg>::Set(std::move(m_previous)); }

    static void SetUpTestSuite() { SApp::Up(); }
    static void TearDownTestSuite() { SApp::Down(); }

    void PressLock() { Write(Command(31), 1); }
    std::vector<std::pair<int32_t, uint32_t>> ValueFrames()
    {
        // Reduces each queued message to its command and first payload word, in queue order.
        std::vector<std::pair<int32_t, uint32_t>> frames;
        for (const CMessage& m : device->Queued())
            frames.emplace_back(m.GetCommand(), Word(m, 0));
        return frames;
    }

    std::deque<SPinTyped> typed;
    std::vector<bool> frontPanelShown;

private:
    struct SApp : GuiTest {
        static void Up() { GuiTest::SetUpTestSuite(); }
        static void Down() { GuiTest::TearDownTestSuite(); }
    };
    CModalDialogHook<CControlPanelPINDlg>::Hook m_previous;
};

class KoraLockWithoutFrontPanel : public KoraLock
{
protected:
    KoraLockWithoutFrontPanel() : KoraLock(202) {}
};

} // namespace

TEST_F(KoraLock, BothOptionsLockWithTheirBitsAndUnlockingKeepsThem)
{
    GoOnline();
    core->PushUndo(std::make_unique<CUndoRedoObject>(CParameterValue(Command(32), 0, ValueKind::OnOff)));
    typed = {{"1234", true, true}, {"1234"}};
    PressLock();
    EXPECT_EQ(frontPanelShown, (std::vector<bool>{true, false}));
    // The PIN sits in the low 16 bits and the options in bits 16 and 17: 1234 | 0x30000 is 197842.
    EXPECT_EQ(ValueFrames(), (std::vector<std::pair<int32_t, uint32_t>>{{131, 1234 | 0x30000}, {133, 0}}));
    EXPECT_EQ(device->GetInfo().lockWord, 1234u | 0x30000);
    EXPECT_FALSE(core->CanUndo()) << "locking empties the history";
    EXPECT_TRUE(Boxes().empty());

    device->ClearQueue();
    typed = {{"1234"}};
    PressLock();
    // Unlocking sends the word with the PIN part at 0 and the option bits kept, so the option bits
    // alone do not make the device locked.
    EXPECT_EQ(ValueFrames(), (std::vector<std::pair<int32_t, uint32_t>>{{131, 0x30000}}));
    EXPECT_FALSE(device->IsLocked());
}

TEST_F(KoraLock, RefusedPinsLockNothing)
{
    const struct {
        const char* name;
        std::deque<SPinTyped> typed;
        const char* box;
    } cases[] = {
        // A PIN of 0000 the dialog itself refuses.
        {"mismatch", {{"1234"}, {"4321"}}, "Confirmation PIN does not match"},
        {"confirmation cancelled", {{"1234"}, {}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one fixture, so the mismatch box of the first would otherwise show up
        // in the second.
        window.boxes.clear();
        typed = c.typed;
        PressLock();
        EXPECT_EQ(Boxes(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        EXPECT_TRUE(device->Queued().empty());
        EXPECT_FALSE(device->IsLocked());
    }
}

TEST_F(KoraLockWithoutFrontPanel, OnlyModel201OffersFrontPanelRecall)
{
    typed = {{"55"}, {"55"}};
    PressLock();
    EXPECT_EQ(frontPanelShown, (std::vector<bool>{false, false}));
    EXPECT_EQ(device->GetInfo().lockWord, 55u);
}
