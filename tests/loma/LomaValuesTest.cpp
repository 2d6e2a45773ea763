// What the panel and the core read of a Loma device, and the blocks it reads
// back through the core.
#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "tests/loma/LomaBlockFixtures.h"
#include "tests/loma/LomaFixture.h"

namespace {

// This and the two makers after it leave the address at its default, because ExpectSame does not
// compare addresses.
CParameterValue Text(std::string text)
{
    return {{}, std::move(text)};
}
CParameterValue On(int32_t value)
{
    return {{}, value, ValueKind::OnOff};
}
CParameterValue Enum(int32_t value)
{
    return {{}, value, ValueKind::Enumeration};
}

// The record's kind and numbers, whatever it addresses.
void ExpectSame(const CParameterValue& got, const CParameterValue& want, const std::string& what)
{
    // Kind, value, level and text are all compared, so a number answered in the wrong member fails
    // even when the number is right.
    EXPECT_EQ(got.kind, want.kind) << what;
    EXPECT_EQ(got.value, want.value) << what;
    EXPECT_EQ(got.level, want.level) << what;
    EXPECT_EQ(got.text, want.text) << what;
}

// An address without its device id, which the test puts in front, and the record expected there.
// Channel -1 addresses the device itself.
struct SAddressCase {
    int32_t channel;
    int32_t object;
    int32_t parameter;
    int32_t index;
    int32_t sub;
    CParameterValue want;
};

// Names the table row in a failure message, since every row runs through the same line of the
// loop.
std::string Describe(const SAddressCase& c)
{
    return "{" + std::to_string(c.channel) + ", " + std::to_string(c.object) + ", " + std::to_string(c.parameter) +
           ", " + std::to_string(c.index) + ", " + std::to_string(c.sub) + "}";
}

} // namespace

TEST_F(LomaFixture, DeviceLevelValuesAnswerThePanelNamesAndPresets)
{
    CLomaDevice& d = Add(226, "Stage");
    CFakeLomaPanel& panel = GivePanel(d);
    // Parameters 0 to 2 each ask whether their own number is the panel's view, so with view 1 just
    // parameter 1 is on. Parameter 3 carries a channel in its object field: object 3 matches the
    // selected channel and object 2 does not.
    panel.view = 1;
    panel.channel = 3;
    d.SetPresetUsed(0, true);
    d.PresetHeader(0).SetName("Warm");
    d.SetPresetUsed(2, true);
    d.PresetHeader(2).SetName("Talk");
    // The value is 0x5, so bits 0 and 2 are set. Sub 0 shows bit 0 as it is, 1; subs 1, 2 and 3
    // show bits 1, 2 and 3 inverted, giving 1, 0 and 1.
    d.PresetHeader(2).recallFlags = 0x1 | 0x4; // mutes after, leaves the matrix
    // Slot 20 lies past the 20 named rows. Its used flag can still be read, but its recall flag
    // answers off although bit 0 is set.
    d.SetPresetUsed(20, true);
    d.PresetHeader(20).recallFlags = 0x1;
    const SAddressCase cases[] = {
        {-1, 0, 0, 0, 0, On(0)},          {-1, 0, 1, 0, 0, On(1)},         {-1, 0, 2, 0, 0, On(0)},
        {-1, 3, 3, 0, 0, On(1)},          {-1, 2, 3, 0, 0, On(0)},         {-1, 0, 4, 0, 0, Text("Stage")},
        {-1, 4, 5, 0, 0, Text("Output 1")}, {-1, 7, 5, 0, 0, Text("Output 4")}, {-1, 8, 5, 0, 0, Text("")},
        {-1, 0, 6, 0, 0, On(0)},
        // The preset list: names of rows 0-19, the selected row at 20, the
        // used flags of the device's 25 slots.
        {-1, 0, 13, 0, 0, Text("Warm")},  {-1, 0, 13, 1, 0, Text("--")},   {-1, 0, 13, 20, 0, Enum(0)},
        {-1, 0, 13, 21, 0, On(0)},        {-1, 0, 13, -1, 0, On(0)},       {-1, 0, 13, 20, 1, On(1)},
        {-1, 0, 13, 1, 1, On(0)},         {-1, 0, 13, 25, 1, On(0)},
        // Recall flags of listed, used slots; the panel shows bits 1-3 inverted.
        {-1, 0, 14, 2, 0, On(1)},         {-1, 0, 14, 2, 1, On(1)},        {-1, 0, 14, 2, 2, On(0)},
        {-1, 0, 14, 2, 3, On(1)},         {-1, 0, 14, 2, 4, On(0)},        {-1, 0, 14, 1, 1, On(0)},
        {-1, 0, 14, 20, 0, On(0)},
        {-1, 0, 18, 0, 0, Text("")},      {-1, 0, 7, 0, 0, CParameterValue()},
    };
    for (const SAddressCase& c : cases)
        ExpectSame(d.GetParameterValue({d.GetId(), c.channel, c.object, c.parameter, c.index, c.sub}), c.want,
                   Describe(c));

    const struct {
        uint8_t current;
        const char* text;
    } presets[] = {{0, "Warm"}, {0x82, "Talk*"}, {255, ""}, {0x7F, ""}, {24, "Preset 25"}};
    // The top bit of the current preset is the modified mark: 0x82 is slot 2 with a star. 255 and
    // 0x7F both lead to slot 127, which the device does not have, so the text is empty. Slot 24
    // was given no name and answers with its number counted from one.
    for (const auto& p : presets) {
        d.SetCurrentPreset(p.current);
        EXPECT_EQ(d.GetParameterValue({d.GetId(), -1, 0, 18, 0, 0}).text, p.text) << int(p.current);
    }
}

