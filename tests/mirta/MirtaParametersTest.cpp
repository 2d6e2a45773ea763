// Parameter access, read-back, the channel frames and the channel path of the
// matrix processors.
#include <algorithm>
#include <climits>
#include <cstring>

#include "core/codec/LimiterObj.h"
#include "tests/mirta/MirtaProbe.h"

namespace {

// Channels 0 to 7 are the inputs and 8 to 15 the outputs, so At(9, ...) lands on output 1 of the
// output arrays. Set goes through the core as an edit does, Read asks the device directly, and
// Channel feeds the decoder a received frame, so a test can drive one path and check the result on
// another.
class MirtaParameters : public MirtaProbeFixture
{
protected:
    MirtaParameters() { device->modelReads = true; }

    // The rectangles the core hands back are dropped. With send false the value counts as coming
    // from the device: the model changes, nothing is queued and the access bits do not refuse it,
    // as ARefusedChangeLeavesTheChannel shows.
    void Set(const CParameterValue& value, bool send = true, bool keep = false)
    {
        std::vector<CRectangle> rects;
        core->SetParameterValue(value, rects, nullptr, send, keep, false);
    }
    // The meaning of index and sub depends on the object: for a filter, index is the band, with 16
    // for the high-pass of an output. For a matrix cross-point, index is the id of the source
    // device and sub its input.
    CParameterAddress At(int channel, int object, int parameter, int index = 0, int sub = 0) const
    {
        return {device->GetId(), channel, object, parameter, index, sub};
    }
    CParameterValue Read(const CParameterAddress& address) { return device->GetParameterValue(address); }
    CMirtaSettings& S() { return device->CurrentSettings(); }
    // Both channels carry the same mask, each bit of its side.
    void Link(int a, int b)
    {
        // Inputs and outputs reuse the same eight bits, so both channels must be on one side:
        // Link(9, 11) writes 0x02 | 0x08 = 0x0A to both. The masks are overwritten, so a second
        // call does not extend an earlier group.
        auto& masks = device->CurrentHeader().linkMasks;
        const auto bit = [](int c) { return static_cast<uint8_t>(1u << (c % 8)); };
        masks[a] = masks[b] = bit(a) | bit(b);
    }
    CMirtaProbe& AddProbe(int32_t model)
    {
        auto owned = std::make_unique<CMirtaProbe>(core.get(), model, core->TakeNextId(), CMacAddress());
        // The pointer is taken before the move empties owned. The core owns the probe from then
        // on, and the returned reference lasts as long as the core keeps the device.
        CMirtaProbe* probe = owned.get();
        probe->modelReads = true;
        core->AppendDevice(std::move(owned));
        return *probe;
    }
    void Lock(CMirtaDevice& d, uint32_t accessBits)
    {
        // The 0x20000 flag puts accessBits into force. With the bare number 1234 the same bits
        // restrict nothing, which AccessTestsFollowTheObjectRows checks row by row.
        d.Info().lockWord = 0x20000 | 1234;
        d.Info().accessBits = accessBits;
    }
    // A channel frame as the transport hands it.
    bool Channel(CMirtaDevice& d, int32_t target, int32_t index, int32_t command, const Bytes& payload)
    {
        // The device lock is held across the decoder call. The result tells whether a whole block
        // was accepted; a single frame returns false even when its values are applied.
        CDevice::CScopedLock lock(d);
        return d.OnParameterMessage(
            CMessage(target, index, command, static_cast<uint32_t>(payload.size()), payload.data()));
    }
};

TEST_F(MirtaParameters, DeviceLevelValues)
{
    const int32_t id = device->GetId();
    // Channel -1 addresses the device itself. The object slot is then free to carry a channel
    // number, as in dl(9, 11), and the band slot a preset, network output or GPIO number.
    auto dl = [id](int32_t parameter, int32_t object = 0, int32_t band = 0, int32_t sub = 0) {
        return CParameterAddress(id, -1, object, parameter, band, sub);
    };
    EXPECT_EQ(Read(dl(2)).kind, 0) << "no panel: the views read nothing";
    GivePanel(2, 9);
    EXPECT_EQ(Read(dl(2)).value, 1);
    EXPECT_EQ(Read(dl(37)).value, 0);
    Link(9, 11);
    EXPECT_EQ(Read(dl(9, 11)).value, 1);
    EXPECT_EQ(Read(dl(9, 12)).value, 0);

    device->SetPresetUsed(3, true);
    device->PresetHeader(3).SetName("Band");
    device->PresetHeader(3).recallFlags = 0x12; // bits 1 and 4
    device->SetSelectedPreset(3);
    EXPECT_EQ(Read(dl(18, 0, 3)).text, "Band");
    EXPECT_EQ(Read(dl(18, 0, 4)).text, "--");
    // Index 100 is no preset number: it reads back which preset is selected, here 3.
    EXPECT_EQ(Read(dl(18, 0, 100)).value, 3);
    EXPECT_EQ(Read(dl(18, 0, 3, 1)).value, 1);
    // Sub 0 is the used state; the others depend on the recall flags but not bit for bit. With
    // 0x12, bit 1 is set while sub 1 reads 0, and bits 2 and 3 are clear while subs 2 and 3 read
    // 1.
    const int expected19[] = {1, 0, 1, 1, 1};
    for (int sub = 0; sub <= 4; ++sub)
        EXPECT_EQ(Read(dl(19, 0, 3, sub)).value, expected19[sub]) << sub;
    EXPECT_EQ(Read(dl(19, 0, 3, 5)).value, 0);
    device->SetPresetUsed(3, false);
    EXPECT_EQ(Read(dl(19, 0, 3, 0)).value, 0) << "only for a used byte of 1";

    device->CurrentHeader().SetChannelName(9, "Left");
    device->CurrentHeader().SetChannelName(11, "Right");
    // Parameter 30 joins the names of the link group, so it relies on the Link(9, 11) above;
    // parameter 21 gives the one channel's name.
    EXPECT_EQ(Read(dl(30, 9)).text, "Left \\ Right");
    EXPECT_EQ(Read(dl(21, 11)).text, "Right");

    EXPECT_EQ(Read(dl(31)).text, "") << "no current preset";
    device->SetPresetUsed(3, true);
    // The current preset counts from one, so 4 means the preset stored at index 3. Bit 0x80 marks
    // it as modified: 0x84 is the same preset and gains the asterisk.
    device->Info().currentPreset = 4;
    EXPECT_EQ(Read(dl(31)).text, "Band");
    device->Info().currentPreset = 0x84;
    EXPECT_EQ(Read(dl(31)).text, "Band*");

    device->Info().networkRouting[5] = 0x20003; // source 3, tap point 2
    EXPECT_EQ(Read(dl(40, 0, 5)).value, 3);
    // Here the band slot is the tap point and sub the network output. The upper half of 0x20003 is
    // 2, so just that tap point reads as chosen.
    for (int band = 0; band < 5; ++band)
        EXPECT_EQ(Read(dl(41, 0, band, 5)).value, band == 2 ? 1 : 0) << band;
    // The low three bits are the function and the bits above them the preset: 0x2B = 5 * 8 + 3.
    device->Info().gpio[2] = 0x2B; // preset 5, function 3
    EXPECT_EQ(Read(dl(36, 0, 2)).value, 3);
    EXPECT_EQ(Read(dl(42, 0, 2)).value, 5);
    EXPECT_EQ(Read(dl(99)).kind, 0);
    EXPECT_EQ(Read(dl(40, 0, 8)).kind, 0) << "no ninth network output";
}

TEST_F(MirtaParameters, MetersReadAsTheConnectionAndTheFireAlarmAllow)
{
    // Offline values depend on the object, not on the meter behind it: objects 8 and 10 read the
    // same reduction meter once connected, yet rest at 0 and -20000.
    const struct {
        int32_t object;
        int32_t offline;
    } rows[] = {{7, -20000}, {8, 0}, {9, 0}, {10, -20000}};
    for (const auto& row : rows)
        EXPECT_EQ(Read(At(2, row.object, 0)).level, row.offline) << row.object;
    device->SetConnected(true);
    const int32_t meters[] = {S().levelMeters[2].GetSettings().level, S().inputReductionMeters[2].GetSettings().level,
                              S().deqMeters[CMirtaSettings::DeqBand(2, 0)].GetSettings().level,
                              S().inputReductionMeters[2].GetSettings().level};
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(Read(At(2, rows[n].object, 0)).level, meters[n]) << rows[n].object;
    device->SetFireAlarmMute(1);
    EXPECT_EQ(Read(At(2, 7, 0)).level, -20000) << "muted by the fire alarm";

    // The output level meters read the limiter's threshold against its reference.
    auto limiter = S().limiters[1].GetSettings();
    limiter.threshold = 1500;
    S().limiters[1].SetSettings(limiter);
    EXPECT_EQ(Read(At(9, 7, 1)).level, 1500 - 2200);
    EXPECT_EQ(Read(At(1, 7, 1)).level, 0);
    EXPECT_EQ(Read(At(7, 6, 1, 0)).kind, ValueKind::Level) << "DEQ of input 7 on an 8-input model";
    CMirtaProbe& amplifier = AddProbe(512);
    EXPECT_EQ(amplifier.GetParameterValue({amplifier.GetId(), 5, 6, 1, 0, 0}).kind, 0) << "4 inputs";
    EXPECT_EQ(Read(At(2, 6, 1, 2)).kind, 0) << "no third band";
}

TEST_F(MirtaParameters, AccessTestsFollowTheObjectRows)
{
    // An input's gain and mute share bit 0x1, while an output has a bit for each, 0x1000 and
    // 0x1000000. Some bits also serve two objects: 0x4000 covers both object 3 and object 13 of an
    // output.
    const struct {
        int channel;
        int object;
        int parameter;
        uint32_t bit;
    } rows[] = {
        {1, 0, 0, 0x1},        {1, 0, 1, 0x1},          {1, 0, 2, 0x400000}, {9, 0, 0, 0x1000},
        {9, 0, 1, 0x1000000},  {9, 0, 2, 0x800000},     {1, 2, 0, 0x40},     {9, 2, 0, 0x40000},
        {1, 3, 1, 0x4},        {9, 3, 1, 0x4000},       {3, 6, 1, 0x10},     {9, 1, 0, 0x400},
        {9, 12, 0, 0x10000},   {9, 13, 0, 0x4000},      {9, 4, 0, 0x100000}, {1, 5, 0, 0x100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.channel << "/" << row.object << "/" << row.parameter);
        const CParameterAddress address = At(row.channel, row.object, row.parameter, 0, 2);
        // The flag is set but no access bit is, so a refusal here would mean that the flag alone
        // blocks the address. The next Lock adds just the bit of this row.
        Lock(*device, 0);
        EXPECT_TRUE(device->IsParameterEnabled(address));
        Lock(*device, row.bit);
        EXPECT_FALSE(device->IsParameterEnabled(address));
        device->Info().lockWord = 1234; // not restricted
        EXPECT_TRUE(device->IsParameterEnabled(address));
    }
    Lock(*device, 0xFFFFFFFF);
    EXPECT_TRUE(device->IsParameterEnabled(At(1, 7, 0))) << "meters are the object's";
    EXPECT_FALSE(device->IsParameterEnabled(At(1, 11, 0))) << "no graphic EQ here";
    CMirtaProbe& plain = AddProbe(508);
    EXPECT_FALSE(plain.IsParameterEnabled({plain.GetId(), 9, 12, 0, plain.GetId(), 1}))
        << "no network matrix on 508";
    EXPECT_TRUE(plain.IsParameterEnabled({plain.GetId(), 9, 1, 0, plain.GetId(), 1}));
    // The device still has every access bit set at this point, so neither the device-level address
    // nor the out-of-range channel 40 is affected by the restrictions.
    EXPECT_FALSE(device->IsParameterHidden(At(-1, 0, 31)));
    EXPECT_FALSE(device->IsParameterLocked(At(40, 0, 0)));
}

TEST_F(MirtaParameters, SingleFramesAndWholeChannelBlocks)
{
    // A gain object takes 16 bytes, with the level at 0 and the flag byte at 12. The 12-byte frame
    // of zeros is sent last to the same channel: had it been applied, the -450 checked below would
    // have become 0.
    Bytes gain(16, 0);
    PutU32LE(gain.data(), static_cast<uint32_t>(-450));
    gain[12] = 0x3;
    // False does not mean refused here: this frame's gain and flags do reach channel 2.
    EXPECT_FALSE(Channel(*device, 2, 0, 0, gain));
    EXPECT_FALSE(Channel(*device, 16, 0, 0, gain)) << "no channel 16";
    EXPECT_FALSE(Channel(*device, 2, 0, 0, Bytes(12, 0))) << "short";
    window.Pump();
    EXPECT_EQ(S().gains[2].GetSettings().gain, -450);
    EXPECT_EQ(S().gains[2].GetSettings().flags & 3, 3);

    // The input block: the PEQ band 3 at 128 + 60, its type before its frequency.
    Bytes input(304, 0);
    PutU32LE(input.data(), static_cast<uint32_t>(-300));
    PutU32LE(input.data() + 188, 5);        // type
    PutU32LE(input.data() + 192, 250000);   // 2500 Hz
    PutU32LE(input.data() + 300, 1000);     // delay
    EXPECT_TRUE(Channel(*device, 4, -1, 104, input));
    EXPECT_FALSE(Channel(*device, 4, -1, 104, Bytes(303, 0)));
    window.Pump();
    EXPECT_EQ(S().gains[4].GetSettings().gain, -300);
    EXPECT_EQ(S().inputBands[CMirtaSettings::InputBand(4, 3)].GetSettings().type, 5);
    EXPECT_EQ(S().inputBands[CMirtaSettings::InputBand(4, 3)].GetSettings().frequency, 250000u);
    EXPECT_EQ(S().delays[4].GetSettings().delay, 1000u);

    // The output block of an amplifier: limiter thresholds against the channel's reference.
    CMirtaProbe& amplifier = AddProbe(512);
    // The block goes to channels 9 and 13, that is outputs 1 and 5, whose references differ. The
    // raw threshold of -800 is added to each: -800 + 1400 = 600 on output 1 and -800 + 2200 = 1400
    // on output 5.
    Bytes output(520, 0);
    output[17] = 1; // band 0's lock byte
    PutU32LE(output.data() + 360, static_cast<uint32_t>(-800));
    // Matrix rows start at 388 with 16 bytes per input, laid out as in the single gain frame, so
    // input 6 begins at 484 and its flag byte is at 496.
    PutU32LE(output.data() + 388 + 16 * 6, static_cast<uint32_t>(-1100)); // input 6's cross-point
    output[388 + 16 * 6 + 12] = 1;
    EXPECT_TRUE(Channel(amplifier, 9, -1, 104, output));
    EXPECT_TRUE(Channel(amplifier, 13, -1, 104, output));
    EXPECT_FALSE(Channel(amplifier, 13, -1, 104, Bytes(519, 0)));
    window.Pump();
    EXPECT_EQ(amplifier.CurrentSettings().limiters[1].GetSettings().threshold, 600);
    EXPECT_EQ(amplifier.CurrentSettings().limiters[5].GetSettings().threshold, 1400);
    const CGainObj& cross = amplifier.CurrentSettings().localMatrix[CMirtaSettings::CrossPoint(6, 1)];
    EXPECT_EQ(cross.GetSettings().gain, -1100);
    // The lock byte comes first, the receiving flag stays set for the whole
    // block and the busy flag exactly around the matrix rows.
    const auto& applied = amplifier.applied;
    // The probe records the device's flags with each applied value. An empty record must stop the
    // test, because front() needs an element and all_of would hold for none.
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.front().value.address.parameter, 6);
    EXPECT_TRUE(std::all_of(applied.begin(), applied.end(), [](const auto& a) { return a.receiving; }));
    // Object 1 is the local matrix. The busy flag keeps a cross-point change from altering the
    // routing mode, so a received block must not write its matrix rows without it; see
    // AMatrixEditInACrossoverModeFreesTheRoutingUnlessBusy.
    for (const auto& a : applied)
        EXPECT_EQ(a.busy, a.value.address.object == 1) << a.value.address.object << "/" << a.value.address.parameter;
    EXPECT_FALSE(amplifier.IsBusy());
    EXPECT_FALSE(amplifier.IsReceiving());
}

