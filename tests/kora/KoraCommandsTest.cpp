/*
 * Drives a Kora device through its numbered device commands and checks what they leave behind:
 * queued frames, message boxes, messages to the main window and the device's own state. A test
 * builds an address with Command, writes a number or a text to it, and compares the results with
 * literal expectations. Many tests walk a table of cases on one device, so used slots, flags and
 * the selected preset carry over from case to case. Queues, boxes and sent messages are therefore
 * cleared where an earlier case could be mistaken for a later one.
 */
#include <functional>

#include "core/system/UndoRedoObject.h"
#include "tests/kora/KoraCommandFixture.h"
#include "tests/support/FileDialogAnswer.h"

namespace {

class KoraCommands : public KoraCommandFixture
{
};

// A model whose amplifier has six outputs.
class KoraSixOutputCommands : public KoraCommandFixture
{
protected:
    KoraSixOutputCommands() : KoraCommandFixture(206) {}
};

} // namespace

TEST_F(KoraCommands, QueuedFramesAreTheTablesBytes)
{
    struct Case {
        const char* name;
        // The lambdas work through a reference to the fixture class, so the members they use must
        // be public there. A protected one would be refused, although the test body's class
        // derives from the fixture.
        std::function<void(KoraCommands&)> run;
        Bytes frame;
        uint32_t timeout; // 0: not checked
    };
    // Slots count from zero in these frames: SelectPreset(2) gives a payload of 2. Option 4 of
    // command 18 is bit 4, so flags 0x2 become 0x12. Bit 3 of command 26 is added to the pairs
    // already on, so 0x01 becomes 0x09.
    const Case cases[] = {
        {"11 identify", [](auto& t) { t.Write(t.Command(11), 1); }, Frame(-1, 0, 112, U32(0)), 0},
        {"13 recall",
         [](auto& t) {
             t.UseSlot(2, "Two", 0x1);
             t.device->SelectPreset(2);
             t.Write(t.Command(13), 1);
         },
         Frame(-1, 0, 115, U32(2)), 200},
        {"14 delete",
         [](auto& t) {
             t.UseSlot(2, "Two");
             t.device->SelectPreset(2);
             t.Write(t.Command(14), 1);
         },
         Frame(-1, 0, 116, U32(2)), 100},
        // The renamed slot goes, though another is selected.
        {"16 rename slot 5",
         [](auto& t) {
             t.device->SelectPreset(1);
             t.WriteText(t.Command(16, 5), "Main");
         },
         Frame(-1, 0, 117, Concat({U32(5), U32(64), NameField("Main", 64)})), 0},
        {"18 option 4 on",
         [](auto& t) {
             t.UseSlot(1, "One", 0x2);
             t.Write(t.Command(18, 1, 4), 1);
         },
         Frame(-1, 0, 134, Concat({U32(1), U32(0x12)})), 0},
        {"18 slot 45 sends its flags unchanged",
         [](auto& t) {
             // Slot 45 lies past the 30 selectable presets but still has a header. On slot 0,
             // writing 1 to option 1 clears bit 1, which would turn 0x6 into 0x4; here the frame
             // goes out with 0x6 intact.
             t.device->GetPresetHeader(45).recallFlags = 0x6;
             t.Write(t.Command(18, 45, 1), 1);
         },
         Frame(-1, 0, 134, Concat({U32(45), U32(0x6)})), 0},
        {"19 rate", [](auto& t) { t.Write(t.Command(19), 1); }, Frame(-1, 0, 121, U32(48000)), 0},
        {"26 pair bit 3 on",
         [](auto& t) {
             t.device->GetInfo().aesPairs = 0x01;
             t.Write(t.Command(26, 3), 1, ValueKind::Enumeration);
         },
         Frame(-1, 0, 130, U32(0x09)), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one device, so without this queued[0] would still be the first case's
        // frame.
        device->ClearQueue();
        c.run(*this);
        const std::vector<CMessage> queued = device->Queued();
        // Fatal, because queued[0] is read next; a command that sends nothing ends the test here.
        ASSERT_FALSE(queued.empty());
        // Just the first frame is compared, so further messages a command queues do not fail the
        // case.
        EXPECT_EQ(FrameBytes(queued[0]), c.frame);
        EXPECT_TRUE(queued[0].ExpectsReply());
        if (c.timeout) {
            EXPECT_EQ(queued[0].GetTimeout(), c.timeout);
        }
    }
}

TEST_F(KoraCommands, OnUsbThePresetCommandsWaitTwoSeconds)
{
    auto owned = std::make_unique<CKoraProbe>(core.get(), 201, core->TakeNextId(), CMacAddress(), 7);
    // Taken before the move below, which leaves `owned` empty. The device lives on in the core, so
    // the reference stays good.
    CKoraProbe& usb = *owned;
    core->AppendDevice(std::move(owned));
    usb.SetPresetUsed(2, true);
    usb.SelectPreset(2);
    // Slot 2 stays in use for the recall and the store, because the delete comes last.
    for (int32_t command : {13, 12, 14}) {
        SCOPED_TRACE(command);
        usb.ClearQueue();
        // Refilled for each command: storing over a used slot and deleting one both ask first, and
        // without a yes nothing would be queued.
        window.answers = {true};
        // The address is spelled out to carry this second device's id; the fixture's own `device`
        // is not the target.
        Write({usb.GetId(), kDeviceLevelChannel, 0, command, 0, 0}, 1);
        const std::vector<CMessage> queued = usb.Queued();
        ASSERT_FALSE(queued.empty());
        EXPECT_EQ(queued[0].GetTimeout(), 2000u);
    }
}

TEST_F(KoraCommands, StoreSendsTheSlotsOwnNameWithTheCurrentHeader)
{
    device->GetInfo().currentPreset = 3;
    // A name that must not reach the frame: the store sends the slot's own "Preset 5", while
    // channel names, link masks and routing mode come from this current header.
    device->GetCurrentHeader().SetName("Current Settings");
    device->GetCurrentHeader().SetChannelName(0, "Kick");
    device->GetCurrentHeader().linkMasks[5] = 0x03;
    device->GetCurrentHeader().routingMode = 2;
    device->SelectPreset(4);
    Write(Command(12), 1);
    EXPECT_TRUE(Boxes().empty()) << "a free slot is not confirmed";

    CRecordBytes expected;
    // 221 is the length of what follows the two words: 64 for the name, 12 x 12 = 144 for the
    // channel names, 12 link masks and 1 routing byte. With the two words of 8 bytes the payload
    // is 229.
    expected.U32(4).U32(221).Text("Preset 5", 64);
    for (int c = 0; c < 12; ++c)
        expected.Text(device->GetCurrentHeader().GetChannelName(c), 12);
    for (int c = 0; c < 12; ++c)
        expected.U8(device->GetCurrentHeader().linkMasks[c]);
    expected.U8(2);
    const std::vector<CMessage> queued = device->Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].GetPayloadLength(), 229u);
    EXPECT_EQ(FrameBytes(queued[0]), Frame(-1, 0, 114, expected.bytes));
    EXPECT_EQ(queued[0].GetTimeout(), 100u);
    // currentPreset counts from one, so slot 4 becomes 5. The test hands the device no reply, so
    // the number, the name and the used mark are set when the command is sent.
    EXPECT_EQ(device->GetInfo().currentPreset, 5);
    EXPECT_EQ(device->GetPresetHeader(4).GetName(), "Preset 5");
    EXPECT_TRUE(device->IsPresetUsed(4));
}