TEST_F(LomaFixture, WithoutAPanelItsValuesAreEmptyRecords)
{
    CLomaDevice& d = Add(203);
    // These four depend on the panel. Without it the answer is an empty record, which differs in
    // kind from an on/off value that is off.
    for (int32_t parameter : {0, 1, 2, 3})
        ExpectSame(d.GetParameterValue({d.GetId(), -1, 0, parameter, 0, 0}), CParameterValue(),
                   std::to_string(parameter));
    ExpectSame(d.GetParameterValue({d.GetId(), -1, 0, 4, 0, 0}), Text("Stage"), "the name stays");
}

TEST_F(LomaFixture, ChannelAddressesReachTheirObjects)
{
    CLomaDevice& d = Add(226);
    CLomaSettings& s = d.CurrentSettings();
    // Channels count inputs first, so on model 226 outputs 0 to 3 are channels 2 to 5. The
    // cross-point of input 1 and output 0 is therefore channel 2 with sub 1, and output 3's bands
    // are under channel 5.
    s.crossPoints[CLomaSettings::CrossPoint(1, 0)].SetSettings({.gain = -777});
    s.outputBands[CLomaSettings::OutputBand(3, 7)].SetSettings({.gain = 150, .frequency = 800000, .q = 70});
    s.inputDeqBands[CLomaSettings::DeqBand(1, 1)].Reset();
    const int32_t id = d.GetId();
    // A cross-point is found by its sub whatever its index holds.
    EXPECT_EQ(d.GetParameterValue({id, 2, 1, 0, 0, 1}).level, -777);
    EXPECT_EQ(d.GetParameterValue({id, 2, 1, 0, 55, 1}).level, -777);
    EXPECT_EQ(d.GetParameterValue({id, 5, 3, 1, 7, 0}).level, 150);
    // A frequency is answered in the record's value, while a gain is answered in its level.
    EXPECT_EQ(d.GetParameterValue({id, 5, 3, 2, 7, 0}).value, 800000);
    // The band's own answer is the expected one, so this tests that the address reaches the right
    // band and not what the band answers.
    ExpectSame(d.GetParameterValue({id, 1, 6, 0, 1, 0}),
               s.inputDeqBands[CLomaSettings::DeqBand(1, 1)].GetValue({id, 1, 6, 0, 1, 0}), "input 1's second band");
    // Each address misses in its own way: an output's object asked of an input, an input's object
    // asked of an output, a band index past an input's filters, a third dynamic EQ band, a channel
    // past the last one and an object number with nothing behind it.
    for (const CParameterAddress& none : {CParameterAddress{id, 0, 4, 0, 0, 0}, CParameterAddress{id, 2, 5, 0, 0, 0},
                                          CParameterAddress{id, 0, 3, 0, 7, 0}, CParameterAddress{id, 2, 6, 0, 2, 0},
                                          CParameterAddress{id, 6, 0, 0, 0, 0}, CParameterAddress{id, 0, 12, 0, 0, 0}})
        ExpectSame(d.GetParameterValue(none), CParameterValue(), "no object");

    struct Filter {
        int channel;
        int index;
        const CFilterObj* want;
    };
    // An input has bands at 0 to 5 and its high-pass at 6; an output has bands at 0 to 7, then the
    // high-pass at 8 and the low-pass at 9. Pointers are compared, so the caller must get the
    // device's own object and not an equal one.
    const Filter filters[] = {
        {0, 0, &s.inputBands[0]},       {1, 5, &s.inputBands[CLomaSettings::InputBand(1, 5)]},
        {1, 6, &s.inputHighPass[1]},    {0, 7, nullptr},
        {2, 0, &s.outputBands[0]},      {5, 7, &s.outputBands[CLomaSettings::OutputBand(3, 7)]},
        {3, 8, &s.outputHighPass[1]},   {5, 9, &s.outputLowPass[3]},
        {2, 10, nullptr},               {2, -1, nullptr},
        {6, 0, nullptr},
    };
    for (const Filter& f : filters)
        EXPECT_EQ(d.GetFilterObject(f.channel, f.index), f.want) << f.channel << " " << f.index;
}

