// The device-level frames a matrix processor sends back, each written out
// from the frame tables by hand.
#include <algorithm>
#include <climits>
#include <cstring>

#include "devices/mirta/MirtaBlockCodec.h"
#include "tests/mirta/MirtaProbe.h"

namespace {

using MirtaMessages = MirtaProbeFixture;

// {preset number, 512, the header image}: the name at 0, the routing mode at 273.
Bytes HeaderReply(uint32_t preset, const char* name, uint8_t routingMode)
{
    // Eight bytes for the preset number and the length, then the 512-byte image. The name is
    // copied without its terminator, which the zero fill supplies.
    Bytes p(520, 0);
    PutU32LE(p.data(), preset);
    PutU32LE(p.data() + 4, 512);
    std::memcpy(p.data() + 8, name, std::strlen(name));
    p[8 + 273] = routingMode;
    return p;
}

Bytes Name(const char* text)
{
    // Leaves out the terminating zero, so that the length fields in the frames count exactly these
    // bytes.
    return Bytes(text, text + std::strlen(text));
}

// A wall panel's event payload: the type at 8 (4 behind the pointer the
// device is handed), the item name, then the type's fields from 72.
Bytes Relay(uint32_t type, const Bytes& fields)
{
    Bytes b(72, 0);
    PutU32LE(b.data() + 8, type);
    return Concat({b, fields});
}

TEST_F(MirtaMessages, DirectoryAsksForEachUsedHeaderAndExpectsSevenRepliesEach)
{
    // A count of 3 slots, then one byte for each: slots 0 and 2 are in use.
    device->Frame(118, Concat({Words({3}), Hex({1, 0, 1})}));
    // The requests are queued while the frame is handled; the used flags are checked after the
    // window has pumped the hand-over.
    const auto queued = device->Queued();
    ASSERT_EQ(queued.size(), 2u);
    for (const CMessage& m : queued) {
        EXPECT_EQ(m.GetCommand(), 119);
        EXPECT_TRUE(m.IsKeepQueued());
        EXPECT_TRUE(m.ExpectsReply());
    }
    // Headers are requested by preset number, the slot plus 1, because number 0 is the current
    // preset.
    EXPECT_EQ(Word(queued[0], 0), 1u);
    EXPECT_EQ(Word(queued[1], 0), 3u);
    // Seven block replies for each of the two presets; the header replies are not in this count.
    EXPECT_EQ(device->GetExpectedReplies(), 14u);
    EXPECT_TRUE(device->IsLoading());
    window.Pump();
    EXPECT_TRUE(device->IsPresetUsed(0));
    EXPECT_FALSE(device->IsPresetUsed(1));
    EXPECT_TRUE(device->IsPresetUsed(2));
}

TEST_F(MirtaMessages, AStoredPresetsHeaderAsksForItsSevenBlocks)
{
    // Preset number 5 is slot 4. The header comes by number, but the block requests it causes
    // carry the slot.
    device->Frame(119, HeaderReply(5, "Evening", 0));
    const auto queued = device->Queued();
    ASSERT_EQ(queued.size(), 7u);
    for (uint32_t b = 0; b < 7; ++b) {
        EXPECT_EQ(queued[b].GetCommand(), 120);
        EXPECT_TRUE(queued[b].IsKeepQueued());
        ASSERT_EQ(queued[b].GetPayloadLength(), 8u);
        EXPECT_EQ(Word(queued[b], 0), 4u) << "the slot";
        EXPECT_EQ(Word(queued[b], 1), b);
    }
    window.Pump();
    EXPECT_EQ(device->PresetHeader(4).GetName(), "Evening");
}

TEST_F(MirtaMessages, TheCurrentHeaderRefreshesThePanelOnlyForANewRoutingMode)
{
    CMirtaViewPanel& panel = GivePanel(2);
    // Number 0 is the current preset. Its routing mode is still 0, so the name is taken over
    // without a refresh, and unlike a stored preset's header it asks for no blocks.
    device->Frame(119, HeaderReply(0, "Renamed", 0));
    window.Pump();
    EXPECT_EQ(device->CurrentHeader().GetName(), "Renamed");
    EXPECT_TRUE(panel.views.empty());
    EXPECT_EQ(Count(UWM_REDRAW_PANEL_POSTED), 0);
    EXPECT_TRUE(device->Queued().empty());

    device->Frame(119, HeaderReply(0, "Renamed", 3));
    window.Pump();
    EXPECT_EQ(device->CurrentHeader().RoutingMode(), 3);
    EXPECT_EQ(panel.views, std::vector<int>{2});
    EXPECT_EQ(Count(UWM_REDRAW_PANEL_POSTED), 1);
}

TEST_F(MirtaMessages, PresetConfirmationsChangeTheSlots)
{
    // The gain is changed in the current record alone, so finding it in slot 7 below shows that a
    // store confirmation copies the current settings.
    auto gain = device->CurrentSettings().gains[3].GetSettings();
    gain.gain = -600;
    device->CurrentSettings().gains[3].SetSettings(gain);
    device->PresetHeader(7).SetName("A much longer name than the new one");
    // The words are slot 7, recall flags 5 and a name length of 5.
    device->Frame(114, Concat({Words({7, 0x5, 5}), Name("Short")}));
    window.Pump();
    EXPECT_TRUE(device->IsPresetUsed(7));
    EXPECT_EQ(device->PresetSettings(7).gains[3].GetSettings().gain, -600);
    EXPECT_EQ(device->PresetHeader(7).recallFlags, 0x5u);
    // The whole field: nothing of the longer name stays behind the new one.
    EXPECT_EQ(device->PresetHeader(7).GetName(), "Short");
    EXPECT_TRUE(std::all_of(device->PresetHeader(7).name.begin() + 5, device->PresetHeader(7).name.end(),
                            [](uint8_t b) { return b == 0; }));
    // Kept as a preset number, so slot 7 gives 8.
    EXPECT_EQ(device->Info().currentPreset, 8);
    EXPECT_EQ(Sent(UWM_DEVICE_LOAD_COMPLETE), 1);

    // A rename carries the slot and the name length, with no flags between them.
    device->Frame(117, Concat({Words({7, 2}), Name("Hi")}));
    window.Pump();
    EXPECT_EQ(device->PresetHeader(7).GetName(), "Hi");

    // Deleting another slot leaves the current preset; deleting it clears it.
    device->SetPresetUsed(2, true);
    device->Frame(116, Words({2}));
    window.Pump();
    EXPECT_FALSE(device->IsPresetUsed(2));
    // The name falls back to a default that counts from 1, so slot 2 becomes "Preset 3".
    EXPECT_EQ(device->PresetHeader(2).GetName(), "Preset 3");
    EXPECT_EQ(device->Info().currentPreset, 8);
    device->Frame(116, Words({7}));
    window.Pump();
    EXPECT_EQ(device->Info().currentPreset, 0);
    EXPECT_EQ(device->PresetHeader(7).recallFlags, 0u);
}

TEST_F(MirtaMessages, ShortOrOutOfRangeFramesAreDroppedAndEndTheLoadThatAwaitedThem)
{
    const Bytes longName(65, 'x');
    // Many rows miss an accepted size by one byte, such as 139 of 140 for command 104 and 191 of
    // 192 for 111; others carry an index just past its range. failsLoad is set for 119 and 120,
    // the replies a load waits for. The other commands leave a running load alone.
    const struct {
        int32_t command;
        Bytes payload;
        bool failsLoad;
    } cases[] = {
        {104, Bytes(139, 0), false},
        {111, Bytes(191, 0), false},
        {114, Words({100, 0, 0}), false},                   // slot out of range
        {114, Concat({Words({1, 0, 65}), longName}), false}, // name above 64 bytes
        {114, Concat({Words({1, 0, 9}), Name("eight!!!")}), false}, // beyond the payload
        {117, Concat({Words({1, 4}), Name("abc")}), false},
        {115, Bytes(3, 0), false},
        {118, Concat({Words({101}), Bytes(101, 1)}), false}, // above 100 slots
        {118, Concat({Words({4}), Hex({1, 1, 1})}), false},  // beyond the payload
        {119, Concat({Words({3, 512}), Bytes(511, 0)}), true},
        {119, HeaderReply(101, "x", 0), true},
        {120, Concat({Words({0, 2, 192}), Bytes(191, 0)}), true},
        {120, Concat({Words({100, 2, 192}), Bytes(192, 0)}), true},
        {120, Concat({Words({0, 7, 192}), Bytes(192, 0)}), true},
        {128, Bytes(75, 0), false},
        {131, Bytes(3, 0), false},
        {140, Concat({Words({3, 0}), Bytes(1023, 0)}), false},
        {140, Concat({Words({7, 0}), Bytes(1328, 0)}), false},
        {141, Bytes(3, 0), false},
        {153, Bytes(519, 0), false},
        {154, Concat({Words({0, 2}), Bytes(512, 0)}), false}, // no third half
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " of " << c.payload.size());
        // Each row gets a load of its own, so that a dropped reply has something to end. The
        // failure counter adds up over the rows and is therefore compared with its value before
        // the frame.
        device->StartLoading(7);
        const uint32_t failed = device->GetFailedLoads();
        device->Frame(c.command, c.payload);
        EXPECT_TRUE(device->Queued().empty());
        EXPECT_EQ(window.Posted().size(), 0u) << "nothing handed over";
        EXPECT_EQ(device->GetFailedLoads(), failed + (c.failsLoad ? 1 : 0));
        EXPECT_EQ(device->IsLoading(), !c.failsLoad);
        window.ClearPosted();
    }
    // Both directory rows marked slot 0 as used, yet they were dropped as a whole.
    EXPECT_FALSE(device->IsPresetUsed(0));
}

