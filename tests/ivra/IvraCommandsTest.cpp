// The touch panel's device commands: the model change, the frames and the
// refresh of each, as the core writes them.
#include <functional>

#include <QLineEdit>

#include "core/codec/FamilyIds.h"
#include "core/system/FamilyClipboard.h"
#include "core/system/MainWindowMessages.h"
#include "devices/ivra/IvraClipboardContents.h"
#include "platform/ColourDialog.h"
#include "platform/MessageBox.h"
#include "shell/ControlPanelPINDlg.h"
#include "shell/DialogControls.h"
#include "shell/KoraLoadFirmwareDlg.h"
#include "tests/support/FirmwareImage.h"
#include "tests/ivra/IvraCommandFixture.h"

namespace {

class IvraCommands : public IvraCommandFixture
{
protected:
    // AddPage selects the pane it adds, which is why the selected pane can be cast right away. The
    // reference is of use until that pane is deleted.
    CIvraGainChangeItemData& AddGainPane()
    {
        ivra->AddPage(4);
        return *dynamic_cast<CIvraGainChangeItemData*>(ivra->GetSelectedPane());
    }
    void AddUsers(int n)
    {
        for (int i = 0; i < n; ++i)
            Set(51);
    }
    std::size_t Posted(uint32_t message) const
    {
        std::size_t n = 0;
        // The comparison yields 0 or 1, so the sum counts the matches.
        for (uint32_t m : window.PostedNumbers())
            n += m == message;
        return n;
    }
};

// The kind is what the tests tell entries apart by: 12 stands for a cross-point in the limit test,
// while 2, 3 and 4 are used to follow entries as they move.
CRemoteItemEntry Entry(int32_t kind)
{
    CRemoteItemEntry entry;
    entry.kind = kind;
    entry.modelCode = 301;
    return entry;
}

} // namespace

TEST_F(IvraCommands, DeletingTheOnlyPaneSendsAnEmptyTable)
{
    ivra->AddPage(3);
    ASSERT_EQ(ivra->GetPaneCount(), 1u);
    // Adding the pane has queued messages too; clearing them makes the table found below the one
    // sent by the deletion.
    ivra->ClearQueue();
    Set(6);
    EXPECT_EQ(ivra->GetPaneCount(), 0u);
    EXPECT_EQ(ivra->GetSelectedPosition(), 0);
    EXPECT_EQ(ivra->GetItem(0), nullptr);
    ASSERT_TRUE(Last(163));
    EXPECT_EQ(PayloadOf(*Last(163)), TableBytes({}));

    // Of three, the middle one: the last moves up, the selection stays.
    for (int type : {3, 4, 5})
        ivra->AddPage(type);
    // Row 9 selects by position in the table and row 6 deletes the selected pane, so these two
    // lines remove the middle one of three.
    Set(9, 1);
    Set(6);
    EXPECT_EQ(ivra->GetPaneCount(), 2u);
    // The high byte of a word is the pane's slot. The third pane keeps slot 2 (0x02000001)
    // although it moves from position 2 to position 1.
    EXPECT_EQ(PayloadOf(*Last(163)), TableBytes({0x00000001, 0x02000001}));
    Set(9, 1);
    Set(6);
    // The deletion at position 1 leaves a single pane, so the selection has to drop to 0 to stay
    // within the table.
    EXPECT_EQ(ivra->GetSelectedPosition(), 0) << "beyond the panes left: back to the last";
}

