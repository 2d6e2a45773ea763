/*
 * Drives a Paxo device's commands through the core and checks what each queues, which dialogs it
 * opens and what it changes in settings, header and panel. A test adds a probe device, prepares
 * its slots, lock or version, writes to a parameter address and then reads back the queue, byte
 * for byte where the layout matters. Hooks stand in for the modal dialogs to answer, count or
 * cancel them, and each is put back before its test ends. The firmware tests first rebuild the
 * core over a temporary folder and scan it, since the load dialog works from what the scan found.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <QCheckBox>
#include <QLineEdit>

#include "core/system/LinkGroup.h"
#include "devices/proc4x8/SelvaEditControlPanelAccessDlg.h"
#include "devices/proc4x8/SelvaFIRConfigDlg.h"
#include "devices/shared/WizardSheetView.h"
#include "shell/ControlPanelPINDlg.h"
#include "shell/KoraLoadFirmwareDlg.h"
#include "shell/LockedSettingsDlg.h"
#include "tests/selva/SelvaCommandFixture.h"

namespace {

constexpr int32_t kPaxo = CPaxoDevice::kModelCode;

// Counts the dialogs of a kind that open, and cancels them.
template <class Dialog>
class CCountedDialog
{
public:
    // The hook captures this object's address, so the counter must stay where it was built for as
    // long as it is installed.
    CCountedDialog()
    {
        m_previous = CModalDialogHook<Dialog>::Set([this](Dialog&) {
            ++opened;
            return IDCANCEL;
        });
    }
    // Puts back the hook that was there before. Two counters for the same dialog would have to be
    // destroyed in reverse order, as each one restores what it found.
    ~CCountedDialog() { CModalDialogHook<Dialog>::Set(std::move(m_previous)); }

    int opened = 0;

private:
    typename CModalDialogHook<Dialog>::Hook m_previous;
};

class PaxoCommands : public SelvaCommandFixture
{
protected:
    // The handle decides the transport: 0 leaves the device on UDP, any other value makes it a USB
    // device, which changes the timeouts. Without a panel, commands that act on a view have
    // nothing to work on.
    CProbePaxo& AddPaxo(CDevice::UsbHandle usb = 0, bool withPanel = true)
    {
        return AddProbe<CProbePaxo>(kPaxo, usb, withPanel);
    }
    // Makes a slot look stored without any traffic, so the queue stays empty until the command
    // under test runs.
    static void UseSlot(CProbePaxo& device, int slot, const std::string& name, uint32_t flags = 0)
    {
        device.SetPresetUsed(slot, true);
        device.GetPresetHeader(slot).SetName(name);
        device.GetPresetHeader(slot).recallFlags = flags;
    }
    // The command numbers alone, in the order queued, for tests where the payload doesn't matter.
    static std::vector<int32_t> Commands(CProbePaxo& device)
    {
        std::vector<int32_t> commands;
        for (const CMessage& m : device.Queued())
            commands.push_back(m.GetCommand());
        return commands;
    }
    CString PathOf(const std::string& name) const { return (files.Path() / name).wstring(); }

    CTempDir files;
};

// Pads with zeros up to the width and cuts longer text off there, so text that fills the field has
// no terminating zero. "Stage" in a 50-byte field is 5 characters and 45 zeros.
Bytes Field(const std::string& text, std::size_t width)
{
    Bytes field(width, 0);
    std::memcpy(field.data(), text.data(), std::min(text.size(), width));
    return field;
}

// Takes any number of values despite its name; the link mask frame below passes twelve.
Bytes Bytes8(std::initializer_list<int> bytes)
{
    return Hex(bytes);
}

} // namespace

TEST_F(PaxoCommands, QueuedFramesAreTheTablesBytes)
{
    // Renaming one channel sends all twelve names, so the expected frame needs the default names
    // around "Kick" on channel 1.
    const char* names[] = {"Input A",  "Kick",     "Input C",  "Input D",  "Output 1", "Output 2",
                           "Output 3", "Output 4", "Output 5", "Output 6", "Output 7", "Output 8"};
    // The length word counts what follows it: 12 names of 12 bytes and one byte of routing mode,
    // 144 + 1 = 145.
    Bytes channelNames = U32(145);
    for (const char* name : names) {
        const Bytes field = Field(name, 12);
        channelNames.insert(channelNames.end(), field.begin(), field.end());
    }
    channelNames.push_back(1); // the routing mode

    // The command runs on a fresh device, and its frames must match in number, order and content.
    struct Case {
        const char* name;
        CDevice::UsbHandle usb;
        std::function<void(PaxoCommands&, CProbePaxo&)> run;
        std::vector<Bytes> frames;
        uint32_t timeout; // of the first; 0: not checked
    };
    const Case cases[] = {
        {"12 identify", 0, [](auto& t, auto& d) { t.Write(Command(d, 12), 1); }, {Frame(-1, 0, 112, U32(0))}, 30},
        {"8 device name",
         0,
         [](auto& t, auto& d) { t.WriteText(Command(d, 8), "Stage"); },
         {Frame(-1, 0, 113, Concat({U32(50), Field("Stage", 50)}))},
         0},
        {"14 recall, UDP",
         0,
         [](auto& t, auto& d) {
             // The recall frame carries the plain slot number 2, not the value one higher that the
             // current preset is kept as.
             UseSlot(d, 2, "Two", 0x1);
             d.SelectPreset(2);
             t.Write(Command(d, 14), 1);
         },
         {Frame(-1, 0, 115, U32(2))},
         200},
        {"14 recall, USB",
         9,
         [](auto& t, auto& d) {
             // Same recall and same bytes as over UDP; with a USB handle the frame is given 400
             // instead of 200 to be answered.
             UseSlot(d, 2, "Two", 0x1);
             d.SelectPreset(2);
             t.Write(Command(d, 14), 1);
         },
         {Frame(-1, 0, 115, U32(2))},
         400},
        {"17 rename slot 5 with slot 1 selected",
         0,
         [](auto& t, auto& d) {
             // Slot 1 is selected only to show that the slot in the address, 5, decides which
             // preset is renamed.
             d.SelectPreset(1);
             t.WriteText(Command(d, 17, 5), "Main");
         },
         {Frame(-1, 0, 117, Concat({U32(5), U32(64), Field("Main", 64)}))},
         0},
        {"21 channel name",
         0,
         [](auto& t, auto& d) {
             // The routing mode turns up as the last byte of the names frame. The masks get twelve
             // different values, so a swapped channel in the second frame would be seen.
             d.GetCurrentHeader().routingMode = 1;
             for (int c = 0; c < 12; ++c)
                 d.GetCurrentHeader().linkMasks[c] = static_cast<uint8_t>(c + 1);
             t.WriteText(Command(d, 21, 0, 0, 1), "Kick");
         },
         {Frame(-1, 0, 122, channelNames), Frame(-1, 0, 127, Bytes8({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}))},
         0},
        {"27 pair 3 on",
         0,
         [](auto& t, auto& d) {
             // Pair 0 is on already. Turning on pair 3 adds 1 << 3, and the whole word 0x01 | 0x08
             // = 0x09 is sent.
             d.GetInfo().aesPairs = 0x01;
             t.Write(Command(d, 27, 3), 1, ValueKind::Enumeration);
         },
         {Frame(-1, 0, 130, U32(0x09))},
         0},
        {"19 sub 4 on sets 0x10",
         0,
         [](auto& t, auto& d) {
             // The sub index is the bit number: 0x2 | 1 << 4 = 0x12.
             UseSlot(d, 1, "One", 0x2);
             t.Write(Command(d, 19, 1, 4), 1);
         },
         {Frame(-1, 0, 134, Concat({U32(1), U32(0x12)}))},
         0},
        {"19 sub 0 on clears 0x1",
         0,
         [](auto& t, auto& d) {
             // Sub 0 works the other way round from sub 4: switching it on clears its bit, so 0x3
             // becomes 0x2.
             UseSlot(d, 1, "One", 0x3);
             t.Write(Command(d, 19, 1, 0), 1);
         },
         {Frame(-1, 0, 134, Concat({U32(1), U32(0x2)}))},
         0},
        {"19 empty slot sends the unchanged word",
         0,
         [](auto& t, auto& d) {
             // The slot is not marked as used, yet a frame goes out for it with the flag word it
             // has.
             d.GetPresetHeader(3).recallFlags = 0x6;
             t.Write(Command(d, 19, 3, 1), 1);
         },
         {Frame(-1, 0, 134, Concat({U32(3), U32(0x6)}))},
         0},
        {"SetLock restricted", 0, [](auto&, auto& d) { d.SetLock(0x20000 | 77, 0x40000005); },
         {Frame(-1, 0, 131, U32(0x20000 | 77)), Frame(-1, 0, 133, U32(0x40000005))}, 0},
    };
    // Each case gets its own device, so its queue starts empty and no earlier setup leaks in.
    for (const Case& c : cases) {
        CProbePaxo& device = AddPaxo(c.usb);
        c.run(*this, device);
        const std::vector<CMessage> queued = device.Queued();
        // Has to stop the test on a mismatch, because the loop below indexes the expected frames
        // by the queue's length.
        ASSERT_EQ(queued.size(), c.frames.size()) << c.name;
        for (std::size_t i = 0; i < queued.size(); ++i)
            EXPECT_EQ(FrameBytes(queued[i]), c.frames[i]) << c.name << " " << i;
        if (c.timeout != 0) {
            EXPECT_EQ(queued[0].GetTimeout(), c.timeout) << c.name;
        }
    }
}

TEST_F(PaxoCommands, TheFamilysOwnRowsOpenNoDialog)
{
    CCountedDialog<CWizardSheetView> wizard;
    CCountedDialog<CSelvaFIRConfigDlg> fir;
    CCountedDialog<CLockedSettingsDlg> locked;
    // These rows are accepted but must leave no trace: no message, box, file dialog or undo step.
    // Only 37 does something visible, which is to enter the panel's view again.
    for (int32_t command : {20, 22, 23, 31, 37}) {
        SCOPED_TRACE(command);
        CProbePaxo& device = AddPaxo();
        // A view other than the starting one, so that entering it again can be told from a jump to
        // a fixed view.
        panel->view = 3;
        Write(Command(device, command), 1);
        EXPECT_FALSE(device.IsBusy());
        EXPECT_TRUE(device.Queued().empty());
        EXPECT_TRUE(Boxes().empty());
        EXPECT_TRUE(fileDialogs.empty());
        EXPECT_FALSE(core->CanUndo());
        if (command == 37) {
            EXPECT_EQ(panel->views, std::vector<int>{3}) << "the current view entered again";
            EXPECT_EQ(Sent(), std::vector<uint32_t>{UWM_REDRAW_PANEL});
        } else {
            EXPECT_TRUE(panel->views.empty());
            EXPECT_TRUE(window.sent.empty());
        }
    }
    EXPECT_EQ(wizard.opened, 0);
    EXPECT_EQ(fir.opened, 0);

    // Without a panel, 37 does nothing.
    CProbePaxo& bare = AddPaxo(0, false);
    Write(Command(bare, 37), 1);
    EXPECT_TRUE(window.sent.empty());
    EXPECT_EQ(Read(Command(bare, 37)).value, 0);
    EXPECT_EQ(locked.opened, 0);
}

TEST_F(PaxoCommands, SavingWithShiftOnlyChecksForLockedParameters)
{
    CCountedDialog<CLockedSettingsDlg> locked;
    CProbePaxo& device = AddPaxo();
    // Stands for the Shift key being held while the command runs.
    shift = true;
    Write(Command(device, 25), 1);
    EXPECT_TRUE(Boxes().empty()) << "no locks: nothing";
    EXPECT_TRUE(fileDialogs.empty());

    // Settings are changed on a copy and handed back with SetSettings. One locked delay on channel
    // 5 is enough to bring up the box.
    auto delay = device.GetCurrentSettings().delays[5].GetSettings();
    delay.lock = 0x80;
    device.GetCurrentSettings().delays[5].SetSettings(delay);
    Write(Command(device, 25), 1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Cannot re-lock a preset with locked parameters"});
    EXPECT_TRUE(fileDialogs.empty());
    EXPECT_EQ(locked.opened, 0);

    // The delay is still locked here. Without Shift that is no obstacle, and the file is written.
    shift = false;
    fileAnswers = {PathOf("plain.Paxopre")};
    Write(Command(device, 25), 1);
    EXPECT_TRUE(std::filesystem::exists(files.Path() / "plain.Paxopre"));
}

TEST_F(PaxoCommands, FileDialogsHaveTheFamilysTitlesFiltersAndExtensions)
{
    struct Case {
        int32_t command;
        uint32_t firmware;
        SFileDialog dialog;
    };
    // The firmware version changes the filter: at 100120 the open dialog no longer lists
    // *.Paxolpre, while with version 0 it does. The other rows leave the version at 0.
    const Case cases[] = {
        {24, 0, {false, L"Open Paxo Preset File", L"Paxo & Kora Preset Files", L"*.Paxopre;*.Paxolpre;*.korapre;", L"Paxopre", L""}},
        {24, 100120, {false, L"Open Paxo Preset File", L"Paxo & Kora Preset Files", L"*.Paxopre;*.korapre;", L"Paxopre", L""}},
        {25, 0, {true, L"Save Paxo Preset File", L"Paxo Preset Files", L"*.Paxopre", L"Paxopre", L""}},
        {28, 0, {true, L"Save Paxo Library File", L"Paxo Library Files", L"*.Paxolib", L"Paxolib", L""}},
        {29, 0, {false, L"Open Paxo Library File", L"Paxo & Kora Library Files", L"*.Paxolib;*.koralib", L"Paxolib", L""}},
    };
    for (const Case& c : cases) {
        CProbePaxo& device = AddPaxo();
        device.GetInfo().firmwareVersion = c.firmware;
        ExpectCancelledFileDialog(device, c.command, c.dialog);
        // A cancelled dialog must not leave an undo step behind.
        EXPECT_FALSE(core->CanUndo()) << c.command;
    }
}

TEST_F(PaxoCommands, ArgumentsOutOfRangeDoNothing)
{
    struct Case {
        const char* name;
        // A function and not a ready address, because the address needs the id of a device that is
        // created only inside the loop.
        CParameterAddress (*address)(const CDevice&);
        bool text;
    };
    // Channels 0 to 3 are inputs and 4 to 11 outputs. The rows use either an index outside its
    // range, such as channel 12 or DEQ band 3, or a block on the wrong side, such as the matrix on
    // input 2 or a compressor on output 6.
    const Case cases[] = {
        {"7 object 12", [](const CDevice& d) { return Command(d, 7, 0, 0, 12); }, false},
        {"7 object -1", [](const CDevice& d) { return Command(d, 7, 0, 0, -1); }, false},
        {"21 object 12", [](const CDevice& d) { return Command(d, 21, 0, 0, 12); }, true},
        {"21 object -2", [](const CDevice& d) { return Command(d, 21, 0, 0, -2); }, true},
        {"19 slot 100", [](const CDevice& d) { return Command(d, 19, 100, 1); }, false},
        {"17 slot 100", [](const CDevice& d) { return Command(d, 17, 100); }, true},
        {"27 bit 8", [](const CDevice& d) { return Command(d, 27, 8); }, false},
        {"18 band 99", [](const CDevice& d) { return Command(d, 18, 99); }, false},
        {"matrix on an input", [](const CDevice& d) { return CParameterAddress(d.GetId(), 2, 1, 0, 0, 1); }, false},
        {"matrix sub 4", [](const CDevice& d) { return CParameterAddress(d.GetId(), 5, 1, 0, 0, 4); }, false},
        {"matrix sub -1", [](const CDevice& d) { return CParameterAddress(d.GetId(), 5, 1, 0, 0, -1); }, false},
        {"meter channel 12", [](const CDevice& d) { return CParameterAddress(d.GetId(), 12, 7, 0, 0, 0); }, false},
        {"compressor on an output", [](const CDevice& d) { return CParameterAddress(d.GetId(), 6, 5, 0, 0, 0); }, false},
        {"DEQ on an output", [](const CDevice& d) { return CParameterAddress(d.GetId(), 6, 6, 0, 0, 0); }, false},
        {"DEQ band 3", [](const CDevice& d) { return CParameterAddress(d.GetId(), 1, 6, 0, 3, 0); }, false},
        {"DEQ meter on an output", [](const CDevice& d) { return CParameterAddress(d.GetId(), 6, 9, 0, 0, 0); }, false},
        {"GEQ on an output", [](const CDevice& d) { return CParameterAddress(d.GetId(), 6, 11, 0, 0, 0); }, false},
        {"GEQ band 28", [](const CDevice& d) { return CParameterAddress(d.GetId(), 1, 11, 0, 28, 0); }, false},
        {"filter band 18", [](const CDevice& d) { return CParameterAddress(d.GetId(), 6, 3, 0, 18, 0); }, false},
        {"input filter band 9", [](const CDevice& d) { return CParameterAddress(d.GetId(), 1, 3, 0, 9, 0); }, false},
    };
    for (const Case& c : cases) {
        CProbePaxo& device = AddPaxo();
        // A real preset number, so that a command wrongly marking the settings as modified would
        // change it from 3.
        device.GetInfo().currentPreset = 3;
        const CSelvaSettings settings = device.GetCurrentSettings();
        // Gathers the header's text, routing mode and link masks as strings so that one comparison
        // covers them; the masks go in as raw bytes. The loop's own c counts channels and hides
        // the case of that name.
        const auto headerFields = [&device] {
            const CSelvaPresetHeader& h = device.GetCurrentHeader();
            std::vector<std::string> fields{h.GetName(), std::to_string(h.routingMode),
                                            std::string(h.linkMasks.begin(), h.linkMasks.end())};
            for (int c = 0; c < 12; ++c)
                fields.push_back(h.GetChannelName(c));
            return fields;
        };
        const std::vector<std::string> header = headerFields();
        const int selected = device.GetSelectedPreset();
        // Names travel as text and the rest as numbers, so the row says which write to use. A
        // wrong kind might be ignored for that reason and hide a missing range check.
        if (c.text)
            WriteText(c.address(device), "Name");
        else
            Write(c.address(device), 1, ValueKind::Enumeration);
        EXPECT_TRUE(device.Queued().empty()) << c.name;
        EXPECT_TRUE(panel->selections.empty()) << c.name;
        EXPECT_TRUE(panel->views.empty()) << c.name;
        EXPECT_TRUE(window.sent.empty()) << c.name;
        EXPECT_TRUE(device.GetCurrentSettings() == settings) << c.name;
        EXPECT_EQ(headerFields(), header) << c.name;
        EXPECT_EQ(device.GetSelectedPreset(), selected) << c.name;
        EXPECT_EQ(device.GetInfo().currentPreset, 3) << c.name << ": not marked modified";
    }
}

TEST_F(PaxoCommands, RecallKeepsWhatTheFlagsSkipAndMutesWithoutMarkingThePreset)
{
    CProbePaxo& device = AddPaxo();
    // Flag 0x2 makes the recall skip the inputs. Input and output values are both stored below, so
    // the test sees one half left alone and the other taken over.
    UseSlot(device, 7, "Seven", 0x2);
    CSelvaSettings& stored = device.GetPresetSettings(7);
    auto input = stored.gains[0].GetSettings();
    input.gain = -300;
    stored.gains[0].SetSettings(input);
    auto output = stored.gains[4].GetSettings();
    output.gain = -600;
    stored.gains[4].SetSettings(output);
    device.GetPresetHeader(7).SetChannelName(0, "Stored In");
    device.GetPresetHeader(7).linkMasks[0] = 0x0F;
    device.GetPresetHeader(7).SetChannelName(5, "Fill");
    // Read before the recall, as the mask stored in the slot, 0x0F, must not replace it.
    const uint8_t inputLinks = device.GetCurrentHeader().linkMasks[0];
    device.SelectPreset(7);
    Write(Command(device, 14), 1);

    const CSelvaSettings& s = device.GetCurrentSettings();
    EXPECT_EQ(s.gains[0].GetSettings().gain, 0) << "inputs skipped";
    EXPECT_EQ(device.GetChannelName(0), "Input A");
    EXPECT_EQ(device.GetCurrentHeader().linkMasks[0], inputLinks);
    EXPECT_EQ(s.gains[4].GetSettings().gain, -600);
    EXPECT_EQ(device.GetChannelName(5), "Fill");
    // All eight outputs end up muted in the core's model, though the recall frame is the only
    // message sent. The device is not told of the mute separately.
    for (int j = 0; j < 8; ++j)
        EXPECT_NE(s.gains[4 + j].GetSettings().flags & CGainObj::kMute, 0) << j;
    EXPECT_EQ(Commands(device), std::vector<int32_t>{115}) << "no mute message";
    // Slot 7 is kept as 8, one higher, and without the modified bit even though the mutes differ
    // from the stored preset.
    EXPECT_EQ(device.GetInfo().currentPreset, 8) << "not marked modified";
    EXPECT_FALSE(core->CanUndo());
}

TEST_F(PaxoCommands, RenamingTheCurrentPresetRepaintsItsNameAndAnotherSlotDoesNot)
{
    CProbePaxo& device = AddPaxo();
    UseSlot(device, 2, "Two");
    UseSlot(device, 4, "Four");
    device.SelectPreset(2);
    // 3 stands for slot 2, so renaming slot 2 touches the name on show and renaming slot 4 does
    // not.
    device.GetInfo().currentPreset = 3;
    // Only panels registered as open are notified by the core. It is taken out again at the end,
    // before the fixture lets go of it.
    core->AddOpenPanel(panel);
    // Counts notifications for parameter 31 at device level, the address the current preset's name
    // is read from.
    const auto nameRepaints = [&] {
        int n = 0;
        for (const CParameterAddress& a : panel->notified)
            n += a.channel == kDeviceLevelChannel && a.parameter == 31;
        return n;
    };
    WriteText(Command(device, 17, 4), "Other");
    EXPECT_EQ(nameRepaints(), 0);
    WriteText(Command(device, 17, 2), "Main");
    EXPECT_EQ(nameRepaints(), 1);
    EXPECT_EQ(Read(Command(device, 31)).text, "Main");
    // The modified bit is added to the number, not put in its place, so the slot is still found
    // and its name gets a star in front.
    device.GetInfo().currentPreset = 3 | CDeviceInfo::kPresetModified;
    EXPECT_EQ(Read(Command(device, 31)).text, "*Main");
    core->RemoveOpenPanel(panel);
}

TEST_F(PaxoCommands, UnlockingKeepsTheOptionBitsAndSendsTheWholeWord)
{
    // Types the PIN and presses OK in place of the user; the PIN matches the low part of the lock
    // word set below.
    auto previous = CModalDialogHook<CControlPanelPINDlg>::Set([this](CControlPanelPINDlg& dialog) {
        QDialog& d = *dialog.GetDialog();
        Find<QLineEdit>(d, 1196)->setText(QStringLiteral("4321"));
        dialog.OnOK();
        return DialogResult(d);
    });
    CProbePaxo& device = AddPaxo();
    // The word holds two things: option bits from 0x10000 up and the PIN below them.
    device.GetInfo().lockWord = 0x30000 | 4321;
    Write(Command(device, 32), 1);
    CModalDialogHook<CControlPanelPINDlg>::Set(std::move(previous));
    const std::vector<CMessage> queued = device.Queued();
    ASSERT_EQ(queued.size(), 1u);
    // Only the PIN part is taken out: 0x30000 | 4321 becomes 0x30000, sent as the full word. The
    // option bits left over do not count as a lock.
    EXPECT_EQ(FrameBytes(queued[0]), Frame(-1, 0, 131, U32(0x30000)));
    EXPECT_EQ(device.GetInfo().lockWord, 0x30000u);
    EXPECT_FALSE(device.IsLocked());
    EXPECT_EQ(panel->relayouts, 1);
    EXPECT_EQ(Posted(UWM_REDRAW_PANEL_POSTED), 1);
}

TEST_F(PaxoCommands, ThePinDialogsEditOpensThe4x8PermissionsWithoutTheAesBox)
{
    CProbePaxo& device = AddPaxo();
    // Starts as true so that the check below fails if the hook is not run at all.
    bool aesShown = true;
    auto previous = CModalDialogHook<CSelvaEditControlPanelAccessDlg>::Set(
        [&](CSelvaEditControlPanelAccessDlg& dialog) {
            EXPECT_TRUE(dialog.GetDialog()->objectName() == ControlName(342));
            // Read inside the hook, while the dialog still exists.
            aesShown = !Find<QCheckBox>(*dialog.GetDialog(), 1298)->isHidden();
            Click(*dialog.GetDialog(), 1276);
            dialog.OnBnClickedOk();
            return DialogResult(*dialog.GetDialog());
        });
    // Bit 0x1 belongs to the box that is hidden, so the user cannot change it and it has to
    // survive. The click adds 0x10, which gives 0x40000011.
    uint32_t mask = 0x40000001; // the hidden box's bit stays
    EXPECT_TRUE(device.EditControlPanelPermissions(mask));
    EXPECT_FALSE(aesShown);
    EXPECT_EQ(mask, 0x40000011u);

    // Starts from mask 0x2. Its edit button opens the same permissions dialog, where the hook's
    // click adds 0x10 for 0x12.
    CControlPanelPINDlg pin(L"Enter PIN to lock device", false, true, false, true, 0x2, &device);
    Click(*pin.GetDialog(), 1271);
    EXPECT_EQ(pin.GetPermissionMask(), 0x12u);
    CModalDialogHook<CSelvaEditControlPanelAccessDlg>::Set(std::move(previous));
}

namespace {

// This line's header: the magic 7B 8A FF 00 and the version at 20, as stored.
void WritePaxoFirmware(const std::filesystem::path& path, uint32_t version)
{
    // 4 bytes of magic and 16 zeros put the version at byte 20. With 6 more zeros that makes 30
    // bytes, and the rest up to 130 is filler.
    Bytes header = Concat({Hex({0x7B, 0x8A, 0xFF, 0x00}), Bytes(16, 0), U32(version), Bytes(6, 0)});
    header.resize(130, 0x5A);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
}

class PaxoFirmwareCommand : public PaxoCommands
{
protected:
    // The base fixture has built its core by now, so it is rebuilt over the folder. The folder
    // exists already, as members are initialised before this body runs.
    PaxoFirmwareCommand() { RebuildCoreWithFirmwareFolder(firmware); }

    CTempDir firmware;
};

} // namespace

TEST_F(PaxoFirmwareCommand, TheDialogComparesTheVersionAsTheLineStoresIt)
{
    WritePaxoFirmware(firmware.Path() / "Paxo_2_0.bin", 100200);
    // The core knows only files found by a scan, so this must follow the writing of the file and
    // come before the command.
    core->ScanFirmwareFolder();
    // The file holds 100200. A device at 100300 is newer, so the load is refused; one at 100150 is
    // older and gets the question.
    const struct {
        uint32_t running;
        const char* box;
    } cases[] = {
        {100300, "Firmware file version invalid. Aborting."},
        {100150, "Don't touch ANYTHING while firmware is loading. Are you sure you want to continue?"},
    };
    for (const auto& c : cases) {
        CProbePaxo& device = AddPaxo();
        device.GetInfo().firmwareVersion = c.running;
        // Emptied for each round, as the list is compared as a whole.
        platformBoxes.clear();
        auto previous = CModalDialogHook<CKoraLoadFirmwareDlg>::Set([&](CKoraLoadFirmwareDlg& dialog) {
            dialog.OnLoadFirmware(); // the question answered No
            return DialogResult(*dialog.GetDialog());
        });
        Write(Command(device, 11), 1);
        CModalDialogHook<CKoraLoadFirmwareDlg>::Set(std::move(previous));
        EXPECT_EQ(platformBoxes, std::vector<std::string>{c.box}) << c.running;
        EXPECT_EQ(device.GetFirmwareVersion(), c.running) << "nothing completed";
        EXPECT_TRUE(device.Queued().empty());
    }
}

TEST_F(PaxoFirmwareCommand, TheRecordedVersionChangesOnlyWhenTheUploadCompleted)
{
    WritePaxoFirmware(firmware.Path() / "Paxo_2_0.bin", 100200);
    core->ScanFirmwareFolder();
    for (bool completed : {false, true}) {
        CProbePaxo& device = AddPaxo();
        device.GetInfo().firmwareVersion = 100150;
        panel->view = 5;
        auto previous = CModalDialogHook<CKoraLoadFirmwareDlg>::Set([&](CKoraLoadFirmwareDlg& dialog) {
            // Reports completion without an upload. In the other round the dialog closes with
            // nothing reported, as when the user gives up.
            if (completed)
                dialog.OnFirmwareProgress(CKoraLoadFirmwareDlg::kComplete);
            return DialogResult(*dialog.GetDialog());
        });
        Write(Command(device, 11), 1);
        CModalDialogHook<CKoraLoadFirmwareDlg>::Set(std::move(previous));
        // On completion the device takes the version read from the file, 100200; otherwise it
        // stays at 100150.
        EXPECT_EQ(device.GetFirmwareVersion(), completed ? 100200u : 100150u) << completed;
        // The view is entered again in both rounds, whether or not the version changed.
        EXPECT_EQ(panel->views, std::vector<int>{5}) << "the System view follows the version";
        EXPECT_EQ(Sent(), std::vector<uint32_t>{UWM_REDRAW_PANEL});
    }
}

TEST_F(PaxoCommands, FlatGeqAndPeqResetReachTheLinkGroupsMembersThroughTheCore)
{
    CProbePaxo& first = AddPaxo();
    CProbePaxo& second = AddPaxo();
    auto group = std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup);
    group->AddMember(CParameterAddress(first.GetId(), 0, 0, 0, 0, 0));
    group->AddMember(CParameterAddress(second.GetId(), 0, 0, 0, 0, 0));
    core->AppendLinkGroup(std::move(group));
    // Both devices are given the same non-flat values directly, without the link. A reset that
    // reached only the first would leave 400 and 500 in the second.
    for (CProbePaxo* device : {&first, &second}) {
        auto geq = device->GetCurrentSettings().geqs[1].GetSettings();
        geq.gains[3] = 400;
        device->GetCurrentSettings().geqs[1].SetSettings(geq);
        auto band = device->GetCurrentSettings().outputBands[CSelvaSettings::OutputBand(2, 0)].GetSettings();
        band.gain = 500;
        device->GetCurrentSettings().outputBands[CSelvaSettings::OutputBand(2, 0)].SetSettings(band);
    }
    Write(Command(first, 35, 1), 1);
    // The address takes the channel number, while the band array counts outputs from 0: channel 6
    // is output index 6 - 4 = 2.
    Write(Command(first, 36, 6), 1);
    // The commands were written to the first device alone, so the zeros in the second show that
    // the core passed them on.
    for (CProbePaxo* device : {&first, &second}) {
        EXPECT_EQ(device->GetCurrentSettings().geqs[1].GetSettings().gains[3], 0) << device->GetId();
        EXPECT_EQ(device->GetCurrentSettings().outputBands[CSelvaSettings::OutputBand(2, 0)].GetSettings().gain, 0)
            << device->GetId();
    }
}