TEST_F(MirtaMessages, StoredBlocksLandInTheirSlotAndAreCountedBehindTheirHandOver)
{
    // One expected reply, so the single block below ends the load.
    device->StartLoading(1);
    Bytes block = Concat({Words({9, 2, 192}), Bytes(192, 0)});
    // The 192 bytes are sixteen channels of 12, with the delay in the first word. Channel 3 is
    // therefore at 12 + 36 = 48.
    PutU32LE(block.data() + 12 + 12 * 3, 2500); // channel 3's delay
    device->Frame(120, block);
    // The count ends while the frame is handled, but the delay is looked for in the slot after the
    // pump. With the hand-over first in the queue, the block is in place before the load's end is
    // seen.
    EXPECT_FALSE(device->IsLoading());
    // The hand-over was posted before the load's end.
    const auto numbers = window.PostedNumbers();
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), UWM_DEVICE_HANDOVER);
    window.Pump();
    EXPECT_EQ(device->PresetSettings(9).delays[3].GetSettings().delay, 2500u);
}

TEST_F(MirtaMessages, InformationNamesTheDeviceAndFollowsTheGlobalToggle)
{
    GivePanel(4);
    // The record starts at byte 8, so the offsets below are written as 8 plus the place in the
    // record.
    Bytes info(140, 0);
    std::memcpy(info.data() + 8, "Foyer", 5);
    PutU32LE(info.data() + 8 + 60, 200110); // firmware
    PutU32LE(info.data() + 8 + 72, 1);      // the device's global toggle
    PutU32LE(info.data() + 8 + 76, 0x21234); // lock word
    // The low bits give preset 3 and the top bit marks it modified; Info() keeps the byte whole,
    // as 0x83.
    info[8 + 87] = 0x83;                     // current preset 3, modified
    PutU32LE(info.data() + 8 + 88 + 4 * 2, 0x20005);
    info[8 + 121] = 0x1A;
    device->Frame(104, info);
    window.Pump();
    EXPECT_EQ(device->GetName(), "Foyer");
    EXPECT_EQ(device->GetFirmwareVersion(), 200110u);
    EXPECT_EQ(device->Info().lockWord, 0x21234u);
    EXPECT_EQ(device->Info().currentPreset, 0x83);
    EXPECT_EQ(device->Info().networkRouting[2], 0x20005u);
    EXPECT_EQ(device->GetGpio(1), 0x1A);
    // The device reports its toggle as 1 while the core's is 0, so one message takes the core's
    // value back.
    const auto queued = device->Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].GetCommand(), 123) << "the core's toggle goes back";
    EXPECT_EQ(Count(UWM_REFRESH_SIDEBAR), 1);
    EXPECT_EQ(Count(UWM_REFRESH_MAIN_PANEL), 1);
    EXPECT_EQ(Count(UWM_REDRAW_PANEL_POSTED), 1);

    // Emptied so that the second frame is judged by itself: its toggle is 0, as in the core, and
    // nothing goes back.
    device->ClearQueue();
    PutU32LE(info.data() + 8 + 72, 0);
    device->Frame(104, info);
    window.Pump();
    EXPECT_TRUE(device->Queued().empty()) << "the same toggle";
}