TEST_F(KoraCommands, CancelledConfirmationsChangeNothing)
{
    const struct {
        int32_t command;
        int32_t band;
        const char* question;
    } cases[] = {
        {12, 0, "This will overwrite the currently stored preset. Continue?"},
        {14, 0, "This will permanently delete the currently selected preset. Continue?"},
        {19, 0, "This will halt the device and it will need rebooting for the sample rate change to take effect. "
                "Continue?"},
        {25, 0, "This will reset the current settings and mute the device. Continue?"},
        {34, 5, "This will reset all PEQ to default settings. Are you sure you want to continue?"},
    };
    // The slot must be in use for command 12 to ask; a free slot is stored without a question.
    UseSlot(2, "Two");
    device->SelectPreset(2);
    device->GetInfo().currentPreset = 2;
    // A gain that differs from the default, so that a PEQ reset carried out despite the "no" would
    // show. It is applied to the band object itself, not written through the core.
    S().outputBands[0].ApplyChange(CParameterValue(At(4, 3, 1, 0), 600), false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        window.boxes.clear();
        window.answers = {false};
        Write(Command(c.command, c.band), 1);
        // Comparing the whole list also proves that there was exactly one question.
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.question});
        EXPECT_TRUE(device->Queued().empty());
        EXPECT_TRUE(device->IsPresetUsed(2));
        EXPECT_EQ(device->GetInfo().currentPreset, 2);
        // Command 19 would move the device from 96000 to 48000, the rate its frame carries in the
        // first test.
        EXPECT_EQ(device->GetSampleRate(), 96000u);
        EXPECT_EQ(S().outputBands[0].GetSettings().gain, 600);
    }
}

