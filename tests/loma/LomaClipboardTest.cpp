// The Loma channel menu's items, its copies and pastes with the blocks each
// queues, and the copies of link groups between two Loma devices.
#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/system/LinkGroup.h"
#include "devices/loma/LomaClipboardContents.h"
#include "tests/loma/LomaDialogFixture.h"
#include "tests/loma/LomaSettingsEdits.h"
#include "tests/support/TestDevice.h"

namespace {

// Reads a device's queue as a short list of commands and blocks, so a test can state in one line
// which parts of the settings were sent and in what order.
class LomaClipboard : public LomaDialogFixture
{
protected:
    // {command, block} per queued message: the block of a 126, -1 otherwise.
    static std::vector<std::pair<int32_t, int32_t>> Blocks(CLomaProbe& device)
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const CMessage& m : device.Queued())
            out.emplace_back(m.GetCommand(),
                             m.GetCommand() == 126 ? static_cast<int32_t>(GetU32LE(m.GetPayload() + 4)) : -1);
        return out;
    }
    // Separators count too: they appear as id 0 in the expected lists.
    static std::vector<uint32_t> Ids(const std::vector<CMainWindowInterface::SMenuItem>& items)
    {
        std::vector<uint32_t> ids;
        for (const auto& item : items)
            ids.push_back(item.id);
        return ids;
    }
    // The core holds this slot, so what one Loma device copies another can paste.
    CFamilyClipboard& Clipboard() { return *core->GetClipboard(kLomaClipboardSlot); }
};

using BlockList = std::vector<std::pair<int32_t, int32_t>>;
// A complete resend: message 125 first, then the input block and the output block.
const BlockList kAllBlocks = {{125, -1}, {126, 0}, {126, 1}};

} // namespace

// Slots 0 and 1 are the inputs and slots from 4 on the outputs. The clipboard kinds are 0 for
// nothing, 1 for a whole device, 2 for an input and 3 for an output.
TEST_F(LomaClipboard, TheMenuOffersItemsBySlotKindAndClipboardKind)
{
    CLomaProbe& device = AddProbe(203); // two outputs: slots 4 and 5
    // Channel paste items appear only when the clipboard's kind fits the slot: 35006 and 35009 on
    // inputs for kind 2, 35007 and 35010 on outputs for kind 3. The device paste, 35008, appears
    // on both. Slots 2 and 6 have no channel on this model and get no menu.
    const struct {
        int slot;
        int32_t kind;
        std::vector<uint32_t> ids;
    } cases[] = {
        {0, 0, {35003, 35005}},
        {1, 2, {35003, 35006, 35009, 35005}},
        {0, 3, {35003, 35005}},
        {0, 1, {35003, 35005, 35008}},
        {4, 0, {35001, 35002, 0, 35004, 35005}},
        {5, 3, {35001, 35002, 0, 35004, 35007, 35010, 35005}},
        {4, 2, {35001, 35002, 0, 35004, 35005}},
        {5, 1, {35001, 35002, 0, 35004, 35005, 35008}},
        {2, 0, {}},
        {6, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " kind " << c.kind);
        Clipboard().kind = c.kind;
        EXPECT_EQ(Ids(device.ChannelMenuItems(c.slot)), c.ids);
    }
    Clipboard().kind = 0;
    EXPECT_EQ(device.ChannelMenuItems(4)[0].text, "Load Output Channel Settings");

    // The chosen item runs: "Copy Output Channel" on slot 5.
    window.menuAnswer = 35004;
    // The menu ids are 35000 plus the command number, so 35004 runs command 4, the output copy.
    device.ShowChannelContextMenu(5);
    ASSERT_EQ(window.menus.size(), 1u);
    EXPECT_EQ(Clipboard().kind, 3);
    // The clipboard keeps the slot, 5, and not the channel, which would be 3.
    EXPECT_EQ(Clipboard().outputChannel, 5);
    EXPECT_TRUE(device.Queued().empty()) << "a copy sends nothing";
}