TEST_F(MirtaMessages, AChangeOnTheDeviceFetchesTheCurrentHeaderAndEveryChannel)
{
    device->Frame(132, {});
    const auto queued = device->Queued();
    // One header and sixteen channels; the frame itself has no payload to say what changed.
    ASSERT_EQ(queued.size(), 17u);
    EXPECT_EQ(queued[0].GetCommand(), 119);
    // A target of -1 names no channel, and a first word of 0 asks for the current preset.
    EXPECT_EQ(queued[0].GetTarget(), -1);
    EXPECT_EQ(Word(queued[0], 0), 0u);
    for (int c = 0; c < 16; ++c) {
        const CMessage& m = queued[1 + c];
        EXPECT_EQ(m.GetTarget(), c);
        EXPECT_EQ(m.GetIndex(), -1);
        EXPECT_EQ(m.GetCommand(), 104);
        EXPECT_TRUE(m.ExpectsReply());
    }
}

TEST_F(MirtaMessages, StatusLockWordGpioAndNetworkNames)
{
    CMirtaViewPanel& panel = GivePanel(7);
    Bytes status(76, 0);
    // Nineteen words, with the serial number in the last one, at byte 72.
    PutU32LE(status.data() + 4 * 18, 123456);
    device->Frame(128, status);
    device->Frame(129, Words({9}));
    device->Frame(131, Words({0x20777}));
    window.Pump();
    EXPECT_EQ(device->GetSerialNumber(), 123456);
    EXPECT_EQ(device->Info().lockWord, 0x20777u);
    EXPECT_EQ(panel.views, std::vector<int>{7});
    EXPECT_EQ(Count(UWM_DEVICE_STATUS_RECORD), 1);
    EXPECT_EQ(Count(UWM_DEVICE_STATUS_WORD), 1);

    device->Frame(141, Hex({0x11, 0x22, 0x33, 0x44}));
    window.Pump();
    EXPECT_EQ(device->GetGpio(3), 0x44);
    // GPIO changes also arrive as parameter values, with channel -1, parameter 36 and the GPIO's
    // number as index; other applied values are filtered out.
    std::vector<std::pair<int32_t, int32_t>> gpio;
    for (const auto& a : device->applied)
        if (a.value.address.channel == -1 && a.value.address.parameter == 36)
            gpio.emplace_back(a.value.address.index, a.value.value);
    EXPECT_EQ(gpio, (std::vector<std::pair<int32_t, int32_t>>{{0, 0x11}, {1, 0x22}, {2, 0x33}, {3, 0x44}}));

    // The second half of the inputs; the outputs keep their names.
    Bytes names = Concat({Words({0, 1}), Bytes(512, 0)});
    // Eight names of 64 bytes follow the two words. In this half the first field is input 8, and
    // the last, at 64 * 7, is input 15.
    std::memcpy(names.data() + 8, "Stage L", 7);
    std::memset(names.data() + 8 + 64 * 7, 'n', 64); // a full field without its zero
    device->Frame(153, names);
    window.Pump();
    EXPECT_EQ(device->GetNetworkInputName(8), "Stage L");
    // The field ends with the payload and has no zero, so the name has to stop at 64 characters.
    EXPECT_EQ(device->GetNetworkInputName(15), std::string(64, 'n'));
    EXPECT_EQ(device->GetNetworkInputName(0), "Dante In 1");
    EXPECT_EQ(device->GetNetworkOutputName(8), "Dante Out 9");
}