TEST_F(IvraCommands, AddPageTakesTheFirstFreeSlotWithEveryUsersBit)
{
    AddUsers(3);
    ivra->AddPage(3);
    ivra->AddPage(4);
    // Frees slot 0 while slot 1 stays in use, so the next pane gets a slot that differs from its
    // position.
    Set(9, 0);
    Set(6);
    ivra->ClearQueue();
    ivra->AddPage(63);
    // Three users give bits 8, 9 and 10, which is 0x700. The word stands at position 1 although
    // its slot is 0.
    EXPECT_EQ(ivra->PageTable()[1], (0u << 24) | 0x700 | 1) << "slot 0 was free again";
    EXPECT_EQ(ivra->GetSelectedPosition(), 1);
    const CIvraItemData* pane = ivra->GetItem(0);
    ASSERT_NE(dynamic_cast<const CIvraIPCommandItemData*>(pane), nullptr);
    EXPECT_EQ(pane->GetName(), "IP Command");
    EXPECT_EQ(pane->colour.GetARGB(), 0xFF009CBEu) << "255, 0, 156, 190";
    // The pane itself goes out before the table that refers to it.
    EXPECT_EQ(QueuedCommands(), (std::vector<int32_t>{114, 163}));

    // The menu reaches AddPage; the 101st pane is refused.
    window.menuAnswer = 35035;
    Set(57);
    ASSERT_EQ(window.menus.size(), 1u);
    std::vector<uint32_t> ids;
    for (const auto& item : window.menus[0])
        ids.push_back(item.id);
    // The ids are 35000 plus the type number that AddPage takes: answering 35035 adds the same
    // kind of pane as AddPage(35).
    EXPECT_EQ(ids, (std::vector<uint32_t>{35003, 35004, 35005, 35035, 35063}));
    EXPECT_EQ(ivra->GetSelectedPane()->GetName(), "Source Select");
    // The loop ends only if AddPage(5) really adds a pane on every pass.
    while (ivra->GetPaneCount() < 100)
        ivra->AddPage(5);
    const IvraPageTable before = ivra->PageTable();
    ivra->AddPage(3);
    EXPECT_EQ(ivra->PageTable(), before);
    EXPECT_EQ(Boxes().back(), "Maximum number of Ivra pages is 100");
    ivra->AddPage(7);
    // The single box is the one about the maximum, so an unknown type is turned down silently,
    // even with the table full.
    EXPECT_EQ(Boxes().size(), 1u) << "no pane of that kind";
}

TEST_F(IvraCommands, GainPaneLimits)
{
    CIvraGainChangeItemData& plain = AddGainPane();
    struct Case {
        int32_t parameter, level, maximum, minimum;
    };
    // The cases build on each other. The maximum is cut to 1500 by the second and stays there
    // while the minimum drops to -3000. A minimum equal to or above the maximum is refused, as is
    // a maximum equal to the minimum, so -3000 and 1500 survive the last three cases.
    const Case cases[] = {
        {20, 1200, 1200, -1000}, {20, 1600, 1500, -1000}, {21, -4000, 1500, -3000},
        {21, 1500, 1500, -3000}, {21, 1600, 1500, -3000}, {20, -3000, 1500, -3000},
    };
    for (const Case& c : cases) {
        SetLevel(c.parameter, c.level);
        EXPECT_EQ(plain.maximum, c.maximum) << c.parameter << " " << c.level;
        EXPECT_EQ(plain.minimum, c.minimum) << c.parameter << " " << c.level;
    }
    EXPECT_EQ(Get(20).level, 1500);

    // A cross-point caps the maximum at 0 dB, at once and afterwards.
    hooks->item = Entry(12);
    // Row 18 adds the item that the fake panel reports as selected.
    Set(18);
    EXPECT_EQ(plain.maximum, 0);
    SetLevel(20, 1200);
    EXPECT_EQ(plain.maximum, 0);
    ASSERT_TRUE(Last(114));

    Set(33, 1);
    // Writing 0 twice shows that the row stores the given state: a toggle would have turned the
    // flag on again with the second write.
    Set(33, 0);
    Set(33, 0);
    EXPECT_EQ(plain.flags & 1, 0);
    EXPECT_EQ(Get(33).value, 0);
    Set(34, 1);
    EXPECT_EQ(Get(34).value, 1);
    // A stored step of 0 reads back as 10, so the displayed value is not always the stored one.
    plain.step = 0;
    EXPECT_EQ(Get(32).value, 10);

    // A gain value on another class of pane does nothing and reads empty.
    ivra->AddPage(3);
    SetLevel(20, 500);
    EXPECT_EQ(Get(20).kind, ValueKind::None);
}

