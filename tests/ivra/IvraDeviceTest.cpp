// The touch panel's synchronisation, replies and system file.
#include "tests/ivra/IvraFixture.h"

#include <algorithm>

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "core/codec/XPArchive.h"
#include "core/system/MainWindowMessages.h"
#include "devices/ivra/IvraClipboardContents.h"
#include "tests/support/RecordBytes.h"
#include "tests/support/RemoteRecordBytes.h"
#include "tests/support/SystemFilePart.h"

namespace {

// Hands the device reply frames as if its panel had sent them, starts synchronisations, and
// compares the queue, the model and the stored bytes with values built by hand. A frame's
// follow-up requests are in the queue at once, but its changes to the model wait until the
// window's messages are pumped, so the tests pump before they look at the model. Sync(1) pushes
// the model to the panel and Sync(0) asks for the panel's state. The queue is cleared between
// steps so that each check sees only its own messages. The system file tests join the records in
// file order and read them back into a second device.
Bytes Payload(const CMessage& m)
{
    return Bytes(m.GetPayload(), m.GetPayload() + m.GetPayloadLength());
}

std::vector<int32_t> Commands(const std::vector<CMessage>& queued)
{
    std::vector<int32_t> out;
    for (const CMessage& m : queued)
        out.push_back(m.GetCommand());
    return out;
}

// Its one entry has a MAC address, so the pane counts as valid until a test takes that address
// away.
std::unique_ptr<CIvraPresetRecallItemData> PresetPane(const std::string& name)
{
    auto pane = std::make_unique<CIvraPresetRecallItemData>(name, 0xFF009CBE);
    CRemotePresetEntry entry;
    entry.mac = MacOf(0xA1);
    entry.presetSlot = 3;
    pane->entries.push_back(entry);
    return pane;
}

// A page-table word: used, seen by user 0, in this slot.
uint32_t Word(uint32_t slot)
{
    // Slot 5 gives 0x05000101: the slot in the top byte, user 0 in bit 8, used in bit 0.
    return slot << 24 | 0x100 | 1;
}

// Reads the slot from the first payload word of each pane request, and also expects each such
// request to be kept queued, so a call is a check in itself.
std::vector<uint32_t> RequestedSlots(const std::vector<CMessage>& queued)
{
    std::vector<uint32_t> slots;
    for (const CMessage& m : queued)
        if (m.GetCommand() == Command::PresetSettingsBlock) {
            slots.push_back(GetU32LE(m.GetPayload()));
            EXPECT_TRUE(m.IsKeepQueued());
        }
    return slots;
}

// The count goes first, then the words; an empty list gives a lone zero count.
Bytes Table(std::initializer_list<uint32_t> words)
{
    Bytes out = Le32(static_cast<int64_t>(words.size()));
    for (uint32_t w : words)
        out = Concat({out, Le32(w)});
    return out;
}

// Looks at the message number alone. Earlier posts count too, so clear the posted list before the
// step under test.
bool WasPosted(const CFakeMainWindow& window, uint32_t message)
{
    const auto posted = window.Posted();
    return std::any_of(posted.begin(), posted.end(), [&](const auto& m) { return m.message == message; });
}

class IvraDevice : public IvraFixture
{
};

} // namespace