TEST_F(MirtaMessages, CurrentBlockThreeGivesTwoRecordsPerCrossPointUnderTheReceivingAndBusyFlags)
{
    // Preset 2 without the modified bit, so the last check can tell whether applying received
    // values set it.
    device->Info().currentPreset = 2;
    Bytes block = Concat({Words({3, 0}), Bytes(1024, 0)});
    // Output 2's cross-point of input 5: a 16-byte gain image, flags at 12.
    const uint32_t at = 8 + 16 * (2 * 8 + 5);
    // Cross-points lie output by output: 2 * 8 + 5 = 21, and 8 + 16 * 21 = 344. The level is the
    // first word of the image, and its flags are at 356.
    PutU32LE(block.data() + at, static_cast<uint32_t>(-1200));
    block[at + 12] = 1;
    device->Frame(140, block);
    // Values taken from the device are not sent back to it.
    EXPECT_TRUE(device->Queued().empty());
    window.Pump();
    ASSERT_EQ(device->applied.size(), 128u);
    // Each entry keeps the two flags as they stood when its value was applied; after the batch
    // both are down again.
    for (const auto& a : device->applied) {
        EXPECT_TRUE(a.receiving);
        EXPECT_TRUE(a.busy);
        EXPECT_EQ(a.value.address.object, 1);
        EXPECT_EQ(a.value.address.index, device->GetId()) << "the device id as band";
    }
    // Entries 42 and 43 are the gain and the on state of cross-point 21. Outputs follow the eight
    // inputs as channels, so output 2 is channel 10.
    const auto& gain = device->applied[2 * (2 * 8 + 5)].value;
    EXPECT_EQ(gain.address.channel, 10);
    EXPECT_EQ(gain.address.sub, 5);
    EXPECT_EQ(gain.address.parameter, 0);
    EXPECT_EQ(gain.level, -1200);
    const auto& on = device->applied[2 * (2 * 8 + 5) + 1].value;
    EXPECT_EQ(on.address.parameter, 1);
    EXPECT_EQ(on.value, 1);
    EXPECT_FALSE(device->IsReceiving());
    EXPECT_FALSE(device->IsBusy());
    EXPECT_EQ(device->Info().currentPreset, 2) << "nothing marked modified";
}

