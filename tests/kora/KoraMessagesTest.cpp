/*
 * Feeds raw command frames to a probe device and checks what each one changes, queues in return
 * and posts to the window. A typical test hands bytes to Frame or Relay, calls window.Pump() so
 * that posted work is carried out, and then reads the settings, names or panel refreshes. Queued
 * requests and reply counts can be read before the pump. The small builders write little-endian
 * payloads at fixed offsets, so they spell out the layout the handlers must accept. While a load
 * is running, a block reply counts as received, and a bad block or stored header ends the load as
 * failed.
 */
#include <cstring>

#include "core/system/MainWindowMessages.h"
#include "devices/kora/KoraBlockCodec.h"
#include "tests/kora/KoraProbe.h"
#include "tests/support/RecordingWindow.h"

namespace {

using KoraMessages = KoraProbeFixture;

// {preset, 256, header image}: name at 0, recall flags at 216, routing mode
// at 225 of the image.
Bytes HeaderReply(uint32_t preset, const std::string& name, uint8_t routingMode = 0, uint32_t flags = 0)
{
    // 264 bytes are two 4-byte words and the 256-byte image. The zero fill ends a short name with
    // a NUL.
    Bytes p(264, 0);
    PutU32LE(p.data(), preset);
    PutU32LE(p.data() + 4, 256);
    std::memcpy(p.data() + 8, name.data(), name.size());
    PutU32LE(p.data() + 8 + 216, flags);
    // Image offsets are shifted by the 8 bytes in front: the flags land at payload byte 224 and
    // the routing mode at 233.
    p[8 + 225] = routingMode;
    return p;
}

// A block reply {slot, block, size, data}; the first output gain of block 3
// at data byte 0 (i32), its lock byte at 13.
Bytes BlockReply(uint32_t slot, uint32_t block, const CKoraSettings& settings)
{
    Bytes p = CKoraBlockCodec::BuildBlockPayload(0, settings, static_cast<int>(block));
    // The payload is built for slot 0 and its first word is then overwritten, so one codec call
    // serves replies for any slot number, including ones out of range.
    PutU32LE(p.data(), slot);
    return p;
}

TEST_F(KoraMessages, DirectoryAsksEachUsedHeaderAndExpectsFourBlocksEach)
{
    // The first four bytes are the count, 3, and one used flag per slot follows. Slots 0 and 2 are
    // used, so headers 1 and 3 are requested: a header request counts from 1, with 0 standing for
    // the current preset. Two used slots at four blocks each give the 8 expected replies.
    device->Frame(118, Bytes{3, 0, 0, 0, 1, 0, 1});
    const auto queued = device->Queued();
    ASSERT_EQ(queued.size(), 2u);
    for (const CMessage& m : queued) {
        EXPECT_EQ(m.GetCommand(), 119);
        EXPECT_EQ(m.GetTarget(), -1);
        EXPECT_EQ(m.GetIndex(), 0);
        EXPECT_TRUE(m.IsKeepQueued());
        EXPECT_TRUE(m.ExpectsReply());
    }
    EXPECT_EQ(Word(queued[0], 0), 1u);
    EXPECT_EQ(Word(queued[1], 0), 3u);
    EXPECT_TRUE(device->IsLoading());
    EXPECT_EQ(device->GetExpectedReplies(), 8u);
    // The requests and the loading state are already there before the pump; the used flags are
    // read only after it.
    window.Pump();
    EXPECT_TRUE(device->IsPresetUsed(0));
    EXPECT_FALSE(device->IsPresetUsed(1));
    EXPECT_TRUE(device->IsPresetUsed(2));
}

TEST_F(KoraMessages, DirectoryCountBeyondThePayloadIsDropped)
{
    // The count claims 5 flags and only 3 follow. The frame is dropped as a whole: slot 0 stays
    // unused although its own flag is present and set.
    device->Frame(118, Bytes{5, 0, 0, 0, 1, 1, 1});
    window.Pump();
    EXPECT_TRUE(device->Queued().empty());
    EXPECT_FALSE(device->IsPresetUsed(0));
}

TEST_F(KoraMessages, StoredHeaderAsksForItsFourBlocks)
{
    CKoraViewPanel& panel = GivePanel(3);
    // Header number 2 is slot index 1, so the block requests carry 1 as their first word. Mixing
    // the two numberings would fetch the blocks of the neighbouring slot.
    device->Frame(119, HeaderReply(2, "Evening"));
    const auto queued = device->Queued();
    ASSERT_EQ(queued.size(), 4u);
    for (uint32_t b = 0; b < 4; ++b) {
        EXPECT_EQ(queued[b].GetCommand(), 120);
        EXPECT_EQ(queued[b].GetPayloadLength(), 8u);
        EXPECT_EQ(Word(queued[b], 0), 1u) << "slot index";
        EXPECT_EQ(Word(queued[b], 1), b);
        EXPECT_TRUE(queued[b].IsKeepQueued());
        EXPECT_TRUE(queued[b].ExpectsReply());
    }
    window.Pump();
    EXPECT_EQ(device->GetPresetHeader(1).GetName(), "Evening");
    EXPECT_EQ(panel.views, std::vector<int>{3}) << "the Presets view again";
}

TEST_F(KoraMessages, CurrentHeaderRefreshesThePanelOnlyForANewRoutingMode)
{
    CKoraViewPanel& panel = GivePanel(0);
    // Preset 0 is the current one. Its routing mode is the one the device already has, so the
    // panel is left alone even though the name changes.
    device->Frame(119, HeaderReply(0, "Now", 0));
    window.Pump();
    EXPECT_TRUE(device->Queued().empty()) << "the current header brings no blocks";
    EXPECT_EQ(device->GetCurrentHeader().GetName(), "Now");
    EXPECT_TRUE(panel.views.empty()) << "same routing mode";
    device->Frame(119, HeaderReply(0, "Now", 3));
    window.Pump();
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 3);
    EXPECT_EQ(panel.views, std::vector<int>{0});
}