TEST_F(IvraDevice, APushSendsEverythingInOrderWithTheTablesTimeouts)
{
    // The slots run opposite to the positions: position 0 shows slot 2 and position 1 shows slot
    // 0. That tells sending by position from sending by slot.
    ivra->SetItem(2, PresetPane("A"));
    ivra->SetItem(0, PresetPane("B"));
    ivra->PageTable()[0] = Word(2);
    ivra->PageTable()[1] = Word(0);
    ivra->Sync(1);
    const std::vector<CMessage> queued = ivra->Queued();
    // Eighteen messages: two 114, one for each shown pane, and ten 173, one for each timed preset.
    // The checks below rely on these indexes.
    std::vector<int32_t> expected = {138, 113, 165, 114, 114, 163};
    expected.insert(expected.end(), 10, 173);
    expected.insert(expected.end(), {171, 166});
    ASSERT_EQ(Commands(queued), expected);
    // The slot is the second word of a pane message, hence the offset of 4; a timed preset has its
    // index in the first.
    EXPECT_EQ(GetU32LE(queued[3].GetPayload() + 4), 2u) << "the first position's pane first";
    EXPECT_EQ(GetU32LE(queued[4].GetPayload() + 4), 0u);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(GetU32LE(queued[6 + i].GetPayload()), i);
    // {timeout, in flight} as the table says.
    const struct {
        std::size_t at;
        uint32_t timeout;
        bool inFlight;
    } options[] = {{0, 30, false}, {2, 200, true}, {3, 200, true}, {5, 200, false},
                   {6, 200, true}, {16, 200, true}, {17, 30, false}};
    // By index, 0 is 138, 2 is 165, 3 the first 114, 5 is 163, 6 the first 173, 16 is 171 and 17
    // is 166.
    for (const auto& o : options) {
        EXPECT_EQ(queued[o.at].GetTimeout(), o.timeout) << queued[o.at].GetCommand();
        EXPECT_EQ(queued[o.at].IsKeepQueued(), o.inFlight) << queued[o.at].GetCommand();
        EXPECT_TRUE(queued[o.at].ExpectsReply());
    }
    // The push ends by asking for the panel's time, with the same zero word that a pull sends.
    EXPECT_EQ(Payload(queued[17]), Le32(0));

    // A panel without panes is sent none.
    ivra->ClearQueue();
    // The panes still sit in slots 0 and 2. Only the table is emptied, so a push goes by the
    // positions and not by what is stored.
    ivra->PageTable().fill(0);
    ivra->Sync(1);
    const auto commands = Commands(ivra->Queued());
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 114), 0);
}

TEST_F(IvraDevice, APullAsksInOrderAndTheTableAndEnablesAskOn)
{
    ivra->Sync(0);
    std::vector<CMessage> queued = ivra->Queued();
    std::vector<int32_t> expected = {104, 166, 168, 164, 118, 170};
    expected.insert(expected.end(), 10, 172);
    ASSERT_EQ(Commands(queued), expected);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(Payload(queued[i]), Le32(0));
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(Payload(queued[6 + i]), Le32(static_cast<int64_t>(i)));
        EXPECT_TRUE(queued[6 + i].IsKeepQueued());
    }
    EXPECT_TRUE(ivra->IsLoading());
    // One for each of the 16 requests, six single ones and ten for the timed presets.
    EXPECT_EQ(ivra->GetExpectedReplies(), 16u);

    // The table asks for each used word's slot; a slot of 100 or more names none.
    ivra->ClearQueue();
    // The top byte of 0xC8000101 is 200, which is past the last slot, and the zero word is not
    // used, so only slots 5 and 9 are asked for.
    ivra->Frame(Command::PresetDirectory, Table({Word(5), Word(9), 0xC8000101, 0}));
    EXPECT_EQ(RequestedSlots(ivra->Queued()), (std::vector<uint32_t>{5, 9}));
    // The two follow-up requests are added to the 16, and the table's own reply does not lower the
    // number.
    EXPECT_EQ(ivra->GetExpectedReplies(), 18u);

    // The enables ask for each enabled preset and clear the others.
    ivra->TimedPreset(1).schedule[0] = 3;
    ivra->TimedPreset(1).entries.push_back({});
    ivra->ClearQueue();
    // Three enables, 1, 0 and 5. Any value but zero counts as enabled, so presets 0 and 2 are
    // asked for and preset 1 is cleared.
    ivra->Frame(170, Concat({Le32(3), Le32(1), Le32(0), Le32(5)}));
    queued = ivra->Queued();
    ASSERT_EQ(Commands(queued), (std::vector<int32_t>{172, 172}));
    EXPECT_EQ(Payload(queued[0]), Le32(0));
    EXPECT_EQ(Payload(queued[1]), Le32(2));
    EXPECT_TRUE(queued[1].IsKeepQueued());
    // The requests were queued by the frame itself; the clearing of preset 1 is checked only after
    // this.
    window.Pump();
    EXPECT_EQ(ivra->TimedPreset(1).schedule[0], 0);
    EXPECT_TRUE(ivra->TimedPreset(1).entries.empty());
}