TEST_F(MirtaMessages, MeterFramesOfEachLength)
{
    // With the system monitor as the current panel, meters are made although no device panel is
    // open.
    core->SetCurrentPanel(core->GetSystemPanel(ESystemPanel::SystemMonitor));
    for (uint32_t size : {192u, 196u, 200u}) {
        SCOPED_TRACE(size);
        Bytes meters(size, 0);
        PutU32LE(meters.data(), 0x7FFFFF);          // input 0
        PutU32LE(meters.data() + 4 * 36, 0x7FFFFF); // output 0
        PutU32LE(meters.data() + 4 * 4, 0xFFFFFFFF); // input 1: all ones
        // The longer frames add one word each behind the 48 meter words: the error count at byte
        // 192, then the fire alarm mute at 196.
        if (size >= 196)
            PutU32LE(meters.data() + 4 * 48, 5);
        if (size >= 200)
            PutU32LE(meters.data() + 4 * 49, 1);
        // Cleared so that a value left by the previous size cannot pass for this one.
        device->SetMessageErrorCount(0);
        device->SetFireAlarmMute(0);
        device->Frame(111, meters);
        const auto posted = window.Posted();
        ASSERT_EQ(posted.size(), 2u);
        EXPECT_EQ(posted[0].message, UWM_APPLY_DEVICE_VALUES);
        EXPECT_EQ(posted[1].message, UWM_DEVICE_TILE_CHANGED);
        // The message carries a pointer to the batch, so the batch is read before Pump handles the
        // message.
        const auto* batch = reinterpret_cast<const CParameterValueBatch*>(posted[0].wParam);
        // Sixteen levels, one per channel, and eight output reductions make 24; input reductions
        // are left out.
        ASSERT_EQ(batch->size(), 8u + 16u) << "levels and output reductions only";
        auto level = [&](int32_t channel, int32_t object) {
            for (const auto& v : *batch)
                if (v.address.channel == channel && v.address.object == object)
                    return v.level;
            // No expectation uses this value, so a missing record fails the test.
            return 12345;
        };
        // The same reading, 0x7FFFFF, gives 76 on an input and -76 on an output. Readings of 0 and
        // of all ones both give INT_MIN.
        EXPECT_EQ(level(0, 7), 76);
        EXPECT_EQ(level(8, 7), -76);
        EXPECT_EQ(level(1, 7), INT_MIN);
        EXPECT_EQ(level(2, 7), INT_MIN) << "a reading of 0";
        EXPECT_EQ(device->GetMessageErrorCount(), size >= 196 ? 5u : 0u);
        EXPECT_EQ(device->GetFireAlarmMute(), size >= 200 ? 1u : 0u);
        window.Pump();
        window.ClearPosted();
    }
}

