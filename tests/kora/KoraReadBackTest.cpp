// The meters frame and the channel records against bytes laid out from the
// frame tables, and what the device does with them.
#include <cstring>

#include "core/system/MainWindowMessages.h"
#include "devices/kora/KoraChannelRecords.h"
#include "devices/kora/KoraMeters.h"
#include "devices/kora/KoraModels.h"
#include "devices/shared/MeterWords.h"
#include "tests/kora/KoraProbe.h"

namespace {

constexpr int32_t kFloor = MeterWords::kZeroLevel;

// Returns the first value with this channel, object and band, or null if the batch has none. The
// pointer leads into the batch, so the batch must outlive it.
const CParameterValue* Find(const CParameterValueBatch& batch, int32_t channel, int32_t object, int32_t band = 0)
{
    for (const auto& v : batch)
        if (v.address.channel == channel && v.address.object == object && v.address.index == band)
            return &v;
    return nullptr;
}

TEST(KoraMeters, WordsToLevels)
{
    // Levels are hundredths of a decibel, 2000 * log10(raw / full scale). Half of full scale gives
    // -602. Input levels then get 76 added and output levels 76 taken off: word 4 keeps 2^22 once
    // its flag bits are gone, which is half of 2^23, so it reads 76 - 602 = -526.
    struct SCase {
        int word;
        uint32_t raw;
        int32_t channel, object, band, level;
    } cases[] = {
        {0, 1u << 23, 0, 7, 0, 76},              // input level at full scale: +0.76 dB
        {0, 0, 0, 7, 0, kFloor},
        {0, 0xFFFFFFFF, 0, 7, 0, kFloor},        // all ones reads as 0
        {4, 0xC0000000 | (1u << 22), 1, 7, 0, 76 - 602}, // flag bits dropped
        {5, 1u << 22, 1, 10, 0, -602},           // compressor against 2^23
        {5, 0x80000000, 1, 10, 0, kFloor},       // negative: no logarithm
        {32, 1u << 23, 4, 7, 0, -76},            // output level
        {32, 0xFFFFFFFF, 4, 7, 0, kFloor},
        {39, 1u << 22, 11, 7, 0, -76 - 602},
        {24, 1u << 23, 4, 8, 0, -602},           // limiter against 2^24
        {31, 0, 11, 8, 0, kFloor},
    };
    KoraMeters::SVisibility all;
    all.levels = true;
    all.inputReductions = true;
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "word " << c.word << " raw " << c.raw);
        // 224 bytes are 56 words. Each input has four: level, compressor and two DEQ bands, so
        // words 4 and 5 belong to channel 1. Limiters start at word 24 and output levels at word
        // 32. All but the tested word stay 0.
        Bytes frame(224, 0);
        PutU32LE(frame.data() + 4 * c.word, c.raw);
        const auto decoded = KoraMeters::Decode(9, frame.data(), 224, all);
        ASSERT_TRUE(decoded);
        const CParameterValue* v = Find(*decoded->batch, c.channel, c.object, c.band);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->level, c.level);
        EXPECT_EQ(v->address.deviceId, 9);
        EXPECT_FALSE(decoded->errorCount) << "224 bytes carry no error count";
    }
}