TEST_F(LomaFixture, MetersNeedAConnectionAndTheLimitMarkFollowsTheThreshold)
{
    CLomaProbe& d = AddProbe(226);
    CLomaSettings& s = d.CurrentSettings();
    s.levelMeters[0].SetSettings({.level = -1234});
    s.inputDynamicsMeters[1].SetSettings({.level = -300});
    s.outputReductionMeters[1].SetSettings({.level = -600});
    s.outputDeqMeters[0].SetSettings({.level = -90});
    auto threshold = s.limiters[0].GetSettings();
    threshold.threshold = 1100; // 3 dB below the 1400 reference
    s.limiters[0].SetSettings(threshold);
    struct Case {
        int32_t channel;
        int32_t object;
        int32_t parameter;
        int32_t index;
        int32_t offline;
        int32_t online;
    };
    // Offline, level meters fall to -20000, or -200 dB, and reduction meters to 0, meaning no
    // reduction. The limit mark is a setting and not a reading, so it is the same in both states:
    // 1100 - 1400 = -300 on output 0 and 0 on the others asked.
    const Case cases[] = {
        {0, 7, 0, 0, -20000, -1234}, {1, 10, 0, 0, -20000, -300}, {3, 8, 0, 0, 0, -600},
        {2, 9, 0, 0, 0, -90},        {0, 7, 1, 0, 0, 0},          {2, 7, 1, 0, -300, -300},
        {3, 7, 1, 0, 0, 0},
    };
    for (bool connected : {false, true}) {
        // The meter objects keep their numbers throughout, so the offline answers come from the
        // connection state and not from cleared meters.
        d.SetConnected(connected);
        for (const Case& c : cases)
            EXPECT_EQ(d.GetParameterValue({d.GetId(), c.channel, c.object, c.parameter, c.index, 0}).level,
                      connected ? c.online : c.offline)
                << c.channel << " " << c.object << " " << c.parameter << (connected ? " online" : " offline");
    }
    // Model 223 holds its limiters against 1200.
    CLomaDevice& fenn = Add(223);
    auto fennThreshold = fenn.CurrentSettings().limiters[1].GetSettings();
    fennThreshold.threshold = 1000;
    fenn.CurrentSettings().limiters[1].SetSettings(fennThreshold);
    // 1000 - 1200 = -200; measured against the 1400 of model 226 it would be -400.
    EXPECT_EQ(fenn.GetParameterValue({fenn.GetId(), 3, 7, 1, 0, 0}).level, -200);
}

