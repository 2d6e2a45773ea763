// The device-level commands of a Loma device, through the core as a panel's
// controls write them: what changes, what is queued byte for byte, and that
// none marks the preset modified.
#include <string>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/system/MainWindowMessages.h"
#include "tests/loma/LomaFixture.h"
#include <QLineEdit>

#include "shell/DialogControls.h"
#include "shell/KoraLoadFirmwareDlg.h"
#include "shell/ModalDialogHook.h"
#include "tests/support/FirmwareImage.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordBytes.h"

namespace {

// Works on a copy of the settings, so the object's other fields, such as lock and flags, keep what
// they held.
void SetGain(CGainObj& gain, int32_t level)
{
    auto g = gain.GetSettings();
    g.gain = level;
    gain.SetSettings(g);
}

// Drives one model 226 probe through the core: a test writes a command, then compares the device's
// state and its queue. Queued() leaves the messages in place, so a test calls ClearQueue() when
// earlier ones would spoil the comparison.
class LomaCommands : public LomaFixture
{
protected:
    LomaCommands() : device(AddProbe(226)) {}

    // The address says what the command acts on: object is the name slot for 5, index the preset
    // slot for 12 and 14, sub the flag for 14. Pumping the window before returning lets a test
    // check the outcome at once.
    void Run(int32_t command, int32_t value, int32_t object = 0, int32_t index = 0, int32_t sub = 0)
    {
        std::vector<CRectangle> rects;
        core->SetParameterValue(
            CParameterValue({device.GetId(), -1, object, command, index, sub}, value, ValueKind::Enumeration), rects,
            nullptr, true, false, false);
        window.Pump();
    }
    void RunText(int32_t command, const std::string& text, int32_t object = 0, int32_t index = 0)
    {
        std::vector<CRectangle> rects;
        core->SetParameterValue(CParameterValue({device.GetId(), -1, object, command, index, 0}, text), rects,
                                nullptr, true, false, false);
        window.Pump();
    }
    // The one message queued, as {command, payload}.
    std::pair<int32_t, Bytes> Sent()
    {
        const std::vector<CMessage> queued = device.Queued();
        EXPECT_EQ(queued.size(), 1u);
        // EXPECT_EQ does not stop the test, so an empty queue has to return here, before front()
        // is called on it.
        if (queued.empty())
            return {};
        const CMessage& m = queued.front();
        return {m.GetCommand(), Bytes(m.GetPayload(), m.GetPayload() + m.GetPayloadLength())};
    }
    // With nothing queued this gives 0, which fails the comparisons with 50 and 100.
    uint32_t Timeout()
    {
        const std::vector<CMessage> queued = device.Queued();
        return queued.empty() ? 0 : queued.front().GetTimeout();
    }
    // Store, recall and delete carry no slot in their address and work on the selected row, so the
    // tests select it first.
    void SelectRow(int32_t row) { Run(13, row, 0, 20); }

    CLomaProbe& device;
};

} // namespace

// Names are sent in fixed-width fields, 50 bytes for the device and 12 for a channel, and the text
// may fill all but one byte. The stored name and the sent one must be cut alike.
TEST_F(LomaCommands, RenamesTheDeviceWholeUpTo49BytesAndAChannelUpTo11)
{
    struct SCase {
        std::string text;
        std::size_t kept;
    };
    // The third text is 48 + 2 = 50 bytes. A cut at 49 would keep half of the two-byte character,
    // so all of it goes and 48 bytes stay.
    for (const SCase& c : {SCase{std::string(49, 'a'), 49}, SCase{std::string(50, 'b'), 49},
                           SCase{std::string(48, 'c') + "\xC3\xA9", 48}}) {
        SCOPED_TRACE(c.text);
        device.ClearQueue();
        RunText(4, c.text);
        const std::string kept = c.text.substr(0, c.kept);
        EXPECT_EQ(device.GetName(), kept);
        EXPECT_EQ(Sent(), std::make_pair(113, CRecordBytes().U32(50).Text(kept, 50).bytes));
    }
    EXPECT_EQ(device.GetLinkBehaviour(CParameterValue({device.GetId(), -1, 0, 4, 0, 0}, 0)), LinkBehaviour::Local);

    device.ClearQueue();
    RunText(5, "Twelve chars", 5);
    EXPECT_EQ(device.CurrentHeader().GetChannelName(5), "Twelve char");
    CRecordBytes names;
    // Renaming one channel sends all eight names: 8 x 12 = 96 bytes.
    names.U32(96);
    for (int slot = 0; slot < 8; ++slot)
        names.Text(device.CurrentHeader().GetChannelName(slot), 12);
    EXPECT_EQ(Sent(), std::make_pair(122, names.bytes));
    EXPECT_EQ(Timeout(), 50u) << "over UDP";
    device.ClearQueue();
    RunText(5, "Other", 8);
    EXPECT_TRUE(device.Queued().empty()) << "no ninth name slot";
}