TEST_F(IvraDevice, ThePageTableSetsPositionsFreesEmptiedPanesAndMovesTheSelection)
{
    // No panes: none selected; five: the last.
    ivra->Frame(Command::PresetDirectory, Table({}));
    window.Pump();
    EXPECT_EQ(ivra->GetSelectedPosition(), CIvraDevice::kNoPane);
    ivra->Frame(Command::PresetDirectory, Table({Word(0), Word(1), Word(2), Word(3), Word(4)}));
    window.Pump();
    EXPECT_EQ(ivra->GetSelectedPosition(), 4);
    EXPECT_EQ(ivra->GetPaneCount(), 5u);

    // Position 1 emptied: its pane goes and a push sends nothing for it.
    for (uint32_t slot = 0; slot < 5; ++slot)
        ivra->SetItem(slot, PresetPane("P" + std::to_string(slot)));
    // The count of 2 covers positions 0 and 1 alone. Position 1 becomes unused and the pane in
    // slot 1 is freed, since no other position shows it.
    ivra->Frame(Command::PresetDirectory, Table({Word(0), 0}));
    window.Pump();
    EXPECT_EQ(ivra->PageTable()[1], 0u);
    EXPECT_EQ(ivra->GetItem(1), nullptr);
    EXPECT_NE(ivra->GetItem(0), nullptr);
    EXPECT_EQ(ivra->PageTable()[2], Word(2)) << "positions past n stay";
    ivra->ClearQueue();
    ivra->Sync(1);
    for (const CMessage& m : ivra->Queued()) {
        // Only pane messages carry a slot at offset 4, so the other commands are passed over.
        if (m.GetCommand() == Command::StorePreset) {
            EXPECT_NE(GetU32LE(m.GetPayload() + 4), 1u);
        }
    }

    // A pane that another position still shows stays.
    ivra->Frame(Command::PresetDirectory, Table({Word(0), Word(2), 0, Word(2)}));
    window.Pump();
    EXPECT_NE(ivra->GetItem(2), nullptr);

    // A table past its frame or of more than 100 words changes nothing.
    ivra->ClearQueue();
    // Announces two words but brings one. Had the first been taken before the length check,
    // position 0 would show slot 7.
    ivra->Frame(Command::PresetDirectory, Concat({Le32(2), Le32(Word(7))}));
    // The 404 bytes are exactly 101 words, so the length is right and only the count is out of
    // range.
    ivra->Frame(Command::PresetDirectory, Concat({Le32(101), Bytes(404, 1)}));
    window.Pump();
    EXPECT_TRUE(ivra->Queued().empty());
    EXPECT_EQ(ivra->PageTable()[0], Word(0));
}