TEST_F(IvraCommands, EntryLimitsRefuseTheNextEntry)
{
    ivra->AddPage(3);
    auto& presets = *dynamic_cast<CIvraPresetRecallItemData*>(ivra->GetSelectedPane());
    // Starts at the limit of 133, where the addition is refused with a box; from 132 the same row
    // succeeds and reaches 133.
    presets.entries.resize(133);
    hooks->preset = CRemotePresetEntry{};
    Set(14);
    EXPECT_EQ(presets.entries.size(), 133u);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Page contains too many presets, cannot add preset"}));
    presets.entries.resize(132);
    Set(14);
    EXPECT_EQ(presets.entries.size(), 133u);

    CIvraGainChangeItemData& gains = AddGainPane();
    // For gains the limit is 51 entries; one more is refused and the list keeps its size.
    gains.entries.resize(51, Entry(2));
    hooks->item = Entry(2);
    Set(18);
    EXPECT_EQ(gains.entries.size(), 51u);
    EXPECT_EQ(Boxes().back(), "Page contains too many gains, cannot add gain");

    ivra->AddPage(5);
    auto& routing = *dynamic_cast<CIvraRoutingChangeItemData*>(ivra->GetSelectedPane());
    routing.entries.resize(51);
    // The item chosen for the gain pane is still selected in the fake panel, so row 24 has
    // something to add.
    Set(24);
    EXPECT_EQ(Boxes().back(), "Page contains too many routing points, cannot add mute");
    routing.entries.resize(50);
    Set(24);
    EXPECT_EQ(routing.entries.size(), 51u);

    CIvraTimedPresetRecallItemData& timed = ivra->TimedPreset(0);
    // A timed preset is full at 132 entries, one fewer than a preset pane, though the text of the
    // box is the same.
    timed.entries.resize(132);
    Set(80);
    EXPECT_EQ(timed.entries.size(), 132u);
    EXPECT_EQ(Boxes().back(), "Page contains too many presets, cannot add preset");
}

TEST_F(IvraCommands, UsersAndTheirVisibilityBits)
{
    ivra->AddPage(3);
    ivra->AddPage(4);
    Set(51);
    ASSERT_NE(ivra->GetUser(0), nullptr);
    EXPECT_EQ(ivra->GetUser(0)->GetName(), "User");
    EXPECT_EQ(ivra->GetUser(0)->GetUserCode(), 0u);
    // A new user gets a bit in the words of panes that already exist: user 0 is bit 8, 0x100.
    EXPECT_EQ(ivra->PageTable()[0] & 0xFF00, 0x100u);
    EXPECT_EQ(ivra->PageTable()[1] & 0xFF00, 0x100u);
    AddUsers(3);
    EXPECT_EQ(Get(56).value, 4);
    // Users 0-3 are bits 8-11; user 3 hides the second pane.
    Set(62, 0, 1, 3);
    // The band is the pane's position and the extra is the user. Four users make 0xF00; clearing
    // bit 11 for user 3 leaves 0x700.
    EXPECT_EQ(ivra->PageTable()[1] & 0xFFFF00, 0x700u);
    for (const char* name : {"A", "B", "C", "D"}) {
        // Row 55 selects the user that row 54 then renames, so the order of these two calls
        // matters.
        Set(55, static_cast<int32_t>(name[0] - 'A'));
        SetText(54, name);
    }
    Set(55, 2);
    Set(52);
    // Deleting user 2 moves D down from index 3. The visibility bits must shift along with the
    // users, or D would take over the settings of C.
    EXPECT_EQ(ivra->GetUserName(2), "D");
    EXPECT_EQ(ivra->GetUser(3), nullptr);
    EXPECT_EQ(ivra->GetSelectedUser(), 1);
    EXPECT_EQ(ivra->PageTable()[0] & 0xFFFF00, 0x700u) << "bit 10 cleared, 11 moved to 10";
    // This pane had 0x700 with bit 11 clear. Bit 10 goes and a clear bit moves into its place,
    // which leaves 0x300: D still does not see the pane.
    EXPECT_EQ(ivra->PageTable()[1] & 0xFFFF00, 0x300u);
    // The shift stays inside the user bits; the slot in the high byte is unchanged.
    EXPECT_EQ(ivra->PageTable()[1] >> 24, 1u);

    // Digits are read up to the first other character, so 0042abc gives 42. Text that does not
    // start with a digit, or a number too large for the code, leaves the old code in place.
    SetText(61, "0042abc");
    EXPECT_EQ(ivra->GetUser(1)->GetUserCode(), 42u);
    SetText(61, "x12");
    EXPECT_EQ(ivra->GetUser(1)->GetUserCode(), 42u);
    SetText(61, "99999999999999");
    EXPECT_EQ(ivra->GetUser(1)->GetUserCode(), 42u) << "too large for the code";
    ASSERT_TRUE(Last(165));
}

