// What the controls read of a Kora device through its addresses.
#include "tests/kora/KoraProbe.h"

namespace {

using KoraParameters = KoraProbeFixture;

// Builds an address for the device as a whole, with channel -1. The object comes last in the
// arguments but third in the address, since few calls need it: Device(id, 29, 0, 0, 6) becomes
// {id, -1, 6, 29, 0, 0}.
CParameterAddress Device(int32_t id, int32_t parameter, int32_t band = 0, int32_t extra = 0, int32_t object = 0)
{
    return {id, -1, object, parameter, band, extra};
}

TEST_F(KoraParameters, PresetNamesAndTheCurrentPreset)
{
    const int32_t id = device->GetId();
    EXPECT_EQ(device->GetParameterValue(Device(id, 17, 4)).text, "--") << "free slot";
    // With sub-index 1 the same parameter tells whether the slot is in use, where sub-index 0
    // gives its name.
    EXPECT_EQ(device->GetParameterValue(Device(id, 17, 4, 1)).value, 0);
    device->SetPresetUsed(4, true);
    device->GetPresetHeader(4).SetName("Stored");
    EXPECT_EQ(device->GetParameterValue(Device(id, 17, 4)).text, "Stored");
    EXPECT_EQ(device->GetParameterValue(Device(id, 17, 4, 1)).value, 1);
    device->SelectPreset(7);
    // Index 30 asks for the selected preset instead of a slot's name.
    EXPECT_EQ(device->GetParameterValue(Device(id, 17, 30)).value, 7);

    device->GetPresetHeader(1).SetName("Second");
    device->GetInfo().currentPreset = 0x82; // stored preset 1 (slot 1), modified
    EXPECT_EQ(device->GetParameterValue(Device(id, 30)).text, "*Second");
    // The low bits count from 1: 0x83 without 0x80 is 3, which means slot 2. The 0x80 bit puts the
    // asterisk before the name.
    device->GetInfo().currentPreset = 0x83;
    device->GetPresetHeader(2).SetName("Third");
    EXPECT_EQ(device->GetParameterValue(Device(id, 30)).text, "*Third");
    // Zero stands for no current preset, so the text is empty and no slot is looked up.
    device->GetInfo().currentPreset = 0;
    EXPECT_EQ(device->GetParameterValue(Device(id, 30)).text, "");
}

TEST_F(KoraParameters, LinkedNamesJoinInChannelOrderWithinTheirSide)
{
    const int32_t id = device->GetId();
    CKoraPresetHeader& header = device->GetCurrentHeader();
    header.SetChannelName(0, "In A");
    header.SetChannelName(2, "In C");
    header.SetChannelName(5, "Out 2");
    header.SetChannelName(6, "Out 3");
    // Bit n stands for channel n of the side: 0x05 has bits 0 and 2, so inputs 0 and 2. Output
    // bits count from the first output, so 0x06 has bits 1 and 2, which are channels 4 + 1 and 4 +
    // 2.
    header.linkMasks[0] = header.linkMasks[2] = 0x05;
    header.linkMasks[5] = header.linkMasks[6] = 0x06; // outputs 2 and 3
    EXPECT_EQ(device->GetParameterValue(Device(id, 29, 0, 0, 0)).text, "In A \\ In C");
    // Asked through channel 6, yet channel 5 comes first: the order is that of the channels,
    // whichever one is asked about.
    EXPECT_EQ(device->GetParameterValue(Device(id, 29, 0, 0, 6)).text, "Out 2 \\ Out 3");
    EXPECT_EQ(device->GetParameterValue(Device(id, 20, 0, 0, 5)).text, "Out 2");
}

TEST_F(KoraParameters, DeviceParametersAsATable)
{
    const int32_t id = device->GetId();
    device->GetCurrentHeader().routingMode = 3;
    // Bit 2 is set, so in the table parameter 26 reads 1 for index 2 and 0 for index 1.
    device->GetInfo().aesPairs = 0x04;
    device->SetPresetUsed(1, true);
    // The value is 0x12. Options 0 and 1 read inverted, so a clear bit gives 1, while 4 and 5 read
    // as stored.
    device->GetPresetHeader(1).recallFlags = 0x2 | 0x10;
    // Without a panel the panel's state reads empty.
    for (int32_t p : {0, 5, 6, 8, 9})
        EXPECT_EQ(device->GetParameterValue(Device(id, p)).kind, 0) << p;
    CKoraViewPanel& panel = GivePanel(2);
    panel.channel = 1;
    panel.subMode = 9;
    struct SCase {
        CParameterAddress address;
        int32_t kind;
        int32_t value;
        std::string text;
    } cases[] = {
        {Device(id, 2), ValueKind::OnOff, 1, ""},
        {Device(id, 3), ValueKind::OnOff, 0, ""},
        {Device(id, 6, 0, 0, 1), ValueKind::OnOff, 1, ""}, // the selected channel itself
        {Device(id, 6, 0, 0, 4), ValueKind::OnOff, 0, ""},
        {Device(id, 7), ValueKind::Text, 0, "Probe"},
        {Device(id, 9), ValueKind::OnOff, 0, ""}, // not view 0
        {Device(id, 10), ValueKind::OnOff, 0, ""},
        {Device(id, 18, 1, 0), ValueKind::OnOff, 1, ""}, // 0x1 clear
        {Device(id, 18, 1, 1), ValueKind::OnOff, 0, ""}, // 0x2 set
        {Device(id, 18, 1, 4), ValueKind::OnOff, 1, ""}, // 0x10 set
        {Device(id, 18, 1, 5), ValueKind::OnOff, 0, ""},
        {Device(id, 18, 2, 0), ValueKind::OnOff, 0, ""}, // free slot
        {Device(id, 22), ValueKind::Text, 0, "Routing Mode : 2x4 Crossover"},
        {Device(id, 26, 2), ValueKind::Enumeration, 1, ""},
        {Device(id, 26, 1), ValueKind::Enumeration, 0, ""},
        {Device(id, 32), ValueKind::OnOff, 0, ""},
        {Device(id, 34), ValueKind::OnOff, 0, ""},
        {Device(id, 11), 0, 0, ""},
        {Device(id, 35), 0, 0, ""},
    };
    // Only channel 1's own bit is set. The table above holds just addresses and expected results,
    // so this still comes in time for the reads in the loop.
    device->GetCurrentHeader().linkMasks[1] = 0x02;
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "parameter " << c.address.parameter << " band " << c.address.index
                                        << " extra " << c.address.sub);
        const CParameterValue v = device->GetParameterValue(c.address);
        EXPECT_EQ(v.kind, c.kind);
        // Text values are compared by text and the rest by number, so a row of kind 0 must also
        // read 0.
        if (c.kind == ValueKind::Text)
            EXPECT_EQ(v.text, c.text);
        else
            EXPECT_EQ(v.value, c.value);
    }
    panel.view = 0;
    EXPECT_EQ(device->GetParameterValue(Device(id, 9)).value, 1);
    // This mode has no text, so the whole string is empty, including the "Routing Mode : " part.
    device->GetCurrentHeader().routingMode = 8;
    EXPECT_EQ(device->GetParameterValue(Device(id, 22)).text, "");
}

