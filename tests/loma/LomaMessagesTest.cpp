// The frames a Loma device sends, the requests they imply and the two
// directions of synchronisation.
#include <climits>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/system/MainWindowMessages.h"
#include "devices/loma/LomaBlockCodec.h"
#include "tests/loma/LomaFixture.h"
#include "tests/support/FirmwareImage.h"
#include "tests/support/RecordBytes.h"
#include "tests/support/RecordingWindow.h"

namespace {

// The nth little-endian 32-bit word, counted from zero. The length is not checked, so the caller
// must know that the payload reaches that far.
uint32_t Word(const CMessage& m, uint32_t n)
{
    return GetU32LE(m.GetPayload() + 4 * n);
}

// {command, first payload word}, or {command, preset, block} for 126.
std::vector<std::vector<uint32_t>> Summary(const std::vector<CMessage>& queued)
{
    std::vector<std::vector<uint32_t>> out;
    for (const CMessage& m : queued) {
        // Each row starts with the command and the target. A device-level message has target -1,
        // which the cast turns into the UINT32_MAX seen in the expected tables.
        std::vector<uint32_t> row{static_cast<uint32_t>(m.GetCommand()), static_cast<uint32_t>(m.GetTarget())};
        if (m.GetPayloadLength() >= 4)
            row.push_back(Word(m, 0));
        // These two commands carry a preset or slot followed by a block, so the second word is
        // needed to tell their rows apart.
        if (m.GetCommand() == 126 || m.GetCommand() == 120)
            row.push_back(Word(m, 1));
        out.push_back(row);
    }
    return out;
}

class LomaMessages : public LomaFixture
{
protected:
    // The base has built its core by now. The reference would dangle if a test called MakeCore
    // again.
    LomaMessages() : device(AddProbe(226)) {}

    int Posts(uint32_t message) const
    {
        int n = 0;
        for (uint32_t m : window.PostedNumbers())
            n += m == message;
        return n;
    }
    Bytes Info(uint32_t firmware, uint32_t rate, uint32_t toggle, uint8_t currentPreset)
    {
        // Eight leading bytes, then a record whose offsets are written as 8 + n. The name is
        // copied without its terminator and the zero fill ends it. 92 bytes is the least the
        // device accepts, as the test with 91 shows.
        Bytes payload(92, 0);
        const char name[] = "Front of house";
        std::copy(name, name + sizeof name - 1, payload.begin() + 8);
        PutU32LE(payload.data() + 8 + 60, firmware);
        PutU32LE(payload.data() + 8 + 64, rate);
        PutU32LE(payload.data() + 8 + 68, toggle);
        payload[8 + 81] = currentPreset;
        return payload;
    }
    Bytes HeaderFrame(uint32_t preset, const std::string& name)
    {
        // The payload comes from the codec itself, so its layout is not repeated here. The flags
        // are set to a value that a test can find again after decoding.
        CLomaPresetHeader header;
        header.SetName(name);
        header.recallFlags = 0x6;
        const std::vector<uint8_t> payload = LomaBlockCodec::BuildHeaderPayload(preset, header);
        return Bytes(payload.begin(), payload.end());
    }

    CLomaProbe& device;
};

} // namespace

TEST_F(LomaMessages, APushSendsTheCurrentPresetThenEachUsedSlotsNameAndBlocks)
{
    device.SetPresetUsed(1, true);
    device.SetPresetUsed(8, true);
    device.PresetHeader(8).SetName("Late");
    device.SyncToDevice(1);
    const std::vector<CMessage> queued = device.Queued();
    // Slots count from zero, but preset 0 in command 126 means the current settings, so a slot
    // goes out there as slot + 1. Command 117 takes the slot as it is: slot 8 gives {117, 8} and
    // then {126, 9} for blocks 0 and 1. Unused slots add no rows.
    const std::vector<std::vector<uint32_t>> expected = {
        {104, UINT32_MAX, 0}, {119, UINT32_MAX, 0}, {125, UINT32_MAX, 0},    {126, UINT32_MAX, 0, 0},
        {126, UINT32_MAX, 0, 1}, {124, UINT32_MAX, 0}, {117, UINT32_MAX, 1}, {126, UINT32_MAX, 2, 0},
        {126, UINT32_MAX, 2, 1}, {117, UINT32_MAX, 8}, {126, UINT32_MAX, 9, 0}, {126, UINT32_MAX, 9, 1},
    };
    // The checks below pick messages by position, so the order must hold before they can mean
    // anything. Row 9, for example, is the name of slot 8.
    ASSERT_EQ(Summary(queued), expected);
    const CMessage& header = queued[2];
    EXPECT_EQ(header.GetPayloadLength(), 176u);
    EXPECT_TRUE(header.IsKeepQueued());
    EXPECT_EQ(header.GetTimeout(), 100u);
    EXPECT_EQ(queued[3].GetPayloadLength(), 500u);
    EXPECT_EQ(queued[4].GetPayloadLength(), 1292u);
    EXPECT_TRUE(queued[4].IsKeepQueued());
    EXPECT_EQ(queued[4].GetTimeout(), 100u);
    const CMessage& name = queued[9];
    // Two words, the slot and the name field's size, then the field itself: 8 + 44 = 52.
    ASSERT_EQ(name.GetPayloadLength(), 52u);
    EXPECT_EQ(Word(name, 1), 44u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.GetPayload() + 8)), "Late");
    EXPECT_TRUE(name.IsKeepQueued());
}