// Store copies the current record into the selected slot except for the preset name, marks the
// slot used and makes it current.
TEST_F(LomaCommands, StoreKeepsTheSlotsNameAndTakesTheCurrentNamesLinksAndSettings)
{
    device.PresetHeader(3).SetName("Evening");
    device.CurrentHeader().SetName("Current");
    device.CurrentHeader().SetChannelName(0, "Vox");
    device.CurrentHeader().inputLinkMasks = {0x03, 0x03, 0x04, 0x08};
    device.CurrentHeader().recallFlags = 0x8;
    SetGain(device.CurrentSettings().gains[2], -700);
    SelectRow(3);
    device.ClearQueue();
    Run(8, 1);

    EXPECT_TRUE(device.IsPresetUsed(3));
    EXPECT_EQ(device.PresetHeader(3).GetName(), "Evening");
    EXPECT_EQ(device.PresetHeader(3).GetChannelName(0), "Vox");
    EXPECT_EQ(device.PresetHeader(3).inputLinkMasks, device.CurrentHeader().inputLinkMasks);
    EXPECT_EQ(device.PresetHeader(3).recallFlags, 0x8u);
    EXPECT_EQ(device.PresetSettings(3).gains[2].GetSettings().gain, -700);
    EXPECT_EQ(device.GetCurrentPreset(), 3);
    CRecordBytes store;
    // 148 = 44 for the name + 8 x 12 for the channel names + 4 input masks + 4 output masks. The
    // recall flags are stored in the slot but are not part of this message.
    store.U32(3).U32(148).Text("Evening", 44);
    for (int slot = 0; slot < 8; ++slot)
        store.Text(device.CurrentHeader().GetChannelName(slot), 12);
    store.U8(0x03).U8(0x03).U8(0x04).U8(0x08);
    for (uint8_t mask : device.CurrentHeader().outputLinkMasks)
        store.U8(mask);
    EXPECT_EQ(Sent(), std::make_pair(114, store.bytes));
    EXPECT_EQ(Timeout(), 100u);
}

TEST_F(LomaCommands, RecallCopiesOnlyThePartsItsFlagsRecallAndMutesOnRecallUnmarked)
{
    CLomaSettings& stored = device.PresetSettings(2);
    SetGain(stored.gains[0], -100);                                  // input
    SetGain(stored.crossPoints[CLomaSettings::CrossPoint(1, 0)], -200); // matrix
    SetGain(stored.gains[3], -300);                                  // output 1
    device.PresetHeader(2).SetChannelName(6, "Sub");
    device.PresetHeader(2).outputLinkMasks = {0x03, 0x03, 0x04, 0x08};
    // 0x6 sets bits 1 and 2, and a set bit holds its part back: inputs and matrix stay. Bit 3 is
    // clear, so the outputs come over with their names and link masks.
    device.PresetHeader(2).recallFlags = 0x6;
    device.SetPresetUsed(2, true);
    device.CurrentHeader().SetName("Kept");
    SelectRow(2);
    device.ClearQueue();
    Run(9, 1);

    const CLomaSettings& current = device.CurrentSettings();
    EXPECT_EQ(current.gains[0].GetSettings().gain, 0) << "inputs kept";
    EXPECT_EQ(current.crossPoints[CLomaSettings::CrossPoint(1, 0)].GetSettings().gain,
              CLomaSettings().crossPoints[CLomaSettings::CrossPoint(1, 0)].GetSettings().gain)
        << "matrix kept";
    EXPECT_EQ(current.gains[3].GetSettings().gain, -300);
    EXPECT_EQ(device.CurrentHeader().GetChannelName(6), "Sub");
    EXPECT_EQ(device.CurrentHeader().outputLinkMasks[0], 0x03);
    EXPECT_EQ(device.CurrentHeader().GetName(), "Kept");
    EXPECT_EQ(device.GetCurrentPreset(), 2);
    EXPECT_EQ(Sent(), std::make_pair(115, CRecordBytes().U32(2).bytes));

    // Mute on recall: every output muted through the core, nothing modified.
    device.PresetHeader(2).recallFlags = 0x1;
    device.ClearQueue();
    Run(9, 2);
    for (int o = 0; o < 4; ++o)
        EXPECT_TRUE(device.CurrentSettings().gains[2 + o].GetSettings().flags & CGainObj::kMute) << o;
    // With the modified mark, preset 2 would read 0x82.
    EXPECT_EQ(device.GetCurrentPreset(), 2) << "not marked modified";
    EXPECT_EQ(device.Queued().size(), 1u) << "the mutes are not sent";

    // Not used: nothing.
    SelectRow(4);
    device.ClearQueue();
    Run(9, 1);
    EXPECT_TRUE(device.Queued().empty());
}