TEST_F(IvraCommands, IndexesOutsideTheirTablesDoNothing)
{
    ivra->AddPage(5);
    ivra->AddPage(63);
    AddUsers(2);
    ivra->ClearQueue();
    const IvraPageTable table = ivra->PageTable();
    struct Case {
        int32_t parameter, value, band, extra;
    };
    // With two panes and two users, index 2 is the first one out of range and -1 the one below it.
    // The rows for the port try both sides of 1 to 65535, and the hour and minute rows try 24 and
    // 60.
    const Case cases[] = {
        {9, 2, 0, 0},  {9, -1, 0, 0}, {49, 2, 0, 0},  {62, 1, 2, 0},  {62, 1, 0, 2},  {62, 1, -1, 0},
        {64, 0, 3, 0}, {65, 1, -1, 0}, {67, 80, 3, 0}, {55, 2, 0, 0},  {55, -1, 0, 0}, {82, 10, 0, 0},
        {82, -1, 0, 0}, {67, 0, 0, 0}, {67, 65536, 0, 0}, {90, 24, 0, 0}, {91, 60, 0, 0}, {90, -1, 0, 0},
        {100, 256, 0, 0},
    };
    for (const Case& c : cases)
        Set(c.parameter, c.value, c.band, c.extra);
    EXPECT_EQ(ivra->PageTable(), table);
    EXPECT_TRUE(ivra->Queued().empty());
    // Position 1 and user 1 are the last ones added, which adding had selected; none of the
    // refused rows moved them.
    EXPECT_EQ(ivra->GetSelectedPosition(), 1);
    EXPECT_EQ(ivra->GetSelectedUser(), 1);
    EXPECT_EQ(ivra->GetSelectedTimedPreset(), 0);
    EXPECT_EQ(ivra->TimedPreset(0).schedule[1], 18);
    // Ports 0 and 65536 were both refused, so the port still reads 1.
    EXPECT_EQ(Get(67, 0).value, 1);

    // A routing entry outside the pane's list, then one inside.
    Set(9, 0);
    auto& routing = *dynamic_cast<CIvraRoutingChangeItemData*>(ivra->GetSelectedPane());
    routing.entries.resize(1);
    // The band is the entry: the list has one, so 1 is outside it and 0 is inside. The new state
    // comes from the extra, not from the value, which is 0 in both calls.
    Set(26, 0, 1, 1);
    EXPECT_TRUE(ivra->Queued().empty());
    Set(26, 0, 0, 1);
    EXPECT_EQ(routing.entries[0].value, 1);
    EXPECT_EQ(Get(26, 0).value, 1);
    EXPECT_EQ(Get(26, 1).kind, ValueKind::None);
    Set(67, 8080, 0);
    // 23 and 59 are the highest hour and minute accepted, the counterparts of the refused 24 and
    // 60.
    Set(90, 23);
    Set(91, 59);
    EXPECT_EQ(ivra->TimedPreset(0).schedule[1], 23);
    EXPECT_EQ(ivra->TimedPreset(0).schedule[2], 59);
}

TEST_F(IvraCommands, ButtonsCarryTheirCommandText)
{
    ivra->AddPage(63);
    SetText(68, "01 0a FF", 1);
    auto& pane = *dynamic_cast<CIvraIPCommandItemData*>(ivra->GetSelectedPane());
    EXPECT_EQ(pane.buttons[1].commandLength, 3);
    // In the button's first format the text is hexadecimal: three pairs become three bytes, and
    // reading gives capitals with a space after every byte, the last included.
    EXPECT_EQ(Get(68, 1).text, "01 0A FF ");
    Set(65, 1, 1);
    // The string holds a backslash and an r, six characters in all. Format 1 turns the pair into
    // one carriage return on storing, hence five bytes, and back into two characters on reading.
    SetText(68, "PLAY\\r", 1);
    EXPECT_EQ(pane.buttons[1].commandLength, 5);
    EXPECT_EQ(pane.buttons[1].command[4], '\r');
    EXPECT_EQ(Get(68, 1).text, "PLAY\\r");
    Set(65, 2, 1);
    SetText(68, "zz", 1);
    // Format 2 keeps the five bytes from before, yet reading gives no value at all.
    EXPECT_EQ(pane.buttons[1].commandLength, 5) << "a format without text stores nothing";
    EXPECT_EQ(Get(68, 1).kind, ValueKind::None);
    // Row 64 toggles and ignores the value: the same call with 0 switches the button on and then
    // off.
    Set(64, 0, 2);
    EXPECT_EQ(pane.buttons[2].enabled, 1);
    Set(64, 0, 2);
    EXPECT_EQ(pane.buttons[2].enabled, 0);
    SetText(69, "A label longer than fifteen", 0);
    // The label is cut after 15 characters, and the trailing space counts as the fifteenth.
    EXPECT_EQ(Get(69, 0).text, "A label longer ");
}