TEST_F(LomaMessages, APullAsksForTheInfoTheHeaderEveryChannelAndTheDirectory)
{
    // The argument gives the direction: 0 reads from the device, 1 writes to it.
    device.SyncToDevice(0);
    const std::vector<CMessage> queued = device.Queued();
    const std::vector<std::vector<uint32_t>> expected = {
        {104, UINT32_MAX, 0}, {119, UINT32_MAX, 0}, {104, 0, 0}, {104, 1, 0}, {104, 2, 0},
        {104, 3, 0},          {104, 4, 0},          {104, 5, 0}, {118, UINT32_MAX, 0},
    };
    ASSERT_EQ(Summary(queued), expected);
    EXPECT_TRUE(queued[1].IsKeepQueued()) << "the directory's header requests must not replace it";
    // Positions 2 to 7 hold the requests for channels 0 to 5, two inputs and four outputs. Before
    // them come the device's info and the current header, after them the directory.
    for (int c = 2; c <= 7; ++c) {
        EXPECT_EQ(queued[c].GetIndex(), -1);
        EXPECT_EQ(queued[c].GetPayloadLength(), 4u);
        EXPECT_TRUE(queued[c].ExpectsReply());
    }
}

TEST_F(LomaMessages, TheInfoReplyFillsTheRecordNamesTheDeviceAndFollowsTheGlobalToggle)
{
    CFakeLomaPanel& panel = GivePanel(device);
    // The preset byte has its high bit set to show that it is stored whole, not masked down to 3.
    device.Frame(104, Info(600371, 96000, 1, 0x83));
    EXPECT_TRUE(device.Queued().empty()) << "decoded on this thread, applied on the other";
    window.Pump();
    EXPECT_EQ(device.GetFirmwareVersion(), 600371u);
    EXPECT_EQ(device.GetCurrentPreset(), 0x83);
    EXPECT_EQ(device.GetName(), "Front of house");
    // The core's toggle is off: the device's echo of 1 is set right.
    const std::vector<CMessage> queued = device.Queued();
    // The device reported 1 while the core holds 0. The core wins, so one command 123 carries the
    // 0 back.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].GetCommand(), 123);
    EXPECT_EQ(Word(queued[0], 0), 0u);
    EXPECT_EQ(Posts(UWM_REFRESH_SIDEBAR), 1);
    EXPECT_EQ(Posts(UWM_REFRESH_MAIN_PANEL), 1);
    EXPECT_EQ(Posts(UWM_REDRAW_PANEL_POSTED), 0) << "the rate stayed";
    // The log pins the order too: the filter types of all four outputs and the DEQ button come
    // before the layout, and the view is shown last.
    EXPECT_EQ(panel.steps, (std::vector<std::string>{"48 dB 0", "48 dB 1", "48 dB 2", "48 dB 3", "DEQ hidden",
                                                     "layout", "view 0"}));

    // Queue, posts and steps add up over the test, so all three are emptied before the second
    // reply is judged.
    device.ClearQueue();
    window.ClearPosted();
    panel.steps.clear();
    device.Frame(104, Info(600371, 48000, 0, 1));
    window.Pump();
    EXPECT_TRUE(device.Queued().empty()) << "the toggle agrees";
    EXPECT_EQ(Posts(UWM_REDRAW_PANEL_POSTED), 1) << "a new rate redraws";
    EXPECT_EQ(panel.steps.back(), "view 0");

    window.ClearPosted();
    // One byte short, with firmware 1 as a marker. Nothing is handed over, so the version from the
    // earlier reply must survive.
    Bytes shortInfo = Info(1, 96000, 0, 0);
    shortInfo.pop_back();
    device.Frame(104, shortInfo);
    EXPECT_EQ(window.Pump(), 0u);
    EXPECT_EQ(device.GetFirmwareVersion(), 600371u);
}