TEST_F(MirtaParameters, ALinkedInputsGainReachesAllItsMuteOnlyItself)
{
    GoOnline();
    CTestDevice& wallPanel = AddWallPanel();
    Link(0, 1);
    device->Info().currentPreset = 1;
    Set(CParameterValue(At(1, 0, 1), 1, ValueKind::OnOff));
    EXPECT_TRUE(S().gains[1].GetSettings().flags & CGainObj::kMute);
    EXPECT_FALSE(S().gains[0].GetSettings().flags & CGainObj::kMute);
    EXPECT_EQ(device->Info().currentPreset, 1) << "a mute never marks the preset modified";
    EXPECT_TRUE(wallPanel.Queue().empty());
    // Whatever the mute queued is dropped, so the count of one below belongs to the gain edit
    // alone.
    device->ClearQueue();

    Set(CParameterValue(At(1, 0, 0), -600));
    EXPECT_EQ(S().gains[0].GetSettings().gain, -600);
    EXPECT_EQ(S().gains[1].GetSettings().gain, -600);
    const auto queued = device->Queued();
    ASSERT_EQ(queued.size(), 1u) << "the addressed input's message alone";
    EXPECT_EQ(queued[0].GetTarget(), 1);
    // The gain edit sets the modified bit on preset 1: 0x80 | 1 = 0x81.
    EXPECT_EQ(device->Info().currentPreset, 0x81);
    const auto reports = wallPanel.Queue();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]->GetCommand(), 136);
    // A report is a 16-byte head and 144 values of four bytes: 16 + 144 * 4 = 592. Input 1's gain
    // is therefore at offset 20.
    ASSERT_EQ(reports[0]->GetPayloadLength(), 592u);
    const uint8_t* report = reports[0]->GetPayload();
    EXPECT_EQ(GetU32LE(report), 501u);
    EXPECT_EQ(GetU32LE(report + 12), 144u);
    EXPECT_EQ(GetI32LE(report + 16 + 4 * 1), -600);

    // Not sent: the model changes, nothing is queued.
    device->ClearQueue();
    // The link still applies without sending: input 0 is addressed and input 1 is the one checked.
    Set(CParameterValue(At(0, 0, 0), -900), false);
    EXPECT_EQ(S().gains[1].GetSettings().gain, -900);
    EXPECT_TRUE(device->Queued().empty());
}