TEST_F(LomaCommands, DeleteSelectRenameRecallFlagsAndSampleRate)
{
    // Deleting the current preset while modified leaves none current.
    device.SetPresetUsed(3, true);
    // Bit 7 is the modified mark. Delete has to look past it to see that 0x83 is slot 3; 255 then
    // stands for no current preset.
    device.SetCurrentPreset(3 | 0x80);
    SelectRow(3);
    device.ClearQueue();
    Run(10, 1);
    EXPECT_FALSE(device.IsPresetUsed(3));
    EXPECT_EQ(device.GetCurrentPreset(), 255);
    EXPECT_EQ(Sent(), std::make_pair(116, CRecordBytes().U32(3).bytes));

    // 13 at index 20 only selects; 12 at index 20 does nothing.
    device.ClearQueue();
    SelectRow(7);
    EXPECT_EQ(device.GetSelectedPresetRow(), 7);
    EXPECT_TRUE(device.Queued().empty());
    RunText(12, "Nowhere", 0, 20);
    EXPECT_TRUE(device.Queued().empty());
    SelectRow(25);
    EXPECT_EQ(device.GetSelectedPresetRow(), 7) << "rows 0-19 only";

    // A rename sends the renamed slot's name, whichever row is selected.
    RunText(12, std::string(50, 'n'), 0, 5);
    EXPECT_EQ(device.PresetHeader(5).GetName(), std::string(43, 'n'));
    // The queue was last cleared before row 7 was selected, so a single message here also shows
    // that the steps in between queued nothing.
    EXPECT_EQ(Sent(), std::make_pair(117, CRecordBytes().U32(5).U32(44).Text(std::string(43, 'n'), 44).bytes));

    // Recall flags of an unused slot change nothing, yet its header goes.
    device.ClearQueue();
    Run(14, 1, 0, 6, 0);
    EXPECT_EQ(device.PresetHeader(6).recallFlags, 0u);
    auto [command, payload] = Sent();
    EXPECT_EQ(command, 125);
    EXPECT_EQ(payload.size(), 176u);
    // Slot 6 goes out as 7: command 125 sends the index plus one, whereas 114 to 117 send the
    // index itself.
    EXPECT_EQ(GetU32LE(payload.data()), 7u);
    // Of a used one: bit 0 set by 1, bits 1-3 cleared by 1.
    device.SetPresetUsed(6, true);
    device.PresetHeader(6).recallFlags = 0xE;
    // 0xE is 1110. Value 1 at sub 0 sets bit 0, giving 1111; value 1 at sub 2 clears bit 2, giving
    // 1011 = 0xB.
    Run(14, 1, 0, 6, 0);
    Run(14, 1, 0, 6, 2);
    EXPECT_EQ(device.PresetHeader(6).recallFlags, 0xBu);

    // 44100 Hz switches to 48000.
    device.Info().sampleRate = 44100;
    device.ClearQueue();
    Run(15, 1);
    EXPECT_EQ(device.Info().sampleRate, 48000u);
    EXPECT_EQ(Sent(), std::make_pair(121, CRecordBytes().U32(48000).bytes));
    Run(15, 2);
    EXPECT_EQ(device.Info().sampleRate, 96000u);
}

