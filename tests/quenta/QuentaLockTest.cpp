/*
 * Runs the lock and unlock commands with scripted answers to the PIN dialog and checks the values
 * queued, the device's lock state and the panel's views. A test fills a queue of typed answers;
 * the hook installed by the fixture records how each dialog looked, takes the next answer and
 * closes the dialog the way a user would. Locking asks for the PIN twice and sends the lock word
 * with command 131, then the access bits with command 133. Unlocking asks once and sends the lock
 * word alone. The permission dialog, which turns 17 check boxes into the access bits, is tested by
 * itself at the end.
 */
#include <deque>
#include <optional>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "core/codec/ByteOrder.h"
#include "core/system/LinkGroup.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/UndoRedoObject.h"
#include "devices/quenta/QuentaEditControlPanelAccessDlg.h"
#include "shell/ControlPanelPINDlg.h"
#include "tests/quenta/QuentaDialogFixture.h"

namespace {

// One answer of "Enter PIN": typed and OK, or cancelled.
struct SPinTyped {
    std::optional<std::string> pin; // none: Cancel
    // Clicks the restricted box, 1270, before the PIN is entered.
    bool tickRestricted = false;
    // The permission bits to tick in the dialog behind "Edit"; 0 leaves the button alone.
    uint32_t editedAccess = 0; // through "Edit"
};

// How a PIN dialog looked when it opened, recorded before the scripted answer changes anything in
// it.
struct SPinAsked {
    std::string prompt;
    bool frontPanelShown;
    bool restrictedShown;
    bool restrictedTicked;
};

using Frames = std::vector<std::pair<int32_t, uint32_t>>;

// Replaces the PIN dialog's modal loop for the life of a test. Answers are consumed from typed in
// order, and asked grows by one for every dialog, cancelled or not.
class QuentaLock : public QuentaDialogFixture
{
protected:
    QuentaLock()
    {
        m_previous = CModalDialogHook<CControlPanelPINDlg>::Set([this](CControlPanelPINDlg& dialog) {
            QDialog& d = *dialog.GetDialog();
            // Recorded before the script is looked at, so a prompt without an answer still shows
            // up in asked.
            asked.push_back({d.findChild<QLabel*>(ControlName(1197))->text().toStdString(),
                             !Find<QCheckBox>(d, 1269)->isHidden(), !Find<QCheckBox>(d, 1270)->isHidden(),
                             Find<QCheckBox>(d, 1270)->isChecked()});
            // A prompt the test did not plan for is cancelled; reading the front of an empty deque
            // would be undefined.
            if (typed.empty())
                return IDCANCEL;
            // Must be a copy, since pop_front destroys the element.
            const SPinTyped answer = typed.front();
            typed.pop_front();
            if (!answer.pin)
                return IDCANCEL;
            if (answer.tickRestricted)
                Click(d, 1270);
            if (answer.editedAccess) {
                // The click on "Edit" would open a second modal dialog, so its hook has to be in
                // place first. It refers to the local answer and is therefore taken out again
                // right after the click.
                auto previous = CModalDialogHook<CQuentaEditControlPanelAccessDlg>::Set(
                    [&](CQuentaEditControlPanelAccessDlg& permissions) {
                        // The shift binds tighter than the &, so this tests one bit at a time:
                        // 0x811 clicks the boxes of bits 0, 4 and 11.
                        for (int bit = 0; bit < 32; ++bit)
                            if (answer.editedAccess >> bit & 1)
                                Click(*permissions.GetDialog(), CQuentaEditControlPanelAccessDlg::BoxIdOfBit(bit));
                        permissions.OnBnClickedOk();
                        return IDOK;
                    });
                Click(d, 1271);
                CModalDialogHook<CQuentaEditControlPanelAccessDlg>::Set(std::move(previous));
            }
            Find<QLineEdit>(d, 1196)->setText(QString::fromStdString(*answer.pin));
            dialog.OnOK();
            // The result is read back from the dialog, so whatever OnOK decided is what the device
            // sees.
            return DialogResult(d);
        });
    }
    // Puts back the hook that was there before, because the installed one captures this fixture.
    ~QuentaLock() override { CModalDialogHook<CControlPanelPINDlg>::Set(std::move(m_previous)); }