TEST_F(KoraMessages, BlockFillsItsSlotAndCountsOneReply)
{
    CKoraSettings sent;
    // GetSettings yields a value to edit; the change counts only once SetSettings puts it back.
    auto g = sent.gains[4].GetSettings();
    g.gain = -1234;
    sent.gains[4].SetSettings(g);
    // Four replies are awaited and one arrives, so the received count is 1. gains[4] is the first
    // output, after the four inputs, and travels in block 3.
    device->StartLoading(4);
    device->Frame(120, BlockReply(7, 3, sent));
    EXPECT_EQ(device->GetReceivedReplies(), 1u);
    window.Pump();
    EXPECT_EQ(device->GetPresetSettings(7).gains[4].GetSettings().gain, -1234);
}

TEST_F(KoraMessages, OldFirmwareLosesItsLocksAfterTheLastBlock)
{
    // At this firmware version the locks of a slot are cleared, but only when block 3 has arrived.
    // Block 1 brings the band lock, which is therefore still visible in between; clearing earlier
    // would let the gain lock of block 3 slip in afterwards.
    ReportFirmware(CKoraDevice::kLastLockedFirmware);
    CKoraSettings sent;
    auto band = sent.outputBands[0].GetSettings();
    band.lock = 1;
    sent.outputBands[0].SetSettings(band);
    auto gain = sent.gains[4].GetSettings();
    gain.lock = 1;
    sent.gains[4].SetSettings(gain);
    device->Frame(120, BlockReply(5, 1, sent));
    window.Pump();
    EXPECT_TRUE(device->GetPresetSettings(5).HasLockedParameters()) << "before block 3";
    device->Frame(120, BlockReply(5, 3, sent));
    window.Pump();
    EXPECT_FALSE(device->GetPresetSettings(5).HasLockedParameters());

    // One version later the locks stay. Slot 6 receives block 3 alone, so the lock found there is
    // the gain's.
    ReportFirmware(CKoraDevice::kLastLockedFirmware + 1);
    device->Frame(120, BlockReply(6, 3, sent));
    window.Pump();
    EXPECT_TRUE(device->GetPresetSettings(6).HasLockedParameters());
}

