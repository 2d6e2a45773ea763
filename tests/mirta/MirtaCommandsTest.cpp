// The device-level commands of a matrix device, written through the core as
// a control bound to channel -1 writes them.
#include <functional>

#include "core/system/UndoRedoObject.h"
#include "devices/shared/DeviceCommandTable.h"
#include "tests/mirta/MirtaCommandFixture.h"

namespace {

// Adds nothing to the fixture, but names the type that the case tables' lambdas take.
class MirtaCommands : public MirtaCommandFixture
{
};

// Builds the routing payload of eight words, one for each output. Output o starts as 0x10000 + o,
// its default, and a listed pair replaces the word at its index: {2, 0x10007} changes the third
// word from 0x10002 to 0x10007.
Bytes Routing(std::initializer_list<std::pair<int, uint32_t>> changed)
{
    Bytes out;
    for (uint32_t o = 0; o < 8; ++o) {
        uint32_t entry = 0x10000 + o;
        for (const auto& [at, value] : changed)
            if (at == static_cast<int>(o))
                entry = value;
        out = Concat({out, Words({entry})});
    }
    return out;
}

} // namespace

// Each case prepares the device, writes one command and compares the first queued frame byte for
// byte. The number in a case's name is the command written; the one inside the frame is the one
// sent, so 12 goes out as 112.
TEST_F(MirtaCommands, QueuedFramesAreTheTablesBytes)
{
    struct Case {
        const char* name;
        std::function<void(MirtaCommands&)> run;
        Bytes frame;
        uint32_t timeout; // 0: not checked
    };
    const Case cases[] = {
        {"12 identify", [](auto& t) { t.Write(t.Command(12), 1); }, Frame(-1, 0, 112, Words({0})), 0},
        {"14 recall",
         [](auto& t) {
             t.UseSlot(2, "Two", 0x1);
             t.device->SetSelectedPreset(2);
             t.Write(t.Command(14), 1);
         },
         Frame(-1, 0, 115, Words({2})), 200},
        // The renamed slot goes, though another is selected.
        {"17 rename slot 5",
         [](auto& t) {
             t.device->SetSelectedPreset(1);
             t.WriteText(t.Command(17, 5), "Main");
         },
         Frame(-1, 0, 117, Concat({Words({5, 64}), NameField("Main", 64)})), 0},
        {"19 option 4 on",
         [](auto& t) {
             // Option 4 is bit 4 of the recall flags: 0x2 with 0x10 added gives the 0x12 in the
             // frame.
             t.UseSlot(1, "One", 0x2);
             t.Write(t.Command(19, 1, 4), 1);
         },
         Frame(-1, 0, 134, Words({1, 0x12})), 0},
        {"19 on an empty slot sends its flags unchanged",
         [](auto& t) {
             t.device->PresetHeader(45).recallFlags = 0x6;
             t.Write(t.Command(19, 45, 1), 1);
         },
         Frame(-1, 0, 134, Words({45, 0x6})), 0},
        {"19 option 5 sends unchanged",
         [](auto& t) {
             // Option 5 is not taken as a bit, or the frame would hold 0x24.
             t.UseSlot(3, "Three", 0x4);
             t.Write(t.Command(19, 3, 5), 1);
         },
         Frame(-1, 0, 134, Words({3, 0x4})), 0},
        {"36 function 3 keeps preset 5",
         [](auto& t) {
             // A GPIO byte holds the function in its low three bits and the preset above them.
             // Preset 5 with function 1 is 41; changing to function 3 gives 43, with the preset
             // kept.
             t.device->Info().gpio = {0, static_cast<uint8_t>(5 << 3 | 1), 0, 0};
             t.Write(t.Command(36, 1), 3);
         },
         Frame(-1, 0, 142, Bytes{0, 5 << 3 | 3, 0, 0}), 0},
        {"42 preset 9 keeps function 3",
         [](auto& t) {
             // The other half of the byte is changed here: function 3 stays and preset 9 goes
             // above it, which makes 75.
             t.device->Info().gpio = {3, 0, 0, 0x11};
             t.Write(t.Command(42, 0), 9);
         },
         Frame(-1, 0, 142, Bytes{9 << 3 | 3, 0, 0, 0x11}), 0},
        {"38 failover", [](auto& t) { t.Write(t.Command(38), 5); }, Frame(-1, 0, 144, Words({1})), 0},
        {"40 output 2 channel 7", [](auto& t) { t.Write(t.Command(40, 2), 7); },
         Frame(-1, 0, 152, Routing({{2, 0x10007}})), 0},
        {"41 category 4 on output 3",
         [](auto& t) {
             // The category replaces the upper 16 bits and the low byte is kept, but the byte
             // between them is cleared: 0x20305 becomes 0x40005.
             t.device->Info().networkRouting[3] = 0x20305;
             t.Write(t.Command(41, 4, 3), 1);
         },
         Frame(-1, 0, 152, Routing({{3, 0x40005}})), 0},
        {"41 value 0 changes nothing, still sends", [](auto& t) { t.Write(t.Command(41, 1, 3), 0); },
         Frame(-1, 0, 152, Routing({})), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->ClearQueue();
        // GPIO and routing edits of one case would otherwise show up in the next frame, which
        // carries all four bytes or all eight words. Used slots are not reset; the cases set up
        // those they need.
        device->Info() = CMirtaDeviceInfo();
        c.run(*this);
        const std::vector<CMessage> queued = device->Queued();
        ASSERT_FALSE(queued.empty());
        // Just the first message is compared, as a command may queue others after it.
        EXPECT_EQ(FrameBytes(queued[0]), c.frame);
        EXPECT_TRUE(queued[0].ExpectsReply());
        if (c.timeout) {
            EXPECT_EQ(queued[0].GetTimeout(), c.timeout);
        }
    }
}

TEST_F(MirtaCommands, TheLinkColumnIsWhatGetLinkBehaviourReads)
{
    // The range runs past both ends of the commands, so numbers without a command are seen to be
    // Local too. Command 34 is Linked, 20 warns, and 16 is Local although it lies between commands
    // that warn.
    for (int32_t n = -1; n <= 44; ++n) {
        int want = LinkBehaviour::Local;
        if (n == 34 || n == 35)
            want = LinkBehaviour::Linked;
        else if (n >= 13 && n <= 42 && !(n >= 16 && n <= 19) && n != 30 && n != 33 && n != 37 && n != 39)
            want = LinkBehaviour::LocalWithWarning;
        EXPECT_EQ(device->GetLinkBehaviour(CParameterValue(Command(n), 1, ValueKind::OnOff)), want) << n;
    }
    // An ordinary channel parameter, here on channel 3, is passed on to linked devices without a
    // warning.
    EXPECT_EQ(device->GetLinkBehaviour(CParameterValue(At(3, 0, 0), 0)), LinkBehaviour::Linked);
}

// The state is set up so that each command, if it ran in spite of the refusal, would change
// something checked below: the used slot, the current preset, a band of channel 9 or a gain.
TEST_F(MirtaCommands, CancelledConfirmationsChangeNothing)
{
    const struct {
        int32_t command;
        int32_t index;
        const char* question;
    } cases[] = {
        {13, 0, "This will overwrite the currently stored preset. Continue?"},
        {15, 0, "This will permanently delete the currently selected preset. Continue?"},
        {26, 0, "This will reset the current settings and mute the device. Continue?"},
        {35, 9, "This will reset all PEQ to default settings. Are you sure you want to continue?"},
    };
    // Slot 2 must be in use, because storing to a free slot asks nothing.
    UseSlot(2, "Two");
    device->SetSelectedPreset(2);
    device->Info().currentPreset = 3;
    // Applied to the object directly and not through the core, so the queue is still empty when
    // the commands are written.
    S().outputBands[CMirtaSettings::OutputBand(1, 0)].ApplyChange(CParameterValue(At(9, 3, 1, 0), 600), false);
    S().gains[0].ApplyChange(CParameterValue(At(0, 0, 0), -500), false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        window.boxes.clear();
        window.answers = {false};
        Write(Command(c.command, c.index), 1);
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.question});
        EXPECT_TRUE(device->Queued().empty());
        EXPECT_TRUE(device->IsPresetUsed(2));
        EXPECT_EQ(device->PresetHeader(2).GetName(), "Two");
        EXPECT_EQ(device->Info().currentPreset, 3);
        EXPECT_EQ(S().outputBands[CMirtaSettings::OutputBand(1, 0)].GetSettings().gain, 600);
        EXPECT_EQ(S().gains[0].GetSettings().gain, -500);
    }
}