TEST_F(IvraCommands, ColoursClockAndSettings)
{
    ivra->AddPage(3);
    // The hook replaces the dialog and returns a colour with a zero high byte. The model stores it
    // as opaque, 0xFF123456.
    const ColourDialogHook previous = SetColourDialogHook([](uint32_t) { return std::optional<uint32_t>(0x00123456); });
    ivra->ClearQueue();
    Set(70);
    EXPECT_EQ(ivra->GetSelectedPane()->colour.GetARGB(), 0xFF123456u);
    // A pane's colour travels with the pane, so 114 is sent without a new table.
    EXPECT_EQ(QueuedCommands(), (std::vector<int32_t>{114}));
    Set(74);
    EXPECT_EQ(ivra->Info().GetBezelColour(), 0xFF123456u);
    EXPECT_TRUE(Last(138));
    // An empty result is a cancelled dialog, which must leave the colour as it was.
    SetColourDialogHook([](uint32_t) { return std::nullopt; });
    Set(74);
    EXPECT_EQ(ivra->Info().GetBezelColour(), 0xFF123456u);
    // The hook is installed by a free function and is not tied to this fixture, so it is put back
    // for later tests.
    SetColourDialogHook(previous);

    ivra->SetClockOffset(300);
    ivra->ClearQueue();
    Set(71);
    EXPECT_EQ(ivra->GetClockOffset(), 0);
    ASSERT_TRUE(Last(167));
    // The first word, 13, counts the bytes that follow it: 17 in all less its own four. 0xEA, 0x07
    // is the low half of the little-endian word after it.
    EXPECT_EQ(PayloadOf(*Last(167)),
              Hex({13, 0, 0, 0, 0xEA, 0x07, 0, 0, 3, 14, 9, 26, 53, 0, 0, 0, 0}));
    EXPECT_GE(Posted(UWM_REFRESH_SIDEBAR), 1u);

    // Values are pulled to the nearest limit, 3275889 below and 3277696 above, and not refused.
    Set(89, 1);
    EXPECT_EQ(ivra->GetRtcFrequency(), 3275889u);
    Set(89, 4000000);
    EXPECT_EQ(ivra->GetRtcFrequency(), 3277696u);
    Set(89, 3276000);
    EXPECT_TRUE(!Last(174)) << "setting sends nothing";
    Set(88);
    ASSERT_TRUE(Last(174));
    // 3276000 is 0x31FCE0, sent with the low byte first.
    EXPECT_EQ(PayloadOf(*Last(174)), Hex({0xE0, 0xFC, 0x31, 0}));
    EXPECT_TRUE(Last(174)->IsKeepQueued());

    struct Case {
        int32_t parameter, value, stored;
    };
    // These three rows clamp to 1 to 120: 0 and -5 become 1, 500 and 200 become 120, and 60 and 5
    // pass unchanged.
    for (const Case& c : {Case{28, 0, 1}, Case{28, 500, 120}, Case{29, -5, 1}, Case{29, 60, 60},
                          Case{101, 200, 120}, Case{101, 5, 5}}) {
        Set(c.parameter, c.value);
        EXPECT_EQ(Get(c.parameter).value, c.stored) << c.parameter << " " << c.value;
        EXPECT_EQ(Get(c.parameter).kind, ValueKind::Ratio);
    }
    Set(58);
    EXPECT_EQ(ivra->Info().GetOrientation(), 1u);
    // Rows 58 and 60 act like radio buttons: reading gives 1 for the current orientation and 0 for
    // the other.
    EXPECT_EQ(Get(58).value, 1);
    Set(60);
    EXPECT_EQ(Get(58).value, 0);
    EXPECT_EQ(Get(60).value, 1);
}

