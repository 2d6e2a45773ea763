// Store, delete and reset of the preset slots, and the EQ resets over links.
#include "core/system/MainWindowMessages.h"
#include "tests/proc4x8/Processor4x8Fixture.h"
#include "tests/proc4x8/SelvaTestValues.h"
#include "tests/support/RecordBytes.h"

namespace {

using Commands = std::vector<std::pair<int32_t, int32_t>>;

// Checks how storing, deleting and resetting change the device's records and which messages they
// queue, and how EQ resets spread over linked channels. Slots count from 0, while the current
// preset number counts from 1 with 0 for none, so storing to slot 5 makes preset 6 current.
// Channels 0 to 3 are inputs and 4 to 11 outputs, and a link mask counts its bits within its own
// side. The device calls here take the mutex themselves, so no test locks before them.
Bytes PayloadOf(const CMessage& m)
{
    return Bytes(m.GetPayload(), m.GetPayload() + m.GetPayloadLength());
}

} // namespace

// The message combines two records: the preset name comes from the target slot, everything else
// from the current header. The name \"Current Settings\" must not reach the slot.
TEST_F(Processor4x8Fixture, StoringSendsTheSlotsOldNameWithTheCurrentNamesLinksAndRouting)
{
    for (CDevice::UsbHandle usb : {CDevice::UsbHandle(0), CDevice::UsbHandle(4)}) {
        SCOPED_TRACE(usb);
        CTest4x8Device device(core.get(), 1, usb);
        CSelvaPresetHeader& current = device.GetCurrentHeader();
        current.SetName("Current Settings");
        current.SetChannelName(0, "Kick");
        current.linkMasks[4] = 0x03;
        current.routingMode = 5;
        device.GetPresetHeader(5).SetName("Keep me");
        device.StorePreset(5);
        const std::vector<CMessage> queue = device.Queue();
        ASSERT_EQ(queue.size(), 1u);
        CRecordBytes expected;
        // The second word is the length of what follows: 64 for the name, 12 channel names of 12
        // bytes, 12 link masks and the routing byte, 64 + 144 + 12 + 1 = 221.
        expected.U32(5).U32(221).Text("Keep me", 64).Text("Kick", 12).Text("Input B", 12).Text("Input C", 12);
        expected.Text("Input D", 12);
        for (int j = 1; j <= 8; ++j)
            expected.Text("Output " + std::to_string(j), 12);
        // An unlinked channel's mask holds just its own bit, starting again at 0x1 for the first
        // output. The fifth entry is 0x3 instead because channel 4 was linked above.
        for (uint8_t mask : {0x1, 0x2, 0x4, 0x8, 0x3, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80})
            expected.U8(mask);
        expected.U8(5);
        EXPECT_EQ(queue[0].GetCommand(), 114);
        EXPECT_EQ(queue[0].GetTarget(), -1);
        EXPECT_EQ(PayloadOf(queue[0]), expected.bytes);
        EXPECT_EQ(queue[0].GetTimeout(), usb ? 300u : 200u);
        EXPECT_TRUE(queue[0].ExpectsReply());
    }
}

TEST_F(Processor4x8Fixture, StoringKeepsTheSlotsNameAndFlagsForAUsedSlotOnly)
{
    struct Case {
        const char* name;
        bool used;
        const char* storedName;
        uint32_t flags;
    };
    // An empty slot gets its default name, numbered from 1, and no recall flags. A used slot keeps
    // both.
    for (const Case& c : {Case{"used", true, "Live", 0x5}, Case{"empty", false, "Preset 6", 0x0}}) {
        SCOPED_TRACE(c.name);
        CTest4x8Device& device = Add();
        device.SetPresetUsed(5, c.used);
        if (c.used) {
            device.GetPresetHeader(5).SetName("Live");
            device.GetPresetHeader(5).recallFlags = 0x5;
        }
        // The current header starts with flags that neither case stores, which shows that the
        // flags go from the slot to the current header and not the other way, unlike channel names
        // and settings.
        device.GetCurrentHeader().recallFlags = 0xE;
        device.GetCurrentHeader().SetChannelName(4, "Fill");
        FillDistinctSettings(device.GetCurrentSettings(), 6);
        window.sent.clear();
        device.StorePreset(5);
        EXPECT_TRUE(device.IsPresetUsed(5));
        EXPECT_EQ(device.GetPresetHeader(5).GetName(), c.storedName);
        EXPECT_EQ(device.GetPresetHeader(5).recallFlags, c.flags);
        EXPECT_EQ(device.GetCurrentHeader().recallFlags, c.flags);
        EXPECT_EQ(device.GetPresetHeader(5).GetChannelName(4), "Fill");
        EXPECT_TRUE(device.GetPresetSettings(5) == device.GetCurrentSettings());
        EXPECT_EQ(device.GetInfo().currentPreset, 6);
        EXPECT_EQ(CountSent(UWM_REDRAW_PANEL), 1u);
    }
}