// Each frame that fails its checks changes nothing, queues nothing and
// posts nothing; a block or stored header a load awaited ends it as failed.
TEST_F(KoraMessages, FramesThatFailTheirChecksAreDropped)
{
    CKoraSettings settings;
    // A valid reply for slot 0, block 1, from which the faulty ones are made by one change each: a
    // block index past 3, a slot index past 99, a stated length that disagrees with the body, and
    // a body missing its last byte.
    Bytes block = BlockReply(0, 1, settings);
    Bytes wrongBlock = block;
    PutU32LE(wrongBlock.data() + 4, 4);
    Bytes farSlot = block;
    PutU32LE(farSlot.data(), 100);
    Bytes shortBody = block;
    PutU32LE(shortBody.data() + 8, 100);
    Bytes cutBody(block.begin(), block.end() - 1);
    const Bytes header = HeaderReply(1, "x");
    // The short payloads lie one byte under a size other tests here use: 91 against the 92 of the
    // information record, 59 against the 60 of the status, 191 and 59 against the gains and mutes
    // records of 192 and 60.
    struct SCase {
        const char* what;
        int32_t command;
        Bytes payload;
        bool failsLoad;
    } cases[] = {
        {"104 short", 104, Bytes(91, 0), false},
        {"111 short", 111, Bytes(223, 0), false},
        {"115 short", 115, Bytes(3, 0), false},
        {"115 far slot", 115, Words({100}), false},
        {"118 short", 118, Bytes(3, 0), false},
        {"119 short", 119, Bytes(header.begin(), header.end() - 1), true},
        {"119 far preset", 119, HeaderReply(101, "x"), true},
        {"120 block 4", 120, wrongBlock, true},
        {"120 slot 100", 120, farSlot, true},
        {"120 body length short", 120, shortBody, true},
        {"120 body cut", 120, cutBody, true},
        {"128 short", 128, Bytes(59, 0), false},
        {"130 empty", 130, Bytes(), false},
        {"131 short", 131, Bytes(3, 0), false},
        {"136 short", 136, Bytes(191, 0), false},
        {"139 short", 139, Bytes(59, 0), false},
    };
    GivePanel(4);
    core->SetCurrentPanel(core->GetSystemPanel(ESystemPanel::SystemMonitor));
    // What the panel setup posted is cleared away, so that the empty list expected in the loop
    // speaks for the frames alone.
    window.ClearPosted();
    const std::string before = device->GetPresetHeader(0).GetName();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed load is no longer loading, so each case starts a new one. The failure count
        // runs on across cases and is compared with its value just before the frame.
        device->StartLoading(4);
        const uint32_t failed = device->GetFailedLoads();
        device->Frame(c.command, c.payload);
        EXPECT_TRUE(device->Queued().empty());
        EXPECT_TRUE(window.PostedNumbers().empty());
        EXPECT_EQ(device->GetFailedLoads(), failed + (c.failsLoad ? 1u : 0u));
        EXPECT_EQ(device->IsLoading(), !c.failsLoad);
        window.Pump();
    }
    EXPECT_EQ(device->GetPresetHeader(0).GetName(), before);
}