TEST_F(MirtaParameters, AMatrixEditInACrossoverModeFreesTheRoutingUnlessBusy)
{
    GoOnline();
    // Mode 4 falls back to 1 on a matrix edit and message 122 goes out with it. Modes 0 and 1 stay
    // as they are, and so does mode 4 while the device is busy.
    const struct {
        uint8_t mode;
        bool busy;
        uint8_t after;
        bool names;
    } cases[] = {{4, false, 1, true}, {4, true, 4, false}, {0, false, 0, false}, {1, false, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << (c.busy ? " busy" : ""));
        device->ClearQueue();
        device->CurrentHeader().SetRoutingMode(c.mode);
        if (c.busy)
            device->SetBusy();
        else
            device->ClearBusy();
        // Channel 10 is output 2 and sub 3 the input, so the value belongs at CrossPoint(3, 2),
        // input first.
        Set(CParameterValue(At(10, 1, 0, device->GetId(), 3), -300 - c.mode));
        EXPECT_EQ(S().localMatrix[CMirtaSettings::CrossPoint(3, 2)].GetSettings().gain, -300 - c.mode);
        EXPECT_EQ(device->CurrentHeader().RoutingMode(), c.after);
        const auto queued = device->Queued();
        const bool names = std::any_of(queued.begin(), queued.end(), [](const CMessage& m) { return m.GetCommand() == 122; });
        EXPECT_EQ(names, c.names);
    }
    device->ClearBusy();
    Set(CParameterValue(At(10, 1, 0, device->GetId(), 8), -100));
    EXPECT_EQ(device->CurrentHeader().RoutingMode(), 1) << "no ninth input: nothing changes";
}