TEST(KoraMeters, WhatEachViewCollects)
{
    // Four bytes longer than the shortest accepted frame: word 56 holds the error count. The
    // lambda checks it for each view, since the count is decoded even when no value is wanted.
    Bytes frame(228, 0);
    PutU32LE(frame.data() + 4 * 56, 17);
    PutU32LE(frame.data() + 4 * 3, 1u << 24);             // input A, DEQ band 1
    // Output DEQ words start at 40, two for each output. Index 2 is the third output, which is
    // channel 6.
    PutU32LE(frame.data() + 4 * (40 + 2 * 2), 1u << 23);  // output 3, DEQ band 0
    auto count = [&](const KoraMeters::SVisibility& visible) {
        const auto decoded = KoraMeters::Decode(1, frame.data(), 228, visible);
        EXPECT_EQ(decoded->errorCount, 17);
        return decoded->batch->size();
    };
    EXPECT_EQ(count({}), 0u) << "nothing seen";
    // Four input levels, eight output levels and eight limiter reductions, 20 values in all. The
    // -1 selects no DEQ channel.
    EXPECT_EQ(count({true, false, -1}), 4u + 8u + 8u) << "levels and limiter reductions";
    EXPECT_EQ(count({false, true, -1}), 4u) << "input compressors";
    KoraMeters::SVisibility deq{false, false, 0};
    auto decoded = KoraMeters::Decode(1, frame.data(), 228, deq);
    // A DEQ view collects just the two bands of its one channel. The reduction is measured against
    // 2^24, so input A's word of 2^24 reads 0 and output 3's word of 2^23 reads -602.
    ASSERT_EQ(decoded->batch->size(), 2u);
    EXPECT_EQ(Find(*decoded->batch, 0, 9, 1)->level, 0);
    deq.deqChannel = 6;
    decoded = KoraMeters::Decode(1, frame.data(), 228, deq);
    ASSERT_EQ(decoded->batch->size(), 2u);
    EXPECT_EQ(Find(*decoded->batch, 6, 9, 0)->level, -602);
    EXPECT_FALSE(KoraMeters::Decode(1, frame.data(), 223, deq));
}

using KoraReadBack = KoraProbeFixture;

TEST_F(KoraReadBack, MetersPostOnlyWhatCanBeSeenAndTheErrorCountFrom228Bytes)
{
    Bytes meters(228, 0);
    PutU32LE(meters.data() + 4 * 56, 7);
    // The copy stops before word 56, so the 7 stored there must not be seen and the count stays 0.
    device->Frame(111, Bytes(meters.begin(), meters.begin() + 224));
    EXPECT_TRUE(window.PostedNumbers().empty()) << "no panel open and no monitor";
    EXPECT_EQ(device->GetMessageErrorCount(), 0);
    device->Frame(111, meters);
    EXPECT_EQ(device->GetMessageErrorCount(), 7);
    EXPECT_TRUE(window.PostedNumbers().empty());

    GivePanel(4);
    // The count moves from 7 to 8, so this frame brings something new to show.
    PutU32LE(meters.data() + 4 * 56, 8);
    device->Frame(111, meters);
    EXPECT_EQ(window.PostedNumbers(), std::vector<uint32_t>{UWM_REDRAW_PANEL_POSTED}) << "System view";

    window.ClearPosted();
    // The device goes by the state noted here and not by the panel's own view field, so the same
    // panel now counts as showing levels.
    device->NotePanelState(5, -1, true);
    PutU32LE(meters.data() + 4 * 32, 1u << 23);
    device->Frame(111, meters);
    EXPECT_EQ(window.PostedNumbers(), std::vector<uint32_t>{UWM_APPLY_DEVICE_VALUES});
    device->SetConnected(true);
    // The frame only posted the batch; pumping the window is what applies it. Word 32 is the first
    // output, channel 4, and full scale reads -76.
    window.Pump();
    EXPECT_EQ(Value(4, 7, 0).level, -76);

    window.ClearPosted();
    // With the device's own panel closed, the system monitor alone is reason enough to pass values
    // on, and its tile is told as well.
    device->NotePanelState(0, -1, false);
    core->SetCurrentPanel(core->GetSystemPanel(ESystemPanel::SystemMonitor));
    device->Frame(111, meters);
    EXPECT_EQ(window.PostedNumbers(), (std::vector<uint32_t>{UWM_APPLY_DEVICE_VALUES, UWM_DEVICE_TILE_CHANGED}));
}