TEST_F(MirtaMessages, MetersAreMadeOnlyForWhatIsSeen)
{
    Bytes meters(192, 0);
    device->Frame(111, meters);
    EXPECT_TRUE(window.PostedNumbers().empty()) << "no panel and no monitor";

    // The dynamic EQ view on input 2: its two bands alone.
    GivePanel(3, 2);
    // Each input has four words, so word 2 of input 2 is at byte 40. The value 2^23 is half of
    // 2^24, and 20 * log10(0.5) is -6.02 dB, or -602 in hundredths. The second band's word stays 0
    // and gives INT_MIN.
    PutU32LE(meters.data() + 4 * (4 * 2 + 2), 1u << 23);
    device->Frame(111, meters);
    auto posted = window.Posted();
    ASSERT_EQ(posted.size(), 1u);
    const auto* batch = reinterpret_cast<const CParameterValueBatch*>(posted[0].wParam);
    ASSERT_EQ(batch->size(), 2u);
    for (int band = 0; band < 2; ++band) {
        EXPECT_EQ((*batch)[band].address.channel, 2);
        EXPECT_EQ((*batch)[band].address.object, 9);
        EXPECT_EQ((*batch)[band].address.index, band);
    }
    EXPECT_EQ((*batch)[0].level, -602);
    EXPECT_EQ((*batch)[1].level, INT_MIN);
    window.Pump();
    window.ClearPosted();

    // The inputs view: levels and compressor reductions of the inputs.
    device->NotePanelState(0, 0, true);
    device->Frame(111, meters);
    posted = window.Posted();
    ASSERT_EQ(posted.size(), 1u);
    // Eight levels and eight reductions; the outputs are not part of this view.
    EXPECT_EQ(reinterpret_cast<const CParameterValueBatch*>(posted[0].wParam)->size(), 16u);
    window.Pump();
    window.ClearPosted();

    // A closed panel sees nothing.
    device->NotePanelState(37, 0, false);
    device->Frame(111, meters);
    EXPECT_TRUE(window.PostedNumbers().empty());
}