// Covers full pastes and EQ-only pastes on outputs and then on inputs. A full paste also carries
// the channel's name; an EQ paste leaves both gain and name alone.
TEST_F(LomaClipboard, PastesFromTheClipboardReachTheLinkedChannelsAndQueueTheirBlocks)
{
    CLomaProbe& device = AddProbe(226);
    CLomaSettings& s = device.CurrentSettings();
    SetGain(s.gains[0], -100);
    SetBandGain(s.inputBands[CLomaSettings::InputBand(0, 1)], 250);
    // Gains are indexed by channel, where output 1 is 3, but names by slot, where it is 5.
    SetGain(s.gains[3], -300); // output 1
    SetBandGain(s.outputBands[CLomaSettings::OutputBand(1, 4)], -450);
    device.CurrentHeader().SetChannelName(5, "Fill");
    device.CurrentHeader().SetChannelName(0, "Vox");
    device.CurrentHeader().inputLinkMasks = {0x01, 0x02, 0x04, 0x08};
    device.CurrentHeader().outputLinkMasks = {0x05, 0x02, 0x05, 0x08};

    // Output 1 onto output 0, linked with output 2.
    device.OnChannelMenuCommand(4, 5);
    device.ClearQueue();
    device.OnChannelMenuCommand(7, 4);
    // The paste went to output 0 only; output 2 receives the same through mask 0x05.
    for (int o : {0, 2}) {
        SCOPED_TRACE(o);
        EXPECT_EQ(s.gains[2 + o].GetSettings().gain, -300);
        EXPECT_EQ(s.outputBands[CLomaSettings::OutputBand(o, 4)].GetSettings().gain, -450);
        EXPECT_EQ(device.CurrentHeader().GetChannelName(4 + o), "Fill");
    }
    EXPECT_EQ(s.gains[5].GetSettings().gain, 0) << "output 3 is not linked";
    // The name lies in the header, so 125 goes out before the block. Block 1 holds all outputs and
    // is sent once, although two of them changed.
    EXPECT_EQ(Blocks(device), (BlockList{{125, -1}, {126, 1}}));

    // EQ only: one block each.
    device.CurrentHeader().outputLinkMasks = {0x01, 0x02, 0x04, 0x08};
    device.ClearQueue();
    // Slot 7 is output 3, which is alone in its mask now. The clipboard still holds output 1.
    device.OnChannelMenuCommand(10, 7);
    EXPECT_EQ(s.outputBands[CLomaSettings::OutputBand(3, 4)].GetSettings().gain, -450);
    EXPECT_EQ(s.gains[5].GetSettings().gain, 0);
    EXPECT_EQ(Blocks(device), (BlockList{{126, 1}}));

    device.OnChannelMenuCommand(3, 0);
    EXPECT_EQ(Clipboard().kind, 2);
    device.ClearQueue();
    // Input 0's EQ onto input 1: the gain there stays 0, and without a name change no header is
    // sent.
    device.OnChannelMenuCommand(9, 1);
    EXPECT_EQ(s.inputBands[CLomaSettings::InputBand(1, 1)].GetSettings().gain, 250);
    EXPECT_EQ(s.gains[1].GetSettings().gain, 0);
    EXPECT_EQ(Blocks(device), (BlockList{{126, 0}}));
    device.ClearQueue();
    // The full paste uses the same copy again, as pasting doesn't empty the clipboard.
    device.OnChannelMenuCommand(6, 1);
    EXPECT_EQ(s.gains[1].GetSettings().gain, -100);
    EXPECT_EQ(device.CurrentHeader().GetChannelName(1), "Vox");
    EXPECT_EQ(Blocks(device), (BlockList{{125, -1}, {126, 0}}));

    // A paste of the other kind's clipboard does nothing.
    device.ClearQueue();
    // The clipboard holds an input by now, so the output paste finds nothing it may use.
    device.OnChannelMenuCommand(7, 4);
    EXPECT_TRUE(device.Queued().empty());
}