TEST_F(KoraParameters, MetersOfflineAndTheLimiterThresholdMeter)
{
    // Offline, objects 7 and 10 rest at -20000 while 8 and 9 rest at 0.
    EXPECT_EQ(Value(0, 7, 0).level, -20000);
    EXPECT_EQ(Value(0, 10, 0).level, -20000);
    EXPECT_EQ(Value(4, 8, 0).level, 0);
    EXPECT_EQ(Value(4, 9, 0, 1).level, 0);
    auto limiter = device->GetCurrentSettings().limiters[1].GetSettings();
    limiter.threshold = 1500;
    device->GetCurrentSettings().limiters[1].SetSettings(limiter);
    // Limiter 1 belongs to channel 4 + 1 = 5. With a threshold of 1500 the meter reads 1500 - 2200
    // = -700.
    EXPECT_EQ(Value(5, 7, 1).level, 1500 - 2200);
    EXPECT_EQ(Value(1, 7, 1).level, 0);
}

TEST_F(KoraParameters, RestrictedAccessDisablesByGroup)
{
    // The word combines the restricted-access flag 0x20000 with a lock part of 4321. The access
    // bits count only while both are there.
    device->GetInfo().lockWord = 0x20000 | 4321;
    device->GetInfo().accessBits = 0x1000;
    EXPECT_FALSE(device->IsParameterEnabled({device->GetId(), 5, 0, 0, 0, 0})) << "output gain";
    EXPECT_TRUE(device->IsParameterEnabled({device->GetId(), 5, 0, 1, 0, 0})) << "output mute";
    // Gain and mute of an output have separate bits: 0x1000 alone leaves the mute enabled, and
    // adding 0x1000000 disables it too.
    device->GetInfo().accessBits = 0x1000 | 0x1000000;
    EXPECT_FALSE(device->IsParameterEnabled({device->GetId(), 5, 0, 1, 0, 0}));
    // Inputs and outputs have different bits for the same object, such as 0x4 and 0x4000 for
    // object 3. The last two rows show that parameters 33 and 34 fall under those same bits; for
    // 34 the index, 5, names the channel and so picks the output bit.
    struct SCase {
        uint32_t bit;
        CParameterAddress address;
    } cases[] = {
        {0x1, {1, 0, 0, 1, 0, 0}},       {0x400000, {1, 0, 0, 2, 0, 0}}, {0x800000, {1, 4, 0, 2, 0, 0}},
        {0x400, {1, 4, 1, 0, 1, 0}},     {0x40, {1, 0, 2, 0, 0, 0}},     {0x40000, {1, 4, 2, 0, 0, 0}},
        {0x4, {1, 0, 3, 1, 2, 0}},       {0x4000, {1, 4, 3, 2, 9, 0}},   {0x100000, {1, 4, 4, 0, 0, 0}},
        {0x100, {1, 0, 5, 0, 0, 0}},     {0x10, {1, 0, 6, 1, 0, 0}},     {0x10000, {1, 4, 6, 1, 1, 0}},
        {0x4, {1, 0, -1, 33, 0, 0}},     {0x4000, {1, -1, 0, 34, 5, 0}},
    };
    for (const SCase& c : cases) {
        // A copy, because the rows are const and their device id of 1 has to be replaced by that
        // of the device under test.
        CParameterAddress address = c.address;
        if (address.deviceId == 1)
            address.deviceId = device->GetId();
        SCOPED_TRACE(testing::Message() << "bit " << std::hex << c.bit);
        // First no bits, then the row's own bit, so the change from enabled to disabled is due to
        // that bit alone.
        device->GetInfo().accessBits = 0;
        EXPECT_TRUE(device->IsParameterEnabled(address));
        device->GetInfo().accessBits = c.bit;
        EXPECT_FALSE(device->IsParameterEnabled(address));
        device->GetInfo().lockWord = 4321; // locked without restricted access: no test
        EXPECT_TRUE(device->IsParameterEnabled(address));
        // The flag comes back for the next row, whose bit would otherwise have no effect.
        device->GetInfo().lockWord = 0x20000 | 4321;
    }
    device->GetInfo().accessBits = 0xFFFFFFFF;
    EXPECT_TRUE(device->IsParameterEnabled({device->GetId(), 4, 7, 0, 0, 0})) << "meters have no group";
}