// An input record laid out from its table.
Bytes InputRecord()
{
    // Fields are packed without padding, so many start at offsets that are not multiples of four.
    // The gain takes 14 bytes and each of the six bands 18, which puts the compressor at 14 + 108
    // = 122.
    Bytes r(248, 0);
    PutU32LE(r.data(), static_cast<uint32_t>(-250)); // gain
    r[12] = 0x3;                                     // muted, phase inverted
    // Band 2 starts at 14 + 36 = 50. Its bypass is byte 66 and its lock byte 67.
    const uint32_t band2 = 14 + 18 * 2;
    PutU32LE(r.data() + band2, 2);          // type
    PutU32LE(r.data() + band2 + 4, 150000); // 1.5 kHz
    PutU32LE(r.data() + band2 + 8, static_cast<uint32_t>(-300));
    PutU32LE(r.data() + band2 + 12, 140);
    r[band2 + 16] = 1;  // bypass
    r[band2 + 17] = 1;  // not read
    PutU32LE(r.data() + 122, static_cast<uint32_t>(-1000)); // compressor threshold - R
    PutU32LE(r.data() + 138, 400);                          // ratio
    PutU32LE(r.data() + 143, 2500);                         // delay
    PutU32LE(r.data() + 156, 8000);                         // high-pass 80 Hz
    r[161] = 1;                                             // its lock byte, not taken
    // Each DEQ stage takes 43 bytes from 162 on. The second starts at 205 and ends at 248, exactly
    // the record's length.
    const uint32_t deq1 = 162 + 43;
    PutU32LE(r.data() + deq1 + 4, 300000);
    r[deq1 + 16] = 1;                                       // enabled
    PutU32LE(r.data() + deq1 + 18, static_cast<uint32_t>(-500));
    PutU32LE(r.data() + deq1 + 38, 0x30000002);
    return r;
}

TEST_F(KoraReadBack, InputRecordIsAppliedWithoutItsLocksOrAModifiedMark)
{
    device->SetConnected(true);
    // Index -1 with command 104 stands for a channel's whole record rather than one object.
    EXPECT_TRUE(device->Channel(1, -1, 104, InputRecord()));
    window.Pump();
    const CKoraSettings& s = device->GetCurrentSettings();
    EXPECT_EQ(s.gains[1].GetSettings().gain, -250);
    // Bits 0 and 1 of the flags byte come out as two separate parameters of the gain object, the
    // mute and the phase.
    EXPECT_EQ(Value(1, 0, 1).value, 1);
    EXPECT_EQ(Value(1, 0, 2).value, 1);
    const auto band = s.inputBands[CKoraSettings::InputBand(1, 2)].GetSettings();
    EXPECT_EQ(band.frequency, 150000u);
    EXPECT_EQ(band.gain, -300);
    EXPECT_EQ(band.q, 140u);
    EXPECT_EQ(band.bypass, 1);
    // The record carries 1 in this band's lock byte, so a 0 here shows that the byte was passed
    // over and not that it was 0.
    EXPECT_EQ(band.lock, 0);
    // Thresholds travel relative to a reference and are held as absolute values: -1000 + 2200 =
    // 1200. The DEQ threshold below is treated the same way, -500 + 2200 = 1700.
    EXPECT_EQ(s.compressors[1].GetSettings().dynamics.threshold, -1000 + 2200);
    EXPECT_EQ(s.delays[1].GetSettings().delay, 2500u);
    EXPECT_EQ(s.inputHighPass[1].GetSettings().frequency, 8000u);
    EXPECT_EQ(s.inputHighPass[1].GetSettings().lock, 0) << "input locks are not taken";
    EXPECT_EQ(Value(1, 6, 2, 1).value, 300000);
    EXPECT_EQ(Value(1, 6, 11, 1).value, 1);
    EXPECT_EQ(Value(1, 6, 5, 1).level, -500 + 2200);
    EXPECT_FALSE(device->IsApplyingValues()) << "put back";
    // Applying the values sets a flag that keeps them from counting as the user's edits. It has to
    // be down again afterwards, or later edits would not mark the preset either.
    EXPECT_EQ(device->GetInfo().currentPreset & 0x80, 0) << "nothing marked modified";
}