TEST_F(MirtaMessages, ARelayedSourceSelectOpensTheNamedSourcesAndMutesTheRest)
{
    const Bytes ours(kMac, kMac + 6);
    // Another device's address: its entry for output 10 must leave this device alone.
    const Bytes other = Hex({0x00, 0x1C, 0x44, 0x99, 0x99, 0x99});
    // List A names output 9; list B opens local input 2 and network input 5.
    device->Relay(Relay(4, Concat({Words({2}), ours, Words({0, 1, 9, 0}), other, Words({0, 1, 10, 0}),
                                   Words({2}), ours, Words({0, 1, 9, 2}), ours, Words({0, 12, 9, 5})})));
    EXPECT_TRUE(device->Queued().empty());
    window.Pump();
    // Output channel 9 has eight local and eight network sources, and each gets a record, not just
    // the two that are opened.
    ASSERT_EQ(device->applied.size(), 16u);
    std::vector<std::pair<int32_t, int32_t>> open;
    for (const auto& a : device->applied) {
        EXPECT_EQ(a.value.address.channel, 9);
        EXPECT_EQ(a.value.address.parameter, 1);
        EXPECT_EQ(a.value.address.index, device->GetId());
        // A value of 0 opens the source. Object 1 is the local matrix and object 12 the network
        // one, with the input in sub.
        if (a.value.value == 0)
            open.emplace_back(a.value.address.object, a.value.address.sub);
    }
    EXPECT_EQ(open, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {12, 5}}));
}

TEST_F(MirtaMessages, RelayedGainsMutesAndRecallsReachTheDeviceTheyName)
{
    const Bytes ours(kMac, kMac + 6);
    // Gains: the count at 84 of the payload, the level in its last four bytes.
    device->Relay(Relay(2, Concat({Words({0, 0, 0}), Words({3}), ours, Words({0, 0, 4, 0, 0}), ours,
                                   Words({0, 12, 11, 3, 0}), Bytes(6, 0), Words({0, 0, 5, 0, 0}),
                                   Words({static_cast<uint32_t>(-800)})})));
    window.Pump();
    // Three entries were sent, and the one whose address is six zero bytes gives no record. The
    // level of -800 stands once, at the frame's end.
    ASSERT_EQ(device->applied.size(), 2u) << "a zero MAC names nobody";
    EXPECT_EQ(device->applied[0].value.address.channel, 4);
    EXPECT_EQ(device->applied[0].value.level, -800);
    EXPECT_EQ(device->applied[1].value.address.object, 12);
    EXPECT_EQ(device->applied[1].value.address.sub, 3);

    // The slot is marked used before the recall, which then sets the current preset to 4 + 1 = 5.
    device->SetPresetUsed(4, true);
    device->Relay(Relay(1, Concat({Words({1}), ours, Words({4})})));
    window.Pump();
    EXPECT_EQ(device->Info().currentPreset, 5);
}

TEST_F(MirtaMessages, TransferProgressCountsAcknowledgementsAndFramesOncePerFrame)
{
    CRecordingWindow progress;
    device->AttachProgressWindow(&progress);
    {
        CDevice::CScopedLock lock(*device);
        // Four steps, so each is worth 25 percent. The lock is held for this call and released
        // before the events below.
        device->StartTransfer(4);
    }
    device->Acknowledge(126);
    device->Frame(126, {});
    device->Acknowledge(125);
    // Three events, the acknowledgement and the frame of 126 and the acknowledgement of 125, give
    // two steps.
    ASSERT_EQ(progress.posts.size(), 2u);
    EXPECT_EQ(progress.posts[0], std::make_pair(UWM_PROGRESS, uintptr_t{25}));
    EXPECT_EQ(progress.posts[1], std::make_pair(UWM_PROGRESS, uintptr_t{50}));
    // Detached while progress, a local object, still exists.
    device->AttachProgressWindow(nullptr);
}

} // namespace