TEST_F(IvraCommands, LockingAsksTwiceAndRefusesPinZero)
{
    std::deque<std::string> typed;
    std::vector<std::string> prompts;
    // Runs for each PIN dialog that opens and takes its answer from the front of the queue. An
    // empty queue cancels, so an unexpected extra prompt cannot block the test.
    auto previous = CModalDialogHook<CControlPanelPINDlg>::Set([&](CControlPanelPINDlg& dialog) {
        QDialog& d = *dialog.GetDialog();
        prompts.push_back(d.windowTitle().toStdString());
        if (typed.empty())
            return IDCANCEL;
        // A dialog that answered OK with nothing entered: the device's own refusal.
        if (typed.front() == "0") {
            typed.pop_front();
            return IDOK;
        }
        d.findChild<QLineEdit*>(ControlName(1196))->setText(QString::fromStdString(typed.front()));
        typed.pop_front();
        // Going through OnOK lets the dialog handle the typed text itself; the hook then passes on
        // the result that the dialog arrived at.
        dialog.OnOK();
        return DialogResult(d);
    });
    typed = {"0"};
    Set(30);
    EXPECT_EQ(ivra->Info().GetLockWord(), 0u);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Cannot lock device with a PIN of 0000"});
    EXPECT_TRUE(ivra->Queued().empty());

    // The second entry confirms the first. They differ by one, so the lock word stays 0 and
    // nothing is queued.
    typed = {"1234", "1235"};
    Set(30);
    EXPECT_EQ(Boxes().back(), "Confirmation PIN does not match");
    EXPECT_EQ(ivra->Info().GetLockWord(), 0u);

    typed = {"1234", "1234"};
    Set(30);
    EXPECT_EQ(ivra->Info().GetLockWord(), 1234u);
    // The queue has not been cleared since the start of the test, so this also shows that the two
    // refused attempts sent nothing.
    EXPECT_EQ(QueuedCommands(), (std::vector<int32_t>{131})) << "the lock word alone";
    // 1234 is 0x04D2, sent with the low byte first.
    EXPECT_EQ(PayloadOf(ivra->Queued()[0]), Hex({0xD2, 0x04, 0, 0}));
    EXPECT_EQ(hooks->relayouts, 1);
    EXPECT_GE(Posted(UWM_REDRAW_PANEL_POSTED), 1u);

    ivra->ClearQueue();
    // Unlocking consumes a single answer; there is no confirmation as there is for locking.
    typed = {"1234"};
    Set(30);
    EXPECT_EQ(ivra->Info().GetLockWord(), 0u);
    EXPECT_EQ(PayloadOf(ivra->Queued()[0]), Hex({0, 0, 0, 0}));
    // The installed lambda refers to the local variables of this test, so it must be replaced
    // before they go out of scope.
    CModalDialogHook<CControlPanelPINDlg>::Set(std::move(previous));
}

TEST_F(IvraCommands, PasteTakesThePanesAndOnlyTheSettingsOfTheInformation)
{
    // Nothing valid on the clipboard: nothing happens.
    ivra->ClearQueue();
    // Command 2 pastes and command 1, used further down, copies.
    ivra->OnChannelMenuCommand(2, 0);
    EXPECT_TRUE(ivra->Queued().empty());

    ivra->AddPage(4);
    ivra->AddPage(63);
    Set(51);
    ivra->Info().SetScreensaverTimeout(77);
    ivra->Info().SetRegion(4);
    ivra->Info().SetLockWord(0x10000);
    ivra->Info().SetFirmwareVersion(1030000);
    ivra->TimedPreset(3).name = "Morning";
    ivra->OnChannelMenuCommand(1, 0);

    const uint8_t otherMac[6] = {0, 1, 2, 3, 4, 5};
    auto owned = std::make_unique<CIvraProbe>(core.get(), core->TakeNextId(), CMacAddress(otherMac));
    // Taken before ownership passes to the core, which keeps the device alive for the rest of the
    // test.
    CIvraProbe* other = owned.get();
    core->AppendDevice(std::move(owned));
    other->SetConnected(true);
    other->Info().SetFirmwareVersion(1020000);
    other->OnChannelMenuCommand(2, 0);

    std::vector<int32_t> commands;
    for (const CMessage& m : other->Queued())
        commands.push_back(m.GetCommand());
    // The table goes out after the panes and again at the end; while neither
    // has left the queue, the later one takes the earlier one's place.
    const std::vector<int32_t> expected = {138, 114, 114, 165, 173, 173, 173, 173, 173,
                                           173, 173, 173, 173, 173, 171, 163};
    // The information goes first, then two panes, the users, ten timed presets, 171 and the table,
    // which has to follow the panes it names.
    EXPECT_EQ(commands, expected);
    EXPECT_EQ(other->Info().GetScreensaverTimeout(), 77u);
    EXPECT_EQ(other->Info().GetRegion(), 4u);
    EXPECT_EQ(other->Info().GetLockWord(), 0u) << "the lock word stays the panel's own";
    // The versions were made different beforehand, so that a version copied along with the
    // settings would be noticed.
    EXPECT_EQ(other->Info().GetFirmwareVersion(), 1020000u);
    EXPECT_EQ(other->Info().GetMac(), CMacAddress());
    EXPECT_EQ(other->GetUserName(0), "User");
    EXPECT_EQ(other->TimedPreset(3).name, "Morning");
    ASSERT_NE(other->GetItem(1), nullptr);
    // The pointers must differ: with a shared pane, an edit on one panel would change the other.
    EXPECT_NE(other->GetItem(1), ivra->GetItem(1)) << "a copy of its own";
    EXPECT_EQ(other->PageTable(), ivra->PageTable());
}