// The file commands reach their dialogs; cancelled, they change and send
// nothing.
TEST_F(KoraCommands, FileCommandsOpenTheirDialogs)
{
    const struct {
        int32_t command;
        const wchar_t* title;
    } cases[] = {
        {23, L"Open Kora Preset File"},
        {24, L"Save Kora Preset File"},
        {27, L"Save Kora Library File"},
        {28, L"Open Kora Library File"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Made anew for each case, so `asked` holds the dialogs of this command alone.
        CFileDialogAnswer answer(L"");
        Write(Command(c.command), 1);
        ASSERT_EQ(answer.asked.size(), 1u);
        EXPECT_EQ(answer.asked[0].title, c.title);
        EXPECT_TRUE(device->Queued().empty());
    }
}

TEST_F(KoraCommands, OutOfRangeIndexesChangeAndSendNothing)
{
    // A used slot whose flags are known, so that a write landing on it by mistake would show.
    UseSlot(5, "Five");
    const uint32_t flags = device->GetPresetHeader(5).recallFlags;
    // Most values sit just outside a range: preset 30 after 0 to 29, pair bit 8, channel 12 after
    // 0 to 11. Command 17 is also tried with band 0, where a valid value of 7 selects nothing.
    const struct {
        const char* name;
        CParameterAddress address;
        int32_t value;
    } cases[] = {
        {"18 slot 100", Command(18, 100, 1), 0},
        {"18 slot -1", Command(18, -1, 1), 0},
        {"17 value 30", Command(17, 30), 30},
        {"17 value -1", Command(17, 30), -1},
        {"17 band 0", Command(17, 0), 7},
        {"26 bit 8", Command(26, 8), 1},
        {"16 slot 30", Command(16, 30), 0},
        {"34 channel 20", Command(34, 20), 1},
        {"20 channel 12", Command(20, 0, 0, 12), 0},
    };
    device->SelectPreset(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Commands 16 and 20 take a text, the others a number.
        if (c.address.parameter == 16 || c.address.parameter == 20)
            WriteText(c.address, "Renamed");
        else
            Write(c.address, c.value, ValueKind::Enumeration);
        EXPECT_TRUE(device->Queued().empty());
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(device->GetSelectedPreset(), 3);
        EXPECT_EQ(device->GetInfo().aesPairs, 0);
        EXPECT_EQ(device->GetPresetHeader(5).recallFlags, flags);
    }
    // The same address with a value in range does select, so the refusals of 30 and -1 above come
    // from the value and not from the address.
    Write(Command(17, 30), 7, ValueKind::Enumeration);
    EXPECT_EQ(device->GetSelectedPreset(), 7);
}

TEST_F(KoraSixOutputCommands, ChannelsOutsideTheModelChangeNothing)
{
    // With a panel in place, a selection or view change that slipped through would be recorded.
    CKoraCommandPanel& panel = GiveCommandPanel();
    const std::string before = device->GetCurrentHeader().GetChannelName(10);
    // The commands carry their channel in different arguments: 20 and 6 in the fourth, 1 in the
    // third when the second is 1, and 34 in the second. For a bad channel command 1 must not even
    // change the view.
    WriteText(Command(20, 0, 0, 10), "Gone");
    Write(Command(6, 0, 0, 11), 1);
    Write(Command(1, 1, 10), 1);
    Write(Command(34, 10), 1);
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(10), before);
    EXPECT_TRUE(panel.selections.empty());
    EXPECT_TRUE(panel.views.empty());
    EXPECT_TRUE(device->Queued().empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(KoraCommands, NamesAreCutAtTheirFieldsAndAtACharacter)
{
    const std::string fifty(50, 'd');
    // A device name of exactly 50 bytes is kept whole; from 51 bytes on it is cut to 49.
    WriteText(Command(7), fifty);
    EXPECT_EQ(device->GetName(), fifty);
    WriteText(Command(7), std::string(51, 'e'));
    EXPECT_EQ(device->GetName(), std::string(49, 'e'));
    // "é" at bytes 48 and 49 does not fit the 49 bytes kept.
    WriteText(Command(7), std::string(48, 'f') + "\xC3\xA9" + "gg");
    EXPECT_EQ(device->GetName(), std::string(48, 'f'));

    // Channel names keep 11 bytes of their 12-byte field. Ten letters and a two-byte character
    // make 12, so the character goes as a whole and ten bytes stay.
    WriteText(Command(20, 0, 0, 2), "ABCDEFGHIJKLMN");
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(2), "ABCDEFGHIJK");
    WriteText(Command(20, 0, 0, 3), std::string(10, 'h') + "\xC3\xA9");
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(3), std::string(10, 'h'));

    // Preset names keep 63 of 64 bytes. With 62 letters the two-byte character would need bytes 62
    // and 63, one too many, so it is dropped whole.
    WriteText(Command(16, 4), std::string(64, 'p'));
    EXPECT_EQ(device->GetPresetHeader(4).GetName(), std::string(63, 'p'));
    WriteText(Command(16, 4), std::string(62, 'q') + "\xC3\xA9");
    EXPECT_EQ(device->GetPresetHeader(4).GetName(), std::string(62, 'q'));
}