TEST_F(KoraMessages, InformationTakesTheRecordAndANewRateReachesThePanel)
{
    CKoraViewPanel& panel = GivePanel(0);
    Bytes info(92, 0);
    std::memset(info.data() + 8, 'N', 50); // the whole field, no NUL
    info[8 + 50] = 'X';                    // beside the field
    PutU32LE(info.data() + 8 + 60, 600400);
    // The rate is chosen to differ from the device's present one, whichever that is; an equal rate
    // would not reach the panel.
    PutU32LE(info.data() + 8 + 64, device->GetSampleRate() == 48000 ? 96000 : 48000);
    const uint32_t rate = GetU32LE(info.data() + 8 + 64);
    info[8 + 83] = 3;
    device->Frame(104, info);
    window.Pump();
    EXPECT_EQ(device->GetName(), std::string(50, 'N'));
    EXPECT_EQ(device->GetInfo().firmwareVersion, 600400u);
    EXPECT_EQ(device->GetInfo().currentPreset, 3);
    EXPECT_EQ(panel.rates, std::vector<uint32_t>{rate});
    EXPECT_EQ(Count(UWM_REFRESH_SIDEBAR), 1);
    EXPECT_EQ(Count(UWM_REFRESH_MAIN_PANEL), 1);

    panel.rates.clear();
    // Six bytes copy the NUL as well. The old N characters after it remain in the field, so the
    // name must end at the NUL and not at the field's length.
    std::memcpy(info.data() + 8, "Short\0", 6);
    device->Frame(104, info);
    window.Pump();
    EXPECT_EQ(device->GetName(), "Short");
    EXPECT_TRUE(panel.rates.empty()) << "same rate";
}

TEST_F(KoraMessages, RecallOfAFreeSlotChangesNothingAndOfAUsedOneMutesTheOutputs)
{
    const CKoraSettings before = device->GetCurrentSettings();
    // The recall frame carries a slot index from 0, while currentPreset counts from 1: index 4
    // becomes preset 5. For the free slot neither the settings nor that number may move.
    device->Frame(115, Words({4}));
    window.Pump();
    EXPECT_EQ(device->GetCurrentSettings(), before);
    EXPECT_EQ(device->GetInfo().currentPreset, 0);

    device->SetPresetUsed(4, true);
    auto g = device->GetPresetSettings(4).gains[1].GetSettings();
    g.gain = 600;
    device->GetPresetSettings(4).gains[1].SetSettings(g);
    device->Frame(115, Words({4}));
    window.Pump();
    EXPECT_EQ(device->GetCurrentSettings().gains[1].GetSettings().gain, 600);
    // Channels 4 to 11 are the outputs, each muted after the recall, while the input gain of 600
    // is taken over from the stored slot.
    for (int c = 4; c < 12; ++c)
        EXPECT_NE(device->GetCurrentSettings().gains[c].GetSettings().flags & CGainObj::kMute, 0) << c;
    EXPECT_EQ(device->GetInfo().currentPreset, 5);
}

TEST_F(KoraMessages, AcknowledgedBlocksReportBulkProgress)
{
    CRecordingWindow progress;
    device->AttachProgressWindow(&progress);
    {
        // StartTransfer is called with the device locked; the scope ends before the first
        // acknowledgement is handed in.
        CDevice::CScopedLock lock(*device);
        device->StartTransfer(8);
    }
    // Each 126 is one of 8 blocks and posts the truncated percentage: 1 of 8 is 12.5, posted as
    // 12, and 3 of 8 is 37.5, posted as 37. The 125 between them neither counts nor posts, hence
    // three posts.
    device->Acknowledge(126);
    device->Acknowledge(125); // not a block
    device->Acknowledge(126);
    device->Acknowledge(126);
    ASSERT_EQ(progress.posts.size(), 3u);
    EXPECT_EQ(progress.posts[0].first, UWM_PROGRESS);
    EXPECT_EQ(progress.posts[0].second, 12u);
    EXPECT_EQ(progress.posts[2].second, 37u);
    // The window is local to this test and the device belongs to the fixture, so the pointer must
    // be gone before the window is.
    device->AttachProgressWindow(nullptr);
}