TEST_F(Processor4x8Fixture, StoringUnderBypassAllStoresTheBandsAsTheyWereBeforeIt)
{
    CTest4x8Device device(core.get(), 1);
    CSelvaSettings& current = device.GetCurrentSettings();
    auto band = [&](CSelvaSettings& s, int b) -> CFilterObj& { return s.inputBands[CSelvaSettings::InputBand(0, b)]; };
    // Bands 0 and 2 were active and are bypassed by the bypass-all; band 1
    // was bypassed before; band 3 is locked and stays active.
    for (int b : {0, 1, 2})
        band(current, b).SetSettings({.frequency = 50000, .bypass = 1});
    band(current, 3).SetSettings({.frequency = 50000, .bypass = 0, .lock = 0x90});
    // The last argument records which bands the bypass-all switched off: 0b101 stands for bands 0
    // and 2. Storing clears the bypass of exactly these in the slot's copy, so band 1, bypassed
    // earlier by hand, stays bypassed there.
    device.SetEqDefeat(0, true, 0b101);
    device.StorePreset(2);
    CSelvaSettings& stored = device.GetPresetSettings(2);
    EXPECT_EQ(band(stored, 0).GetSettings().bypass, 0);
    EXPECT_EQ(band(stored, 1).GetSettings().bypass, 1);
    EXPECT_EQ(band(stored, 2).GetSettings().bypass, 0);
    EXPECT_EQ(band(stored, 3).GetSettings().bypass, 0) << "a locked active band stays so";
    for (int b : {0, 1, 2})
        EXPECT_EQ(band(current, b).GetSettings().bypass, 1) << "the current settings keep the bypass-all";
    EXPECT_TRUE(device.IsEqDefeated(0));
}

TEST_F(Processor4x8Fixture, DeletingEmptiesTheSelectedSlotAndLeavesNoCurrentPresetIfItWasIt)
{
    struct Case {
        const char* name;
        uint8_t currentBefore;
        uint8_t currentAfter;
    };
    // The top bit of the current preset number marks it as modified, so 0x83 is still preset 3,
    // which is slot 2. Deleting that slot has to look past the bit when it decides whether the
    // current preset is gone.
    for (const Case& c : {Case{"the current one", 3, 0}, Case{"the current one, modified", 0x83, 0},
                          Case{"another", 5, 5}}) {
        SCOPED_TRACE(c.name);
        // The expected result also picks the link: the two cases ending in 0 run over USB and
        // expect the 250 timeout, the third over the network with 100.
        CTest4x8Device& device = Add(c.currentAfter ? 0 : 7);
        GivePanel(device);
        device.SetPresetUsed(2, true);
        device.GetPresetHeader(2).SetName("Gone");
        device.GetPresetHeader(2).recallFlags = 0x3;
        FillDistinctSettings(device.GetPresetSettings(2), 2);
        const CSelvaSettings settings = device.GetPresetSettings(2);
        device.GetInfo().currentPreset = c.currentBefore;
        device.SelectPreset(2);
        window.sent.clear();
        device.DeletePreset();
        const std::vector<CMessage> queue = device.Queue();
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue[0].GetCommand(), 116);
        EXPECT_EQ(PayloadOf(queue[0]), CRecordBytes().U32(2).bytes);
        EXPECT_EQ(queue[0].GetTimeout(), c.currentAfter ? 100u : 250u);
        EXPECT_FALSE(device.IsPresetUsed(2));
        EXPECT_EQ(device.GetPresetHeader(2).GetName(), "Preset 3");
        EXPECT_EQ(device.GetPresetHeader(2).recallFlags, 0u);
        EXPECT_TRUE(device.GetPresetSettings(2) == settings) << "kept until overwritten";
        EXPECT_EQ(device.GetInfo().currentPreset, c.currentAfter);
        EXPECT_EQ(CountSent(UWM_REDRAW_PANEL), 1u);
    }
}

