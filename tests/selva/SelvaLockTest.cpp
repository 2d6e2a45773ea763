/*
 * Drives the lock button of a device through its PIN dialogs and checks what reaches the device,
 * the window and the undo history. The fixture swaps the modal PIN dialog for a hook that first
 * records in asked what the dialog shows, then answers it from the front of typed. A test
 * therefore fills typed before it calls PressLock, and reads asked and the queued frames
 * afterwards. In the frames, the lock word travels as command 131 and the access bits as command
 * 133.
 */
#include <deque>
#include <filesystem>
#include <fstream>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "core/codec/ByteOrder.h"
#include "shell/ControlPanelPINDlg.h"
#include "shell/KoraLoadFirmwareDlg.h"
#include "core/system/UndoRedoObject.h"
#include "devices/proc4x8/SelvaEditControlPanelAccessDlg.h"
#include "tests/selva/SelvaCommandFixture.h"

namespace {

// One answer of "Enter PIN": typed and OK, or cancelled.
struct SPinTyped {
    std::optional<std::string> pin; // none: Cancel
    bool tickFrontPanel = false;
    bool tickRestricted = false;
    uint32_t editedAccess = 0; // with restricted: what "Edit" returns
};

// Taken as the dialog opens, before an answer is applied, so the ticked fields show the state the
// dialog started from.
struct SPinAsked {
    std::string prompt;
    bool frontPanelShown;
    bool restrictedShown;
    bool frontPanelTicked;
    bool restrictedTicked;
};

class SelvaLock : public SelvaCommandFixture
{
protected:
    SelvaLock()
    {
        // Set hands back the hook that was in place, which the destructor puts back. The new hook
        // captures this, so it must not outlive the fixture.
        m_previous = CModalDialogHook<CControlPanelPINDlg>::Set([this](CControlPanelPINDlg& dialog) {
            QDialog& d = *dialog.GetDialog();
            // Recorded before typed is looked at, so that cancelled dialogs are counted as well.
            asked.push_back({d.findChild<QLabel*>(ControlName(1197))->text().toStdString(),
                             !Find<QCheckBox>(d, 1269)->isHidden(), !Find<QCheckBox>(d, 1270)->isHidden(),
                             Find<QCheckBox>(d, 1269)->isChecked(), Find<QCheckBox>(d, 1270)->isChecked()});
            // A dialog with no answer planned is cancelled; the count in asked then shows the
            // surplus question.
            if (typed.empty())
                return IDCANCEL;
            // Copied, because pop_front destroys the element.
            const SPinTyped answer = typed.front();
            typed.pop_front();
            if (!answer.pin)
                return IDCANCEL;
            if (answer.tickFrontPanel)
                Click(d, 1269);
            if (answer.tickRestricted)
                Click(d, 1270);
            // Zero means that "Edit" is not pressed at all.
            if (answer.editedAccess) {
                // This hook refers to locals of the outer one, so it is in place only while box
                // 1271 is clicked and is taken out straight after.
                auto previous = CModalDialogHook<CSelvaEditControlPanelAccessDlg>::Set(
                    [&](CSelvaEditControlPanelAccessDlg& permissions) {
                        // For 0x3000000 this clicks the boxes of bits 24 and 25 and no others.
                        for (int bit = 0; bit < 32; ++bit)
                            if (answer.editedAccess >> bit & 1)
                                Click(*permissions.GetDialog(), CSelvaEditControlPanelAccessDlg::BoxIdOfBit(bit));
                        permissions.OnBnClickedOk();
                        return IDOK;
                    });
                Click(d, 1271);
                CModalDialogHook<CSelvaEditControlPanelAccessDlg>::Set(std::move(previous));
            }
            Find<QLineEdit>(d, 1196)->setText(QString::fromStdString(*answer.pin));
            dialog.OnOK();
            // The result is read from the dialog instead of being assumed to be OK, since OnOK can
            // refuse the PIN, as it does for 0000.
            return DialogResult(d);
        });
    }
    ~SelvaLock() override { CModalDialogHook<CControlPanelPINDlg>::Set(std::move(m_previous)); }

    // The same write locks or unlocks: the device's present lock word decides which PIN question
    // comes up.
    void PressLock(CDevice& device) { Write(Command(device, 32), 1); }

    std::deque<SPinTyped> typed;
    std::vector<SPinAsked> asked;

private:
    CModalDialogHook<CControlPanelPINDlg>::Hook m_previous;
};

// Reduces each queued frame to its command and first payload word, in queue order. The payload has
// to hold at least four bytes.
template <class Probe>
std::vector<std::pair<int32_t, uint32_t>> ValueFrames(Probe& device)
{
    std::vector<std::pair<int32_t, uint32_t>> frames;
    for (const CMessage& m : device.Queued())
        frames.emplace_back(m.GetCommand(), GetU32LE(m.GetPayload()));
    return frames;
}

} // namespace