TEST_F(KoraMessages, StatusPairsAndLockWord)
{
    CKoraViewPanel& panel = GivePanel(4);
    Bytes status(60, 0);
    // Byte 59 is the last of the 60, so the check reaches the end of the record.
    status[59] = 0x12;
    device->Frame(128, status);
    device->Frame(130, Bytes{0x05});
    device->Frame(131, Words({0x20000 | 1234}));
    window.Pump();
    EXPECT_EQ(device->StatusByte(59), 0x12);
    EXPECT_EQ(device->GetInfo().aesPairs, 0x05);
    EXPECT_EQ(device->GetInfo().lockWord, 0x20000u | 1234u);
    // Three frames bring two refreshes, not three.
    EXPECT_EQ(panel.views, (std::vector<int>{4, 4})) << "the System view again, each time";
}

TEST_F(KoraMessages, ChangedOnTheDeviceRefetchesTheHeaderAndEveryChannel)
{
    device->Frame(132, Bytes());
    const auto queued = device->Queued();
    // One request for the current header and one for each of the 12 channels, the header first.
    ASSERT_EQ(queued.size(), 13u);
    EXPECT_EQ(queued[0].GetCommand(), 119);
    EXPECT_EQ(Word(queued[0], 0), 0u);
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(queued[1 + c].GetTarget(), c);
        EXPECT_EQ(queued[1 + c].GetIndex(), -1);
        EXPECT_EQ(queued[1 + c].GetCommand(), 104);
    }
}

// The relay's payload as it arrives on the wire: 4 bytes before the data
// the handler reads, the sub-command at data byte 4.
Bytes RelayFrame(uint32_t sub, uint32_t countAt, const Bytes& list)
{
    // The list, starting with its count word, begins at data byte countAt, which is payload byte 4
    // + countAt; the sub-command ends up at payload byte 8.
    Bytes p(4 + countAt, 0);
    PutU32LE(p.data() + 4 + 4, sub);
    p.insert(p.end(), list.begin(), list.end());
    return p;
}

// An entry is the 6-byte MAC followed directly by its words, without padding, so entries are not
// aligned to 4 bytes.
void PutEntry(Bytes& list, const uint8_t* mac, std::initializer_list<uint32_t> words)
{
    list.insert(list.end(), mac, mac + 6);
    for (uint32_t w : words) {
        const Bytes b = Words({w});
        list.insert(list.end(), b.begin(), b.end());
    }
}

TEST_F(KoraMessages, SourceSelectWithAnEmptyListBMutesEveryInputOfTheOutput)
{
    device->SetConnected(true);
    // Every cross point is unmuted first, so a mute seen later can only come from the relayed
    // message.
    for (auto& cross : device->GetCurrentSettings().crossPoints) {
        auto g = cross.GetSettings();
        g.flags = 0;
        cross.SetSettings(g);
    }
    // List A holds one entry for channel 6, the third output, and list B follows with a count of
    // 0. No input is selected for that output, so all four of its cross points are muted, while
    // channel 5 keeps its state.
    Bytes list = Words({1});
    PutEntry(list, kMac, {0, 0, 6, 0});
    const Bytes b = Words({0});
    list.insert(list.end(), b.begin(), b.end());
    device->Relay(RelayFrame(4, 68, list));
    window.Pump();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Value(6, 1, 1, device->GetId(), i).value, 1) << i;
    EXPECT_EQ(Value(5, 1, 1, device->GetId(), 0).value, 0) << "another output";
}