TEST_F(IvraDevice, RepliesFillTheModelOnTheUserInterfaceThread)
{
    // 166: now minus the panel's time; a time that is no time changes nothing.
    ivra->Frame(166, Concat({Le32(2026), Hex({3, 14, 9, 24, 53})}));
    EXPECT_EQ(ivra->GetClockOffset(), 0) << "applied on the user-interface thread";
    window.Pump();
    EXPECT_EQ(ivra->GetClockOffset(), 120);
    EXPECT_TRUE(ivra->IsClockOffsetLarge());
    // 30 February is refused, and the offset keeps its last good value.
    ivra->Frame(166, Concat({Le32(2026), Hex({2, 30, 9, 24, 53})}));
    window.Pump();
    EXPECT_EQ(ivra->GetClockOffset(), 120);

    // 168: status 0 turns service mode on.
    ivra->Frame(168, Le32(1));
    window.Pump();
    EXPECT_EQ(ivra->GetServiceMode(), 0);
    // Taken after the status 1 frame, so the one extra refresh belongs to the status 0 frame.
    const int refreshes = Panel().updateLockButtonCalls;
    ivra->Frame(168, Le32(0));
    window.Pump();
    EXPECT_EQ(ivra->GetServiceMode(), 1);
    EXPECT_EQ(Panel().updateLockButtonCalls, refreshes + 1);

    // 164: the users in order, the slots from n on empty.
    for (uint32_t i = 0; i < 4; ++i)
        ivra->SetUser(i, std::make_unique<CRemoteUser>("Old"));
    // Each user takes 36 bytes, a 32-byte name and a 4-byte code.
    ivra->Frame(164, Concat({Le32(2), CRecordBytes().Text("Ann", 32).bytes, Le32(1111),
                             CRecordBytes().Text("Ben", 32).bytes, Le32(2222)}));
    window.Pump();
    EXPECT_EQ(ivra->GetUserCount(), 2u);
    EXPECT_EQ(ivra->GetUserName(1), "Ben");
    EXPECT_EQ(ivra->GetUser(0)->GetUserCode(), 1111u);
    EXPECT_EQ(ivra->GetUser(2), nullptr);

    // 120: the slot's pane replaced; the selected one refreshes the panel.
    ivra->PageTable()[0] = Word(6);
    ivra->SetSelectedPosition(0);
    // The leading 90 is the record's own length with that word included: four words make 16, the
    // name 60, the entry count 4 and the one entry 10.
    const Bytes record = Concat({Le32(90), Le32(6), Le32(1), Le32(0xFF00FF00), CRecordBytes().Text("New", 60).bytes,
                                 Le32(1), Bytes(kIvraMac, kIvraMac + 6), Le32(8)});
    const int before = Panel().updateLockButtonCalls;
    window.ClearPosted();
    ivra->Frame(Command::PresetSettingsBlock, Concat({Le32(6), record}));
    window.Pump();
    ASSERT_NE(ivra->GetSelectedPane(), nullptr);
    EXPECT_EQ(ivra->GetSelectedPane()->GetName(), "New");
    EXPECT_EQ(ivra->GetSelectedPane()->colour.GetARGB(), 0xFF00FF00u);
    EXPECT_EQ(Panel().updateLockButtonCalls, before + 1);
    EXPECT_TRUE(WasPosted(window, UWM_REDRAW_PANEL));
    // The record still says slot 6 inside, but the slot word in front of it says 7. The front one
    // decides, so the selected pane is not refreshed.
    ivra->Frame(Command::PresetSettingsBlock, Concat({Le32(7), record}));
    window.Pump();
    EXPECT_EQ(Panel().updateLockButtonCalls, before + 1) << "another slot";

    // 172: the preset at its index.
    ivra->Frame(172, Concat({Le32(4), Hex({0x0F, 6, 45, 0}), CRecordBytes().Text("Dawn", 60).bytes, Le32(1),
                             Bytes(kIvraMac, kIvraMac + 6), Le32(2)}));
    window.Pump();
    EXPECT_EQ(ivra->TimedPreset(4).name, "Dawn");
    EXPECT_EQ(ivra->TimedPreset(4).schedule, (std::array<uint8_t, 4>{0x0F, 6, 45, 0}));
    ASSERT_EQ(ivra->TimedPreset(4).entries.size(), 1u);

    // 104: the information and the name.
    Bytes info = CRecordBytes().Text("Foyer", 50).Repeat(0, 66).bytes;
    ivra->Frame(Command::DeviceInfo, Concat({Le32(405), Le32(0), Bytes(info.begin(), info.end() - 1)}));
    window.Pump();
    EXPECT_EQ(ivra->GetName(), "Panel") << "a record short of 116 bytes is dropped";
    window.ClearPosted();
    ivra->Frame(Command::DeviceInfo, Concat({Le32(405), Le32(0), info}));
    window.Pump();
    EXPECT_EQ(ivra->GetName(), "Foyer");
    EXPECT_TRUE(WasPosted(window, UWM_REFRESH_SIDEBAR));
    EXPECT_TRUE(WasPosted(window, UWM_REFRESH_MAIN_PANEL));

    // 128 and 129 reach the main window.
    window.ClearPosted();
    // The three words of this record are kept in the device, while the single value of the next
    // frame travels in the message's wParam.
    ivra->Frame(Command::DeviceStatusRecord, Concat({Le32(1), Le32(2), Le32(3)}));
    ivra->Frame(Command::DeviceStatusValue, Le32(77));
    window.Pump();
    EXPECT_EQ(ivra->GetStatusWords(), (std::array<uint32_t, 3>{1, 2, 3}));
    EXPECT_TRUE(WasPosted(window, UWM_DEVICE_STATUS_RECORD));
    const auto posted = window.Posted();
    EXPECT_TRUE(std::any_of(posted.begin(), posted.end(),
                            [](const auto& m) { return m.message == UWM_DEVICE_STATUS_WORD && m.wParam == 77; }));
}