TEST_F(LomaMessages, TheDirectoryAsksForTheHeadersOfTheDevicesOwnUsedSlots)
{
    CRecordBytes directory;
    // The directory is a count followed by one byte per slot, nonzero for a used one.
    directory.U32(31);
    for (int slot = 0; slot < 31; ++slot)
        directory.U8(slot == 0 || slot == 24 || slot == 30 ? 1 : 0);
    device.Frame(118, directory.bytes);
    const std::vector<CMessage> queued = device.Queued();
    // Headers are asked for by preset number, so slots 0 and 24 become 1 and 25. Slot 30 lies past
    // the 25 slots the device has itself and brings no request.
    ASSERT_EQ(Summary(queued), (std::vector<std::vector<uint32_t>>{{119, UINT32_MAX, 1}, {119, UINT32_MAX, 25}}));
    EXPECT_TRUE(queued[0].IsKeepQueued() && queued[1].IsKeepQueued());
    window.Pump();
    EXPECT_TRUE(device.IsPresetUsed(0));
    EXPECT_TRUE(device.IsPresetUsed(24));
    EXPECT_TRUE(device.IsPresetUsed(30)) << "kept, never asked for";
    EXPECT_FALSE(device.IsPresetUsed(1));

    // More than 50 listed: the first 50 are taken, and must be there.
    device.ClearQueue();
    CRecordBytes big;
    // Four bytes of count and 49 flags make 53 bytes. With the 50th flag the frame is long enough,
    // although it announces 60.
    big.U32(60).Repeat(0, 49);
    device.Frame(118, big.bytes);
    EXPECT_EQ(window.Pump(), 0u) << "one byte short";
    big.U8(0);
    device.Frame(118, big.bytes);
    EXPECT_EQ(window.Pump(), 1u);
    // The new directory replaces the flags of the earlier one, where slot 0 was used.
    EXPECT_FALSE(device.IsPresetUsed(0));
}

TEST_F(LomaMessages, HeadersReplaceTheCurrentOrASlotsAndASlotsAsksForItsBlocks)
{
    CFakeLomaPanel& panel = GivePanel(device);
    // Preset 0 is the current header, so no stored blocks are requested for it.
    device.Frame(119, HeaderFrame(0, "Now"));
    EXPECT_TRUE(device.Queued().empty()) << "the current settings come by channel";
    device.Frame(119, HeaderFrame(3, "Third"));
    // Preset 26 would be slot 25, one past the last, and is dropped.
    device.Frame(119, HeaderFrame(26, "Beyond"));
    Bytes cut = HeaderFrame(4, "Cut");
    cut.pop_back();
    device.Frame(119, cut);
    const std::vector<CMessage> queued = device.Queued();
    // Preset 3 in the header is slot 2. Unlike 119 and 126, command 120 takes the slot counted
    // from zero, so the requests carry 2 and not 3.
    ASSERT_EQ(Summary(queued), (std::vector<std::vector<uint32_t>>{{120, UINT32_MAX, 2, 0}, {120, UINT32_MAX, 2, 1}}));
    EXPECT_EQ(queued[0].GetPayloadLength(), 8u);
    EXPECT_TRUE(queued[0].IsKeepQueued() && queued[1].IsKeepQueued());
    // Two of the four frames were accepted. The cut one was for slot 3, which therefore still has
    // its default name below.
    EXPECT_EQ(window.Pump(), 2u);
    EXPECT_EQ(device.CurrentHeader().GetName(), "Now");
    EXPECT_EQ(device.PresetHeader(2).GetName(), "Third");
    EXPECT_EQ(device.PresetHeader(2).recallFlags, 0x6u);
    EXPECT_EQ(device.PresetHeader(3).GetName(), "Preset 4");
    EXPECT_EQ(panel.steps, std::vector<std::string>{"view 0"}) << "the mixer view shows the slot again";
    EXPECT_EQ(Posts(UWM_REDRAW_PANEL_POSTED), 1);
}