TEST_F(IvraCommands, SimpleRowsChangeTheModelSendTheirPartAndRefresh)
{
    ivra->AddPage(4);
    ivra->AddPage(63);
    CIvraGainChangeItemData& gain = *dynamic_cast<CIvraGainChangeItemData*>(ivra->GetItem(0));
    // Three different kinds make the order of the entries visible after a move.
    gain.entries = {Entry(2), Entry(3), Entry(4)};
    struct Case {
        const char* what;
        int32_t parameter, value, band, extra;
        std::vector<int32_t> sent;
        std::function<bool()> holds;
    };
    // The rows depend on their order. Moving the pane starts from position 1, selected by the
    // second AddPage; the step row needs the gain pane selected before it. The day row adds bit 2
    // to the enabled bit, 1 + 4 = 5, and switching the preset off leaves 4.
    const Case cases[] = {
        {"identify", 2, 0, 0, 0, {112}, [] { return true; }},
        {"move the pane up", 49, 0, 0, 0, {163}, [&] { return ivra->GetSelectedPosition() == 0 &&
                                                          IvraWordSlot(ivra->PageTable()[0]) == 1; }},
        {"and back", 49, 1, 0, 0, {163}, [&] { return IvraWordSlot(ivra->PageTable()[1]) == 1; }},
        {"select the gain pane", 9, 0, 0, 0, {}, [&] { return ivra->GetSelectedPane() == &gain; }},
        {"move a gain without band 16", 50, 0, 3, 0, {}, [&] { return gain.entries[0].kind == 2; }},
        {"orientation 0", 59, 0, 0, 0, {138}, [&] { return ivra->Info().GetOrientation() == 0; }},
        {"bezel follows", 72, 0, 0, 0, {138}, [&] { return ivra->Info().GetBezelFollowsPane() == 1; }},
        {"daylight saving", 99, 1, 0, 0, {138}, [&] { return ivra->Info().GetDaylightSaving() == 1; }},
        {"region", 100, 3, 0, 0, {138}, [&] { return ivra->Info().GetRegion() == 3; }},
        {"timed preset 2", 82, 2, 0, 0, {}, [&] { return ivra->GetSelectedTimedPreset() == 2; }},
        {"enabled", 84, 1, 0, 0, {171, 173}, [&] { return ivra->TimedPreset(2).schedule[0] == 1; }},
        {"Tuesday", 93, 1, 0, 0, {171, 173}, [&] { return ivra->TimedPreset(2).schedule[0] == 5; }},
        {"not enabled", 84, 0, 0, 0, {171, 173}, [&] { return ivra->TimedPreset(2).schedule[0] == 4; }},
        {"hour", 90, 7, 0, 0, {171, 173}, [&] { return ivra->TimedPreset(2).schedule[1] == 7; }},
        {"display offset", 31, 0, 0, 0, {114}, [&] { return true; }},
        {"step", 32, 25, 0, 0, {114}, [&] { return gain.step == 25; }},
    };
    for (const Case& c : cases) {
        // Clearing before each row lets the whole queue be compared with that row's messages,
        // including rows that must send nothing.
        ivra->ClearQueue();
        Set(c.parameter, c.value, c.band, c.extra);
        EXPECT_EQ(QueuedCommands(), c.sent) << c.what;
        EXPECT_TRUE(c.holds()) << c.what;
    }

    // The gain entry selected in the changed list moves to index 2.
    hooks->changedEntry = 0;
    // Band 16 marks the move of a gain: kinds 2, 3, 4 become 3, 4, 2.
    Set(50, 2, 16);
    EXPECT_EQ(gain.entries[2].kind, 2);
    EXPECT_EQ(gain.entries[0].kind, 3);
    // Three entries end at index 2, so a move to 3 is refused and the order stays.
    Set(50, 3, 16);
    EXPECT_EQ(gain.entries[2].kind, 2) << "past the list";

    SetText(8, "Volume");
    EXPECT_EQ(gain.GetName(), "Volume");
    // Row 11 reads a pane's name by position, whichever pane is selected; row 85 does the same for
    // timed presets.
    EXPECT_EQ(Get(11, 0).text, "Volume");
    SetText(83, "Night");
    EXPECT_EQ(ivra->TimedPreset(2).name, "Night");
    EXPECT_EQ(Get(85, 2).text, "Night");
    EXPECT_EQ(Get(84, 2).value, 0);
    // The day survives although the preset was switched off, since the two are separate bits.
    EXPECT_EQ(Get(93).value, 1);
    EXPECT_EQ(Get(90).value, 7);
    EXPECT_EQ(Get(90).kind, ValueKind::TwoDigit);

    Set(76);
    EXPECT_EQ(hooks->view, 76);
    EXPECT_EQ(Get(76).value, 1);
    EXPECT_EQ(Get(75).value, 0);
    Set(7);
    EXPECT_EQ(hooks->renames, 1);

    ivra->ClearQueue();
    const std::string fifty(50, 'n');
    SetText(0, fifty);
    EXPECT_EQ(ivra->GetName(), fifty);
    SetText(0, fifty + "x");
    // 50 characters fit, but 51 are cut to 49, one fewer than the longest name accepted.
    EXPECT_EQ(ivra->GetName(), std::string(49, 'n'));
    // Two renames leave one 113 in the queue, while the posted notices are counted for both.
    EXPECT_EQ(QueuedCommands(), (std::vector<int32_t>{113}));
    EXPECT_GE(Posted(UWM_PANEL_NAME_CHANGED), 2u);
}