TEST_F(IvraDevice, FramesThatFailTheirChecksAreDroppedAndEndTheLoad)
{
    // Each payload breaks one rule. Some are a byte short: 123 is 8 + 115, and 35 is one less than
    // a user's 36. Some have a full length but a count of 11 or an index of 10, just past the
    // limit of ten. Others announce more than they bring, such as a table of three words with one,
    // or a preset with one entry and no bytes for it. The last has a month 13.
    const struct {
        int32_t command;
        Bytes payload;
    } cases[] = {
        {Command::DeviceInfo, Bytes(123, 0)},
        {Command::PresetDirectory, Concat({Le32(3), Le32(1)})},
        {164, Concat({Le32(11), Bytes(11 * 36, 0)})},
        {164, Concat({Le32(1), Bytes(35, 0)})},
        {170, Concat({Le32(11), Bytes(44, 0)})},
        {172, Concat({Le32(10), Bytes(68, 0)})},
        {172, Concat({Le32(0), Bytes(64, 0), Le32(1)})},
        {Command::PresetSettingsBlock, Concat({Le32(0), Le32(200), Bytes(72, 0)})},
        {166, Concat({Le32(2026), Hex({13, 1, 0, 0, 0})})},
    };
    for (const auto& c : cases) {
        // Starts a new load for each case, because the bad frame before it has ended the last one.
        // The queue is then cleared, so anything found in it afterwards came from the frame.
        ivra->Sync(0);
        ASSERT_TRUE(ivra->IsLoading());
        ivra->ClearQueue();
        ivra->Frame(c.command, c.payload);
        EXPECT_FALSE(ivra->IsLoading()) << c.command;
        EXPECT_TRUE(ivra->Queued().empty()) << c.command;
    }
    // Runs whatever the frames may have left for the user-interface thread before the model is
    // checked for changes.
    window.Pump();
    EXPECT_EQ(ivra->GetName(), "Panel");
    EXPECT_EQ(ivra->GetClockOffset(), 0);
}

TEST_F(IvraDevice, TheSystemFilePartIsItsTablesAndPanesBySlot)
{
    ivra->SetName("Bar");
    ivra->Info().SetName("Bar");
    ivra->SetUser(0, std::make_unique<CRemoteUser>("Ann"));
    ivra->SetItem(1, PresetPane("A"));
    ivra->SetItem(2, std::make_unique<CIvraIPCommandItemData>("IP"));
    // Position 0 shows slot 2 and position 1 shows slot 1, so panes written by position would come
    // out in the other order from the one expected below.
    ivra->PageTable()[0] = Word(2);
    ivra->PageTable()[1] = Word(1);
    CXPArchive infoStore, userStore, paneA, paneIP;
    ivra->Info().Serialize(infoStore);
    ivra->GetUser(0)->Serialize(userStore);
    ivra->GetItem(1)->Serialize(paneA);
    ivra->GetItem(2)->Serialize(paneIP);
    Bytes presets;
    for (uint32_t i = 0; i < 10; ++i) {
        CXPArchive one;
        ivra->TimedPreset(i).Serialize(one);
        presets = Concat({presets, RecordWritten(one)});
    }
    // The table is written at full size, two used words and 98 zeros, with no count in front.
    Bytes table = Concat({Le32(Word(2)), Le32(Word(1)), Bytes(98 * 4, 0)});
    const Bytes devicePart = Concat({Le32(1), Str("Bar"), Le32(405)});
    // The 2 after the table is the pane count. Each pane then has its slot, its type and its
    // record, and the ten presets follow without a count.
    const Bytes expected =
        Concat({devicePart, Le32(1), RecordWritten(infoStore), Le32(1), RecordWritten(userStore), table, Le32(2),
                Le32(1), Le32(1), RecordWritten(paneA), Le32(2), Le32(5), RecordWritten(paneIP), presets});
    EXPECT_EQ(StoreDevicePart(*ivra), expected);

    // Slots 1 and 2 only, slot 0 free: both load; a type outside 1-5 is skipped.
    Bytes info(116, 0);
    // The MAC address lies at offset 52 of the 116-byte information image. The device that loads
    // this part is made without one, so the address it ends up with can only come from the file.
    std::copy(kIvraMac, kIvraMac + 6, info.begin() + 52);
    CIvraDeviceInfo withMac;
    withMac.ReadImage(info.data(), info.size());
    CXPArchive macStore;
    withMac.Serialize(macStore);
    // The pane count is 3, and the middle one, slot 5 with type 9, is a slot and a type with no
    // record behind them. The reader must go straight on to the next slot, or the IP pane after it
    // would be misread.
    const Bytes part = Concat({devicePart, Le32(1), RecordWritten(macStore), Le32(1), RecordWritten(userStore), table,
                               Le32(3), Le32(1), Le32(1), RecordWritten(paneA), Le32(5), Le32(9), Le32(2), Le32(5),
                               RecordWritten(paneIP), presets});
    CIvraDevice read(core.get(), 405, 7, "", CMacAddress());
    ASSERT_TRUE(LoadDevicePart(read, part));
    EXPECT_EQ(read.GetMac(), CMacAddress(kIvraMac));
    EXPECT_EQ(read.GetItem(0), nullptr);
    ASSERT_NE(read.GetItem(1), nullptr);
    EXPECT_EQ(read.GetItem(1)->GetName(), "A");
    ASSERT_NE(read.GetItem(2), nullptr);
    EXPECT_EQ(read.GetItem(2)->GetType(), 5);
    EXPECT_EQ(read.GetItem(5), nullptr);
    EXPECT_EQ(read.GetUserName(0), "Ann");
    EXPECT_EQ(read.PageTable(), ivra->PageTable());
    EXPECT_EQ(read.TimedPreset(9).name, "Timed Preset 10");

    // Damaged: nothing taken.
    const Bytes cut(part.begin(), part.end() - 3);
    CIvraDevice kept(core.get(), 405, 8, "", CMacAddress());
    kept.SetItem(0, PresetPane("Kept"));
    EXPECT_FALSE(LoadDevicePart(kept, cut));
    ASSERT_NE(kept.GetItem(0), nullptr);
    EXPECT_EQ(kept.GetItem(0)->GetName(), "Kept");
    EXPECT_EQ(kept.GetItem(1), nullptr);
}