// An output record laid out from its table.
Bytes OutputRecord()
{
    // An output record begins with one 14-byte cross-point for each of the four inputs, so the
    // bands start at 56. Band 7 is then at 56 + 126 = 182 and ends at 200.
    Bytes r(354, 0);
    PutU32LE(r.data() + 14 * 2, static_cast<uint32_t>(-600)); // from input C
    r[14 * 2 + 12] = 1;                                       // muted
    const uint32_t band7 = 56 + 18 * 7;
    PutU32LE(r.data() + band7 + 4, 900000);
    r[band7 + 17] = 1; // lock
    PutU32LE(r.data() + 214, 1200000); // low-pass 12 kHz
    r[219] = 1;                        // its lock
    PutU32LE(r.data() + 306, static_cast<uint32_t>(-150));
    r[318] = 0x1;
    r[319] = 1;                                           // gain lock
    PutU32LE(r.data() + 320, static_cast<uint32_t>(-800)); // limiter threshold - reference
    r[344] = 1;                                           // limiter lock
    PutU32LE(r.data() + 345, 1000);                       // delay
    r[353] = 1;                                           // delay lock
    return r;
}


TEST_F(KoraReadBack, OutputRecordTakesItsLocksAndTheLimiterLevel)
{
    device->SetConnected(true);
    // Channel 6 is output 2, so gains and delays are looked up at 6 below, but bands, filters and
    // limiters at 2.
    EXPECT_TRUE(device->Channel(6, -1, 104, OutputRecord()));
    window.Pump();
    const CKoraSettings& s = device->GetCurrentSettings();
    // Input C is index 2, so both indices happen to be 2 in this lookup: input first, output
    // second.
    const auto& cross = s.crossPoints[CKoraSettings::CrossPoint(2, 2)].GetSettings();
    EXPECT_EQ(cross.gain, -600);
    EXPECT_NE(cross.flags & CGainObj::kMute, 0);
    const auto band = s.outputBands[CKoraSettings::OutputBand(2, 7)].GetSettings();
    EXPECT_EQ(band.frequency, 900000u);
    EXPECT_EQ(band.lock, 1);
    EXPECT_EQ(s.outputLowPass[2].GetSettings().frequency, 1200000u);
    EXPECT_EQ(s.outputLowPass[2].GetSettings().lock, 1);
    EXPECT_EQ(s.gains[6].GetSettings().gain, -150);
    EXPECT_EQ(s.gains[6].GetSettings().lock, 1);
    // The reference depends on the model, so it is asked for by model number and added to the -800
    // of the record.
    EXPECT_EQ(s.limiters[2].GetSettings().threshold, -800 + KoraModels::LimiterLevel(201));
    EXPECT_EQ(s.limiters[2].GetSettings().lock & 0xFF, 1);
    EXPECT_EQ(s.delays[6].GetSettings().delay, 1000u);
    EXPECT_EQ(s.delays[6].GetSettings().lock, 1);
    EXPECT_FALSE(device->IsBusy()) << "put back after the cross-points";
}

TEST(KoraChannelRecords, CrossPointsAreMarkedForTheBusyFlag)
{
    const Bytes r = OutputRecord();
    // Works on the bytes alone, without a device: id 1, a model of 12 channels, target 6, and the
    // pair of references that turns relative thresholds into absolute ones.
    const auto frame = KoraChannelRecords::Decode(1, 12, 6, -1, 104, r.data(), 354, {2200, 2200});
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->dump);
    EXPECT_EQ(frame->matrixBegin, 0u);
    EXPECT_EQ(frame->matrixEnd, 8u);
    // The range is half open: values 0 to 7 belong to the cross-points and value 8 is the first of
    // something else. The device relies on these bounds to know when to put its busy state back.
    for (std::size_t n = frame->matrixBegin; n < frame->matrixEnd; ++n)
        EXPECT_EQ(frame->values[n].address.object, 1);
}

