// The PIN lock of a matrix device (command 32) through the shell's PIN
// dialog, answered by the test.
#include <deque>
#include <optional>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include "core/system/LinkGroup.h"
#include "core/system/UndoRedoObject.h"
#include "devices/mirta/MirtaPermissions.h"
#include "platform/MessageBox.h"
#include "shell/ControlPanelPINDlg.h"
#include "shell/DialogControls.h"
#include "shell/KoraLoadFirmwareDlg.h"
#include "tests/mirta/MirtaCommandFixture.h"
#include "tests/support/FirmwareImage.h"
#include "tests/support/GuiTest.h"

namespace {

// One answer of "Enter PIN": typed and OK, or cancelled.
struct SPinTyped {
    std::optional<std::string> pin; // none: Cancel
    bool tickRestricted = false;
    // One bit per box of the permissions dialog; zero means that "Edit" is not pressed.
    uint32_t editedAccess = 0; // ticked through "Edit"
};

// What the dialog showed when it opened, taken before the answer changes anything in it.
struct SPinAsked {
    std::string prompt;
    bool frontPanelShown;
    bool restrictedShown;
    bool restrictedTicked;
    bool frontPanelTicked;
};

using Frames = std::vector<std::pair<int32_t, uint32_t>>;

// Looks a control up by the object name made from its numeric id. The result is null when the id
// is absent or the control is not a T; the default type covers push buttons and check boxes alike.
template <class T = QAbstractButton>
T* Find(QDialog& dialog, int id)
{
    return dialog.findChild<T*>(ControlName(id));
}

void Click(QDialog& dialog, int id)
{
    // The assertion leaves this function only, so the caller carries on after a missing button,
    // with the failure recorded.
    QAbstractButton* button = Find(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

class MirtaLock : public MirtaCommandFixture
{
protected:
    // Both hooks are global and capture this fixture, so the destructor has to put the previous
    // ones back.
    MirtaLock()
    {
        // Answers platform message boxes with OK at once, so that none waits for a user.
        m_previousBox = SetMessageBoxHook([this](const SMessageBox& box) {
            platformBoxes.push_back(box.text);
            return IDOK;
        });
        m_previous = CModalDialogHook<CControlPanelPINDlg>::Set([this](CControlPanelPINDlg& dialog) {
            QDialog& d = *dialog.GetDialog();
            // Recorded before looking for an answer, so a prompt that gets cancelled still counts
            // as asked. The values must follow the field order of SPinAsked. isHidden() tells
            // whether a control was hidden explicitly, which works even if the dialog itself is
            // not on screen.
            asked.push_back({d.findChild<QLabel*>(ControlName(1197))->text().toStdString(),
                             !Find<QCheckBox>(d, 1269)->isHidden(), !Find<QCheckBox>(d, 1270)->isHidden(),
                             Find<QCheckBox>(d, 1270)->isChecked(), Find<QCheckBox>(d, 1269)->isChecked()});
            // Running out of answers cancels the dialog, so an unexpected prompt shows up in the
            // count instead of blocking the test.
            if (typed.empty())
                return IDCANCEL;
            const SPinTyped answer = typed.front();
            typed.pop_front();
            if (!answer.pin)
                return IDCANCEL;
            if (answer.tickRestricted)
                Click(d, 1270);
            if (answer.editedAccess) {
                // The inner hook must be in place before "Edit" is clicked, because the click runs
                // the permissions dialog to its end before returning.
                auto previous = CModalDialogHook<CTessaEditControlPanelAccessDlg>::Set(
                    [&](CTessaEditControlPanelAccessDlg& permissions) {
                        // The shift binds tighter than the &, so this tests one bit at a time:
                        // 0x20000811 clicks the boxes of bits 0, 4, 11 and 29. A click toggles, so
                        // the mask comes out as written only if those boxes start clear.
                        for (int bit = 0; bit < 32; ++bit)
                            if (answer.editedAccess >> bit & 1)
                                Click(*permissions.GetDialog(), CTessaEditControlPanelAccessDlg::BoxIdOfBit(bit));
                        permissions.OnBnClickedOk();
                        return IDOK;
                    });
                Click(d, 1271);
                CModalDialogHook<CTessaEditControlPanelAccessDlg>::Set(std::move(previous));
            }
            // The PIN goes in last, after the restriction and its permissions are set, and OK then
            // reads the finished dialog.
            Find<QLineEdit>(d, 1196)->setText(QString::fromStdString(*answer.pin));
            dialog.OnOK();
            return DialogResult(d);
        });
    }
    ~MirtaLock() override
    {
        CModalDialogHook<CControlPanelPINDlg>::Set(std::move(m_previous));
        SetMessageBoxHook(m_previousBox);
    }

    static void SetUpTestSuite() { SApp::Up(); }
    static void TearDownTestSuite() { SApp::Down(); }

    // Reduces the queue to pairs of command and 32-bit value, checking on the way that the payload
    // is one word and that a reply is expected.
    Frames ValueFrames()
    {
        Frames frames;
        for (const CMessage& m : device->Queued()) {
            EXPECT_EQ(m.GetPayloadLength(), 4u) << m.GetCommand();
            EXPECT_TRUE(m.ExpectsReply());
            frames.emplace_back(m.GetCommand(), Word(m, 0));
        }
        return frames;
    }
    // Puts one entry in the history, so a test can see whether locking empties it.
    void PushUndo()
    {
        core->PushUndo(std::make_unique<CUndoRedoObject>(CParameterValue(At(0, 0, 0), 0, ValueKind::Level)));
    }
    void PressLock() { Write(Command(32), 1); }

    std::deque<SPinTyped> typed;
    std::vector<SPinAsked> asked;
    std::vector<std::wstring> platformBoxes;

private:
    // Gives access to GuiTest's suite setup and teardown, since this fixture derives from another
    // base.
    struct SApp : GuiTest {
        static void Up() { GuiTest::SetUpTestSuite(); }
        static void Down() { GuiTest::TearDownTestSuite(); }
    };
    CModalDialogHook<CControlPanelPINDlg>::Hook m_previous;
    MessageBoxHook m_previousBox;
};

} // namespace

TEST_F(MirtaLock, LockFlows)
{
    // The lock word holds the PIN in its low bits and the restricted flag in 0x20000. Frames lists
    // what must be queued; an empty list also means that the device must stay unlocked.
    struct Case {
        const char* name;
        std::deque<SPinTyped> typed;
        uint32_t lockWordBefore;
        uint32_t accessBefore;
        bool linked;
        std::size_t questions;
        std::vector<std::string> boxes;
        Frames frames;
    };
    // Command 131 carries the lock word and 133 the access bits, in that order. Without the
    // restricted tick the edited 0x10 is lost and 133 sends 0. With it, PIN 9999 becomes 0x20000 |
    // 9999, which is 141071. In the last row the flag is already set while the PIN part is zero:
    // the device starts unlocked, the box opens ticked, and the old bits 0x5 are sent without an
    // edit.
    const Case cases[] = {
        {"in a link group", {{"1234"}, {"1234"}}, 0, 0, true, 0, {"Cannot lock devices in link groups"}, {}},
        {"mismatch", {{"1234"}, {"4321"}}, 0, 0, false, 2, {"Confirmation PIN does not match"}, {}},
        {"cancel first", {{std::nullopt}}, 0, 0, false, 1, {}, {}},
        {"cancel confirmation", {{"1234"}, {std::nullopt}}, 0, 0, false, 2, {}, {}},
        {"plain, Edit ignored", {{"1234", false, 0x10}, {"1234"}}, 0, 0, false, 2, {}, {{131, 1234}, {133, 0}}},
        {"restricted with dialog 346's mask",
         {{"9999", true, 0x2000'0811}, {"9999"}}, 0, 0, false, 2, {},
         {{131, 0x20000 | 9999}, {133, 0x2000'0811}}},
        {"restricted kept from before", {{"42"}, {"42"}}, 0x20000, 0x5, false, 2, {}, {{131, 0x20000 | 42}, {133, 0x5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device with its own id for each case keeps the lock state, the queue and the link
        // group of one case out of the next. The raw pointer is taken before ownership moves to
        // the core.
        auto owned = std::make_unique<CMirtaProbe>(core.get(), 501, core->TakeNextId(), CMacAddress());
        device = owned.get();
        core->AppendDevice(std::move(owned));
        device->modelReads = true;
        CMirtaCommandPanel& panel = GiveCommandPanel();
        panel.view = 7;
        device->Info().lockWord = c.lockWordBefore;
        device->Info().accessBits = c.accessBefore;
        if (c.linked) {
            auto group = std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup);
            // The group refers to the device by its id, so it does not touch the devices of later
            // cases.
            group->AddMember(CParameterAddress(device->GetId(), 0, 0, 0, 0, 0));
            core->AppendLinkGroup(std::move(group));
        }
        PushUndo();
        // The window and the answer lists outlive a case, so they are emptied before the press and
        // what follows counts this press alone.
        typed = c.typed;
        asked.clear();
        window.boxes.clear();
        window.ClearPosted();
        window.sent.clear();
        PressLock();
        // Must stop the test on a mismatch, since the entries are indexed below.
        ASSERT_EQ(asked.size(), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(asked[0].prompt, "Enter PIN to lock device");
            EXPECT_FALSE(asked[0].frontPanelShown) << "no model of the family offers it";
            EXPECT_TRUE(asked[0].restrictedShown);
            EXPECT_EQ(asked[0].restrictedTicked, (c.lockWordBefore & 0x20000) != 0);
        }
        if (c.questions > 1) {
            EXPECT_EQ(asked[1].prompt, "Confirm PIN to lock device");
            // The restriction is chosen at the first prompt; the confirmation asks for the PIN
            // alone.
            EXPECT_FALSE(asked[1].restrictedShown);
        }
        std::vector<std::string> boxes = Boxes();
        // The core's own warning that the command stays on this device.
        std::erase(boxes, "This function will not be executed on linked devices");
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(ValueFrames(), c.frames);
        // An abandoned attempt sends nothing, so queued frames stand for a successful lock.
        const bool locked = !c.frames.empty();
        EXPECT_EQ(device->IsLocked(), locked);
        EXPECT_EQ(core->CanUndo(), !locked) << "locking empties the history";
        if (locked) {
            // The device keeps the very words it sent.
            EXPECT_EQ(device->Info().lockWord, c.frames[0].second);
            EXPECT_EQ(device->Info().accessBits, c.frames[1].second);
            EXPECT_EQ(panel.relayouts, 1);
            EXPECT_EQ(panel.views, std::vector<int>{7}) << "the view applied again";
            EXPECT_EQ(Count(UWM_REDRAW_PANEL_POSTED), 1);
            EXPECT_EQ(Sent(UWM_REFRESH_TOOLBAR), 1);
        } else {
            EXPECT_EQ(device->Info().lockWord, c.lockWordBefore);
            EXPECT_EQ(panel.relayouts, 0);
        }
        // A case that did not lock leaves its entry behind, which would otherwise still be there
        // in the next one.
        core->ClearUndoRedo();
    }
}

TEST_F(MirtaLock, AZeroPinIsRefused)
{
    // A dialog that answered OK with nothing entered.
    auto previous = CModalDialogHook<CControlPanelPINDlg>::Set([](CControlPanelPINDlg&) { return IDOK; });
    // This hook replaces the fixture's, so no typed answer is used. The refusal has to come before
    // anything is queued or stored.
    PressLock();
    CModalDialogHook<CControlPanelPINDlg>::Set(std::move(previous));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Cannot lock device with a PIN of 0000"});
    EXPECT_TRUE(device->Queued().empty());
    EXPECT_FALSE(device->IsLocked());
}

TEST_F(MirtaLock, UnlockingClearsThePinBitsOnlyAndSendsNoAccessBits)
{
    CMirtaCommandPanel& panel = GiveCommandPanel();
    // Locked with PIN 4321 and restricted. Unlocking must clear the PIN part and leave 0x20000,
    // which alone does not count as locked.
    device->Info().lockWord = 0x20000 | 4321;
    device->Info().accessBits = 0x5;
    // Two wrong attempts on record, one short of the three that block the entry.
    CCore::RecordWrongPin(device);
    CCore::RecordWrongPin(device);
    typed = {{"4321"}};
    PressLock();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].prompt, "Enter PIN to unlock device");
    EXPECT_FALSE(asked[0].restrictedShown);
    // A single frame: unlocking sends the lock word but no command 133.
    EXPECT_EQ(ValueFrames(), (Frames{{131, 0x20000}}));
    EXPECT_EQ(device->Info().lockWord, 0x20000u);
    EXPECT_EQ(device->Info().accessBits, 0x5u) << "kept for the next lock";
    EXPECT_FALSE(device->IsLocked());
    EXPECT_EQ(panel.relayouts, 1);
    EXPECT_TRUE(Boxes().empty());

    // The count started again: two more wrong PINs do not lock the entry out.
    device->ClearQueue();
    // Locks the device again directly, without going through the dialog.
    device->Info().lockWord = 77;
    // Had the first two attempts still counted, these would make four and block the entry.
    typed = {{"1"}, {"2"}};
    PressLock();
    PressLock();
    EXPECT_FALSE(CCore::IsPinLockedOut(device));
    EXPECT_EQ(device->Info().lockWord, 77u);
}

TEST_F(MirtaLock, ThreeWrongPinsBlockTheNextAttemptWithoutAPrompt)
{
    device->Info().lockWord = 4321;
    // The fourth answer is the right PIN, to show that a blocked entry refuses even that; it is
    // never taken from the list.
    typed = {{"1"}, {"2"}, {"3"}, {"4321"}};
    for (int i = 0; i < 4; ++i)
        PressLock();
    EXPECT_EQ(asked.size(), 3u) << "no fourth prompt";
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Wrong PIN number", "Wrong PIN number", "Wrong PIN number",
                                                 "PIN entry timeout after 3 wrong attempts. Please try again in 5 "
                                                 "minutes."}));
    EXPECT_TRUE(device->Queued().empty());
    EXPECT_TRUE(device->IsLocked());
}

TEST_F(MirtaLock, SetLockWithoutAPanelSendsTheWordThenTheBits)
{
    PushUndo();
    // Called directly, so neither dialog nor confirmation is involved. The word is 0x20000 | 7, or
    // 0x20007, and the history must be emptied here too, although there is no panel to redraw.
    device->SetLock(0x20000 | 7, 0x10);
    EXPECT_EQ(ValueFrames(), (Frames{{131, 0x20007}, {133, 0x10}}));
    EXPECT_FALSE(core->CanUndo());
    EXPECT_EQ(Count(UWM_REDRAW_PANEL_POSTED), 0);
    EXPECT_TRUE(device->IsLocked());
}

TEST_F(MirtaLock, TheFirmwareCommandsRecordTheVersionOnlyWhenTheUploadCompleted)
{
    CTempDir firmware;
    // The file offers version 200100, newer than the 200050 the device is given below.
    WriteBitReversedFirmware(firmware.Path() / "Tessa_2_0.bin", 200100, 100);
    // The window has to let go of the core before the core is destroyed. The fixture's device goes
    // with it, so the device pointer must not be used until it is set again below.
    window.SetCore(nullptr);
    core.reset();
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
    // The firmware folder is handed over when a core is constructed, which is why the fixture's
    // core is replaced.
    environment.firmwareFolder = firmware.Path().wstring();
    core = std::make_unique<CCore>(registry, std::move(environment));
    core->SetMainWindow(&window);
    window.SetCore(core.get());
    auto owned = std::make_unique<CMirtaProbe>(core.get(), 501, core->TakeNextId(), CMacAddress());
    device = owned.get();
    core->AppendDevice(std::move(owned));
    device->modelReads = true;
    CMirtaCommandPanel& panel = GiveCommandPanel();
    panel.view = 7;
    for (int32_t command : {11, 30})
        for (bool completed : {false, true}) {
            SCOPED_TRACE(std::to_string(command) + (completed ? " completed" : " closed"));
            // Put back on each pass, since a completed upload leaves 200100 behind.
            device->Info().firmwareVersion = 200050;
            panel.views.clear();
            window.sent.clear();
            auto previous = CModalDialogHook<CKoraLoadFirmwareDlg>::Set([&](CKoraLoadFirmwareDlg& dialog) {
                // The dialog returns IDCANCEL either way, so the completion report is the one
                // thing that tells the two runs apart; the return value must not decide whether
                // the version is recorded.
                if (completed)
                    dialog.OnFirmwareProgress(CKoraLoadFirmwareDlg::kComplete);
                return IDCANCEL;
            });
            Write(Command(command), 1);
            CModalDialogHook<CKoraLoadFirmwareDlg>::Set(std::move(previous));
            EXPECT_EQ(device->GetFirmwareVersion(), completed ? 200100u : 200050u);
            // The view is applied again and one redraw is sent even when the dialog was closed
            // without an upload.
            EXPECT_EQ(panel.views, std::vector<int>{7}) << "the System view follows the version";
            EXPECT_EQ(Sent(UWM_REDRAW_PANEL), 1);
        }
}