TEST_F(SelvaLock, LockingSendsTheWordAndTheAccessBitsOfTheRestrictedOption)
{
    // The word is the PIN plus 0x10000 for the front-panel option and 0x20000 for the restricted
    // one, so PIN 42 with the front panel ticked gives 0x1002A.
    const struct {
        const char* name;
        int32_t model;
        SPinTyped first;
        uint32_t word;
        uint32_t access;
        bool frontPanelShown;
    } cases[] = {
        {"plain", 302, {"1234"}, 1234, 0, false},
        {"front panel", 301, {"42", true}, 0x10000 | 42, 0, true},
        {"restricted", 301, {"9999", false, true, 0x3000000}, 0x20000 | 9999, 0x3000000, true},
        // No front-panel option; its access editor comes with its commands.
        {"Paxo, restricted", CPaxoDevice::kModelCode, {"77", false, true}, 0x20000 | 77, 0, false},
    };
    // The probe class cannot be deduced from the arguments, so the loop below names it in an
    // explicit operator() call.
    const auto check = [&]<class Probe>(const auto& c) {
        Probe& device = AddProbe<Probe>(c.model);
        // Without an entry here, the later check for an empty history would pass even if locking
        // left it alone.
        core->PushUndo(std::make_unique<CUndoRedoObject>(CParameterValue(Command(device, 33), 0, ValueKind::OnOff)));
        // The confirmation repeats only the PIN; the options are ticked in the first dialog.
        typed = {c.first, {c.first.pin}};
        asked.clear();
        PressLock(device);
        // Guards the indexing below. A failure leaves only the lambda, so the remaining cases
        // still run.
        ASSERT_EQ(asked.size(), 2u) << c.name;
        EXPECT_EQ(asked[0].prompt, "Enter PIN to lock device");
        EXPECT_EQ(asked[0].frontPanelShown, c.frontPanelShown) << c.name;
        EXPECT_TRUE(asked[0].restrictedShown);
        EXPECT_EQ(asked[1].prompt, "Confirm PIN to lock device");
        EXPECT_FALSE(asked[1].restrictedShown);
        // The order counts: the lock word goes first, and the access bits follow even when they
        // are 0.
        EXPECT_EQ(ValueFrames(device), (std::vector<std::pair<int32_t, uint32_t>>{{131, c.word}, {133, c.access}}))
            << c.name;
        EXPECT_EQ(device.GetInfo().lockWord, c.word);
        EXPECT_EQ(device.GetInfo().accessBits, c.access);
        EXPECT_TRUE(device.IsLocked());
        EXPECT_FALSE(core->CanUndo()) << c.name << ": locking empties the history";
        EXPECT_EQ(panel->relayouts, 1);
        EXPECT_EQ(Posted(UWM_REDRAW_PANEL_POSTED), 1) << c.name;
        EXPECT_EQ(Sent(), std::vector<uint32_t>{UWM_REFRESH_TOOLBAR}) << c.name;
        EXPECT_TRUE(Boxes().empty()) << c.name;
    };
    for (const auto& c : cases) {
        if (c.model == CPaxoDevice::kModelCode)
            check.template operator()<CProbePaxo>(c);
        else
            check.template operator()<CProbeSelva>(c);
    }
}

TEST_F(SelvaLock, TheLockOptionsStartFromTheLockWord)
{
    CProbeSelva& device = AddProbe(301);
    // The PIN part is zero, so the device counts as unlocked although both option bits are set.
    device.GetInfo().lockWord = 0x30000; // options kept from an earlier lock
    typed = {{std::nullopt}};
    PressLock(device);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].frontPanelTicked);
    EXPECT_TRUE(asked[0].restrictedTicked);
    EXPECT_TRUE(device.Queued().empty()) << "cancelled";
}

TEST_F(SelvaLock, RefusedLocksChangeNothing)
{
    // The questions field is the number of PIN dialogs expected; a linked device is turned away
    // before the first one.
    struct Case {
        const char* name;
        std::deque<SPinTyped> typed;
        bool linked;
        std::size_t questions;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"linked device",
         {{"1234"}, {"1234"}},
         true,
         0,
         {"This function will not be executed on linked devices", "Cannot lock devices in link groups"}},
        {"mismatch", {{"1234"}, {"4321"}}, false, 2, {"Confirmation PIN does not match"}},
        {"cancel first", {{std::nullopt}}, false, 1, {}},
        {"cancel confirmation", {{"1234"}, {std::nullopt}}, false, 2, {}},
    };
    for (const Case& c : cases) {
        CProbeSelva& device = AddProbe();
        if (c.linked) {
            auto group = std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup);
            group->AddMember(CParameterAddress(device.GetId(), 0, 0, 0, 0, 0));
            core->AppendLinkGroup(std::move(group));
        }
        // The linked case leaves both its answers unused, so the queue is replaced for each case
        // and not appended to.
        typed = c.typed;
        asked.clear();
        window.boxes.clear();
        PressLock(device);
        EXPECT_EQ(asked.size(), c.questions) << c.name;
        EXPECT_EQ(Boxes(), c.boxes) << c.name;
        EXPECT_TRUE(device.Queued().empty()) << c.name;
        EXPECT_EQ(device.GetInfo().lockWord, 0u) << c.name;
    }
}