TEST_F(LomaMessages, StoredBlocksFillTheirSlotAndOthersChangeNothing)
{
    // Starts as a copy of slot 4, so that the two values changed here are the only differences the
    // frames bring.
    auto source = std::make_unique<CLomaSettings>(device.PresetSettings(4));
    source->gains[1].SetSettings({.gain = -900});
    source->limiters[2].SetSettings({.threshold = 700});
    auto frame = [&](uint32_t slot, uint32_t block, uint32_t cut = 0) {
        // The builder is only asked for blocks 0 and 1. For another number it makes block 0, and
        // the two leading words are then overwritten with the slot and block under test.
        std::vector<uint8_t> p = LomaBlockCodec::BuildBlockPayload(0, *source, block <= 1 ? int(block) : 0, 2);
        PutU32LE(p.data(), slot);
        PutU32LE(p.data() + 4, block);
        p.resize(p.size() - cut);
        return Bytes(p.begin(), p.end());
    };
    const auto before = std::make_unique<CLomaSettings>(device.PresetSettings(4));
    // Three frames that must be dropped: a block that does not exist, a slot one past the last,
    // and a payload one byte short.
    device.Frame(120, frame(4, 2));
    device.Frame(120, frame(25, 0));
    device.Frame(120, frame(4, 0, 1));
    EXPECT_EQ(window.Pump(), 0u);
    EXPECT_EQ(device.PresetSettings(4), *before);
    device.Frame(120, frame(4, 0));
    device.Frame(120, frame(4, 1));
    // The gain and the limiter threshold are checked once both blocks are in, as the two frames
    // together carry the settings.
    EXPECT_EQ(window.Pump(), 2u);
    EXPECT_EQ(device.PresetSettings(4).gains[1].GetSettings().gain, -900);
    EXPECT_EQ(device.PresetSettings(4).limiters[2].GetSettings().threshold, 700);
    EXPECT_TRUE(device.Queued().empty());
}

TEST_F(LomaMessages, StatusFramesReachTheMainWindow)
{
    CRecordBytes status;
    // Each byte differs from its neighbours, so the first and last entries show that the record
    // was copied in place and in full.
    for (int n = 0; n < 44; ++n)
        status.U8(static_cast<uint8_t>(n + 1));
    Bytes shortStatus = status.bytes;
    shortStatus.pop_back();
    device.Frame(128, shortStatus);
    EXPECT_EQ(window.Pump(), 0u);
    // A 45th byte is tolerated and ignored, whereas 43 bytes were refused above.
    status.U8(0xEE); // past the record
    device.Frame(128, status.bytes);
    window.Pump();
    EXPECT_EQ(device.GetStatusRecord()[0], 1);
    EXPECT_EQ(device.GetStatusRecord()[43], 44);
    EXPECT_EQ(Posts(UWM_DEVICE_STATUS_RECORD), 1);

    // Little-endian 0x3039, which is 12345.
    device.Frame(129, Bytes{0x39, 0x30, 0, 0});
    bool seen = false;
    for (const auto& m : window.Posted())
        seen |= m.message == UWM_DEVICE_STATUS_WORD && m.wParam == 12345;
    EXPECT_TRUE(seen);
    // Three bytes do not make a word, so the count stays at the one post from before.
    device.Frame(129, Bytes{1, 2, 3});
    EXPECT_EQ(Posts(UWM_DEVICE_STATUS_WORD), 1);
}

TEST_F(LomaMessages, AcknowledgedBlocksMoveTheProgressOfACountedUploadOnly)
{
    CRecordingWindow progress;
    device.AttachProgressWindow(&progress);
    device.Acknowledge(126);
    EXPECT_TRUE(progress.posts.empty()) << "no upload counted";
    {
        // The transfer is started under the device lock. The block ends the lock before
        // Acknowledge takes it again.
        CDevice::CScopedLock lock(device);
        device.StartTransfer(4);
    }
    device.Acknowledge(126);
    device.Acknowledge(125);
    device.Acknowledge(126);
    // The transfer counts four messages. The two acknowledged blocks give 1/4 and 2/4, and the 125
    // between them posts nothing.
    EXPECT_EQ(progress.posts, (std::vector<std::pair<uint32_t, uintptr_t>>{{UWM_PROGRESS, 25}, {UWM_PROGRESS, 50}}));
    // The window is a local and goes before the device does, so it must be detached first.
    device.AttachProgressWindow(nullptr);
}

TEST_F(LomaMessages, AMetersFrameGoesAsOneBatchInOrder)
{
    device.SetConnected(true);
    CRecordBytes words;
    // Word 0 is the level of input 0 and word 24 that of output 0: 4 + 92 bytes come before it,
    // and 12 after it fill the frame to 112.
    words.U32(1u << 23);          // input 0's level: 0.76 dB
    words.Repeat(0, 4 * 23);
    words.U32(1u << 23).Repeat(0, 12); // output 0's level and the rest silent
    ASSERT_EQ(words.bytes.size(), 112u);
    device.Frame(111, words.bytes);
    Bytes shortFrame = words.bytes;
    shortFrame.pop_back();
    device.Frame(111, shortFrame);
    const auto posted = window.Posted();
    // Both frames have been delivered, so a single post also shows that the short one was dropped.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, UWM_APPLY_DEVICE_VALUES);
    window.Pump();
    const CLomaSettings& s = device.CurrentSettings();
    EXPECT_EQ(s.levelMeters[0].GetSettings().level, 76);
    // Index 2 is output 0, behind the two inputs. The same raw word reads -76 here and 76 on an
    // input, because the two kinds of level are converted differently. A zero word reads INT_MIN.
    EXPECT_EQ(s.levelMeters[2].GetSettings().level, -76);
    EXPECT_EQ(s.levelMeters[5].GetSettings().level, INT_MIN);
    EXPECT_EQ(device.GetCurrentPreset(), 255);
}