TEST_F(KoraCommands, RecallByFlagsKeepsInputsAndMutesOutputsThroughTheCore)
{
    GoOnline();
    // Flags 0x2 leave the live inputs alone, with their gains, names and link masks, and mute the
    // outputs after taking their stored values. Stored and live values differ on purpose, so each
    // check shows which side won.
    UseSlot(6, "Six", 0x2);
    CKoraSettings& stored = device->GetPresetSettings(6);
    stored.gains[0].ApplyChange(CParameterValue(At(0, 0, 0), -900), false);
    stored.gains[5].ApplyChange(CParameterValue(At(5, 0, 0), -300), false);
    device->GetPresetHeader(6).SetChannelName(0, "StoredIn");
    device->GetPresetHeader(6).SetChannelName(4, "StoredOut");
    device->GetPresetHeader(6).linkMasks[0] = 0x3;
    S().gains[0].ApplyChange(CParameterValue(At(0, 0, 0), -100), false);
    device->GetCurrentHeader().SetChannelName(0, "LiveIn");
    device->GetInfo().currentPreset = 2;
    Set(CParameterValue(At(1, -1, 33), 1, ValueKind::OnOff));
    // Drops whatever the write above queued, so that the list below holds the recall's frames
    // alone.
    device->ClearQueue();

    device->SelectPreset(6);
    Write(Command(13), 1);
    EXPECT_EQ(Commands(), std::vector<int32_t>{115}) << "the outputs' mutes go to no one";
    EXPECT_EQ(S().gains[0].GetSettings().gain, -100);
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(0), "LiveIn");
    // 0x1 is channel 0 linked to itself, its default; the stored 0x3 must not come through.
    EXPECT_EQ(device->GetCurrentHeader().linkMasks[0], 0x1);
    EXPECT_EQ(S().gains[5].GetSettings().gain, -300);
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(4), "StoredOut");
    for (int c = 4; c < 12; ++c)
        EXPECT_NE(S().gains[c].GetSettings().flags & CGainObj::kMute, 0) << c;
    EXPECT_EQ(device->GetInfo().currentPreset, 7) << "no modified mark";
    EXPECT_FALSE(device->IsEqDefeated(1));

    UseSlot(8, "Eight", 0x1);
    // Copies the live gain, muted by the first recall, and then clears just its mute bit. The
    // stored and live gains differ in nothing else, so the check after the recall tests the mute
    // alone.
    device->GetPresetSettings(8).gains[4].SetSettings(S().gains[4].GetSettings());
    auto g = device->GetPresetSettings(8).gains[4].GetSettings();
    g.flags &= ~CGainObj::kMute;
    device->GetPresetSettings(8).gains[4].SetSettings(g);
    device->SelectPreset(8);
    Write(Command(13), 1);
    EXPECT_EQ(S().gains[4].GetSettings().flags & CGainObj::kMute, 0);
    EXPECT_EQ(device->GetInfo().currentPreset, 9);
}