    // Lists the queue as command and value. Each message must carry exactly four bytes and expect
    // a reply, so this also fails a test in which some other kind of message was queued.
    static Frames ValueFrames(CQueuedQuenta& device)
    {
        Frames frames;
        for (const CMessage& m : device.Queued()) {
            EXPECT_EQ(m.GetPayloadLength(), 4u) << m.GetCommand();
            EXPECT_TRUE(m.ExpectsReply());
            frames.emplace_back(m.GetCommand(), GetU32LE(m.GetPayload()));
        }
        return frames;
    }
    // Gives the core something to undo, so that a history emptied by locking can be told from one
    // that was never filled.
    void PushUndo(CDevice& device)
    {
        core->PushUndo(std::make_unique<CUndoRedoObject>(CParameterValue(
            CParameterAddress(device.GetId(), 0, 0, 0, 0, 0), 0, ValueKind::Level)));
    }

    std::deque<SPinTyped> typed;
    std::vector<SPinAsked> asked;

private:
    CModalDialogHook<CControlPanelPINDlg>::Hook m_previous;
};

} // namespace

TEST_F(QuentaLock, LockFlows)
{
    struct Case {
        const char* name;
        std::deque<SPinTyped> typed;
        // The lock word already on the device, used to see which of its bits survive locking.
        uint32_t lockWordBefore;
        bool linked;
        std::size_t questions;
        std::vector<std::string> boxes;
        // Expected messages; an empty list also means that the device must end up unlocked.
        Frames frames;
    };
    // The lock word is the PIN in the low bits plus flags above it. Ticking the restricted box
    // adds 0x20000, so PIN 9999 goes out as 0x2270F with the edited access bits 0x811 behind it.
    // Without that tick the edited bits are dropped and 133 carries 0. Bit 16 was on the device
    // before and is kept, so PIN 42 gives 0x1002A.
    const Case cases[] = {
        {"in a link group", {{"1234"}, {"1234"}}, 0, true, 0,
         {"Cannot lock devices in link groups"}, {}},
        {"mismatch", {{"1234"}, {"4321"}}, 0, false, 2, {"Confirmation PIN does not match"}, {}},
        {"cancel first", {{std::nullopt}}, 0, false, 1, {}, {}},
        {"cancel confirmation", {{"1234"}, {std::nullopt}}, 0, false, 2, {}, {}},
        {"plain, Edit ignored", {{"1234", false, 0x10}, {"1234"}}, 0, false, 2, {}, {{131, 1234}, {133, 0}}},
        {"restricted", {{"9999", true, 0x811}, {"9999"}}, 0, false, 2, {}, {{131, 0x20000 | 9999}, {133, 0x811}}},
        {"bit 16 kept", {{"42"}, {"42"}}, 0x10000, false, 2, {}, {{131, 0x10000 | 42}, {133, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for every case, so a lock left by one case cannot influence the next.
        CQueuedQuenta& device = AddQueued();
        device.Info().lockWord = c.lockWordBefore;
        if (c.linked) {
            // The core keeps this group for the remaining cases, but it names this device alone,
            // so the later devices are unlinked.
            auto group = std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup);
            group->AddMember(CParameterAddress(device.GetId(), 0, 0, 0, 0, 0));
            core->AppendLinkGroup(std::move(group));
        }
        PushUndo(device);
        // The fixture lives through the whole table, so the script and all records are reset
        // before each command.
        typed = c.typed;
        asked.clear();
        window.boxes.clear();
        window.sent.clear();
        Command(device, 30);
        // Stops the test here on a wrong count, since the checks below index into asked.
        ASSERT_EQ(asked.size(), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(asked[0].prompt, "Enter PIN to lock device");
            EXPECT_FALSE(asked[0].frontPanelShown);
            EXPECT_TRUE(asked[0].restrictedShown);
        }
        if (c.questions > 1) {
            EXPECT_EQ(asked[1].prompt, "Confirm PIN to lock device");
            EXPECT_FALSE(asked[1].restrictedShown);
        }
        std::vector<std::string> boxes = Boxes();
        // The core's own warning that the command stays on this device.
        std::erase(boxes, "This function will not be executed on linked devices");
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(ValueFrames(device), c.frames);
        const bool locked = !c.frames.empty();
        EXPECT_EQ(device.IsLocked(), locked);
        EXPECT_EQ(core->CanUndo(), !locked) << "locking empties the history";
        if (locked) {
            // The device's own copy must equal what was sent: the first frame is the lock word,
            // the second the access bits.
            EXPECT_EQ(device.Info().lockWord, c.frames[0].second);
            EXPECT_EQ(device.Info().accessBits, c.frames[1].second);
            EXPECT_EQ(PanelOf(device).relayouts, 1);
            EXPECT_EQ(PanelOf(device).views, std::vector<int>{0}) << "the view applied again";
        }
    }
}

// The hook returns OK without typing anything, which leaves the PIN at 0. A lock word without PIN
// bits would not count as locked, so the command shows a message and queues nothing.
TEST_F(QuentaLock, AZeroPinIsRefused)
{
    CQueuedQuenta& device = AddQueued();
    // A dialog that answered OK with nothing entered.
    auto previous = CModalDialogHook<CControlPanelPINDlg>::Set([](CControlPanelPINDlg&) { return IDOK; });
    Command(device, 30);
    // Brings the fixture's own hook back, which its destructor then replaces with the one before
    // it.
    CModalDialogHook<CControlPanelPINDlg>::Set(std::move(previous));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Cannot lock device with a PIN of 0000"});
    EXPECT_TRUE(device.Queued().empty());
}

TEST_F(QuentaLock, UnlockingClearsThePinBitsOnlyAndSendsNoAccessBits)
{
    CQueuedQuenta& device = AddQueued();
    device.Info().lockWord = 0x20000 | 4321;
    device.Info().accessBits = 0x5;
    // Two wrong attempts on record; one more would reach the limit of three.
    CCore::RecordWrongPin(&device);
    CCore::RecordWrongPin(&device);
    typed = {{"4321"}};
    Command(device, 36);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].prompt, "Enter PIN to unlock device");
    EXPECT_FALSE(asked[0].restrictedShown);
    // The PIN bits are cleared and the flag 0x20000 stays, with no 133 message behind it.
    EXPECT_EQ(ValueFrames(device), (Frames{{131, 0x20000}}));
    EXPECT_EQ(device.Info().lockWord, 0x20000u);
    EXPECT_EQ(device.Info().accessBits, 0x5u) << "kept for the next lock";
    // The word is still 0x20000, so the locked state depends on the PIN bits and not on the whole
    // word being zero.
    EXPECT_FALSE(device.IsLocked());
    EXPECT_EQ(PanelOf(device).relayouts, 1);
    EXPECT_TRUE(Boxes().empty());

    // The count started again: two more wrong PINs do not lock the entry out.
    device.ClearQueue();
    // A new PIN, then two wrong entries. Had the correct PIN not reset the count, these would be
    // attempts three and four and the device would be locked out.
    device.Info().lockWord = 77;
    typed = {{"1"}, {"2"}};
    Command(device, 30);
    Command(device, 30);
    EXPECT_FALSE(CCore::IsPinLockedOut(&device));
}