TEST_F(IvraCommands, TheFirmwareVersionChangesOnlyOnACompletedUpload)
{
    WriteBitReversedFirmware(firmware.Path() / "Ivra_2_0.bin", 2000000, 100);
    core->ScanFirmwareFolder();
    ivra->Info().SetFirmwareVersion(1000000);
    std::vector<std::wstring> platformBoxes;
    const MessageBoxHook previousBox = SetMessageBoxHook([&](const SMessageBox& box) {
        platformBoxes.push_back(box.text);
        return IDOK;
    });
    // The abandoned upload comes first, while the version is still 1000000; after a completed one,
    // no change could be seen.
    for (const bool complete : {false, true}) {
        auto previous = CModalDialogHook<CKoraLoadFirmwareDlg>::Set([&](CKoraLoadFirmwareDlg& dialog) {
            // Reporting completion is the one difference between the two passes; the dialog's
            // result is read in the same way.
            if (complete)
                dialog.OnFirmwareProgress(CKoraLoadFirmwareDlg::kComplete);
            return DialogResult(*dialog.GetDialog());
        });
        // Clearing the posts lets the redraw be counted per pass: there is one whether or not the
        // upload completed.
        window.ClearPosted();
        Set(1);
        CModalDialogHook<CKoraLoadFirmwareDlg>::Set(std::move(previous));
        EXPECT_EQ(ivra->GetFirmwareVersion(), complete ? 2000000u : 1000000u) << complete;
        EXPECT_EQ(Posted(UWM_REDRAW_PANEL), 1u);
    }
    SetMessageBoxHook(previousBox);
}

TEST_F(IvraCommands, AnAskingRowFindsItsPaneAgainWhenItRuns)
{
    CIvraGainChangeItemData& gains = AddGainPane();
    ivra->AddPage(3);
    Set(9, 0);
    hooks->item = Entry(2);
    {
        // Writes row 18 without pumping, so the row stays waiting with the gain pane selected. Set
        // could not be used here, because it pumps at once.
        CDevice::CScopedLock lock(*ivra);
        ivra->SetParameterValue(CParameterValue(At(18), 0, ValueKind::Enumeration), true, false);
    }
    // Before it runs, a preset pane became the selected one.
    Set(9, 1);
    // Set has already pumped after changing the selection, so the waiting row ran with the preset
    // pane selected. This call drains whatever is left.
    window.Pump();
    // Had the row kept the pane from the time it was written, the gain would have been added here.
    EXPECT_TRUE(gains.entries.empty());
    SetText(8, "x");
    // Two deletions empty the table, so the text that follows has no pane to go to and must not
    // send anything.
    Set(6);
    Set(6);
    ivra->ClearQueue();
    SetText(8, "no pane");
    EXPECT_TRUE(ivra->Queued().empty());
}