// A reset of the current settings queues the five settings blocks with the matrix, block 2, ahead
// of the rest, command 125 right after it and FIR off last. The firmware is set to a version with
// FIR, since otherwise the closing 146 would not be queued.
TEST_F(Processor4x8Fixture, ResettingMutesTheOutputsAndSendsTheBlocksMatrixFirst)
{
    OverRows([&]<class Device>() {
        Device& device = Add<Device>();
        CProbe4x8Panel& panel = GivePanel(device);
        device.SetFirmware(100170);
        FillDistinctSettings(device.GetCurrentSettings(), 9);
        device.GetCurrentHeader().firMode = 2;
        device.GetInfo().currentPreset = 4;
        device.SetEqDefeat(5, true, 3);
        window.sent.clear();
        device.ResetToDefaults();
        EXPECT_EQ(device.Commands(),
                  (Commands{{126, 0}, {125, 0}, {126, 0}, {126, 0}, {126, 0}, {126, 0}, {146, 0}}));
        std::vector<uint32_t> blocks;
        for (const CMessage& m : device.Queue())
            if (m.GetCommand() == 126)
                blocks.push_back(GetU32LE(m.GetPayload() + 4));
        EXPECT_EQ(blocks, (std::vector<uint32_t>{2, 0, 1, 3, 4}));
        // The same hold number on each entry means the mutex was never let go between them, so no
        // other thread could slip a message into the sequence.
        for (const auto& q : device.queued)
            EXPECT_EQ(q.hold, device.queued.front().hold);
        const CSelvaSettings& s = device.GetCurrentSettings();
        // The first four gains are inputs and stay open; the eight outputs are muted, so a device
        // that was just reset passes no sound.
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ((s.gains[c].GetSettings().flags & CGainObj::kMute) != 0, c >= 4) << c;
        EXPECT_EQ(s.gains[4].GetSettings().gain, 0);
        EXPECT_EQ(device.GetCurrentHeader().GetName(), "Current Settings");
        EXPECT_EQ(device.GetCurrentHeader().firMode, 0);
        EXPECT_FALSE(device.IsEqDefeated(5));
        EXPECT_EQ(device.GetInfo().currentPreset, 0);
        EXPECT_EQ(panel.graphInvalidations, 1);
        EXPECT_EQ(CountSent(UWM_REDRAW_PANEL), 1u);
    });
}

TEST_F(Processor4x8Fixture, GraphicEqFlatOverLinksMessagesOnlyTheAddressedInput)
{
    CTest4x8Device device(core.get(), 1);
    CSelvaSettings& s = device.GetCurrentSettings();
    FillDistinctSettings(s, 1);
    const CGEQObj untouched = s.geqs[3];
    // Mask 0b0111 links inputs 0, 1 and 2. All three are flattened in the local settings, but one
    // message goes out, addressed to input 1, and input 3 keeps its values.
    device.GetCurrentHeader().linkMasks[1] = 0b0111;
    device.FlattenLinkedGeq(1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.geqs[i].GetSettings().gains, (std::array<int32_t, 28>{})) << i;
    EXPECT_TRUE(s.geqs[3] == untouched);
    const std::vector<CMessage> queue = device.Queue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].GetTarget(), 1);
    EXPECT_EQ(queue[0].GetIndex(), 11);
    EXPECT_TRUE(queue[0].IsKeepQueued());

    const CSelvaSettings before = s;
    // Channel 5 is an output and -1 is no channel; both are ignored without touching the settings
    // or the queue.
    device.FlattenLinkedGeq(5);
    device.FlattenLinkedGeq(-1);
    EXPECT_TRUE(s == before);
    EXPECT_EQ(device.Queue().size(), 1u);
}