TEST_F(IvraDevice, ThePaneCountIsTheRecordsWrittenWhereNoPositionOrTwoShowAPane)
{
    // Three positions show slot 0 and none shows slot 4, yet two pane records are written. A count
    // taken from the positions would be 3, and the reader would take the start of the presets for
    // another pane.
    ivra->SetItem(0, PresetPane("Shown twice"));
    ivra->SetItem(4, PresetPane("Not shown"));
    ivra->PageTable()[0] = Word(0);
    ivra->PageTable()[1] = Word(0);
    ivra->PageTable()[2] = Word(0);
    const Bytes part = StoreDevicePart(*ivra);
    CIvraDevice read(core.get(), 405, 7, "", CMacAddress());
    ASSERT_TRUE(LoadDevicePart(read, part));
    ASSERT_NE(read.GetItem(0), nullptr);
    ASSERT_NE(read.GetItem(4), nullptr);
    EXPECT_EQ(read.GetItem(4)->GetName(), "Not shown");
    EXPECT_EQ(read.TimedPreset(0).name, "Timed Preset 1") << "the presets read in their place";
}

TEST_F(IvraDevice, TheFamilyRegistersATouchPanelThatCopiesIntoSlot6)
{
    const SFamilyDescriptor* family = registry.FindFamily(DeviceType::Ivra);
    ASSERT_NE(family, nullptr);
    EXPECT_TRUE(family->isWallPanel);
    EXPECT_TRUE(family->receivesGainBroadcasts);
    EXPECT_EQ(family->wallPanelRefresh, EWallPanelRefresh::UpdateLockButton);
    EXPECT_EQ(family->clipboardSlot, 6);
    ASSERT_EQ(family->firmwareLines.size(), 1u);
    EXPECT_EQ(family->firmwareLines[0].prefix, L"Ivra");
    // Creating the device through the core by its model code shows that the registered family
    // leads to this class.
    std::unique_ptr<CDevice> made = core->CreateDevice(ModelCode::Ivra, 0, "");
    ASSERT_NE(dynamic_cast<CIvraDevice*>(made.get()), nullptr);
    EXPECT_EQ(made->GetDeviceType(), DeviceType::Ivra);

    auto contents = family->createClipboardContents();
    auto* clipboard = dynamic_cast<CIvraClipboardContents*>(contents.get());
    ASSERT_NE(clipboard, nullptr);
    // Marks the contents valid and fills one pane and one user, so the release has all three
    // things to undo.
    clipboard->valid = true;
    clipboard->panes[3] = PresetPane("C");
    clipboard->users[0] = std::make_unique<CRemoteUser>();
    clipboard->ReleaseCopiedObjects();
    EXPECT_FALSE(clipboard->valid);
    EXPECT_EQ(clipboard->panes[3], nullptr);
    EXPECT_EQ(clipboard->users[0], nullptr);
}