TEST_F(KoraCommands, PanelCommandsSteerThePanelAndDoNothingWithoutOne)
{
    // Command 1 selects `sub` only when `band` is 1. Command 2 selects again the channel already
    // selected, and command 6 selects the one in `object`.
    struct Case {
        int32_t command;
        int32_t band;
        int32_t sub;
        int32_t object;
        std::vector<int> views;
        std::vector<int> selections;
        // Commands 8, 9 and 29 put their own number here. The others must leave the starting 29.
        int stripMode;
    };
    // The panel starts on view 3 (0 for command 3) with channel 2 selected
    // and strip mode 29.
    const Case cases[] = {
        {0, 0, 0, 0, {0}, {}, 29},    {3, 0, 0, 0, {3}, {}, 29},   {4, 0, 0, 0, {4}, {}, 29},
        {5, 0, 0, 0, {5}, {}, 29},    {1, 1, 7, 0, {1}, {7}, 29},  {1, 0, 7, 0, {1}, {}, 29},
        {2, 0, 0, 0, {2}, {2}, 29},   {6, 0, 0, 5, {3}, {5}, 29},  {8, 0, 0, 0, {0}, {}, 8},
        {9, 0, 0, 0, {0}, {}, 9},     {29, 0, 0, 0, {0}, {}, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CKoraCommandPanel& panel = GiveCommandPanel();
        panel.view = c.command == 3 ? 0 : 3;
        panel.selected = 2;
        window.sent.clear();
        Write(Command(c.command, c.band, c.sub, c.object), 1);
        EXPECT_EQ(panel.views, c.views);
        EXPECT_EQ(panel.selections, c.selections);
        EXPECT_EQ(panel.stripMode, c.stripMode);
        EXPECT_EQ(Sent(), std::vector<uint32_t>{UWM_REDRAW_PANEL});
    }
    CKoraCommandPanel& panel = GiveCommandPanel();
    Write(Command(32), 1);
    EXPECT_EQ(panel.globalEq, std::vector<bool>{true});
    panel.view = 3;
    UseSlot(0, "Zero");
    Write(Command(15), 1);
    EXPECT_EQ(panel.renames, 1);

    // The commands must now cope with a missing panel.
    device->SetControlPanel(nullptr);
    window.sent.clear();
    for (int32_t command : {0, 1, 2, 3, 4, 5, 6, 8, 9, 15, 29})
        Write(Command(command), 1);
    // Turning the global EQ off is ignored without a panel: the value set to on further up is
    // still there at the end.
    Write(Command(32), 0);
    EXPECT_TRUE(window.sent.empty());
    EXPECT_TRUE(device->ShowsGlobalEq());
}

TEST_F(KoraCommands, RecallOptionsFollowTheirBoxes)
{
    UseSlot(0, "Zero", 0x0);
    // Options 0 to 3 are stored inverted: writing 0 sets the bit and writing 1 clears it. Option 4
    // is stored as written. So 0xF with option 4 on gives 0x1F, option 1 written as 1 gives 0x1D,
    // and option 4 off gives 0xD.
    const struct {
        int32_t sub;
        int32_t value;
        uint32_t flags;
    } steps[] = {{0, 0, 0x1}, {1, 0, 0x3}, {2, 0, 0x7}, {3, 0, 0xF}, {4, 1, 0x1F}, {1, 1, 0x1D}, {4, 0, 0xD}};
    for (const auto& s : steps) {
        Write(Command(18, 0, s.sub), s.value);
        EXPECT_EQ(device->GetPresetHeader(0).recallFlags, s.flags) << s.sub;
        // Reading undoes the inversion, so the box shows what was written and not the raw bit.
        EXPECT_EQ(Value(-1, 0, 18, 0, s.sub).value, s.value) << s.sub;
    }
}

TEST_F(KoraCommands, SetLockSendsTheWordThenTheBitsAndEmptiesTheUndoHistory)
{
    GoOnline();
    // Something must be there to undo, or the check after SetLock would pass without proving
    // anything.
    core->PushUndo(std::make_unique<CUndoRedoObject>(CParameterValue(At(0, 0, 0), -100)));
    ASSERT_TRUE(core->CanUndo());
    device->SetLock(1234 | 0x30000, 0x2000);
    EXPECT_FALSE(core->CanUndo());
    const std::vector<CMessage> queued = device->Queued();
    // The order counts: the lock word goes first as command 131, then the access bits as command
    // 133.
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(FrameBytes(queued[0]), Frame(-1, 0, 131, U32(1234 | 0x30000)));
    EXPECT_EQ(FrameBytes(queued[1]), Frame(-1, 0, 133, U32(0x2000)));
    EXPECT_TRUE(device->IsLocked());
}