// On a locked device command 30 asks for the existing PIN. The fourth answer is the right one but
// is never used: the limit is checked before the dialog opens.
TEST_F(QuentaLock, ThreeWrongPinsBlockTheNextAttemptWithoutAPrompt)
{
    CQueuedQuenta& device = AddQueued();
    device.Info().lockWord = 4321;
    typed = {{"1"}, {"2"}, {"3"}, {"4321"}};
    for (int i = 0; i < 4; ++i)
        Command(device, 30);
    EXPECT_EQ(asked.size(), 3u) << "no fourth prompt";
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Wrong PIN number", "Wrong PIN number", "Wrong PIN number",
                                                 "PIN entry timeout after 3 wrong attempts. Please try again in 5 "
                                                 "minutes."}));
    EXPECT_TRUE(device.Queued().empty());
    EXPECT_TRUE(device.IsLocked());
}

TEST_F(QuentaLock, AModel507SwitchesToItsReducedViewOnLockAndToSystemOnUnlock)
{
    CQueuedQuenta& device = AddQueued(507);
    CCountingQuentaPanel& panel = PanelOf(device);
    // An ordinary view to start from, so both the change to 35 and the later change to 5 are
    // visible.
    panel.view = 2;
    typed = {{"12"}, {"12"}};
    Command(device, 30);
    // For this model the lock command applies the reduced view twice, and the unlock command does
    // the same with view 5. The number of entries is part of the check.
    EXPECT_EQ(panel.views, (std::vector<int>{35, 35}));
    typed = {{"12"}};
    Command(device, 36);
    EXPECT_EQ(panel.views, (std::vector<int>{35, 35, 5, 5}));
    EXPECT_EQ(panel.relayouts, 2);

    CQueuedQuenta& other = AddQueued(502);
    PanelOf(other).view = 2;
    // Called directly, without the commands and their dialogs. Model 502 stays on view 2 and
    // applies it once for each call.
    other.SetLock(7, 0);
    other.ClearLock();
    EXPECT_EQ(PanelOf(other).views, (std::vector<int>{2, 2}));
}