TEST_F(MirtaParameters, BypassAllEqTwiceRestoresExactlyAndLeavesLockedBandsAlone)
{
    GoOnline();
    Link(9, 10);
    auto band = [&](int output, int b) -> CFilterObj& { return S().outputBands[CMirtaSettings::OutputBand(output, b)]; };
    // Writing straight into the model queues nothing, so the queue checked below holds just what
    // the toggle produced.
    auto setBand = [&](int output, int b, uint8_t bypass, uint8_t lock) {
        auto s = band(output, b).GetSettings();
        s.bypass = bypass;
        s.lock = lock;
        band(output, b).SetSettings(s);
    };
    setBand(1, 2, 1, 0);    // already bypassed
    setBand(1, 5, 0, 0x10); // bypass locked
    const CParameterValue toggle(At(9, -1, 34), 1, ValueKind::OnOff);
    Set(toggle);
    EXPECT_EQ(Read(At(9, -1, 34)).value, 1);
    EXPECT_EQ(Read(At(10, -1, 34)).value, 1);
    EXPECT_EQ(band(1, 0).GetSettings().bypass, 1);
    EXPECT_EQ(band(2, 0).GetSettings().bypass, 1) << "the linked output too";
    EXPECT_EQ(band(1, 5).GetSettings().bypass, 0);
    const auto queued = device->Queued();
    // Of the 16 bands, number 2 is already bypassed and number 5 is locked, which leaves 14
    // changes. The linked output changes too but adds no message of its own.
    EXPECT_EQ(queued.size(), 14u) << "one kept message per band of the addressed output";
    EXPECT_TRUE(std::all_of(queued.begin(), queued.end(), [](const CMessage& m) { return m.IsKeepQueued(); }));

    Set(CParameterValue(At(9, -1, 34), 0, ValueKind::OnOff));
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(band(1, b).GetSettings().bypass, b == 2 ? 1 : 0) << b;
    // Parameter 34 is not worked out from the bands being bypassed: it read 1 while locked band 5
    // was still active, and reads 0 now although band 2 is bypassed again.
    EXPECT_EQ(Read(At(9, -1, 34)).value, 0);
}