// Even when no value changes, a device paste sends the header and both blocks and leaves the
// device on preset 0.
TEST_F(LomaClipboard, ADevicePastedIntoItselfResendsEverythingAndKeepsTheRateAndDeviceByte1)
{
    CLomaProbe& device = AddProbe(226);
    SetGain(device.CurrentSettings().gains[4], -640);
    device.CurrentHeader().SetName("Show");
    device.OnChannelMenuCommand(5, 0);
    EXPECT_EQ(Clipboard().kind, 1);
    const CLomaSettings before = device.CurrentSettings();
    const CLomaPresetHeader header = device.CurrentHeader();
    // Preset 4 with the modified bit, so the 0 expected after the paste can't be left over from
    // before.
    device.SetCurrentPreset(4 | 0x80);
    device.ClearQueue();
    device.OnChannelMenuCommand(8, 4);
    EXPECT_EQ(device.CurrentSettings(), before);
    EXPECT_EQ(device.CurrentHeader(), header);
    EXPECT_EQ(device.GetCurrentPreset(), 0);
    EXPECT_EQ(Blocks(device), kAllBlocks);

    // Into another device: its sample rate and device byte 1 stay.
    CLomaProbe& other = AddProbe(226);
    // Changes the copy held in the clipboard, so that its header differs from both devices. The
    // cast relies on the Loma copy made above.
    auto& copied = static_cast<CLomaClipboardContents&>(*Clipboard().contents).header;
    copied.sampleRate = 48000;
    copied.deviceBytes = {1, 2, 3, 4};
    copied.deviceValueA = 9;
    other.CurrentHeader().sampleRate = 96000;
    other.CurrentHeader().deviceBytes = {7, 7, 7, 7};
    other.OnChannelMenuCommand(8, 0);
    EXPECT_EQ(other.CurrentHeader().sampleRate, 96000);
    // Bytes 0, 2 and 3 come from the copy; byte 1 keeps the target's 7.
    EXPECT_EQ(other.CurrentHeader().deviceBytes, (std::array<uint8_t, 4>{1, 7, 3, 4}));
    EXPECT_EQ(other.CurrentHeader().deviceValueA, 9);
    EXPECT_EQ(other.CurrentHeader().GetName(), "Show");
    EXPECT_EQ(other.CurrentSettings().gains[4].GetSettings().gain, -640);
}

// Covers whole-device copies under different flags, then single channels, then sources that must
// be refused.
TEST_F(LomaClipboard, LinkGroupCopiesFollowTheFlagsAndStayWithinLomaDevicesAndChannelKinds)
{
    CLomaProbe& source = AddProbe(226);
    CLomaSettings& src = source.CurrentSettings();
    SetBandGain(src.inputBands[CLomaSettings::InputBand(0, 3)], 333);
    SetGain(src.gains[1], -111);
    SetGain(src.gains[5], -555); // output 3
    source.CurrentHeader().SetName("Source");

    struct SCase {
        uint32_t flags;
        bool inputEq;
    };
    // Input EQ is left out only when 0x2 and 0x10 are both set; either bit alone still copies it.
    for (const SCase& c : {SCase{0x2 | 0x10, false}, SCase{0x10, true}, SCase{0x2, true}}) {
        SCOPED_TRACE(c.flags);
        // Each round gets a new device, so a gain copied in one round can't show up in the next.
        CLomaProbe& target = AddProbe(203); // two outputs
        target.SetCurrentPreset(2);
        target.ClearQueue();
        core->PasteDevice(target, source, c.flags); // as a link group's add copies
        EXPECT_EQ(target.CurrentSettings().inputBands[CLomaSettings::InputBand(0, 3)].GetSettings().gain,
                  c.inputEq ? 333 : 0);
        EXPECT_EQ(target.CurrentSettings().gains[1].GetSettings().gain, -111);
        // This target has only outputs 0 and 1, but its record has room for channel 5 and takes it
        // too.
        EXPECT_EQ(target.CurrentSettings().gains[5].GetSettings().gain, -555) << "outputs 2-3 too";
        EXPECT_EQ(target.CurrentHeader().GetName(), "Source");
        EXPECT_EQ(target.GetCurrentPreset(), 0);
        EXPECT_EQ(Blocks(target), kAllBlocks);
    }

    CLomaProbe& target = AddProbe(226);
    target.ClearQueue();
    // Source channel 1 onto target channel 0, with no flags, so the gain comes along and only the
    // input block is sent.
    target.PasteChannel(&source, 1, 0, 0);
    EXPECT_EQ(target.CurrentSettings().gains[0].GetSettings().gain, -111);
    EXPECT_EQ(Blocks(target), (BlockList{{126, 0}}));
    target.ClearQueue();
    // The source's gain is -555 and must not arrive, yet the output block is still queued.
    target.PasteChannel(&source, 5, 2, 0x2 | LinkSection::OutputGains);
    EXPECT_EQ(target.CurrentSettings().gains[2].GetSettings().gain, 0) << "gains left out";
    EXPECT_EQ(Blocks(target), (BlockList{{126, 1}}));

    const CLomaSettings kept = target.CurrentSettings();
    target.ClearQueue();
    // An input onto an output, and then a device that is not a Loma, must change nothing and send
    // nothing.
    target.PasteChannel(&source, 1, 3, 0); // an input onto an output
    CTestDevice stranger(core.get(), 0, 999);
    target.PasteDevice(&stranger, 0);
    target.PasteChannel(&stranger, 0, 0, 0);
    EXPECT_EQ(target.CurrentSettings(), kept);
    EXPECT_TRUE(target.Queued().empty());
}