TEST_F(LomaFixture, TheThreeTestsAskTheObjectAndAnswerDeviceLevelAddressesPlainly)
{
    CLomaDevice& d = Add(203);
    auto locked = d.CurrentSettings().delays[2].GetSettings();
    // With this lock byte the delay is disabled, hidden and locked at once, while the untouched
    // delay of channel 3 stays enabled.
    locked.lock = 0x81;
    d.CurrentSettings().delays[2].SetSettings(locked);
    const int32_t id = d.GetId();
    struct Case {
        CParameterAddress address;
        bool enabled;
        bool hidden;
        bool locked;
    };
    // A device-level address answers as enabled. An address with no object behind it, such as
    // channel 4 on this four-channel model, answers no to all three questions, so a caller cannot
    // take "not locked" to mean "usable".
    const Case cases[] = {
        {{id, -1, 0, 13, 0, 0}, true, false, false}, {{id, 3, 2, 0, 0, 0}, true, false, false},
        {{id, 2, 2, 0, 0, 0}, false, true, true},    {{id, 0, 4, 0, 0, 0}, false, false, false},
        {{id, 4, 2, 0, 0, 0}, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.IsParameterEnabled(c.address), c.enabled) << c.address.channel << " " << c.address.object;
        EXPECT_EQ(d.IsParameterHidden(c.address), c.hidden) << c.address.channel << " " << c.address.object;
        EXPECT_EQ(d.IsParameterLocked(c.address), c.locked) << c.address.channel << " " << c.address.object;
    }
}