// The order matters: deleting slot 2 first makes it the free slot that the store then fills
// without asking.
TEST_F(MirtaCommands, ConfirmedCommandsDoTheirWork)
{
    UseSlot(2, "Two");
    device->SetSelectedPreset(2);
    window.answers = {true};
    Write(Command(15), 1);
    EXPECT_FALSE(device->IsPresetUsed(2));
    EXPECT_EQ(Commands(), std::vector<int32_t>{116});
    EXPECT_EQ(Sent(UWM_DEVICE_LOAD_COMPLETE), 1);
    device->ClearQueue();

    // A free slot stores without a question.
    window.boxes.clear();
    Write(Command(13), 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(device->IsPresetUsed(2));
    EXPECT_EQ(Commands(), std::vector<int32_t>{114});
    device->ClearQueue();

    // The PEQ reset reaches the channel's band through the core.
    auto& band = S().outputBands[CMirtaSettings::OutputBand(1, 0)];
    // 600 is away from the default, so the 0 read afterwards can only come from the reset.
    band.ApplyChange(CParameterValue(At(9, 3, 1, 0), 600), false);
    window.answers = {true};
    Write(Command(35, 9), 1);
    EXPECT_EQ(band.GetSettings().gain, 0);
    // Going through the core, the reset also queues messages for the device, not just local
    // changes.
    EXPECT_FALSE(device->Queued().empty());
}

// Every refused write must be silent: nothing queued, no box, no view shown and no message to the
// window, not even a redraw.
TEST_F(MirtaCommands, OutOfRangeArgumentsChangeAndSendNothing)
{
    CMirtaCommandPanel& panel = GiveCommandPanel();
    UseSlot(5, "Five", 0x2);
    device->SetSelectedPreset(3);
    // Copies taken before the writes, as the values to compare with after each of them.
    const CMirtaDeviceInfo info = device->Info();
    const CMirtaPresetHeader header = device->CurrentHeader();
    // The arguments lie just outside their ranges: slots run from 0 to 99, channels from 0 to 15,
    // outputs from 0 to 7 and GPIOs from 0 to 3. For command 18 an index of 100 is accepted, so
    // there the value 100 is what is refused.
    const struct {
        const char* name;
        CParameterAddress address;
        int32_t value;
        bool text;
    } cases[] = {
        {"17 slot 100", Command(17, 100), 0, true},
        {"17 slot -1", Command(17, -1), 0, true},
        {"18 index 99", Command(18, 99), 7, false},
        {"18 value 100", Command(18, 100), 100, false},
        {"19 slot 100", Command(19, 100, 1), 0, false},
        {"19 slot -1", Command(19, -1, 1), 0, false},
        {"21 channel 16", Command(21, 0, 0, 16), 0, true},
        {"21 channel -1", Command(21, 0, 0, -1), 0, true},
        {"35 channel 16", Command(35, 16), 1, false},
        {"36 GPIO 4", Command(36, 4), 3, false},
        {"42 GPIO -1", Command(42, -1), 3, false},
        {"40 output 8", Command(40, 8), 3, false},
        {"41 output 8", Command(41, 1, 8), 1, false},
        {"9 channel 16", Command(9, 0, 0, 16), 1, false},
        {"43", Command(43), 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.sent.clear();
        if (c.text)
            WriteText(c.address, "Renamed");
        else
            Write(c.address, c.value);
        EXPECT_TRUE(device->Queued().empty());
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(device->GetSelectedPreset(), 3);
        EXPECT_EQ(device->Info(), info);
        EXPECT_EQ(device->CurrentHeader().channelNames, header.channelNames);
        EXPECT_EQ(device->PresetHeader(5).recallFlags, 0x2u);
        EXPECT_TRUE(panel.views.empty());
        EXPECT_TRUE(window.sent.empty());
    }
    // With index 100 the value itself names the slot, so this valid write proves that the refusals
    // above were due to the arguments.
    Write(Command(18, 100), 7);
    EXPECT_EQ(device->GetSelectedPreset(), 7);
}

TEST_F(MirtaCommands, NetworkOutputRoutingIsRefusedWhereItsEditIsDisabled)
{
    // Restricted access with the routing edit bit.
    device->Info().lockWord = LockWord::kRestrictedAccess | 12;
    // Under the restriction this bit takes the edit away: with it set, both routing commands are
    // refused.
    device->Info().accessBits = MirtaAccess::kNetworkOutputRoutingEdit;
    Write(Command(40, 1), 3);
    Write(Command(41, 2, 1), 1);
    EXPECT_TRUE(device->Queued().empty());
    EXPECT_EQ(device->Info().networkRouting[1], 0x10001u);

    // The second refusal comes from the model: this 508 has no lock set and still takes neither
    // command.
    auto owned = std::make_unique<CMirtaProbe>(core.get(), 508, core->TakeNextId(), CMacAddress());
    CMirtaProbe& plain = *owned;
    core->AppendDevice(std::move(owned));
    // The address is spelled out because Command would name the fixture's own device.
    Write({plain.GetId(), -1, 0, 40, 1, 0}, 3);
    Write({plain.GetId(), -1, 0, 41, 2, 1}, 1);
    EXPECT_TRUE(plain.Queued().empty());
    EXPECT_EQ(plain.Info().networkRouting[1], 0x10001u);
}

TEST_F(MirtaCommands, GpioFunctionsKeepThePresetOnlyForAPresetFunction)
{
    const uint8_t preset7 = 7 << 3;
    for (int32_t function = 0; function <= 4; ++function) {
        SCOPED_TRACE(function);
        // Set anew in each round, because functions 0 to 2 wipe the preset bits.
        device->Info().gpio[2] = preset7 | 5; // a function none of these is
        Write(Command(36, 2), function);
        const bool keeps = function == 3 || function == 4;
        // With preset 7 in place, functions 3 and 4 give 59 and 60; functions 0 to 2 leave the
        // bare number.
        EXPECT_EQ(device->Info().gpio[2], keeps ? preset7 | function : function);
    }
    // 0xFB is preset bits 31 with function 3. Writing preset 2 gives 19, so all the old preset
    // bits are gone.
    device->Info().gpio[3] = 0xFB;
    Write(Command(42, 3), 2);
    EXPECT_EQ(device->Info().gpio[3], 2 << 3 | 3) << "the function bits stay";
}

// Each text sits at or just past its limit. The lengths count bytes, and a two-byte character that
// would be split by the cut is dropped whole.
TEST_F(MirtaCommands, NamesAreCutAtTheirFieldsAndAtACharacter)
{
    window.ClearPosted();
    const std::string fifty(50, 'd');
    WriteText(Command(10), fifty);
    EXPECT_EQ(device->GetName(), fifty);
    EXPECT_EQ(Commands(), std::vector<int32_t>{113});
    for (uint32_t m : {UWM_PANEL_NAME_CHANGED, UWM_REFRESH_SIDEBAR, UWM_REFRESH_MAIN_PANEL, UWM_DEVICE_LOAD_COMPLETE})
        EXPECT_EQ(Count(m), 1) << m;
    // 50 bytes fit as they are, but a longer name is cut to 49.
    WriteText(Command(10), std::string(51, 'e'));
    EXPECT_EQ(device->GetName(), std::string(49, 'e'));
    // "é" at bytes 48 and 49 does not fit the 49 bytes kept.
    WriteText(Command(10), std::string(48, 'f') + "\xC3\xA9" + "gg");
    EXPECT_EQ(device->GetName(), std::string(48, 'f'));

    device->ClearQueue();
    // Channel names keep 11 bytes. The next name has ten letters and a two-byte character, 12
    // bytes in all, so ten are left.
    WriteText(Command(21, 0, 0, 12), "ABCDEFGHIJKLMN");
    EXPECT_EQ(device->CurrentHeader().GetChannelName(12), "ABCDEFGHIJK");
    EXPECT_EQ(Commands(), (std::vector<int32_t>{122, 127}));
    WriteText(Command(21, 0, 0, 3), std::string(10, 'h') + "\xC3\xA9");
    EXPECT_EQ(device->CurrentHeader().GetChannelName(3), std::string(10, 'h'));

    // Preset names keep 63 bytes, so the second name, 62 letters and a two-byte character, ends
    // after its letters.
    WriteText(Command(17, 99), std::string(64, 'p'));
    EXPECT_EQ(device->PresetHeader(99).GetName(), std::string(63, 'p'));
    WriteText(Command(17, 4), std::string(62, 'q') + "\xC3\xA9");
    EXPECT_EQ(device->PresetHeader(4).GetName(), std::string(62, 'q'));
}

TEST_F(MirtaCommands, RenamingTheCurrentPresetRepaintsItsCaption)
{
    GiveCommandPanel();
    // 6 means slot 5, the one renamed below.
    device->Info().currentPreset = 6;
    window.sent.clear();
    WriteText(Command(17, 5), "Evening");
    EXPECT_EQ(device->GetParameterValue(Command(31)).text, "Evening");
    EXPECT_EQ(Sent(UWM_DEVICE_LOAD_COMPLETE), 1);
}

// The flags decide what a recall takes: 0x2 keeps the inputs, and without 0x1 the outputs are
// muted after they are copied. The first slot shows both, the second shows 0x1, and the third is
// empty.
TEST_F(MirtaCommands, RecallByFlagsMutesTheOutputsThroughTheCoreAndMarksNothing)
{
    GoOnline();
    CMirtaCommandPanel& panel = GiveCommandPanel();
    // Inputs kept (0x2), outputs recalled and muted.
    UseSlot(6, "Six", 0x2);
    CMirtaSettings& stored = device->PresetSettings(6);
    // The slot and the current settings differ on input 0, so -100 afterwards means kept and -900
    // would mean recalled.
    stored.gains[0].ApplyChange(CParameterValue(At(0, 0, 0), -900), false);
    stored.gains[9].ApplyChange(CParameterValue(At(9, 0, 0), -300), false);
    device->PresetHeader(6).SetChannelName(9, "StoredOut");
    S().gains[0].ApplyChange(CParameterValue(At(0, 0, 0), -100), false);
    device->Info().currentPreset = 2;
    device->SetEqBypassAll(4, true, 0x3);
    // The setup may have queued messages of its own; the list checked below must hold the recall
    // alone.
    device->ClearQueue();
    window.sent.clear();

    device->SetSelectedPreset(6);
    Write(Command(14), 1);
    EXPECT_EQ(Commands(), std::vector<int32_t>{115}) << "the outputs' mutes go to no one";
    EXPECT_EQ(S().gains[0].GetSettings().gain, -100);
    EXPECT_EQ(S().gains[9].GetSettings().gain, -300);
    EXPECT_EQ(device->CurrentHeader().GetChannelName(9), "StoredOut");
    for (int c = 8; c < 16; ++c)
        EXPECT_NE(S().gains[c].GetSettings().flags & CGainObj::kMute, 0) << c;
    // Slot 6 is current as number 7. The mutes go through the core like edits, yet they must not
    // make the preset count as modified.
    EXPECT_EQ(device->Info().currentPreset, 7) << "no modified mark";
    // The bypass is lifted even on channel 4, an input, although the inputs' settings are kept.
    EXPECT_FALSE(device->IsEqBypassed(4));
    EXPECT_FALSE(device->IsReceiving());
    EXPECT_EQ(panel.invalidated, (std::vector<std::string>{"eq", "deq", "compressors"}));
    EXPECT_EQ(Sent(UWM_REDRAW_PANEL), 1);

    // Bit 0x1 set: the copied mute state stays.
    UseSlot(8, "Eight", 0x1);
    // The first recall left all outputs muted. The slot's output 10 is stored unmuted, so finding
    // it unmuted proves that the state came from the slot and was not muted again.
    auto g = device->PresetSettings(8).gains[10].GetSettings();
    g.flags &= ~CGainObj::kMute;
    device->PresetSettings(8).gains[10].SetSettings(g);
    device->SetSelectedPreset(8);
    Write(Command(14), 1);
    EXPECT_EQ(S().gains[10].GetSettings().flags & CGainObj::kMute, 0);
    EXPECT_EQ(device->Info().currentPreset, 9);

    // An empty slot recalls nothing.
    device->ClearQueue();
    device->SetSelectedPreset(50);
    Write(Command(14), 1);
    EXPECT_TRUE(device->Queued().empty());
    EXPECT_EQ(device->Info().currentPreset, 9);
}

TEST_F(MirtaCommands, PanelCommandsSteerThePanelAndDoNothingWithoutOne)
{
    struct Case {
        int32_t command;
        int32_t index;
        int32_t sub;
        int32_t object;
        std::vector<int> views;
        std::vector<int> selections;
    };
    // The panel starts on view 0 (5 for command 0) with channel 2 selected.
    const Case cases[] = {
        {0, 0, 0, 0, {0}, {}},   {1, 0, 0, 0, {1}, {}},    {4, 0, 0, 0, {4}, {}},  {5, 0, 0, 0, {5}, {}},
        {6, 0, 0, 0, {6}, {}},   {7, 0, 0, 0, {7}, {}},    {8, 0, 0, 0, {8}, {}},  {37, 0, 0, 0, {37}, {}},
        {39, 0, 0, 0, {39}, {}}, {2, 1, 11, 0, {2}, {11}}, {2, 0, 11, 0, {2}, {2}}, {3, 0, 0, 0, {3}, {2}},
        {9, 0, 0, 13, {0}, {13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A new panel for each case starts with empty records.
        CMirtaCommandPanel& panel = GiveCommandPanel();
        panel.view = c.command == 0 ? 5 : 0;
        panel.selected = 2;
        window.sent.clear();
        Write(Command(c.command, c.index, c.sub, c.object), 1);
        EXPECT_EQ(panel.views, c.views);
        EXPECT_EQ(panel.selections, c.selections);
        EXPECT_EQ(SentNumbers(), std::vector<uint32_t>{UWM_REDRAW_PANEL});
    }
    CMirtaCommandPanel& panel = GiveCommandPanel();
    Write(Command(33), 1);
    Write(Command(33), 0);
    EXPECT_EQ(panel.globalEq, (std::vector<bool>{true, false}));
    // The in-place rename: the presets view and a used slot only.
    UseSlot(0, "Zero");
    // Refused because the panel is on view 0, not on the presets view.
    Write(Command(16), 1);
    panel.view = 6;
    // Now the view is right, but slot 1 is not in use.
    device->SetSelectedPreset(1);
    Write(Command(16), 1);
    EXPECT_EQ(panel.renames, 0);
    device->SetSelectedPreset(0);
    Write(Command(16), 1);
    EXPECT_EQ(panel.renames, 1);

    // The device lets go of the panel here, so the reference above must not be used any more.
    device->SetControlPanel(nullptr);
    window.sent.clear();
    for (int32_t command : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 33, 37, 39})
        Write(Command(command), 1);
    EXPECT_TRUE(window.sent.empty());
    EXPECT_EQ(device->GetParameterValue(Command(33)).value, 0) << "33 needs the panel";
    EXPECT_TRUE(device->Queued().empty());
}

TEST_F(MirtaCommands, TheCommandsWithoutWorkChangeNothing)
{
    const CMirtaDeviceInfo info = device->Info();
    // 31 can be read, as it gives the current preset's caption, but writing it does nothing.
    for (int32_t command : {20, 23, 27, 31, 34}) {
        SCOPED_TRACE(command);
        Write(Command(command, 1), 1);
        EXPECT_TRUE(device->Queued().empty());
        EXPECT_EQ(device->Info(), info);
        EXPECT_TRUE(Boxes().empty());
    }
}

TEST_F(MirtaCommands, ASaveWithShiftRefusesSettingsThatHoldLocks)
{
    // Replaces the keyboard query with one that reports Shift as held, and keeps the hook it
    // replaces.
    const ShiftStateHook previous = SetShiftStateHook([] { return true; });
    auto limiter = S().limiters[2].GetSettings();
    // One locked limiter is enough to make HasLockedParameters true.
    limiter.lock = 1;
    S().limiters[2].SetSettings(limiter);
    ASSERT_TRUE(S().HasLockedParameters());
    Write(Command(25), 1);
    // Put back right after the command, so that later tests do not run with Shift held.
    SetShiftStateHook(previous);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Cannot re-lock a preset with locked parameters"});
    EXPECT_TRUE(device->Queued().empty());
}