TEST_F(LomaClipboard, CopiesBetweenFullScalesHoldThresholdsWithinTheTarget)
{
    CLomaProbe& source = AddProbe(226); // limiters at 1400, compressors at 2200
    auto limiter = source.CurrentSettings().limiters[0].GetSettings();
    // Allowed on the source, whose limit is 1400, but above the target's 1200.
    limiter.threshold = 1300;
    source.CurrentSettings().limiters[0].SetSettings(limiter);
    auto compressor = source.CurrentSettings().compressors[0].GetSettings();
    compressor.dynamics.threshold = 2000;
    source.CurrentSettings().compressors[0].SetSettings(compressor);

    CLomaProbe& target = AddProbe(223); // 1200 both
    target.PasteDevice(&source, 0);
    // Thresholds are cut off at the target's reference and not shifted with it: 1300 lies 100
    // below the source's reference but arrives as 1200, not 1100.
    EXPECT_EQ(target.CurrentSettings().limiters[0].GetSettings().threshold, 1200);
    EXPECT_EQ(target.CurrentSettings().compressors[0].GetSettings().dynamics.threshold, 1200);
    // The reference levels belong to the target's model and must not come along with the copied
    // settings.
    EXPECT_EQ(target.CurrentSettings().limiters[0].GetReferenceLevel(), 1200);
    EXPECT_EQ(target.CurrentSettings().compressors[0].GetReferenceLevel(), 1200);
    EXPECT_TRUE(target.CurrentSettings().IsValid());

    // The same limit has to hold on the way through the clipboard: output 0 of the source onto
    // output 1 of the target.
    source.OnChannelMenuCommand(4, 4);
    target.OnChannelMenuCommand(7, 5);
    EXPECT_EQ(target.CurrentSettings().limiters[1].GetSettings().threshold, 1200);
}

// Command 1 loads and command 2 saves an output channel. Both apply to output slots only, so the
// third call opens no dialog.
TEST_F(LomaClipboard, TheOutputChannelItemsOpenTheirFileDialogs)
{
    CLomaProbe& device = AddProbe(226);
    device.OnChannelMenuCommand(1, 4);
    device.OnChannelMenuCommand(2, 5);
    device.OnChannelMenuCommand(1, 0); // an input: nothing
    // Asserted, as the checks below index both dialogs.
    ASSERT_EQ(fileDialogs.size(), 2u);
    EXPECT_FALSE(fileDialogs[0].save);
    EXPECT_EQ(fileDialogs[0].title, L"Load Wyke Output Channel Settings");
    EXPECT_TRUE(fileDialogs[1].save);
    EXPECT_EQ(fileDialogs[1].title, L"Save Wyke Output Channel Settings");
    for (const SFileDialog& d : fileDialogs) {
        EXPECT_EQ(d.filterName, L"Kora Output Channel Settings");
        EXPECT_EQ(d.filterPattern, L"*.wykeopc");
        EXPECT_EQ(d.defaultSuffix, L"wykeopc");
    }
    // Opening the dialogs must not send anything to the device.
    EXPECT_TRUE(device.Queued().empty());
}
