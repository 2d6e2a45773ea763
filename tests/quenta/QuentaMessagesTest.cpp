/*
 * Feeds raw message payloads to a device without a network and checks what it stores, queues and
 * hands to the window. Frame passes in a device-wide message, Channel one for a single channel and
 * Relay a wall panel's event. Some effects, such as new requests and reply counts, are there at
 * once; changes to the model wait for window.Pump, so tests look at the queue before pumping and
 * at names and settings after it. The helpers at the top build and read payloads made of 32-bit
 * words. Several tests also pin down the numbering: a slot counts from 0, while a header request
 * and currentPreset use slot + 1 and keep 0 for the current settings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "devices/quenta/QuentaMeters.h"
#include "tests/quenta/QuentaProbe.h"

namespace {

using QuentaMessages = QuentaProbeFixture;

// Reads the nth little-endian word of a payload. It does not check the length, so the caller must
// know that the message has n + 1 words.
uint32_t Word(const CMessage& m, uint32_t n)
{
    return GetU32LE(m.GetPayload() + 4 * n);
}

Bytes Sized(std::size_t n)
{
    return Bytes(n, 0);
}

// {preset, 512, header} with the header's name and mode byte.
Bytes HeaderReply(uint32_t preset, const std::string& name, uint8_t mode)
{
    // Starts from a default header, so fields other than name and mode byte hold their defaults.
    // Preset 0 is the current header; slot s is addressed as s + 1.
    CQuentaPresetHeader h;
    h.SetName(name);
    h.modeByte = mode;
    Bytes b = Words({preset, 512});
    // Two words of four bytes and the 512-byte image make 520; the image therefore starts at
    // offset 8.
    b.resize(520);
    h.SaveToImage(b.data() + 8);
    return b;
}

} // namespace

TEST_F(QuentaMessages, AFrameShortOfItsLayoutIsDroppedWhole)
{
    struct Case {
        const char* what;
        int32_t command;
        Bytes payload;
    };
    // The lengths stop just short of the layout, such as 139 bytes of information where 140 are
    // needed. Other rows have the right length but a number out of range: slot 30, preset 31 or
    // half 2. The rename claims 70 bytes, more than its field of 64, and still fails with 63
    // present.
    const Case cases[] = {
        {"information", 104, Sized(139)},
        {"meters", 111, Sized(127)},
        {"a store without its name", 114, Concat({Words({1, 0, 10}), Sized(9)})},
        {"a rename without its name", 117, Concat({Words({1, 70}), Sized(63)})},
        {"a directory without its flags", 118, Concat({Words({5}), Sized(4)})},
        {"a header", 119, Sized(519)},
        {"a block short of its data", 120, Concat({Words({0, 2, 1024}), Sized(1023)})},
        {"a store past slot 29", 114, Concat({Words({30, 0, 1}), Sized(1)})},
        {"a delete past slot 29", 116, Words({30})},
        {"a header past preset 30", 119, HeaderReply(31, "x", 0)},
        {"status", 128, Sized(75)},
        {"the contacts", 141, Sized(3)},
        {"names", 153, Sized(519)},
        {"names of a third half", 153, Concat({Words({0, 2}), Sized(512)})},
        {"a current block short of its data", 140, Concat({Words({1, 0}), Sized(255)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device->Frame(c.command, c.payload);
        EXPECT_TRUE(device->Queued().empty());
        // Pump returns how many posted messages it ran, so 0 means that the frame was dropped
        // before any hand-over.
        EXPECT_EQ(window.Pump(), 0u) << "nothing handed over";
    }
    EXPECT_EQ(device->Info().GetName(), "");
    for (int slot = 0; slot < 30; ++slot)
        EXPECT_FALSE(device->IsPresetUsed(slot));
}

TEST_F(QuentaMessages, APullRequestsEveryStoredPresetAndCountsItsBlocks)
{
    // One flag byte per slot; slots 2 and 6 are in use.
    Bytes flags(30, 0);
    flags[2] = 1;
    flags[6] = 1;
    device->Frame(118, Concat({Words({30}), flags}));
    std::vector<CMessage> queued = device->Queued();
    ASSERT_EQ(queued.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(queued[i].GetCommand(), 119);
        EXPECT_TRUE(queued[i].IsKeepQueued());
    }
    // Header requests count presets from 1, because 0 asks for the current settings: slots 2 and 6
    // become 3 and 7.
    EXPECT_EQ(Word(queued[0], 0), 3u);
    EXPECT_EQ(Word(queued[1], 0), 7u);
    EXPECT_TRUE(device->IsLoading());
    // Ten settings blocks for each of the two presets, expected from the moment the directory
    // arrives.
    EXPECT_EQ(device->GetExpectedReplies(), 20u);
    window.Pump();
    EXPECT_TRUE(device->IsPresetUsed(2) && device->IsPresetUsed(6) && !device->IsPresetUsed(3));

    device->ClearQueue();
    device->Frame(119, HeaderReply(3, "Three", 0));
    device->Frame(119, HeaderReply(7, "Seven", 0));
    queued = device->Queued();
    ASSERT_EQ(queued.size(), 20u);
    for (uint32_t i = 0; i < 20; ++i) {
        EXPECT_EQ(queued[i].GetCommand(), 120);
        // Block requests use the slot number itself, unlike the header requests: 2 and 6, not 3
        // and 7. The first header reply leads to ten requests for slot 2, the second to ten for
        // slot 6.
        EXPECT_EQ(Word(queued[i], 0), i < 10 ? 2u : 6u);
        EXPECT_EQ(Word(queued[i], 1), i % 10);
    }
    window.Pump();
    EXPECT_EQ(device->PresetHeader(6).GetName(), "Seven");

    // Blocks run from 0 to 9. Counting a stray one would let the load look complete too early.
    device->Frame(120, Concat({Words({2, 10, 4}), Sized(4)}));
    EXPECT_EQ(device->GetReceivedReplies(), 0u) << "block 10 is not counted";
    Bytes data(1024, 0);
    PutU32LE(data.data(), static_cast<uint32_t>(-1200));
    device->Frame(120, Concat({Words({6, 3, 1024}), data}));
    // The count rises when the frame is taken in, before Pump; the settings below change after it.
    EXPECT_EQ(device->GetReceivedReplies(), 1u);
    window.Pump();
    // A matrix block holds four outputs and block 2 begins at output 0, so the first word of block
    // 3 is input 0 into output 4.
    EXPECT_EQ(device->PresetSettings(6).crossPoints[CQuentaSettings::CrossPoint(0, 4)].GetSettings().gain, -1200);
}

// The first reply changes the name but keeps mode byte 0, so the view is left alone. The second
// changes the mode to 3 and applies view 2 once.
TEST_F(QuentaMessages, AReceivedCurrentHeaderRefreshesTheViewOnlyForANewModeByte)
{
    CQuentaViewPanel& panel = GivePanel(2);
    device->Frame(119, HeaderReply(0, "Now", 0));
    window.Pump();
    EXPECT_EQ(device->CurrentHeader().GetName(), "Now");
    EXPECT_TRUE(panel.views.empty());
    device->Frame(119, HeaderReply(0, "Now", 3));
    window.Pump();
    EXPECT_EQ(panel.views, std::vector<int>{2});
    EXPECT_EQ(Count(UWM_REDRAW_PANEL_POSTED), 1);
}

TEST_F(QuentaMessages, ConfirmationsKeepTheSlotsInStep)
{
    device->CurrentHeader().SetName("Live");
    // A store whose name claims 200 bytes keeps the 64 of its field.
    device->Frame(114, Concat({Words({4, 0x9, 200}), Bytes(64, 'n')}));
    window.Pump();
    EXPECT_TRUE(device->IsPresetUsed(4));
    EXPECT_EQ(device->PresetHeader(4).recallFlags, 0x9u);
    // The field is 64 bytes and its last one is kept for the terminator, so 64 letters come back
    // as 63.
    EXPECT_EQ(device->PresetHeader(4).GetName(), std::string(63, 'n'));
    // currentPreset is the slot plus one, so storing into slot 4 makes it 5.
    EXPECT_EQ(device->Info().currentPreset, 5);

    device->Frame(117, Concat({Words({4, 4}), Bytes{'T', 'a', 'l', 'k'}}));
    window.Pump();
    EXPECT_EQ(device->PresetHeader(4).GetName(), "Talk");

    // Slot 8 is in use but is not the current preset. Deleting it restores the default name,
    // numbered from 1, and leaves currentPreset alone; deleting slot 4 afterwards sets it to 0.
    device->SetPresetUsed(8, true);
    device->Frame(116, Words({8}));
    window.Pump();
    EXPECT_FALSE(device->IsPresetUsed(8));
    EXPECT_EQ(device->PresetHeader(8).GetName(), "Preset 9");
    EXPECT_EQ(device->Info().currentPreset, 5) << "another slot's delete";
    device->Frame(116, Words({4}));
    window.Pump();
    EXPECT_EQ(device->Info().currentPreset, 0);
    EXPECT_GE(Count(UWM_DEVICE_LOAD_COMPLETE) + static_cast<int>(window.sent.size()), 3);
}

TEST_F(QuentaMessages, NamesStatusContactsAndTheSettingsChangedNotice)
{
    GivePanel(3);
    // The second word picks the half: 1 stands for inputs 8 to 15.
    Bytes names = Words({0, 1});
    names.resize(520, 0);
    std::copy_n("Stage L", 7, names.begin() + 8);
    // Names are 64 bytes apart after the 8 leading bytes, so the entry at 8 + 64 * 7 is the last
    // of the half, input 15.
    std::copy_n("Stage R", 7, names.begin() + 8 + 64 * 7);
    device->Frame(153, names);
    Bytes status(76, 0);
    // The serial number is the last word of the 76 bytes.
    PutU32LE(status.data() + 72, 123456);
    device->Frame(128, status);
    device->Frame(141, Bytes{0x0A, 0x11, 0x02, 0xFF});
    EXPECT_TRUE(device->Queued().empty()) << "no contacts command goes back";
    window.Pump();
    EXPECT_EQ(device->GetNetworkInputName(8), "Stage L");
    EXPECT_EQ(device->GetNetworkInputName(15), "Stage R");
    // The other half was not sent, so input 0 keeps its default name.
    EXPECT_EQ(device->GetNetworkInputName(0), "Dante In 1");
    EXPECT_EQ(device->GetSerialNumber(), 123456u);
    EXPECT_EQ(Count(UWM_DEVICE_STATUS_RECORD), 1);
    EXPECT_EQ(device->Info().gpio[1], 0x11);

    device->Frame(132, {});
    const std::vector<CMessage> queued = device->Queued();
    // The device only says that something changed, so everything current is asked for again: one
    // header and 16 outputs, 17 messages.
    ASSERT_EQ(queued.size(), 17u);
    EXPECT_EQ(queued[0].GetCommand(), 119);
    EXPECT_EQ(Word(queued[0], 0), 0u);
    for (int o = 0; o < 16; ++o) {
        EXPECT_EQ(queued[1 + o].GetCommand(), 104);
        EXPECT_EQ(queued[1 + o].GetTarget(), o);
        EXPECT_EQ(queued[1 + o].GetIndex(), -1);
    }
}

TEST_F(QuentaMessages, MetersConvertBothWordsAndReadTheExtraWords)
{
    Bytes words(136, 0);
    // Each 32 bytes serve four outputs: four words for the second meter, object 8, then four for
    // the output meter, object 7. Offset 32 + 4 is thus the second meter of output index 5.
    PutU32LE(words.data(), 1u << 24);              // output 1, second meter: 0 dB
    PutU32LE(words.data() + 16, 1u << 23);         // output 1, output meter: -0.76 dB
    PutU32LE(words.data() + 20, 0xFFFFFFFFu);      // output 2 reads 0
    PutU32LE(words.data() + 32 + 4, 1u << 23);     // output 6, second meter: -6.02 dB
    PutU32LE(words.data() + 128, 7);
    PutU32LE(words.data() + 132, 1);
    // The last argument says whether levels are wanted. The words from 128 on are optional and
    // hold the error count and the mute state.
    auto decoded = QuentaMeters::Decode(5, words.data(), 136, true);
    ASSERT_TRUE(decoded);
    // Two meters for each of 16 outputs.
    ASSERT_EQ(decoded->batch->size(), 32u);
    // Finds a level by its address, so the order inside the batch does not matter. 12345 marks an
    // address that is missing and matches none of the expected levels.
    auto level = [&](int output, int object) {
        for (const auto& v : *decoded->batch)
            if (v.address == CParameterAddress(5, output, object, 0, 0, 0))
                return v.level;
        return 12345;
    };
    EXPECT_EQ(level(0, 8), 0);
    // Levels are in hundredths of a decibel. The word 1 << 23 reads -602 on the second meter but
    // -76 on the output meter, which lies 526 higher.
    EXPECT_EQ(level(0, 7), -76);
    EXPECT_EQ(level(1, 7), INT_MIN);
    EXPECT_EQ(level(5, 8), -602);
    EXPECT_EQ(level(3, 7), INT_MIN) << "a reading of 0 gives the floor, not 0.76 dB below it";
    EXPECT_EQ(decoded->errorCount, 7u);
    EXPECT_EQ(decoded->fireAlarmMute, 1u);

    // With 128 bytes the frame is valid but has no extra words, so the error count is absent
    // rather than 0. One byte less and there is no result at all.
    auto unseen = QuentaMeters::Decode(5, words.data(), 128, false);
    ASSERT_TRUE(unseen);
    EXPECT_TRUE(unseen->batch->empty());
    EXPECT_FALSE(unseen->errorCount);
    EXPECT_FALSE(QuentaMeters::Decode(5, words.data(), 127, true));

    // The error count and the mute state are taken even while no panel shows the meters; levels
    // are posted after NotePanelState reports one.
    device->Frame(111, words);
    EXPECT_EQ(device->GetMessageErrorCount(), 7u);
    EXPECT_TRUE(device->IsFireAlarmMuted());
    EXPECT_EQ(Count(UWM_APPLY_DEVICE_VALUES), 0) << "nobody looks at the meters";
    device->NotePanelState(1, true);
    device->Frame(111, words);
    EXPECT_EQ(Count(UWM_APPLY_DEVICE_VALUES), 1);
}

TEST_F(QuentaMessages, ACurrentMatrixBlockAppliesItsValuesWithoutMarkingModified)
{
    Bytes data(1024, 0);
    for (int o = 0; o < 4; ++o)
        for (int i = 0; i < 16; ++i) {
            // Records are 16 bytes, 16 inputs to an output: output 1, input 2 starts at 16 * (16 +
            // 2) = 288. Byte 12 holds the mute flag.
            uint8_t* p = data.data() + 16 * (16 * o + i);
            PutU32LE(p, static_cast<uint32_t>(-100 - i));
            p[12] = i == o ? 1 : 0; // the opposite of the default matrix
        }
    device->Frame(140, Concat({Words({2, 0}), data}));
    // Block 10 does not exist and must add nothing to the count below.
    device->Frame(140, Concat({Words({10, 0}), data}));
    window.Pump();
    // 4 outputs * 16 inputs * 2 values, gain and mute, from the first frame alone.
    ASSERT_EQ(device->received.size(), 128u);
    const auto& first = device->received[0];
    EXPECT_EQ(first.value.address, CParameterAddress(device->GetId(), 0, 12, 0, device->GetId(), 0));
    EXPECT_EQ(first.value.level, -100);
    // The mute, parameter 1, follows the gain of the same cross point, so odd entries are mutes.
    // Entry 127 is the mute of output 3, input 15.
    EXPECT_EQ(device->received[1].value.address.parameter, 1);
    EXPECT_EQ(device->received[1].value.value, 1);
    EXPECT_EQ(device->received[127].value.address, CParameterAddress(device->GetId(), 3, 12, 1, device->GetId(), 15));
    for (const auto& r : device->received) {
        EXPECT_FALSE(r.send);
        // Each value must arrive while the modified mark is held back, and the hold must be over
        // once the block is done.
        EXPECT_TRUE(r.suppressing);
    }
    EXPECT_FALSE(device->IsSuppressingModified());
}

TEST_F(QuentaMessages, ALimiterBlockReadsItsThresholdAgainstFullScale)
{
    Bytes data(1328, 0);
    uint8_t* limiter = data.data() + 256 + 16 + 32; // output 1's limiter block
    PutU32LE(limiter, static_cast<uint32_t>(-300));
    PutU32LE(limiter + 20, 1);
    device->Frame(140, Concat({Words({6, 0}), data}));
    window.Pump();
    // The block yields many values, so the threshold is looked up by its address instead of by its
    // position.
    auto found = std::find_if(device->received.begin(), device->received.end(), [&](const auto& r) {
        return r.value.address == CParameterAddress(device->GetId(), 0, 4, 0, 0, 0);
    });
    ASSERT_NE(found, device->received.end());
    // The stored threshold is 2200 above the received word: -300 becomes 1900. The single limiter
    // frame in the next test shows the same shift, from -200 to 2000.
    EXPECT_EQ(found->value.level, 1900);
}

TEST_F(QuentaMessages, ChannelFramesApplyInTheirOrder)
{
    const int32_t id = device->GetId();
    using A = CParameterAddress;
    // The flag byte 0x3 turns into two values, parameters 1 and 2, both set.
    device->Channel(2, 0, 0, Concat({Words({static_cast<uint32_t>(-500), 0, 0}), Bytes{0x3, 0, 0, 0}}));
    device->Channel(2, 2, 0, Words({1500}));
    device->Channel(2, 3, 0, Concat({Words({5, 1, 25000, 300, 140}), Bytes{1, 0, 0, 0}}));
    // In the filter frames the first word picks the entry: 5 is a band with five values, 17 a
    // record with three, and 18 gives none.
    device->Channel(2, 3, 0, Concat({Words({17, 204, 800000}), Bytes{1, 0, 0, 0}}));
    device->Channel(2, 3, 0, Concat({Words({18, 0, 0}), Bytes{0, 0, 0, 0}}));
    device->Channel(2, 4, 0, Words({static_cast<uint32_t>(-200), 5000, 8, 300, 4, 1}));
    // Channel 16 is past the last output, and objects 1 and 5 carry nothing to apply here. These
    // three frames must not add to the 18 expected values.
    device->Channel(16, 0, 0, Sized(16));
    device->Channel(2, 1, 0, Sized(16));
    device->Channel(2, 5, 0, Sized(24));
    window.Pump();
    struct Want {
        CParameterAddress address;
        int32_t number;
    };
    // The order counts as well as the values: a band's parameters arrive as 4, 2, 1, 3, 5, and the
    // limiter begins with parameter 5.
    const Want want[] = {
        {A(id, 2, 0, 0, 0, 0), -500}, {A(id, 2, 0, 1, 0, 0), 1},     {A(id, 2, 0, 2, 0, 0), 1},
        {A(id, 2, 2, 0, 0, 0), 1500}, {A(id, 2, 3, 4, 5, 0), 1},     {A(id, 2, 3, 2, 5, 0), 25000},
        {A(id, 2, 3, 1, 5, 0), 300},  {A(id, 2, 3, 3, 5, 0), 140},   {A(id, 2, 3, 5, 5, 0), 1},
        {A(id, 2, 3, 4, 17, 0), 204}, {A(id, 2, 3, 2, 17, 0), 800000}, {A(id, 2, 3, 5, 17, 0), 1},
        {A(id, 2, 4, 5, 0, 0), 1},    {A(id, 2, 4, 0, 0, 0), 2000},  {A(id, 2, 4, 1, 0, 0), 5000},
        {A(id, 2, 4, 2, 0, 0), 8},    {A(id, 2, 4, 3, 0, 0), 300},   {A(id, 2, 4, 4, 0, 0), 4},
    };
    ASSERT_EQ(device->received.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const auto& r = device->received[i];
        EXPECT_EQ(r.value.address, want[i].address) << i;
        // A level and a plain value are kept in different members, so the kind decides which one
        // is compared.
        EXPECT_EQ(r.value.kind == ValueKind::Level ? r.value.level : r.value.value, want[i].number) << i;
        EXPECT_FALSE(r.suppressing) << "a single block leaves the flag alone";
    }

    device->received.clear();
    Bytes output(400, 0);
    // The delay sits at offset 388 of the 400-byte output record.
    PutU32LE(output.data() + 388, 2500);
    device->Channel(9, -1, 104, output);
    device->Channel(9, -1, 105, output);
    device->Channel(9, -1, 104, Sized(399));
    window.Pump();
    // 96 + 8 + 4 + 7 + 1 = 116 values, the yield of one frame although three were sent; the last
    // of them is a byte too short.
    ASSERT_EQ(device->received.size(), 16u * 6 + 2 * 4 + 4 + 7 + 1);
    EXPECT_EQ(device->received.front().value.address, A(id, 9, 3, 6, 0, 0)) << "band 0's lock first";
    EXPECT_EQ(device->received.back().value.address, A(id, 9, 2, 0, 0, 0)) << "the delay last";
    EXPECT_EQ(device->received.back().value.value, 2500);
    for (const auto& r : device->received)
        EXPECT_TRUE(r.suppressing) << "the whole output marks nothing modified";
}

// With recall flag 0x8 the slot's output gain and output name stay out, while its matrix and input
// gains are taken over. The outputs are muted even though the slot's own flags are 0.
TEST_F(QuentaMessages, ALocalRecallWithoutTheOutputsChangesOnlyTheMatrixAndTheMutes)
{
    device->SetPresetUsed(3, true);
    CQuentaSettings& slot = device->PresetSettings(3);
    slot.crossPoints[CQuentaSettings::CrossPoint(2, 2)].SetSettings(
        {.gain = -400, .secondLevel = 0, .thirdLevel = 0, .flags = 0, .lock = 0});
    slot.inputGains[2].SetSettings({.gain = -300, .secondLevel = 0, .thirdLevel = 0, .flags = 0, .lock = 0});
    slot.outputGains[2].SetSettings({.gain = -900, .secondLevel = 0, .thirdLevel = 0, .flags = 0, .lock = 0});
    device->PresetHeader(3).SetOutputName(2, "Other");
    device->PresetHeader(3).recallFlags = 0x8;
    device->Frame(115, Words({3}));
    window.Pump();
    const CQuentaSettings& now = device->CurrentSettings();
    EXPECT_EQ(now.crossPoints[CQuentaSettings::CrossPoint(2, 2)].GetSettings().gain, -400);
    EXPECT_EQ(now.inputGains[2].GetSettings().gain, -300);
    // The slot holds -900 here; 0 is the value from before the recall.
    EXPECT_EQ(now.outputGains[2].GetSettings().gain, 0);
    for (int o = 0; o < 16; ++o)
        EXPECT_TRUE(now.outputGains[o].GetSettings().flags & CGainObj::kMute) << o;
    EXPECT_EQ(device->CurrentHeader().GetOutputName(2), "Output 3");
    EXPECT_EQ(device->Info().currentPreset, 4);
    EXPECT_TRUE(device->Queued().empty()) << "the device recalled it itself";
}

TEST_F(QuentaMessages, WhileBusyWhatTheDeviceReportsWaitsAndThenRunsInOrder)
{
    // While busy, work handed over is kept back, so the Pump below leaves the default name in
    // place.
    device->SetBusy();
    device->Frame(117, Concat({Words({1, 1}), Bytes{'A'}}));
    device->Frame(117, Concat({Words({1, 1}), Bytes{'B'}}));
    window.Pump();
    EXPECT_EQ(device->PresetHeader(1).GetName(), "Preset 2");
    // Runs the waiting work itself, with no further Pump. Both renames hit the same slot, so the
    // final "B" proves that they ran in the order of arrival.
    device->ClearBusy();
    EXPECT_EQ(device->PresetHeader(1).GetName(), "B");
}

TEST_F(QuentaMessages, AcknowledgedBlocksCountOnlyInATransfer)
{
    CRecordingWindow progress;
    device->AttachProgressWindow(&progress);
    device->Acknowledge(126);
    EXPECT_TRUE(progress.posts.empty()) << "no transfer: nothing posted";
    {
        // StartTransfer is called with the device's lock held; the inner block releases it before
        // the next acknowledgement.
        CDevice::CScopedLock lock(*device);
        device->StartTransfer(4);
    }
    device->Acknowledge(126);
    device->Acknowledge(125);
    // Four blocks were announced, so one acknowledged 126 gives 25 percent. Command 125 is not a
    // settings block and posts nothing.
    ASSERT_EQ(progress.posts.size(), 1u);
    EXPECT_EQ(progress.posts[0], std::make_pair(UWM_PROGRESS, uintptr_t{25}));
    // The window is local to the test while the device belongs to the fixture, so the pointer must
    // not stay behind.
    device->AttachProgressWindow(nullptr);
}

TEST_F(QuentaMessages, ARefusedFirmwareStartOrChunkEndsTheUploadAsAFailure)
{
    for (uint32_t command : {100u, 101u}) {
        SCOPED_TRACE(command);
        CRecordingWindow firmware;
        device->AttachFirmwareWindow(&firmware);
        // Suspended first, as during an upload, so that the check below sees the failure switch
        // them on again.
        device->SuspendKeepAlivesForTest();
        device->Frame(static_cast<int32_t>(command), Words({3}));
        EXPECT_FALSE(device->KeepAlivesSuspended()) << "keep-alives back on";
        EXPECT_TRUE(device->Queued().empty()) << "nothing more is sent";
        ASSERT_FALSE(firmware.posts.empty());
        // The device's reply code, 3, is passed on unchanged as the value of the message.
        EXPECT_EQ(firmware.posts.back(), std::make_pair(UWM_FIRMWARE_FAILED, uintptr_t{3}));
        device->AttachFirmwareWindow(nullptr);
    }
}

// A wall panel's event as the device takes it: the type at 4, then the
// type's fields from 68.
Bytes Relay(uint32_t type, const Bytes& fields)
{
    // This buffer has four more bytes in front than the offsets named above: the type is at 8 and
    // the fields begin at 72.
    Bytes b(72, 0);
    PutU32LE(b.data() + 8, type);
    return Concat({b, fields});
}

TEST_F(QuentaMessages, WallPanelEventsMoveTheModelOnlyForThisDevice)
{
    const Bytes ours(kMac, kMac + 6);
    const Bytes other = {0x00, 0x1C, 0x44, 0x99, 0x99, 0x99};
    const int32_t id = device->GetId();
    // Gains: the count at 80, 26-byte entries, the level in the last 8 to 5 bytes.
    device->Relay(Relay(2, Concat({Sized(12), Words({3}),                          //
                                   ours, Words({0, 0, 4, 0, 0}),                   // output 5
                                   other, Words({0, 0, 6, 0, 0}),                  // another device
                                   ours, Words({0, 12, 3, 7, 0}),                  // input 8 into output 4
                                   Words({static_cast<uint32_t>(-800)})})));
    window.Pump();
    // Three entries went in, but the one with the other MAC is skipped, which leaves two values.
    ASSERT_EQ(device->received.size(), 2u);
    EXPECT_EQ(device->received[0].value.address, CParameterAddress(id, 4, 0, 0, 0, 0));
    EXPECT_EQ(device->received[0].value.level, -800);
    EXPECT_EQ(device->received[1].value.address, CParameterAddress(id, 3, 12, 0, id, 7));

    // Source select with no entry B for this device mutes all 16 inputs; an
    // entry of kind 1 opens nothing on the network matrix.
    device->received.clear();
    device->Relay(Relay(4, Concat({Words({1}), ours, Words({0, 12, 2, 0}), Words({1}), ours, Words({0, 1, 2, 5})})));
    window.Pump();
    // One value for each input of output 2, checked before the loop indexes into the list.
    ASSERT_EQ(device->received.size(), 16u);
    for (int j = 0; j < 16; ++j) {
        EXPECT_EQ(device->received[j].value.address, CParameterAddress(id, 2, 12, 1, id, j));
        EXPECT_EQ(device->received[j].value.value, 1);
        EXPECT_FALSE(device->received[j].send);
    }
    device->received.clear();
    // The same event with object 12 instead of 1 in the second entry, now naming a matrix input of
    // this device: input 5 is opened.
    device->Relay(Relay(4, Concat({Words({1}), ours, Words({0, 12, 2, 0}), Words({1}), ours, Words({0, 12, 2, 5})})));
    window.Pump();
    ASSERT_EQ(device->received.size(), 16u);
    EXPECT_EQ(device->received[5].value.value, 0) << "the chosen input opens";

    // Another device's MAC, or an all-zero one, changes nothing.
    device->received.clear();
    // Two entries, one with the other MAC and one whose six MAC bytes are zero.
    device->Relay(Relay(3, Concat({Words({2}), other, Words({0, 0, 1, 0, 1}), Sized(6), Words({0, 0, 1, 0, 1})})));
    window.Pump();
    EXPECT_TRUE(device->received.empty());
    EXPECT_TRUE(device->Queued().empty()) << "nothing goes to the device";
}