TEST_F(KoraParameters, AddressesThatReachNoObject)
{
    const int32_t id = device->GetId();
    // An input has bands 0 to 5 and its high-pass at 6, so 7 is the first index without an object.
    // The address then counts as not enabled, not hidden and not locked, and gives an empty value.
    const CParameterAddress inputBand7{id, 0, 3, 1, 7, 0};
    EXPECT_FALSE(device->IsParameterEnabled(inputBand7));
    EXPECT_FALSE(device->IsParameterHidden(inputBand7));
    EXPECT_FALSE(device->IsParameterLocked(inputBand7));
    EXPECT_EQ(device->GetParameterValue(inputBand7).kind, 0);
    // Among these are objects that exist on the other side only, an index one past the last DEQ
    // band, filter 10 of an output, channel 12 of 12, and parameter 35, which is not handled.
    for (const CParameterAddress& a : {CParameterAddress{id, 0, 4, 0, 0, 0}, CParameterAddress{id, 4, 5, 0, 0, 0},
                                       CParameterAddress{id, 4, 6, 0, 2, 0}, CParameterAddress{id, 4, 3, 0, 10, 0},
                                       CParameterAddress{id, 12, 0, 0, 0, 0}, CParameterAddress{id, 0, 11, 0, 0, 0},
                                       CParameterAddress{id, 0, -1, 35, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << a.channel << "/" << a.object << "/" << a.index);
        EXPECT_EQ(device->GetParameterValue(a).kind, 0);
        EXPECT_FALSE(device->IsParameterEnabled(a));
    }
    EXPECT_EQ(device->GetFilterObject(0, 6), &device->GetCurrentSettings().inputHighPass[0]);
    EXPECT_EQ(device->GetFilterObject(0, 7), nullptr);
    // Outputs have bands 0 to 7 and end with the low-pass at 9. Channel 11 is output 11 - 4 = 7.
    EXPECT_EQ(device->GetFilterObject(11, 9), &device->GetCurrentSettings().outputLowPass[7]);
    EXPECT_EQ(device->GetFilterObject(11, 10), nullptr);

    auto lowPass = device->GetCurrentSettings().outputLowPass[0].GetSettings();
    // The lock is set on the low-pass object of output 0 and must be found through the address of
    // channel 4, index 9.
    lowPass.lock = CProcObj::kLockAll;
    device->GetCurrentSettings().outputLowPass[0].SetSettings(lowPass);
    EXPECT_TRUE(device->IsParameterLocked({id, 4, 3, 2, 9, 0}));
    // Object -1 is valid with parameter 33, so in the list above it is parameter 35 that makes the
    // address fail.
    EXPECT_EQ(device->GetParameterValue({id, 0, -1, 33, 0, 0}).kind, ValueKind::OnOff);
}

} // namespace