TEST_F(SelvaLock, AZeroPinIsRefusedByTheDialogAndByTheDevice)
{
    CProbeSelva& device = AddProbe();
    typed = {{"0000"}};
    PressLock(device);
    // This refusal comes from the dialog and lands in platformBoxes; the device's own refusal
    // below is found through Boxes().
    EXPECT_EQ(platformBoxes, std::vector<std::string>{"You must enter a PIN number"});
    EXPECT_TRUE(device.Queued().empty());

    // A dialog that answered OK with nothing entered.
    auto previous = CModalDialogHook<CControlPanelPINDlg>::Set([](CControlPanelPINDlg&) { return IDOK; });
    // With the dialog's check bypassed, the device's check is what stops the lock.
    PressLock(device);
    CModalDialogHook<CControlPanelPINDlg>::Set(std::move(previous));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Cannot lock device with a PIN of 0000"});
    EXPECT_TRUE(device.Queued().empty());
}

TEST_F(SelvaLock, UnlockingKeepsTheOptionBitsAndSendsNoAccessBits)
{
    CProbeSelva& device = AddProbe();
    device.GetInfo().lockWord = 0x30000 | 4321;
    device.GetInfo().accessBits = 0x5;
    core->PushUndo(std::make_unique<CUndoRedoObject>(CParameterValue(Command(device, 33), 0, ValueKind::OnOff)));
    typed = {{"4321"}};
    PressLock(device);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].prompt, "Enter PIN to unlock device");
    EXPECT_FALSE(asked[0].restrictedShown);
    // Only the PIN part is cleared: 0x30000 | 4321 becomes 0x30000. No frame 133 follows, although
    // the access bits are 0x5.
    EXPECT_EQ(ValueFrames(device), (std::vector<std::pair<int32_t, uint32_t>>{{131, 0x30000}}));
    EXPECT_EQ(device.GetInfo().lockWord, 0x30000u);
    EXPECT_FALSE(device.IsLocked());
    EXPECT_TRUE(core->CanUndo()) << "unlocking keeps the history";
    EXPECT_EQ(panel->relayouts, 1);
    EXPECT_EQ(Posted(UWM_REDRAW_PANEL_POSTED), 1);
}

TEST_F(SelvaLock, ThreeWrongPinsLockTheEntryOut)
{
    CProbeSelva& device = AddProbe();
    device.GetInfo().lockWord = 4321;
    // The fourth answer is the right PIN, so a missing fourth question is due to the lockout and
    // not to the input.
    typed = {{"1"}, {"2"}, {"3"}, {"4321"}};
    for (int i = 0; i < 4; ++i)
        PressLock(device);
    EXPECT_EQ(asked.size(), 3u) << "no fourth question";
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Wrong PIN number", "Wrong PIN number", "Wrong PIN number",
                                                 "PIN entry timeout after 3 wrong attempts. Please try again in 5 "
                                                 "minutes."}));
    EXPECT_TRUE(CCore::IsPinLockedOut(&device));
    EXPECT_TRUE(device.Queued().empty());
    EXPECT_TRUE(device.IsLocked());
}

TEST_F(SelvaLock, SetLockLeavesAMissingPanelAlone)
{
    const auto run = [&]<class Probe>(int32_t model) {
        SCOPED_TRACE(model);
        Probe& device = AddProbe<Probe>(model, 0, false);
        // Called directly, without dialogs. With no panel there is no redraw to post, but the
        // toolbar is still refreshed.
        device.SetLock(0x20000 | 7, 0x10);
        EXPECT_EQ(ValueFrames(device), (std::vector<std::pair<int32_t, uint32_t>>{{131, 0x20007}, {133, 0x10}}));
        EXPECT_TRUE(window.PostedNumbers().empty());
        EXPECT_EQ(Sent(), std::vector<uint32_t>{UWM_REFRESH_TOOLBAR});
    };
    run.operator()<CProbeSelva>(301);
    run.operator()<CProbePaxo>(CPaxoDevice::kModelCode);
}