TEST_F(LomaFixture, ChannelsLinkOnlyWithTheirOwnSide)
{
    CLomaDevice& d = Add(226);
    CLomaPresetHeader& h = d.CurrentHeader();
    h.inputLinkMasks = {0x03, 0x03, 0x04, 0x08};
    // Bit n stands for output n, which is channel n + 2. Output 0 holds 0x05, so it links with
    // output 2 and not with output 1. Output 3 holds 0x0F and so links with output 0, although
    // output 0's own mask lacks bit 3.
    h.outputLinkMasks = {0x05, 0x02, 0x05, 0x0F};
    struct Case {
        int a;
        int b;
        bool linked;
    };
    const Case cases[] = {
        {0, 1, true},  {1, 0, true},  {0, 0, true},  {0, 2, false}, {2, 0, false}, {2, 4, true},
        {4, 2, true},  {2, 3, false}, {5, 2, true},  {5, 6, false}, {6, 5, false}, {-1, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.IsChannelLinked(c.a, c.b), c.linked) << c.a << " with " << c.b;
}

TEST_F(LomaFixture, ReadBackBlocksLandInOrderWithoutMarkingTheCurrentPreset)
{
    CLomaProbe& d = AddProbe(203);
    d.SetCurrentPreset(3);
    CLomaSettings& s = d.CurrentSettings();
    const int32_t id = d.GetId();
    // Bands switched on and moved: a reset would switch them off.
    s.inputDeqBands[CLomaSettings::DeqBand(1, 0)].SetSettings({.frequency = 250000, .bypass = 0});
    s.outputDeqBands[CLomaSettings::DeqBand(1, 1)].SetSettings({.maxEffect = 600, .bypass = 0});
    // The copy is taken after the bands are moved and before a frame arrives, because the dynamic
    // EQ checks at the end compare against it.
    const CLomaSettings before = s;

    const Bytes input = InputFixture();
    const Bytes output = OutputFixture();
    EXPECT_TRUE(d.Channel(1, input, 264));
    EXPECT_TRUE(d.Channel(3, output, 360));
    // An accepted frame waits in the window's queue, so the settings hold the new values after
    // this call and not before.
    window.Pump();

    EXPECT_EQ(s.gains[1].GetSettings().gain, -300);
    EXPECT_EQ(s.gains[1].GetSettings().flags, 0x02) << "polarity only";
    EXPECT_EQ(s.inputBands[CLomaSettings::InputBand(1, 5)].GetSettings().gain, -105);
    EXPECT_EQ(s.inputHighPass[1].GetSettings().frequency, 2500u);
    // -500 against model 203's 2200 input reference.
    EXPECT_EQ(d.GetParameterValue({id, 1, 5, 0, 0, 0}).level, 1700);
    EXPECT_EQ(s.delays[1].GetSettings().delay, 1500u);

    EXPECT_EQ(s.gains[3].GetSettings().gain, -600);
    EXPECT_EQ(s.crossPoints[CLomaSettings::CrossPoint(1, 1)].GetSettings().gain, -2000);
    EXPECT_EQ(s.outputBands[CLomaSettings::OutputBand(1, 7)].GetSettings().lock, 0x82);
    EXPECT_EQ(s.outputLowPass[1].GetSettings().type, 208);
    // The block carries the threshold relative to the output reference of 1400, so -200 reads back
    // as 1200.
    EXPECT_EQ(d.GetParameterValue({id, 3, 4, 0, 0, 0}).level, 1400 - 200);
    EXPECT_EQ(s.delays[3].GetSettings().delay, 2500u);

    // The block's dynamic EQ bytes are not decoded: the bands stay.
    EXPECT_EQ(s.inputDeqBands, before.inputDeqBands);
    EXPECT_EQ(s.outputDeqBands, before.outputDeqBands);
    // A modified mark would have turned 3 into 0x83.
    EXPECT_EQ(d.GetCurrentPreset(), 3) << "nothing marked modified";
    // Marking is suppressed while a block is taken in and must be released again, or later edits
    // by the user would go unmarked.
    EXPECT_FALSE(d.IsSuppressingModified());
    EXPECT_TRUE(d.Queued().empty()) << "nothing goes back";
}

TEST_F(LomaFixture, ShortOrForeignChannelFramesAreDroppedWhole)
{
    CLomaProbe& d = AddProbe(203);
    const Bytes input = InputFixture();
    const Bytes output = OutputFixture();
    // One byte less than the 264 an input needs; the next line does the same with the 360 of an
    // output.
    EXPECT_FALSE(d.Channel(0, input, 263));
    EXPECT_FALSE(d.Channel(2, output, 359));
    EXPECT_FALSE(d.Channel(4, output, 360)) << "a 2-output model has no channel 4";
    EXPECT_FALSE(d.Channel(-1, input, 264));
    // Refused frames must not reach the queue at all, so there is nothing to pump.
    EXPECT_EQ(window.Pump(), 0u);
    EXPECT_EQ(d.CurrentSettings().gains[0].GetSettings().gain, CGainObj().GetSettings().gain);
}

TEST_F(LomaFixture, AChangeMarksTheCurrentPresetButAMuteOrAMeterDoesNot)
{
    CLomaDevice& d = Add(226);
    const int32_t id = d.GetId();
    struct Case {
        CParameterValue value;
        bool marks;
    };
    const Case cases[] = {
        {{{id, 0, 0, 1, 0, 0}, 1, ValueKind::OnOff}, false},
        {{{id, 2, 7, 0, 0, 0}, -300}, false},
        {{{id, 2, 0, 0, 0, 0}, -300}, true},
        {{{id, -1, 0, 4, 0, 0}, std::string("New")}, false},
    };
    for (const Case& c : cases) {
        // The preset is set back for each case, since a mark left by the gain change would carry
        // over into the next one.
        d.SetCurrentPreset(5);
        std::vector<CRectangle> rects;
        core->SetParameterValue(c.value, rects, nullptr, true, false, true);
        // 0x85 is preset 5 with the modified bit 0x80 added.
        EXPECT_EQ(d.GetCurrentPreset(), c.marks ? 0x85 : 5) << c.value.address.object;
    }
    EXPECT_EQ(d.CurrentSettings().gains[2].GetSettings().gain, -300);
    // The mute did take effect, so its case left the preset unmarked by rule and not because the
    // change was lost.
    EXPECT_EQ(d.CurrentSettings().gains[0].GetSettings().flags & CGainObj::kMute, CGainObj::kMute);
}