TEST(KoraChannelRecords, FramesOutsideTheirTablesAreIgnored)
{
    const Bytes input = InputRecord();
    const Bytes output = OutputRecord();
    const KoraChannelRecords::SReferences refs{2200, 2200};
    Bytes band7 = Words({7, 1, 2, 3, 4, 0});
    Bytes lowPass = Words({9, 4, 1200000, 1});
    // A refused frame gives no result at all, never a partly filled one. The short records lack a
    // single byte, so the length is checked before anything is taken from them.
    struct SCase {
        const char* what;
        int channels;
        int32_t target, index, command;
        Bytes payload;
    } cases[] = {
        {"channel 12", 12, 12, -1, 104, output},
        {"negative channel", 12, -1, -1, 104, input},
        {"output 7 of a six-output model", 10, 10, -1, 104, output},
        {"short input record", 12, 0, -1, 104, Bytes(input.begin(), input.end() - 1)},
        {"short output record", 12, 4, -1, 104, Bytes(output.begin(), output.end() - 1)},
        {"record of another command", 12, 0, -1, 105, input},
        {"input band 7", 12, 0, 3, 0, band7},
        {"input band 8", 12, 0, 3, 0, lowPass},
        {"limiter on an input", 12, 0, 4, 0, Bytes(24, 0)},
        {"short gain", 12, 0, 0, 0, Bytes(12, 0)},
        {"unknown object", 12, 0, 5, 0, Bytes(64, 0)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(KoraChannelRecords::Decode(1, c.channels, c.target, c.index, c.command, c.payload.data(),
                                                static_cast<uint32_t>(c.payload.size()), refs));
    }
    // The same 16 bytes that were refused for input 0 are accepted for channel 4, the first
    // output. What an index may be depends on the kind of channel, not on the frame.
    const auto low = KoraChannelRecords::Decode(1, 12, 4, 3, 0, lowPass.data(), 16, refs);
    ASSERT_TRUE(low);
    // The first word only says which filter is meant and becomes the index of each address. The
    // other three words become the values, with the frequency second.
    EXPECT_EQ(low->values.size(), 3u);
    EXPECT_EQ(low->values[1].value, 1200000);
    EXPECT_EQ(low->values[1].address.index, 9);
}

TEST_F(KoraReadBack, SingleObjectRepliesSetTheirObjectAndAreNoSignOfLife)
{
    // The false result does not mean that the reply was dropped. This one is applied, as the
    // low-pass check below shows, while the next, with index 7 on an input, is ignored; both
    // answer false.
    EXPECT_FALSE(device->Channel(4, 3, 0, Words({9, 4, 1200000, 1})));
    EXPECT_FALSE(device->Channel(0, 3, 0, Words({7, 1, 2, 3, 4, 0})));
    Bytes limiter = Words({static_cast<uint32_t>(-900), 1000, 2, 50, 3, 1});
    // Channel 5 is output 1, so this lands in limiters[1]. The threshold is relative here just as
    // in a whole record, and the second word is the attack.
    EXPECT_FALSE(device->Channel(5, 4, 0, limiter));
    EXPECT_FALSE(device->Channel(12, -1, 104, OutputRecord())) << "outside the model";
    // The values take effect only now, so the settings must not be read before this call.
    window.Pump();
    const CKoraSettings& s = device->GetCurrentSettings();
    EXPECT_EQ(s.outputLowPass[0].GetSettings().frequency, 1200000u);
    // The last of the reply's four words is the bypass; there is no lock in this short form.
    EXPECT_EQ(s.outputLowPass[0].GetSettings().bypass, 1);
    EXPECT_EQ(s.limiters[1].GetSettings().threshold, -900 + KoraModels::LimiterLevel(201));
    EXPECT_EQ(s.limiters[1].GetSettings().attack, 1000u);
}

} // namespace
