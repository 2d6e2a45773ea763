/*
 * Checks the device-level commands of a Selva device from the written value to its effects: queued
 * frames, stored settings, panel calls, window messages, and the boxes and dialogs shown. Most
 * tests arrange device or panel state directly, write a command through the fixture, then compare
 * the records it left. Frames and boxes pile up over a test, so later checks either expect the
 * whole list or clear it first. Tests that replace a modal dialog's hook put the previous one back
 * before they end, because the hook outlives the test body.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <QLineEdit>

#include "core/codec/ByteOrder.h"
#include "core/system/LinkGroup.h"
#include "devices/shared/WizardSheetView.h"
#include "shell/LockedSettingsDlg.h"
#include "shell/PasswordDlg.h"
#include "tests/proc4x8/FileBytes.h"
#include "tests/selva/SelvaCommandFixture.h"

namespace {

// Adds preset slots and a temporary folder for the tests that read and write files.
class SelvaCommands : public SelvaCommandFixture
{
protected:
    // Slot in use with its name and recall flags.
    static void UseSlot(CProbeSelva& device, int slot, const std::string& name, uint32_t flags = 0)
    {
        // A slot can hold a header without being in use, so the used mark is set apart from the
        // name and flags.
        device.SetPresetUsed(slot, true);
        device.GetPresetHeader(slot).SetName(name);
        device.GetPresetHeader(slot).recallFlags = flags;
    }
    std::vector<int32_t> Commands(CProbeSelva& device)
    {
        // Command numbers of the whole queue, oldest first. Since nothing is removed, a command
        // that queues nothing leaves this list as it was.
        std::vector<int32_t> commands;
        for (const CMessage& m : device.Queued())
            commands.push_back(m.GetCommand());
        return commands;
    }
    CString PathOf(const std::string& name) const { return (files.Path() / name).wstring(); }
    void WriteFile(const std::string& name, const Bytes& bytes) const
    {
        // Binary mode on both sides keeps the bytes exact on platforms that translate line ends in
        // text files.
        std::ofstream out(files.Path() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static Bytes ReadFile(const CString& path)
    {
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    CTempDir files;
};

// A fixed-width text field: the text, then zeros up to the width. Text as long as the field or
// longer is cut and leaves no closing zero.
Bytes Name(const std::string& text, std::size_t width)
{
    Bytes field(width, 0);
    std::memcpy(field.data(), text.data(), std::min(text.size(), width));
    return field;
}

} // namespace

// Each case runs on a device of its own, so its first queued frame is the one the command made.
// Frames queued behind it are not looked at.
TEST_F(SelvaCommands, QueuedFramesAreTheTablesBytes)
{
    struct Case {
        const char* name;
        CDevice::UsbHandle usb;
        std::function<void(SelvaCommands&, CProbeSelva&)> run;
        Bytes frame;
        uint32_t timeout;
    };
    // The cases get the fixture as a SelvaCommands reference, through which the test's derived
    // class cannot reach protected instance members. That is why Write and WriteText are public in
    // the fixture; Command and UseSlot are static and need no object.
    const Case cases[] = {
        {"12 identify", 0, [](auto& t, auto& d) { t.Write(Command(d, 12), 1); }, Frame(-1, 0, 112, U32(0)), 30},
        {"14 recall, UDP",
         0,
         [](auto& t, auto& d) {
             UseSlot(d, 2, "Two");
             d.SelectPreset(2);
             t.Write(Command(d, 14), 1);
         },
         Frame(-1, 0, 115, U32(2)), 200},
        {"14 recall, USB",
         9,
         [](auto& t, auto& d) {
             UseSlot(d, 2, "Two");
             d.SelectPreset(2);
             t.Write(Command(d, 14), 1);
         },
         Frame(-1, 0, 115, U32(2)), 400},
        // The renamed slot goes, though another is selected.
        {"17 rename slot 5",
         0,
         [](auto& t, auto& d) {
             // The payload is 72 bytes: the slot, the field width 64, and the name padded to that
             // width.
             d.SelectPreset(1);
             t.WriteText(Command(d, 17, 5), "Main");
         },
         Frame(-1, 0, 117, Concat({U32(5), U32(64), Name("Main", 64)})), 30},
        {"27 AES pair 3 on",
         0,
         [](auto& t, auto& d) {
             // The frame carries the mask of all pairs, not just the changed one: 0x01 with bit 3
             // added is 0x09.
             d.GetInfo().aesPairs = 0x01;
             t.Write(Command(d, 27, 3), 1, ValueKind::Enumeration);
         },
         Frame(-1, 0, 130, U32(0x09)), 30},
        {"27 AES pair 0 off",
         0,
         [](auto& t, auto& d) {
             // Clearing bit 0 of 0x05 leaves pair 2 on, so 0x04 is sent.
             d.GetInfo().aesPairs = 0x05;
             t.Write(Command(d, 27, 0), 0, ValueKind::Enumeration);
         },
         Frame(-1, 0, 130, U32(0x04)), 30},
        {"19 option 4 on",
         0,
         [](auto& t, auto& d) {
             // Option 4 is stored as it reads, so switching it on adds 0x10 to the 0x2 already
             // there.
             UseSlot(d, 1, "One", 0x2);
             t.Write(Command(d, 19, 1, 4), 1);
         },
         Frame(-1, 0, 134, Concat({U32(1), U32(0x12)})), 30},
        {"19 mute on recall off",
         0,
         [](auto& t, auto& d) {
             UseSlot(d, 1, "One");
             // Option 0 is stored inverted: the bit means no mute on recall, so writing 0 sets
             // 0x1.
             d.GetPresetHeader(1).recallFlags = 0;
             t.Write(Command(d, 19, 1, 0), 0);
         },
         Frame(-1, 0, 134, Concat({U32(1), U32(0x1)})), 30},
        {"19 empty slot sends its old flags",
         0,
         [](auto& t, auto& d) {
             // On a used slot, switching option 1 on would clear 0x2 and give 0x4. The slot is
             // empty, so the flags stay 0x6, yet a frame still goes out.
             d.GetPresetHeader(3).recallFlags = 0x6;
             t.Write(Command(d, 19, 3, 1), 1);
         },
         Frame(-1, 0, 134, Concat({U32(3), U32(0x6)})), 30},
    };
    for (const Case& c : cases) {
        CProbeSelva& device = AddProbe(301, c.usb);
        c.run(*this, device);
        const std::vector<CMessage> queued = device.Queued();
        // Ends the test here when nothing was queued, since the checks below read queued[0].
        ASSERT_FALSE(queued.empty()) << c.name;
        EXPECT_EQ(FrameBytes(queued[0]), c.frame) << c.name;
        EXPECT_TRUE(queued[0].ExpectsReply()) << c.name;
        EXPECT_EQ(queued[0].GetTimeout(), c.timeout) << c.name;
    }
}

// The steps run on one slot and build on each other, so each expected value also shows that the
// other bits were left alone.
TEST_F(SelvaCommands, RecallFlagsFollowTheirBoxesAndASlotBeyondTheListDoesNothing)
{
    CProbeSelva& device = AddProbe();
    UseSlot(device, 0, "Zero", 0x0);
    // Options 0 to 3 are stored inverted and option 4 is not. Switching 0 to 3 off fills the bits
    // up to 0xF, 4 on adds 0x10 for 0x1F, 1 on clears 0x2 for 0x1D, and 4 off gives 0xD.
    const struct {
        int32_t sub;
        int32_t value;
        uint32_t flags;
    } steps[] = {{0, 0, 0x1}, {1, 0, 0x3}, {2, 0, 0x7}, {3, 0, 0xF}, {4, 1, 0x1F}, {1, 1, 0x1D}, {4, 0, 0xD}};
    for (const auto& s : steps) {
        Write(Command(device, 19, 0, s.sub), s.value);
        EXPECT_EQ(device.GetPresetHeader(0).recallFlags, s.flags) << s.sub;
        EXPECT_EQ(Read(Command(device, 19, 0, s.sub)).value, s.value) << s.sub;
    }
    const std::size_t sent = device.Queued().size();
    // Slot 100 lies past the list. Unlike an empty slot, which still sends its flags, it queues no
    // frame at all.
    Write(Command(device, 19, 100, 0), 1);
    EXPECT_EQ(device.Queued().size(), sent);
}

// Runs each command on a device with a panel and on one without. The lists hold the calls in
// order, so an extra view change or selection fails as surely as a missing one.
TEST_F(SelvaCommands, PanelCommandsSteerThePanelAndDoNothingWithoutOne)
{
    struct Case {
        int32_t command;
        int32_t band;
        int32_t sub;
        int32_t object;
        std::vector<int> views;
        std::vector<int> selections;
        int stripMode;
    };
    // The panel starts on view 3 with channel 2 selected and strip mode 9.
    const Case cases[] = {
        {0, 0, 0, 0, {0}, {}, 9},       {4, 0, 0, 0, {4}, {}, 9},   {5, 0, 0, 0, {5}, {}, 9},
        {6, 0, 0, 0, {6}, {}, 9},       {1, 1, 7, 0, {1}, {7}, 9},  {1, 0, 7, 0, {1}, {2}, 9},
        {2, 0, 0, 0, {2}, {2}, 9},      {7, 0, 0, 5, {3}, {5}, 9},  {9, 0, 0, 0, {0}, {}, 9},
        {10, 0, 0, 0, {0}, {}, 10},     {30, 0, 0, 0, {0}, {}, 30},
    };
    for (const Case& c : cases) {
        CProbeSelva& device = AddProbe();
        // Assigned directly rather than through SetView, so the starting state does not appear in
        // the recorded calls.
        panel->view = c.command == 3 ? 0 : 3;
        panel->selected = 2;
        Write(Command(device, c.command, c.band, c.sub, c.object), 1);
        EXPECT_EQ(panel->views, c.views) << c.command;
        EXPECT_EQ(panel->selections, c.selections) << c.command;
        EXPECT_EQ(panel->stripMode, c.stripMode) << c.command;
        // The whole list is compared: one redraw and no other message.
        EXPECT_EQ(Sent(), std::vector<uint32_t>{UWM_REDRAW_PANEL}) << c.command;

        CProbeSelva& bare = AddProbe(301, 0, false);
        Write(Command(bare, c.command, c.band, c.sub, c.object), 1);
        EXPECT_TRUE(window.sent.empty()) << c.command << " without a panel";
        // Command 30 is left out because its value is a text of channel names, which the device
        // can give without a panel.
        if (c.command != 30) {
            EXPECT_EQ(Read(Command(bare, c.command, c.band, c.sub, c.object)).kind, ValueKind::None) << c.command;
        }
    }

    CProbeSelva& device = AddProbe();
    // The toggle reaches the panel and then reads back as on; on the bare device below, the same
    // write leaves it at 0.
    Write(Command(device, 33), 1);
    EXPECT_EQ(panel->globalEq, std::vector<bool>{true});
    EXPECT_EQ(Read(Command(device, 33)).value, 1);
    CProbeSelva& bare = AddProbe(301, 0, false);
    Write(Command(bare, 33), 1);
    EXPECT_EQ(Read(Command(bare, 33)).value, 0) << "no panel, no toggle";
}

// Both conditions are needed: the panel has to be on view 4 and the slot in use. Each of the last
// two cases drops one of them.
TEST_F(SelvaCommands, RenamingPresetsOnlyWhereTheListShowsAUsedSlot)
{
    for (const auto& [used, view, renames] : {std::tuple{true, 4, 1}, {true, 0, 0}, {false, 4, 0}}) {
        CProbeSelva& device = AddProbe();
        if (used)
            UseSlot(device, 0, "A");
        panel->view = view;
        Write(Command(device, 16), 1);
        EXPECT_EQ(panel->renames, renames) << used << view;
    }
}

// Sets up one state with a distinct value for each thing read, then reads the commands back
// without writing any.
TEST_F(SelvaCommands, TheDeviceLevelValues)
{
    CProbeSelva& device = AddProbe();
    device.SetName("Stage Left");
    panel->view = 0;
    panel->stripMode = 10;
    panel->selected = 5;
    CSelvaPresetHeader& header = device.GetCurrentHeader();
    // The mask counts from the first output, which is channel 4: 0x0B has bits 0, 1 and 3, hence
    // channels 4, 5 and 7. Each member of the link holds the same mask.
    header.linkMasks[4] = header.linkMasks[5] = header.linkMasks[7] = 0x0B; // outputs 1, 2, 4
    header.SetChannelName(4, "Top L");
    header.SetChannelName(5, "Top R");
    header.SetChannelName(7, "Sub");
    header.routingMode = 6;
    UseSlot(device, 3, "Show", 0x11);
    device.SelectPreset(3);
    // The number is one above the slot, with 0 for no preset, so 4 names slot 3, "Show". The
    // modified mark puts the star before the name.
    device.GetInfo().currentPreset = 4 | CDeviceInfo::kPresetModified;
    device.GetInfo().aesPairs = 0x04;
    // One reply out of three expected makes command 38 read 33, the fraction being dropped.
    device.StartLoading(3);
    device.CountReply();

    struct Case {
        int32_t command, band, sub, object;
        int32_t kind;
        int32_t value;
        std::string text;
    };
    // Channel 5 is selected, so command 7 reads 1 for channel 7, which is linked with it, and 0
    // for channel 6. Command 18 with band 100 gives the selected slot instead of a name. Commands
    // 12 and 39 have no value to read, so their kind is None.
    const Case cases[] = {
        {0, 0, 0, 0, ValueKind::OnOff, 1, ""},
        {4, 0, 0, 0, ValueKind::OnOff, 0, ""},
        {7, 0, 0, 7, ValueKind::OnOff, 1, ""}, // output 4 is linked with output 2
        {7, 0, 0, 6, ValueKind::OnOff, 0, ""},
        {8, 0, 0, 0, ValueKind::Text, 0, "Stage Left"},
        {9, 0, 0, 0, ValueKind::OnOff, 0, ""},
        {10, 0, 0, 0, ValueKind::OnOff, 1, ""},
        {11, 0, 0, 0, ValueKind::OnOff, 0, ""},
        {18, 3, 0, 0, ValueKind::Text, 0, "Show"},
        {18, 4, 0, 0, ValueKind::Text, 0, "--"},
        {18, 100, 0, 0, ValueKind::Enumeration, 3, ""},
        {18, 3, 1, 0, ValueKind::OnOff, 1, ""},
        {18, 4, 1, 0, ValueKind::OnOff, 0, ""},
        {19, 3, 0, 0, ValueKind::OnOff, 0, ""}, // 0x1 set: no mute on recall
        {19, 3, 1, 0, ValueKind::OnOff, 1, ""},
        {19, 3, 4, 0, ValueKind::OnOff, 1, ""},
        {19, 4, 1, 0, ValueKind::OnOff, 0, ""},
        {19, 100, 1, 0, ValueKind::OnOff, 0, ""},
        {21, 0, 0, 7, ValueKind::Text, 0, "Sub"},
        {23, 0, 0, 0, ValueKind::Text, 0, "Routing Mode : 2x3 Crossover"},
        {27, 2, 0, 0, ValueKind::Enumeration, 1, ""},
        {27, 1, 0, 0, ValueKind::Enumeration, 0, ""},
        {30, 0, 0, 5, ValueKind::Text, 0, "Top L \\ Top R \\ Sub"},
        {30, 0, 0, 0, ValueKind::Text, 0, "Input A"},
        {31, 0, 0, 0, ValueKind::Text, 0, "*Show"},
        {33, 0, 0, 0, ValueKind::OnOff, 0, ""},
        {34, 0, 0, 0, ValueKind::OnOff, 0, ""},
        {35, 0, 0, 0, ValueKind::OnOff, 0, ""},
        {37, 0, 0, 0, ValueKind::OnOff, 0, ""},
        {38, 0, 0, 0, ValueKind::Enumeration, 33, ""},
        {12, 0, 0, 0, ValueKind::None, 0, ""},
        {39, 0, 0, 0, ValueKind::None, 0, ""},
    };
    for (const Case& c : cases) {
        const CParameterValue v = Read(Command(device, c.command, c.band, c.sub, c.object));
        // Names the case in a failure as command/band/sub/object, in the order of the table's
        // columns.
        const std::string where = std::to_string(c.command) + "/" + std::to_string(c.band) + "/" +
                                  std::to_string(c.sub) + "/" + std::to_string(c.object);
        EXPECT_EQ(v.kind, c.kind) << where;
        EXPECT_EQ(v.value, c.value) << where;
        EXPECT_EQ(v.text, c.text) << where;
    }
    // 0 and 7 have names, while 8 gives an empty text rather than reading past the names.
    const std::pair<uint8_t, const char*> modes[] = {{0, "Routing Mode : Mix Matrix"},
                                                     {7, "Routing Mode : 2x2 Crossover + 2 Aux"},
                                                     {8, ""}};
    for (const auto& [mode, text] : modes) {
        header.routingMode = mode;
        EXPECT_EQ(Read(Command(device, 23)).text, text) << int(mode);
    }
    // The same preset without the modified mark loses the star; 0 then names no preset and gives
    // an empty text.
    device.GetInfo().currentPreset = 4;
    EXPECT_EQ(Read(Command(device, 31)).text, "Show");
    device.GetInfo().currentPreset = 0;
    EXPECT_EQ(Read(Command(device, 31)).text, "");
}

// Names have byte limits but are cut between UTF-8 characters, so a result can be one byte shorter
// than its limit allows.
TEST_F(SelvaCommands, NamesAreCutAtTheirFieldsAndAtACharacter)
{
    // Over both second-generation rows.
    const auto run = [&]<class Probe>(int32_t model) {
        SCOPED_TRACE(model);
        Probe& device = AddProbe<Probe>(model);
        // At 51 bytes the name is cut to 49, yet exactly 50 bytes, written further down, are kept
        // whole. The two writes pin both sides of that edge.
        const std::string fifty(50, 'n');
        WriteText(Command(device, 8), fifty + "x");
        EXPECT_EQ(device.GetName(), std::string(49, 'n'));
        // Checked right after the first rename, because the renames below would post these
        // messages again.
        for (uint32_t m : {UWM_PANEL_NAME_CHANGED, UWM_REFRESH_SIDEBAR, UWM_REFRESH_MAIN_PANEL, UWM_DEVICE_LOAD_COMPLETE})
            EXPECT_EQ(Posted(m), 1) << m;
        EXPECT_EQ(window.Posted().front().wParam, reinterpret_cast<uintptr_t>(device.GetControlPanel()));
        WriteText(Command(device, 8), fifty);
        EXPECT_EQ(device.GetName(), fifty);
        // A two-byte letter across the 49th byte goes whole.
        WriteText(Command(device, 8), std::string(48, 'n') + "\xC3\xA9" + "zz");
        EXPECT_EQ(device.GetName(), std::string(48, 'n'));

        // Channel names hold 11 bytes: "Kick Drum " takes 10 of them and leaves room for one
        // letter of "Left".
        WriteText(Command(device, 21, 0, 0, 3), "Kick Drum Left");
        EXPECT_EQ(device.GetChannelName(3), "Kick Drum L");
        EXPECT_EQ(device.Queued().back().GetCommand(), 127) << "names then links";
        WriteText(Command(device, 21, 0, 0, 4), "Wedges Caf\xC3\xA9");
        EXPECT_EQ(device.GetChannelName(4), "Wedges Caf") << "the 11th byte would split the last letter";
        // Channels run from 0 to 11, four inputs and eight outputs, so 12 is one past the end. The
        // test only requires the write to return.
        WriteText(Command(device, 21, 0, 0, 12), "None");

        // Preset names hold 63 bytes. In the second write the two-byte letter takes bytes 63 and
        // 64, so it is dropped whole and 62 remain.
        WriteText(Command(device, 17, 2), std::string(70, 'p'));
        EXPECT_EQ(device.GetPresetHeader(2).GetName(), std::string(63, 'p'));
        WriteText(Command(device, 17, 2), std::string(62, 'p') + "\xC3\xA9");
        EXPECT_EQ(device.GetPresetHeader(2).GetName(), std::string(62, 'p'));
    };
    // The lambda's type parameter does not appear in its arguments, so it cannot be deduced and
    // the call has to name it.
    run.operator()<CProbeSelva>(301);
    run.operator()<CProbePaxo>(CPaxoDevice::kModelCode);
}

// One device serves the whole test, so the growing command list shows which writes got through:
// 114 for the store and 116 for the confirmed delete.
TEST_F(SelvaCommands, StoringAsksOnlyOverAUsedSlotAndDeletingAnEmptySlotDoesNothing)
{
    CProbeSelva& device = AddProbe();
    device.SelectPreset(4);
    Write(Command(device, 13), 1);
    EXPECT_TRUE(Boxes().empty()) << "an empty slot";
    EXPECT_EQ(Commands(device), std::vector<int32_t>{114});
    EXPECT_EQ(Sent().back(), UWM_DEVICE_LOAD_COMPLETE);

    UseSlot(device, 4, "Used");
    // Answers one question with Cancel. The messages are cleared as well, so that the empty check
    // below covers only the refused store.
    window.answers = {false};
    window.sent.clear();
    Write(Command(device, 13), 1);
    EXPECT_EQ(Boxes().back(), "This will overwrite the currently stored preset. Continue?");
    EXPECT_EQ(Commands(device), std::vector<int32_t>{114}) << "cancelled";
    EXPECT_TRUE(window.sent.empty());

    device.SelectPreset(6);
    // Cleared before the delete of the empty slot, so the two questions counted at the end both
    // come from slot 4.
    window.boxes.clear();
    Write(Command(device, 15), 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Commands(device), std::vector<int32_t>{114});

    device.SelectPreset(4);
    // The first delete is refused and the second accepted, so both questions are asked but a
    // single 116 is queued.
    window.answers = {false, true};
    Write(Command(device, 15), 1);
    EXPECT_EQ(Commands(device), std::vector<int32_t>{114}) << "cancelled";
    Write(Command(device, 15), 1);
    EXPECT_EQ(Boxes(), (std::vector<std::string>(2, "This will permanently delete the currently selected preset. "
                                                    "Continue?")));
    EXPECT_EQ(Commands(device), (std::vector<int32_t>{114, 116}));
}

// Three flag values show the two bits apart: 0 recalls everything and mutes, 0x1 recalls
// everything without muting, and 0x8 mutes but keeps the current outputs.
TEST_F(SelvaCommands, RecallCopiesByTheFlagsAndMutesWithoutMarkingThePreset)
{
    for (uint32_t flags : {0u, 0x1u, 0x8u}) {
        CProbeSelva& device = AddProbe();
        UseSlot(device, 7, "Seven", flags);
        auto& stored = device.GetPresetSettings(7);
        // GetSettings is changed through a local and written back with SetSettings. Channel 4 is
        // the first output and channel 0 an input, so one gain from each side shows what was
        // copied.
        auto gain = stored.gains[4].GetSettings();
        gain.gain = -600;
        stored.gains[4].SetSettings(gain);
        auto input = stored.gains[0].GetSettings();
        input.gain = -300;
        stored.gains[0].SetSettings(input);
        device.GetPresetHeader(7).SetChannelName(5, "Fill");
        device.SelectPreset(7);
        Write(Command(device, 14), 1);

        const CSelvaSettings& s = device.GetCurrentSettings();
        const bool outputs = (flags & 0x8) == 0;
        EXPECT_EQ(s.gains[4].GetSettings().gain, outputs ? -600 : 0) << flags;
        EXPECT_EQ(s.gains[0].GetSettings().gain, -300) << flags;
        // Output names follow the same bit as output settings. Channel 5 is the second output, so
        // without the copy it keeps its default "Output 2".
        EXPECT_EQ(device.GetChannelName(5), outputs ? "Fill" : "Output 2") << flags;
        EXPECT_EQ(device.GetCurrentHeader().GetName(), "Seven");
        const bool muted = (flags & 0x1) == 0;
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ((s.gains[4 + j].GetSettings().flags & CGainObj::kMute) != 0, muted) << flags << " " << j;
        // Slot 7 gives 8, with no modified bit, even when the recall also muted the outputs.
        EXPECT_EQ(device.GetInfo().currentPreset, 8) << "not marked modified";
        EXPECT_EQ(Read(Command(device, 31)).text, "Seven");
        EXPECT_EQ(Commands(device), std::vector<int32_t>{115}) << "the device mutes itself";
        EXPECT_EQ(panel->graphInvalidations, 1);
        EXPECT_EQ(Sent().back(), UWM_REDRAW_PANEL);
    }
    CProbeSelva& device = AddProbe();
    device.SelectPreset(9);
    Write(Command(device, 14), 1);
    EXPECT_TRUE(device.Queued().empty()) << "an empty slot recalls nothing";
}

// Changes one value for each command, refuses all three and checks that nothing moved, then
// repeats them with consent.
TEST_F(SelvaCommands, ResetAndTheEqResetsAskFirst)
{
    CProbeSelva& device = AddProbe();
    auto geq = device.GetCurrentSettings().geqs[1].GetSettings();
    geq.gains[3] = 400;
    device.GetCurrentSettings().geqs[1].SetSettings(geq);
    // Outputs are counted from channel 4, so band 0 of output 2 belongs to channel 6, the channel
    // that command 36 is given below.
    auto band = device.GetCurrentSettings().outputBands[CSelvaSettings::OutputBand(2, 0)].GetSettings();
    band.gain = 500;
    device.GetCurrentSettings().outputBands[CSelvaSettings::OutputBand(2, 0)].SetSettings(band);
    auto gain = device.GetCurrentSettings().gains[0].GetSettings();
    gain.gain = -1000;
    device.GetCurrentSettings().gains[0].SetSettings(gain);

    // Used up by the first three commands. The second round is then answered by the window's
    // default, which accepts.
    window.answers = {false, false, false};
    Write(Command(device, 35, 1), 1);
    Write(Command(device, 36, 6), 1);
    Write(Command(device, 26), 1);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "This will force all faders to 0dB. Are you sure you want to continue?",
                           "This will reset all PEQ to default settings. Are you sure you want to continue?",
                           "This will reset the current settings and mute the device. Continue?"}));
    EXPECT_EQ(device.GetCurrentSettings().geqs[1].GetSettings().gains[3], 400);
    EXPECT_TRUE(device.Queued().empty());

    Write(Command(device, 35, 1), 1);
    EXPECT_EQ(device.GetCurrentSettings().geqs[1].GetSettings().gains[3], 0);
    Write(Command(device, 36, 6), 1);
    EXPECT_EQ(device.GetCurrentSettings().outputBands[CSelvaSettings::OutputBand(2, 0)].GetSettings().gain, 0);
    // The full reset comes last: run earlier, it would clear the equaliser values and hide whether
    // the two narrower resets had worked.
    Write(Command(device, 26), 1);
    EXPECT_EQ(device.GetCurrentSettings().gains[0].GetSettings().gain, 0);
}

TEST_F(SelvaCommands, TheRoutingWizardRunsWithTheDeviceBusy)
{
    CProbeSelva& device = AddProbe();
    bool busyWhileShown = false;
    // The hook runs in place of the dialog, the one moment at which the busy state can be seen. It
    // refers to locals of this test, so it is taken out again right after the command.
    auto previous = CModalDialogHook<CWizardSheetView>::Set([&](CWizardSheetView&) {
        busyWhileShown = device.IsBusy();
        return IDCANCEL;
    });
    Write(Command(device, 22), 1);
    CModalDialogHook<CWizardSheetView>::Set(std::move(previous));
    EXPECT_TRUE(busyWhileShown);
    EXPECT_FALSE(device.IsBusy());
    EXPECT_TRUE(device.Queued().empty());
}

namespace {

// A main window whose boxes are modal: while one is open, what was posted
// meanwhile runs, as in a modal box's own loop.
class CModalBoxWindow : public CFakeMainWindow
{
public:
    bool ShowMessageBox(const std::string& text, bool okCancel) override
    {
        // The opening is logged before pumping. Work posted by the command would therefore log
        // itself between "open" and "answered", which is how a dialog opening under the box shows
        // up.
        log.push_back("open " + text);
        Pump();
        const bool answer = CFakeMainWindow::ShowMessageBox(text, okCancel);
        log.push_back("answered " + text);
        return answer;
    }

    std::vector<std::string> log;
};

} // namespace

// On a device in a link group the warning that the command stays local is
// answered before the command's own dialog opens, never under it.
TEST_F(SelvaCommands, TheLinkWarningIsAnsweredBeforeTheCommandsDialogOpens)
{
    const std::string warning = "This function will not be executed on linked devices";
    CModalBoxWindow modal;
    modal.SetCore(core.get());
    // Declines the reset's question, so no case changes the device and the queue is still empty at
    // the end.
    modal.defaultAnswer = false;
    core->SetMainWindow(&modal);
    CProbeSelva& device = AddProbe();
    auto group = std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup);
    // One member is enough for the device to count as linked; no second device is needed.
    group->AddMember(CParameterAddress(device.GetId(), 0, 0, 0, 0, 0));
    core->AppendLinkGroup(std::move(group));
    auto previous = CModalDialogHook<CWizardSheetView>::Set([&](CWizardSheetView&) {
        modal.log.push_back("wizard");
        return IDCANCEL;
    });

    struct Case {
        int32_t command;
        std::string dialog;
        bool box;
    };
    const Case cases[] = {
        {22, "wizard", false},
        {26, "This will reset the current settings and mute the device. Continue?", true},
        {32, "Cannot lock devices in link groups", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        modal.log.clear();
        std::vector<CRectangle> rects;
        // Written straight to the core because the fixture's Write pumps its own window, while
        // this command's posted work waits in modal.
        core->SetParameterValue(CParameterValue(Command(device, c.command), 1, ValueKind::OnOff), rects, nullptr,
                                true, false, true);
        modal.Pump();
        std::vector<std::string> expected = {"open " + warning, "answered " + warning};
        if (c.box) {
            expected.push_back("open " + c.dialog);
            expected.push_back("answered " + c.dialog);
        } else {
            expected.push_back(c.dialog);
        }
        EXPECT_EQ(modal.log, expected);
    }
    CModalDialogHook<CWizardSheetView>::Set(std::move(previous));
    // The core outlives modal, which is local to this test, so the fixture's window has to be set
    // again before the test returns.
    core->SetMainWindow(&window);
    EXPECT_TRUE(device.Queued().empty());
}

TEST_F(SelvaCommands, FileDialogsHaveTheFamilysTitlesFiltersAndExtensions)
{
    struct Case {
        int32_t command;
        bool shift;
        uint32_t firmware;
        SFileDialog dialog;
    };
    // The open filter depends on the firmware version: with 0 it offers *.selvalpre, with 100120
    // it does not. For saving, SHIFT switches title, filter and suffix to the locked kind.
    const Case cases[] = {
        {24, false, 0, {false, L"Open Selva Preset File", L"Selva & Kora Preset Files", L"*.selvapre;*.selvalpre;*.korapre;", L"selvapre", L""}},
        {24, false, 100120, {false, L"Open Selva Preset File", L"Selva & Kora Preset Files", L"*.selvapre;*.korapre;", L"selvapre", L""}},
        {25, false, 0, {true, L"Save Selva Preset File", L"Selva Preset Files", L"*.selvapre", L"selvapre", L""}},
        {25, true, 0, {true, L"Save Selva Locked Preset File", L"Selva Locked Preset Files", L"*.selvalpre", L"selvalpre", L""}},
        {28, false, 0, {true, L"Save Selva Library File", L"Selva Library Files", L"*.selvalib", L"selvalib", L""}},
        {29, false, 0, {false, L"Open Selva Library File", L"Selva & Kora Library Files", L"*.selvalib;*.koralib", L"selvalib", L""}},
    };
    // Saving a locked preset asks for a password first. The hook fills it in and presses Save, so
    // that the command goes on to its file dialog.
    auto lockedHook = CModalDialogHook<CLockedSettingsDlg>::Set([](CLockedSettingsDlg& dialog) {
        Find<QLineEdit>(*dialog.GetDialog(), 1306)->setText(QStringLiteral("secret"));
        dialog.OnBnClickedSave();
        return DialogResult(*dialog.GetDialog());
    });
    for (const Case& c : cases) {
        CProbeSelva& device = AddProbe();
        device.GetInfo().firmwareVersion = c.firmware;
        shift = c.shift;
        ExpectCancelledFileDialog(device, c.command, c.dialog);
    }
    CModalDialogHook<CLockedSettingsDlg>::Set(std::move(lockedHook));
}

// Three of the files hold the same bytes and differ only in name, so a different outcome can come
// only from the extension.
TEST_F(SelvaCommands, TheExtensionChoosesTheReader)
{
    CProbeSelva& source = AddProbe();
    source.GetCurrentHeader().SetName("From File");
    ASSERT_TRUE(source.SavePresetFile(PathOf("saved.selvapre")));
    const Bytes selva = ReadFile(PathOf("saved.selvapre"));
    WriteFile("a.selvapre", selva);
    WriteFile("b.korapre", KoraPresetFile("First Gen"));
    WriteFile("a.selva.txt", selva);
    WriteFile("a.SELVAPRE", selva);

    // The extension has to match in case and be the last one: a.SELVAPRE and a.selva.txt leave the
    // header at its default name, and no box tells the user.
    const struct {
        const char* file;
        bool shift;
        std::string name; // of the current header afterwards
        std::vector<std::string> boxes;
    } cases[] = {
        {"a.selvapre", false, "From File", {}},
        {"b.korapre", false, "First Gen", {}},
        {"b.korapre", true, "First Gen", {}}, // SHIFT changes nothing here
        {"a.selva.txt", false, "Current Settings", {}},
        {"a.SELVAPRE", false, "Current Settings", {}},
    };
    for (const auto& c : cases) {
        CProbeSelva& device = AddProbe();
        shift = c.shift;
        window.boxes.clear();
        // Queues the path that the next file dialog returns, so one answer is set for each
        // command.
        fileAnswers = {PathOf(c.file)};
        Write(Command(device, 24), 1);
        EXPECT_EQ(device.GetCurrentHeader().GetName(), c.name) << c.file;
        EXPECT_EQ(Boxes(), c.boxes) << c.file;
    }
}

// The same file is opened twice, without and with SHIFT, each time on a new device so that no lock
// carries over.
TEST_F(SelvaCommands, ALockedPresetOpensLockedOrWithSHIFTAndItsPasswordUnlocked)
{
    CProbeSelva& source = AddProbe();
    // Works on copies, so the source device itself stays unlocked and only the file gets the lock.
    CSelvaSettings settings = source.GetCurrentSettings();
    CSelvaPresetHeader header = source.GetCurrentHeader();
    auto limiter = settings.limiters[0].GetSettings();
    limiter.lock = 0x80;
    settings.limiters[0].SetSettings(limiter);
    ASSERT_TRUE(source.SaveLockedPresetFile(PathOf("l.selvalpre"), header, settings, "pw"));

    int asked = 0;
    auto previous = CModalDialogHook<CPasswordDlg>::Set([&](CPasswordDlg& dialog) {
        ++asked;
        if (auto* edit = dialog.GetDialog()->findChild<QLineEdit*>())
            edit->setText(QStringLiteral("pw"));
        return IDOK;
    });
    for (bool held : {false, true}) {
        CProbeSelva& device = AddProbe();
        shift = held;
        fileAnswers = {PathOf("l.selvalpre")};
        Write(Command(device, 24), 1);
        // The counter is not reset between rounds: it stays 0 after the plain open and reaches 1
        // after the one with SHIFT.
        EXPECT_EQ(asked, held ? 1 : 0);
        EXPECT_EQ(device.GetCurrentSettings().HasLockedParameters(), !held) << held;
    }
    CModalDialogHook<CPasswordDlg>::Set(std::move(previous));
}

// A single locked parameter, here one delay, is enough for the refusal, which comes before any
// file dialog opens.
TEST_F(SelvaCommands, SavingALockedPresetRefusesSettingsThatAreLockedAlready)
{
    CProbeSelva& device = AddProbe();
    auto delay = device.GetCurrentSettings().delays[5].GetSettings();
    delay.lock = 0x80;
    device.GetCurrentSettings().delays[5].SetSettings(delay);
    shift = true;
    Write(Command(device, 25), 1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Cannot re-lock a preset with locked parameters"});
    EXPECT_TRUE(fileDialogs.empty());

    // An ordinary save of the same settings is allowed, lock included.
    shift = false;
    fileAnswers = {PathOf("plain.selvapre")};
    Write(Command(device, 25), 1);
    EXPECT_TRUE(std::filesystem::exists(files.Path() / "plain.selvapre"));
}

// Runs a refused file and then a good one on the same device, so the preset number survives the
// first and is dropped by the second.
TEST_F(SelvaCommands, OpeningALibraryForgetsTheCurrentPresetOnlyOnceTheReaderTookIt)
{
    CProbeSelva& device = AddProbe();
    device.GetInfo().currentPreset = 5;
    // Five bytes are too few for a library, so the reader refuses the file and a box reports it.
    WriteFile("bad.selvalib", Hex({1, 0, 0, 0, 9}));
    fileAnswers = {PathOf("bad.selvalib")};
    Write(Command(device, 29), 1);
    EXPECT_EQ(device.GetInfo().currentPreset, 5) << "refused";
    EXPECT_FALSE(Boxes().empty());

    CProbeSelva& source = AddProbe();
    UseSlot(source, 0, "Kept");
    // Saved by calling the device directly, so no file dialog uses up an answer here.
    ASSERT_TRUE(source.SaveLibraryFile(PathOf("good.selvalib")));
    fileAnswers = {PathOf("good.selvalib")};
    Write(Command(device, 29), 1);
    EXPECT_EQ(device.GetInfo().currentPreset, 0);
}

// Covers each number from 0 to 40. Those in neither group, such as 30, 33 and 38 to 40, are Local:
// they stay on this device without a warning.
TEST_F(SelvaCommands, LinkBehaviourIsTheTablesColumn)
{
    CProbeSelva& device = AddProbe();
    for (int32_t command = 0; command <= 40; ++command) {
        const bool warns = command == 13 || command == 14 || command == 15 || (command >= 20 && command <= 29) ||
                           command == 31 || command == 32 || command == 37;
        // The equaliser resets 35 and 36 are in this group, so they go to linked devices, whereas
        // the full reset 26 warns and stays local.
        const bool passes = command >= 34 && command <= 36;
        const int expected = warns ? LinkBehaviour::LocalWithWarning
                                   : passes ? LinkBehaviour::Linked : LinkBehaviour::Local;
        EXPECT_EQ(device.GetLinkBehaviour(CParameterValue(Command(device, command), 1, ValueKind::OnOff)), expected)
            << command;
    }
    // An address on channel 3 instead of the device level is an ordinary parameter and follows the
    // link.
    EXPECT_EQ(device.GetLinkBehaviour(CParameterValue(CParameterAddress(device.GetId(), 3, 0, 0, 0, 0), 0)),
              LinkBehaviour::Linked);
}

#include "controls/PEQControl.h"
#include "devices/proc4x8/Processor4x8Panel.h"

// Repeats some of the panel commands on the real panel, to show that it acts on the calls the
// recording panel merely notes.
TEST_F(SelvaCommands, TheDrawnPanelFollowsTheCommands)
{
    // Add gives a device with its own drawn panel. The fixture's panel member stays null here, so
    // the test goes through drawn.
    CSelvaDevice& device = Add();
    auto* drawn = dynamic_cast<CProcessor4x8Panel*>(device.GetControlPanel());
    ASSERT_NE(drawn, nullptr);
    Write(Command(device, 5), 1);
    EXPECT_EQ(drawn->GetView(), 5);
    EXPECT_EQ(Read(Command(device, 5)).value, 1);
    // Starts from view 5, so reaching view 0 shows that command 10 changes the view along with the
    // sub mode.
    Write(Command(device, 10), 1);
    EXPECT_EQ(drawn->GetView(), 0);
    EXPECT_EQ(drawn->GetSubMode(), 10);
    EXPECT_EQ(Read(Command(device, 10)).value, 1);
    Write(Command(device, 1, 1, 6), 1);
    EXPECT_EQ(drawn->GetView(), 1);
    EXPECT_EQ(drawn->GetSelectedChannel(), 6);
    Write(Command(device, 33), 1);
    for (const auto& editor : drawn->Controls().eq) {
        // Not each editor has a graph, so those without one are skipped.
        if (editor.graph) {
            EXPECT_TRUE(editor.graph->IsShowGlobalEQ());
        }
    }
}