// With no panel to refresh, both calls still queue their values and post nothing to the window.
// PIN 7 with the flag is 0x20007; clearing leaves 0x20000.
TEST_F(QuentaLock, SetLockAndClearLockWithoutAPanel)
{
    CQueuedQuenta& device = AddQueued(507, false);
    device.SetLock(0x20000 | 7, 0x10);
    EXPECT_EQ(ValueFrames(device), (Frames{{131, 0x20007}, {133, 0x10}}));
    device.ClearQueue();
    device.ClearLock();
    EXPECT_EQ(ValueFrames(device), (Frames{{131, 0x20000}}));
    EXPECT_TRUE(window.PostedNumbers().empty());
}

// Checks each pair in both directions: a word with one bit ticks the box, and ticking the box in
// an empty dialog gives back that bit.
TEST_F(QuentaLock, PermissionBoxesMapToTheirBits)
{
    CQueuedQuenta& device = AddQueued();
    // The pairs cover bits 0 to 16 once each. The box ids do not follow the bit order, so the
    // mapping has to be a table.
    const std::pair<int, uint32_t> boxes[] = {
        {1406, 0x10},   {1407, 0x20},   {1284, 0x1},    {1285, 0x2},    {1300, 0x800},   {1301, 0x1000},
        {1303, 0x400},  {1286, 0x4},    {1287, 0x8},    {1290, 0x40},   {1291, 0x80},    {1292, 0x100},
        {1293, 0x200},  {1294, 0x2000}, {1295, 0x4000}, {1296, 0x8000}, {1299, 0x10000},
    };
    for (const auto& [box, bit] : boxes) {
        SCOPED_TRACE(box);
        CQuentaEditControlPanelAccessDlg shown(bit, device);
        EXPECT_TRUE(Find<QCheckBox>(*shown.GetDialog(), box)->isChecked());
        CQuentaEditControlPanelAccessDlg ticked(0, device);
        Click(*ticked.GetDialog(), box);
        ticked.OnBnClickedOk();
        EXPECT_EQ(ticked.GetAccessWord(), bit);
    }
    CQuentaEditControlPanelAccessDlg dialog(0, device);
    EXPECT_EQ(dialog.GetDialog()->objectName(), ControlName(348));
    // As many boxes as pairs above, so a box added to the dialog without a bit fails here.
    EXPECT_EQ(dialog.GetDialog()->findChildren<QCheckBox*>().size(), 17);
}

TEST_F(QuentaLock, PermissionsWarnOnTickingTheMuteBoxesAndRebuildTheWord)
{
    CQueuedQuenta& device = AddQueued();
    // Bits 0 and 1 are permissions; 0x20000 and everything above it have no box. The two mute
    // bits, 0x800 and 0x1000, start clear, so the first clicks tick them.
    CQuentaEditControlPanelAccessDlg dialog(0xFFFE'0003, device);
    QDialog& d = *dialog.GetDialog();
    Click(d, 1300);
    Click(d, 1301);
    EXPECT_EQ(platformBoxes,
              (std::vector<std::string>{
                  "Disabling output mutes may cause problems if recalling presets which mute on recall",
                  "Hiding output mutes may cause problems if recalling presets which mute on recall"}));
    Click(d, 1300);
    Click(d, 1301);
    EXPECT_EQ(platformBoxes.size(), 2u) << "unticking says nothing";

    uint32_t mask = 0xFFFE'0003;
    {
        // Presses OK without touching a box, so any change to the word comes from rebuilding it.
        auto previous = CModalDialogHook<CQuentaEditControlPanelAccessDlg>::Set(
            [](CQuentaEditControlPanelAccessDlg& permissions) {
                permissions.OnBnClickedOk();
                return IDOK;
            });
        EXPECT_TRUE(device.EditControlPanelPermissions(mask));
        CModalDialogHook<CQuentaEditControlPanelAccessDlg>::Set(std::move(previous));
    }
    // The word is built from the boxes alone, and bits that no box stands for are lost: 0xFFFE0003
    // comes back as 0x3.
    EXPECT_EQ(mask, 0x3u) << "bits 0x20000 and above come back cleared";
    {
        auto previous = CModalDialogHook<CQuentaEditControlPanelAccessDlg>::Set(
            [](CQuentaEditControlPanelAccessDlg&) { return IDCANCEL; });
        // Cancel returns false and leaves the caller's word as it was.
        EXPECT_FALSE(device.EditControlPanelPermissions(mask));
        CModalDialogHook<CQuentaEditControlPanelAccessDlg>::Set(std::move(previous));
    }
    EXPECT_EQ(mask, 0x3u);
}