TEST_F(LomaCommands, PanelCommandsNeedAPanelAndNoCommandMarksThePresetModified)
{
    // Without a panel the command has nothing to drive and must simply return; the same call is
    // repeated once there is one.
    Run(1, 1, 0, 0, 3);
    CFakeLomaPanel& panel = GivePanel(device);
    Run(1, 1, 0, 0, 3);
    EXPECT_EQ(panel.channel, 3);
    panel.view = 1; // as the panel shows it
    Run(0, 1);
    EXPECT_EQ(panel.steps, (std::vector<std::string>{"view 1", "view 0"}));

    device.SetPresetUsed(1, true);
    device.SetCurrentPreset(1);
    // With row 1 selected, the store (8) writes into the preset that is already current, so the
    // number stays 1 and a modified mark would show as 0x81.
    SelectRow(1);
    for (int32_t command : {7, 8, 15})
        Run(command, 1);
    RunText(4, "Renamed");
    RunText(5, "In", 0);
    EXPECT_EQ(device.GetCurrentPreset(), 1);
}

TEST_F(LomaCommands, LocalCommandsAreLocalAndTheOthersPassOnToLinkedDevices)
{
    for (int32_t command = 0; command <= 21; ++command) {
        // Local are 4, 6, 11, 16, 17, 19, 20 and 21; 18 is the exception inside the last range.
        const bool local = command == 4 || command == 6 || command == 11 || (command >= 16 && command <= 21 &&
                                                                               command != 18);
        EXPECT_EQ(device.GetLinkBehaviour(CParameterValue({device.GetId(), -1, 0, command, 0, 0}, 0)),
                  local ? LinkBehaviour::Local : LinkBehaviour::Linked)
            << command;
    }
}

namespace {

// Runs command 6 on a core whose firmware folder is a temporary directory, so the scan has just
// the files the test writes.
class LomaFirmwareCommand : public LomaFixture
{
protected:
    // Members are constructed before this body runs, so the directory exists when the core is
    // given its path.
    LomaFirmwareCommand() { MakeCore(firmware.Path()); }
    // The dialog is a window: a widget application for the suite.
    static void SetUpTestSuite() { SApp::Up(); }
    static void TearDownTestSuite() { SApp::Down(); }

    CTempDir firmware;

private:
    // LomaFixture is already the base class, so GuiTest's suite set-up and tear-down are borrowed
    // through this struct.
    struct SApp : GuiTest {
        static void Up() { GuiTest::SetUpTestSuite(); }
        static void Down() { GuiTest::TearDownTestSuite(); }
    };
};

} // namespace

TEST_F(LomaFirmwareCommand, TheRecordedVersionChangesOnlyWhenTheUploadCompleted)
{
    const auto newest = firmware.Path() / "Cusk_2_0.bin";
    // The dialog must offer 100200 rather than 100190, although the older file is written last.
    WriteBitReversedFirmware(newest, 100200, 100);
    WriteBitReversedFirmware(firmware.Path() / "Cusk_1_9.bin", 100190, 100);
    core->ScanFirmwareFolder();
    for (bool completed : {false, true}) {
        SCOPED_TRACE(completed);
        CLomaProbe& device = AddProbe(226);
        device.Info().firmwareVersion = 100150;
        GivePanel(device);
        CString shown;
        // The completion notice is answered in place.
        MessageBoxHook box = SetMessageBoxHook([](const SMessageBox&) { return IDOK; });
        // The hook stands in for the modal loop: it reads the offered path, reports completion on
        // the second pass only, and hands back the dialog's result so that the command can go on.
        auto previous = CModalDialogHook<CKoraLoadFirmwareDlg>::Set([&](CKoraLoadFirmwareDlg& dialog) {
            if (auto* line = dialog.GetDialog()->findChild<QLineEdit*>(ControlName(1005)))
                shown = line->text().toStdWString();
            if (completed)
                dialog.OnFirmwareProgress(CKoraLoadFirmwareDlg::kComplete);
            return DialogResult(*dialog.GetDialog());
        });
        window.ClearPosted();
        std::vector<CRectangle> rects;
        core->SetParameterValue(CParameterValue({device.GetId(), -1, 0, 6, 0, 0}, 1, ValueKind::Enumeration), rects,
                                nullptr, true, false, false);
        window.Pump();
        // The hook holds references to shown and completed, which end with this pass, so it must
        // be replaced before then.
        CModalDialogHook<CKoraLoadFirmwareDlg>::Set(std::move(previous));
        SetMessageBoxHook(std::move(box));
        EXPECT_EQ(shown, newest.wstring());
        EXPECT_EQ(device.GetFirmwareVersion(), completed ? 100200u : 100150u);
    }
}