TEST_F(Processor4x8Fixture, ParametricEqResetOverLinksKeepsLockedBandsAndSendsTheSideOnce)
{
    OverRows([&]<class Device>() {
        Device& device = Add<Device>();
        CProbe4x8Panel& panel = GivePanel(device);
        CSelvaSettings& s = device.GetCurrentSettings();
        FillDistinctSettings(s, 2);
        auto out = [&](int output, int b) -> CFilterObj& { return s.outputBands[CSelvaSettings::OutputBand(output, b)]; };
        for (int o = 0; o < 8; ++o)
            for (int b = 0; b < 16; ++b)
                out(o, b).SetSettings({.gain = 300, .frequency = 77700, .q = 120, .bypass = 1});
        // Only this band carries a lock, on output index 3, which the reset reaches through the
        // link. It has to keep its old frequency while its neighbours return to their defaults.
        out(3, 9).SetSettings({.gain = 300, .frequency = 77700, .q = 120, .lock = 0x82});
        // Channels 6 and 7 are outputs 3 and 4.
        device.GetCurrentHeader().linkMasks[6] = 0b1100;
        device.GetCurrentHeader().linkMasks[7] = 0b1100;
        device.ResetChannelPeq(6);
        EXPECT_EQ(out(2, 0).GetSettings(), (CFilterObj::SSettings{.frequency = 3175}));
        EXPECT_EQ(out(3, 15).GetSettings(), (CFilterObj::SSettings{.frequency = 560000}));
        EXPECT_EQ(out(3, 9).GetSettings().frequency, 77700u) << "locked";
        EXPECT_EQ(out(4, 0).GetSettings().frequency, 77700u) << "not linked";
        std::vector<uint32_t> blocks;
        // Any command other than a settings block is recorded as 99, which would break the
        // comparison. The output bands fill blocks 3 and 4, and each goes out once although two
        // outputs changed.
        for (const CMessage& m : device.Queue())
            blocks.push_back(m.GetCommand() == 126 ? GetU32LE(m.GetPayload() + 4) : 99);
        EXPECT_EQ(blocks, (std::vector<uint32_t>{3, 4}));
        EXPECT_EQ(panel.eqInvalidations, 1);

        device.ClearQueue();
        auto in = [&](int input, int b) -> CFilterObj& { return s.inputBands[CSelvaSettings::InputBand(input, b)]; };
        // Inputs 0 and 3 are linked here by the addressed channel's mask alone; the mask of input
        // 3 is not set. Input bands sit in block 1, so a single message covers both.
        device.GetCurrentHeader().linkMasks[0] = 0b1001;
        device.ResetChannelPeq(0);
        EXPECT_EQ(in(3, 7).GetSettings().frequency, 400000u);
        EXPECT_EQ(in(3, 7).GetSettings().gain, 0);
        EXPECT_NE(in(1, 7).GetSettings().frequency, 400000u);
        blocks.clear();
        for (const CMessage& m : device.Queue())
            blocks.push_back(m.GetCommand() == 126 ? GetU32LE(m.GetPayload() + 4) : 99);
        EXPECT_EQ(blocks, (std::vector<uint32_t>{1}));

        device.ClearQueue();
        // Channels end at 11, so 12 is the first number past the end.
        device.ResetChannelPeq(12);
        device.ResetChannelPeq(-1);
        EXPECT_TRUE(device.Queue().empty());
    });
}

// The I/O thread writes the current settings and the slots from the
// device's frames: a file reads them under one hold of the mutex.
TEST_F(Processor4x8Fixture, PresetAndLibraryFilesReadTheRecordsUnderOneHoldOfTheMutex)
{
    OverRows([&]<class Device>() {
        Device& device = Add<Device>();
        // Setting up the device may already have taken the mutex, so the counts are compared with
        // this starting value. One more hold per file means that no record can change halfway
        // through the writing, even for a library with all its slots.
        const int before = device.Holds();
        ASSERT_TRUE(device.SavePresetFile((dataFolder.Path() / "one.pre").wstring()));
        EXPECT_EQ(device.Holds(), before + 1);
        ASSERT_TRUE(device.SaveLibraryFile((dataFolder.Path() / "all.lib").wstring()));
        EXPECT_EQ(device.Holds(), before + 2);
    });
}