TEST_F(MirtaParameters, TheAutomaticLimiterFollowsTheHighPass)
{
    GoOnline();
    auto hp = S().outputHighPass[2].GetSettings();
    hp.frequency = 12000;
    hp.bypass = 0;
    S().outputHighPass[2].SetSettings(hp);
    const auto attack = [&] { return S().limiters[2].GetSettings().attack; };
    // If both frequencies gave the same attack, the bypass check below could not tell them apart.
    ASSERT_NE(LimiterAttackForFrequency(12000), LimiterAttackForFrequency(0));
    // Switching off first makes the following 1 a real change whatever the initial state, and the
    // attack must then come from the frequency already stored.
    Set(CParameterValue(At(10, 4, 5), 0, ValueKind::OnOff));
    Set(CParameterValue(At(10, 4, 5), 1, ValueKind::OnOff));
    EXPECT_EQ(attack(), LimiterAttackForFrequency(12000)) << "from the high-pass frequency";
    Set(CParameterValue(At(10, 3, 5, 16), 1, ValueKind::OnOff));
    EXPECT_EQ(attack(), LimiterAttackForFrequency(0)) << "a bypassed high-pass";
    // The bypass has to go before the new frequency is tried, since a bypassed high-pass counts as
    // frequency 0.
    Set(CParameterValue(At(10, 3, 5, 16), 0, ValueKind::OnOff));
    Set(CParameterValue(At(10, 3, 2, 16), 30000, ValueKind::Frequency));
    EXPECT_EQ(attack(), LimiterAttackForFrequency(30000)) << "a later frequency";
}

TEST_F(MirtaParameters, ARefusedChangeLeavesTheChannel)
{
    GoOnline();
    Lock(*device, 0x40); // input delay edit
    Set(CParameterValue(At(2, 2, 0), 5000, ValueKind::Delay));
    EXPECT_EQ(S().delays[2].GetSettings().delay, 0u);
    EXPECT_TRUE(device->Queued().empty());
    Set(CParameterValue(At(2, 2, 0), 5000, ValueKind::Delay), false);
    EXPECT_EQ(S().delays[2].GetSettings().delay, 5000u) << "values from the device are not refused";
    // Lock replaces the access bits, so the delay is free again and the output's local matrix is
    // now the restricted object.
    Lock(*device, 0x400);
    Set(CParameterValue(At(9, 1, 0, device->GetId(), 0), -700));
    EXPECT_EQ(S().localMatrix[CMirtaSettings::CrossPoint(0, 1)].GetSettings().gain, 0);
}

} // namespace