TEST_F(IvraDevice, TheOperationsTheEditingCommandsUse)
{
    // The clock is the core's, the frequency the device's; both in flight.
    ivra->ClearQueue();
    {
        // The lock is held across both sends, and the scope ends before the queue is read.
        CDevice::CScopedLock lock(*ivra);
        ivra->SendClock();
        ivra->SendRtcFrequency();
    }
    const std::vector<CMessage> queued = ivra->Queued();
    ASSERT_EQ(Commands(queued), (std::vector<int32_t>{167, 174}));
    // The 13 counts the bytes after it: 4 for the year, 5 from the month to the seconds and 4
    // zeros.
    EXPECT_EQ(Payload(queued[0]), Concat({Le32(13), Le32(2026), Hex({3, 14, 9, 26, 53}), Bytes(4, 0)}));
    EXPECT_EQ(Payload(queued[1]), Le32(3276800));
    EXPECT_TRUE(queued[0].IsKeepQueued());
    EXPECT_TRUE(queued[1].IsKeepQueued());

    ivra->PageTable()[3] = Word(0);
    // User n has bit 8 + n. Showing user 9 sets bit 17, and hiding user 0 clears bit 8, which Word
    // had set; the used bit and the slot stay as they were.
    ivra->SetPaneUserVisible(3, 9, true);
    ivra->SetPaneUserVisible(3, 0, false);
    EXPECT_EQ(ivra->PageTable()[3], 0x1u | 1u << 17);
    // User 10 would fall on bit 18; the call is ignored and the word stays the same.
    ivra->SetPaneUserVisible(3, 10, true);
    EXPECT_EQ(ivra->PageTable()[3], 0x1u | 1u << 17) << "no user 10";

    ivra->SetItem(0, PresetPane("A"));
    EXPECT_EQ(ivra->FindFreePaneSlot(), 1u);
    for (uint32_t slot = 1; slot < 100; ++slot)
        ivra->SetItem(slot, PresetPane("P"));
    // With all 100 slots taken the result is 100, one past the last slot, so a caller must test
    // for it before using it as an index.
    EXPECT_EQ(ivra->FindFreePaneSlot(), 100u);

    // Validity asks the shown panes and every timed preset.
    auto unmatched = PresetPane("B");
    // Without a MAC address the entry names its device by the number 6 alone, and counts as
    // unmatched until that number is given an address.
    unmatched->entries[0].mac = CMacAddress();
    unmatched->entries[0].deviceId = 6;
    // Slot 0 is the one position 3 shows, so this pane is among those the validity check looks at.
    ivra->SetItem(0, std::move(unmatched));
    EXPECT_FALSE(ivra->AreRemoteItemsValid());
    ivra->AssignDeviceMac(6, MacOf(0xB2));
    EXPECT_TRUE(ivra->AreRemoteItemsValid());
    // A default entry belongs to no device, and one in a timed preset is enough to make the whole
    // device invalid again.
    ivra->TimedPreset(2).entries.push_back({});
    EXPECT_FALSE(ivra->AreRemoteItemsValid());

    CIvraSourceSelectItemData sources;
    sources.outputs.resize(2);
    sources.states.push_back({"S", std::vector<CRemoteItemEntry>(3)});
    // The sum is 258. The two outputs take 44 bytes and the three entries 66, 22 for each.
    EXPECT_EQ(CIvraDevice::GetSourceSelectPayloadSize(sources), 80u + 44 + 4 + 64 + 66);
}