TEST_F(KoraMessages, RelayedGainsAndMutesReachOnlyThisDevice)
{
    static constexpr uint8_t other[6] = {0x00, 0x1C, 0x44, 0x40, 0x41, 0x43};
    static constexpr uint8_t zero[6] = {};
    // Sub 2: entries from byte 80, the level in the payload's last 4 bytes.
    Bytes gains = Words({3});
    // In these entries the second word tells a channel's own value (0) from a cross point (1), the
    // third is the channel and the fourth the input: {0, 1, 5, 3, 0} is input 3 into channel 5.
    PutEntry(gains, kMac, {0, 0, 2, 0, 0});
    PutEntry(gains, kMac, {0, 1, 5, 3, 0});
    PutEntry(gains, other, {0, 0, 1, 0, 0});
    // One level serves all entries of this sub-command. The negative value travels as its 32-bit
    // two's complement pattern.
    const Bytes level = Words({static_cast<uint32_t>(-450)});
    gains.insert(gains.end(), level.begin(), level.end());
    gains.insert(gains.end(), 4, 0);
    Bytes frame = RelayFrame(2, 80, gains);
    frame.erase(frame.end() - 4, frame.end());
    device->Relay(frame);
    // Sub 3: each entry its own state.
    Bytes mutes = Words({2});
    PutEntry(mutes, kMac, {0, 0, 7, 0, 1});
    // The entry is well formed apart from its MAC of zeros, so channel 8 staying unmuted shows
    // that such a MAC matches nothing.
    PutEntry(mutes, zero, {0, 0, 8, 0, 1});
    device->Relay(RelayFrame(3, 68, mutes));
    window.Pump();
    EXPECT_EQ(Value(2, 0, 0).level, -450);
    EXPECT_EQ(Value(5, 1, 0, device->GetId(), 3).level, -450);
    EXPECT_EQ(Value(1, 0, 0).level, 0) << "another MAC";
    EXPECT_EQ(Value(7, 0, 1).value, 1);
    EXPECT_EQ(Value(8, 0, 1).value, 0) << "a zero MAC names no device";
    EXPECT_TRUE(device->Queued().empty()) << "nothing goes back";
}

Bytes Record(int32_t model, const uint8_t* mac, std::size_t valueSize)
{
    // After 16 bytes of head come 44 values: 12 channels, then 4 inputs for each of 8 outputs.
    // Gains take 4 bytes each, 192 in all, and mutes one byte each, 60 in all.
    Bytes p(16 + 44 * valueSize, 0);
    PutU32LE(p.data(), static_cast<uint32_t>(model));
    std::memcpy(p.data() + 4, mac, 6);
    return p;
}

TEST_F(KoraMessages, GainsAndMutesRecordsOfThisDeviceAndModel)
{
    Bytes gains = Record(201, kMac, 4);
    PutU32LE(gains.data() + 16 + 4 * 1, static_cast<uint32_t>(-300));        // input B
    PutU32LE(gains.data() + 16 + 4 * 5, static_cast<uint32_t>(-500));        // output 2
    // Value 12 + 4 * 2 + 1 = 21 lies at byte 16 + 84 = 100. It is the cross point of channel 6 and
    // input 1, read back below.
    PutU32LE(gains.data() + 16 + 4 * (12 + 4 * 2 + 1), static_cast<uint32_t>(-700)); // output 3 from B
    Bytes otherModel = gains;
    PutU32LE(otherModel.data(), 202);
    // The record of the other model goes first: sent after the right one, it would find the same
    // levels already set and prove nothing.
    device->Frame(136, otherModel);
    window.Pump();
    EXPECT_EQ(Value(1, 0, 0).level, 0) << "another model";
    device->Frame(136, gains);
    Bytes mutes = Record(201, kMac, 1);
    mutes[16 + 3] = 1;          // input D
    // Value 12 + 28 = 40 is at byte 56: channel 11, input 0. Input 1 of the same output must stay
    // unmuted, which catches a wrong stride.
    mutes[16 + 12 + 4 * 7] = 1; // output 8 from A
    device->Frame(139, mutes);
    window.Pump();
    EXPECT_EQ(Value(1, 0, 0).level, -300);
    EXPECT_EQ(Value(5, 0, 0).level, -500);
    EXPECT_EQ(Value(6, 1, 0, device->GetId(), 1).level, -700);
    EXPECT_EQ(Value(3, 0, 1).value, 1);
    EXPECT_EQ(Value(11, 1, 1, device->GetId(), 0).value, 1);
    EXPECT_EQ(Value(11, 1, 1, device->GetId(), 1).value, 0);
    EXPECT_TRUE(device->Queued().empty());
}

} // namespace