namespace {

class LomaUpload : public LomaFixture
{
protected:
    LomaUpload()
    {
        // The core has to be replaced before the probe is added, as the probe would go with the
        // old one.
        MakeCore(firmware.Path());
        probe = &AddProbe(226);
        probe->AttachFirmwareWindow(&dialog);
    }
    // The dialog is destroyed before the base ends the core and its probe, so the probe must let
    // go of it here.
    ~LomaUpload() override { probe->AttachFirmwareWindow(nullptr); }

    CTempDir firmware;
    CRecordingWindow dialog;
    CLomaProbe* probe = nullptr;
};

} // namespace

TEST_F(LomaUpload, RepliesDriveTheChunksFromIndexZeroToTheFinalCommand)
{
    const auto path = firmware.Path() / "Cusk_3_1.bin";
    WriteBitReversedFirmware(path, 300100, 1000); // 1030 bytes: 512, 512, 6
    ASSERT_TRUE(probe->UpgradeFirmware(path.wstring()));
    // Removes the start command, so that each check below sees just what one reply has caused.
    probe->ClearQueue();
    // A first word of zero means the device accepted the step.
    const Bytes accepted = {0, 0, 0, 0};
    std::vector<std::pair<int32_t, uint32_t>> chunks;
    for (int reply = 0; reply < 3; ++reply) {
        // The reply to the start releases chunk 0, and each reply to a chunk releases the next.
        // Nothing is sent ahead of its reply.
        probe->Frame(reply == 0 ? 100 : 101, accepted);
        const std::vector<CMessage> queued = probe->Queued();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].GetCommand(), 101);
        chunks.emplace_back(queued[0].GetIndex(), queued[0].GetPayloadLength());
        probe->ClearQueue();
    }
    EXPECT_EQ(chunks, (std::vector<std::pair<int32_t, uint32_t>>{{0, 512}, {1, 512}, {2, 6}}));
    // This answers the last chunk. With no data left, the device sends 102 in place of another
    // 101.
    probe->Frame(101, accepted);
    ASSERT_EQ(probe->Queued().size(), 1u);
    EXPECT_EQ(probe->Queued()[0].GetCommand(), 102);
    probe->ClearQueue();
    EXPECT_TRUE(probe->KeepAlivesSuspended());
    // The reply to 102 needs no payload. It brings the closing 108, which expects no answer, and
    // only then do the keep-alives resume.
    probe->Frame(102, {});
    const std::vector<CMessage> last = probe->Queued();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].GetCommand(), 108);
    EXPECT_FALSE(last[0].ExpectsReply());
    EXPECT_FALSE(probe->KeepAlivesSuspended());
    ASSERT_FALSE(dialog.posts.empty());
    for (const auto& [message, value] : dialog.posts) {
        EXPECT_EQ(message, UWM_FIRMWARE_PROGRESS);
        EXPECT_LE(value, 10000u);
    }
    // Progress runs up to 10000, and the last post must reach it exactly.
    EXPECT_EQ(dialog.posts.back().second, 10000u);
}

TEST_F(LomaUpload, ARefusedChunkEndsTheUploadAsAFailure)
{
    const auto path = firmware.Path() / "Cusk_3_1.bin";
    WriteBitReversedFirmware(path, 300100, 1000);
    ASSERT_TRUE(probe->UpgradeFirmware(path.wstring()));
    probe->ClearQueue();
    probe->Frame(100, Bytes{0, 0, 0, 0});
    probe->ClearQueue();
    // Any nonzero word would do for a refusal here in place of the accepting zero. The upload
    // stops without sending the chunk again, and the keep-alives come back.
    probe->Frame(101, Bytes{5, 0, 0, 0});
    EXPECT_TRUE(probe->Queued().empty());
    EXPECT_FALSE(probe->KeepAlivesSuspended());
    ASSERT_FALSE(dialog.posts.empty());
    EXPECT_EQ(dialog.posts.back().first, UWM_FIRMWARE_FAILED);
}
