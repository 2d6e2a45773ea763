/*
 * Checks what storing, recalling, deleting and resetting presets do to a Quenta device, both in
 * the messages it queues and in the state it keeps. Slots count from 0, while Info().currentPreset
 * holds the slot plus one and 0 after a delete or reset. Tests that look at messages use
 * CQueuedQuenta, whose Queued() list grows from call to call, so a second check in the same test
 * counts the earlier messages too. Each test sets up headers and settings directly, runs one
 * operation and then compares the queue, the slot and the current settings.
 */
#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "devices/quenta/QuentaDefaults.h"
#include "tests/quenta/QuentaFixture.h"
#include "tests/support/RecordBytes.h"

namespace {

// Copies the payload into a container of its own, so one comparison covers both its length and
// every byte.
Bytes PayloadOf(const CMessage& m)
{
    return Bytes(m.GetPayload(), m.GetPayload() + m.GetPayloadLength());
}

// Reads the settings, changes the gain and writes them back, so the flags and the lock of the
// object keep their values.
void SetGain(CGainObj& g, int32_t gain)
{
    auto s = g.GetSettings();
    s.gain = gain;
    g.SetSettings(s);
}

} // namespace

// A store mixes two sources: the name and recall word stay those of the slot, while output names,
// masks, mode byte and settings come from the current state.
TEST_F(QuentaFixture, StoreSendsTheSlotsNameWithTheCurrentOutputs)
{
    CQueuedQuenta d(core.get(), 1);
    d.PresetHeader(4).SetName("Mine");
    d.SetPresetUsed(4, true);
    // The slot and the current header get different recall words, 0x9 and 0x1F, so a store that
    // copied the whole header would show.
    d.PresetHeader(4).recallFlags = 0x9;
    CQuentaPresetHeader& h = d.CurrentHeader();
    h.SetName("Current Settings");
    h.recallFlags = 0x1F;
    for (int o = 0; o < 16; ++o) {
        h.SetOutputName(o, "O" + std::to_string(o));
        // The hundreds name the mask set and the rest names the output, so a swapped set or a
        // shifted output changes the bytes.
        h.linkMasks[o] = 0x100u + o;
        h.secondMasks[o] = 0x200u + o;
        h.thirdMasks[o] = 0x300u + o;
    }
    h.modeByte = 0x5C;
    SetGain(d.CurrentSettings().outputGains[3], -700);

    d.StorePreset(4);
    const std::vector<CMessage> queued = d.Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].GetCommand(), 114);
    EXPECT_EQ(queued[0].GetTimeout(), 300u);
    CRecordBytes expected;
    // The first word is the slot, the second the length of what follows it: 64 for the name, 16 *
    // 12 for the output names, 3 * 16 * 4 for the masks and 1 for the mode byte make 449. With the
    // two words themselves the payload has 457 bytes.
    expected.U32(4).U32(449).Text("Mine", 64);
    for (int o = 0; o < 16; ++o)
        expected.Text("O" + std::to_string(o), 12);
    // The masks go out set by set: 16 link masks, then 16 second masks, then 16 third masks.
    for (uint32_t set : {0x100u, 0x200u, 0x300u})
        for (uint32_t o = 0; o < 16; ++o)
            expected.U32(set + o);
    expected.U8(0x5C);
    ASSERT_EQ(expected.bytes.size(), 457u);
    EXPECT_EQ(PayloadOf(queued[0]), expected.bytes);

    EXPECT_EQ(d.PresetHeader(4).GetName(), "Mine");
    EXPECT_EQ(d.PresetHeader(4).recallFlags, 0x9u) << "a used slot keeps its recall word";
    EXPECT_EQ(d.PresetHeader(4).GetOutputName(15), "O15");
    EXPECT_EQ(d.PresetSettings(4).outputGains[3].GetSettings().gain, -700);
    EXPECT_EQ(d.Info().currentPreset, 5);

    // Slot 7 has not been used before, so there is no name to keep: it gets its default one, which
    // counts from 1, and is marked used.
    d.StorePreset(7);
    EXPECT_TRUE(d.IsPresetUsed(7));
    EXPECT_EQ(d.PresetHeader(7).GetName(), "Preset 8");
    EXPECT_EQ(d.PresetHeader(7).recallFlags, 0u) << "an empty slot gets the word 0";
}

TEST_F(QuentaFixture, AStoreUnderBypassAllKeepsTheMaskedBandsActive)
{
    CQuentaDevice& d = Add();
    CQuentaSettings& s = d.CurrentSettings();
    for (int b = 0; b < 16; ++b) {
        auto f = s.bands[CQuentaSettings::Band(2, b)].GetSettings();
        // Band 7's bypass is locked off: outside the mask it keeps its own.
        f.bypass = b == 7 ? 0 : 1;
        f.lock = b == 5 || b == 7 ? 0xA0 : 0;
        s.bands[CQuentaSettings::Band(2, b)].SetSettings(f);
    }
    // The mask names bands 0 and 5 as those to restore. Band 0 is stored with bypass 0 although
    // its current bypass is 1, band 5 likewise in spite of its lock, and band 1, outside the mask,
    // is stored with its bypass of 1.
    d.SetEqBypass(2, true, (1u << 0) | (1u << 5));
    d.StorePreset(0);
    const CQuentaSettings& stored = d.PresetSettings(0);
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(stored.bands[CQuentaSettings::Band(2, b)].GetSettings().bypass, (b == 0 || b == 5 || b == 7) ? 0 : 1) << b;
    EXPECT_EQ(s.bands[CQuentaSettings::Band(2, 0)].GetSettings().bypass, 1) << "the current settings stay";
}

TEST_F(QuentaFixture, RecallFollowsTheSlotsOptions)
{
    struct Case {
        uint32_t flags;
        bool matrix;
        bool outputs;
    };
    // Bit 0x8 holds back the outputs and bit 0x4 the matrix. So 0x1 recalls both parts, 0x9 only
    // the matrix and 0x5 only the outputs.
    for (const Case c : {Case{0x1, true, true}, Case{0x9, true, false}, Case{0x5, false, true}}) {
        SCOPED_TRACE(c.flags);
        CQueuedQuenta d(core.get(), static_cast<int32_t>(c.flags));
        d.SetPresetUsed(6, true);
        CQuentaSettings& slot = d.PresetSettings(6);
        // Cross-points and input gains belong to the matrix part, output gains and bands to the
        // outputs part. One value of each is set, so a part recalled by mistake shows up.
        SetGain(slot.crossPoints[CQuentaSettings::CrossPoint(1, 2)], -300);
        SetGain(slot.inputGains[1], -400);
        SetGain(slot.outputGains[2], -500);
        auto band = slot.bands[CQuentaSettings::Band(2, 3)].GetSettings();
        band.gain = 600;
        slot.bands[CQuentaSettings::Band(2, 3)].SetSettings(band);
        CQuentaPresetHeader& header = d.PresetHeader(6);
        header.SetName("Evening");
        header.SetOutputName(2, "Sub");
        header.linkMasks[2] = 0x6;
        header.recallFlags = c.flags;
        // Output 9 is bypassed beforehand to show that a recall ends the bypass whichever parts it
        // takes over.
        d.SetEqBypass(9, true, 0x3);

        d.RecallPreset(6);
        const std::vector<CMessage> queued = d.Queued();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].GetCommand(), 115);
        EXPECT_EQ(queued[0].GetTimeout(), 200u);
        EXPECT_EQ(GetU32LE(queued[0].GetPayload()), 6u);

        const CQuentaSettings& now = d.CurrentSettings();
        // The part that is not recalled keeps the device's starting value, a gain of 0.
        EXPECT_EQ(now.crossPoints[CQuentaSettings::CrossPoint(1, 2)].GetSettings().gain, c.matrix ? -300 : 0);
        EXPECT_EQ(now.inputGains[1].GetSettings().gain, c.matrix ? -400 : 0);
        EXPECT_EQ(now.outputGains[2].GetSettings().gain, c.outputs ? -500 : 0);
        EXPECT_EQ(now.bands[CQuentaSettings::Band(2, 3)].GetSettings().gain, c.outputs ? 600 : 0);
        // The preset name is taken over in all three cases, while output names and link masks go
        // with the outputs. When held back, output 2 is still called "Output 3" and is linked to
        // itself alone, 1 << 2 = 0x4.
        EXPECT_EQ(d.CurrentHeader().GetName(), "Evening");
        EXPECT_EQ(d.CurrentHeader().GetOutputName(2), c.outputs ? "Sub" : "Output 3");
        EXPECT_EQ(d.CurrentHeader().linkMasks[2], c.outputs ? 0x6u : 0x4u);
        EXPECT_EQ(d.Info().currentPreset, 7);
        EXPECT_FALSE(d.IsEqBypassed(9));
        EXPECT_FALSE(d.IsSuppressingModified());
    }
}

TEST_F(QuentaFixture, AnEmptySlotIsNeitherRecalledNorDeleted)
{
    CQueuedQuenta d(core.get(), 1);
    // The value 3 stands for slot 2, the very slot tried below, so a delete that went ahead would
    // clear it.
    d.Info().currentPreset = 3;
    d.SetSelectedPreset(2);
    d.RecallPreset(2);
    d.DeletePreset();
    // Slots run from 0 to 29, so 30 is the first number past the end and must be ignored like an
    // empty slot.
    d.RecallPreset(30);
    EXPECT_TRUE(d.Queued().empty());
    EXPECT_EQ(d.Info().currentPreset, 3);
}

TEST_F(QuentaFixture, DeleteNamesTheSlotByNumberAndClearsOnlyItsOwnCurrentPreset)
{
    // Only the low bits of the current preset are compared with the slot: 0x83 without its top bit
    // is 3, which is slot 2, so the delete clears it to 0. 0x05 is slot 4 and must stay.
    for (const uint8_t current : {uint8_t{0x83}, uint8_t{0x05}}) {
        SCOPED_TRACE(int(current));
        CQueuedQuenta d(core.get(), current);
        d.SetPresetUsed(2, true);
        d.PresetHeader(2).SetName("Speech");
        d.PresetHeader(2).recallFlags = 0x1F;
        d.Info().currentPreset = current;
        d.SetSelectedPreset(2);
        d.DeletePreset();
        const std::vector<CMessage> queued = d.Queued();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].GetCommand(), 116);
        EXPECT_EQ(queued[0].GetTimeout(), 100u);
        // The message carries the slot counted from 0, not the number shown in "Preset 3".
        EXPECT_EQ(GetU32LE(queued[0].GetPayload()), 2u);
        EXPECT_FALSE(d.IsPresetUsed(2));
        EXPECT_EQ(d.PresetHeader(2).GetName(), "Preset 3");
        EXPECT_EQ(d.PresetHeader(2).recallFlags, 0u);
        EXPECT_EQ(d.Info().currentPreset, current == 0x83 ? 0 : 0x05);
    }
}

// A number outside 0 to 29 gives an empty name rather than a failure, on both sides of the range.
TEST_F(QuentaFixture, PresetNamesOfTheAddressedSlotsOnly)
{
    CQuentaDevice& d = Add();
    EXPECT_EQ(d.GetPresetName(29), "Preset 30");
    EXPECT_EQ(d.GetPresetName(30), "");
    EXPECT_EQ(d.GetPresetName(-1), "");
    d.SetBusy();
    EXPECT_TRUE(d.IsBusy());
    d.ClearBusy();
    EXPECT_FALSE(d.IsBusy());
}

namespace {

// The header block of preset 0, then its blocks 0 to 9.
void ExpectCurrentSettingsSent(const std::vector<CMessage>& queued, std::size_t from)
{
    // One header message and ten block messages make 11. A failed ASSERT leaves only this helper,
    // not the test that called it; passing it is what makes the indexing below valid.
    ASSERT_EQ(queued.size(), from + 11);
    EXPECT_EQ(queued[from].GetCommand(), 125);
    EXPECT_EQ(GetU32LE(queued[from].GetPayload()), 0u);
    // Both messages start with the preset number; in a block message the block number follows at
    // byte 4, and the blocks must come in rising order.
    for (uint32_t b = 0; b < 10; ++b) {
        const CMessage& m = queued[from + 1 + b];
        EXPECT_EQ(m.GetCommand(), 126);
        EXPECT_EQ(GetU32LE(m.GetPayload()), 0u);
        EXPECT_EQ(GetU32LE(m.GetPayload() + 4), b);
    }
}

// Records the values the core hands the device, and whether the device
// held back the modified mark meanwhile.
class CRecordingQuenta : public CQueuedQuenta
{
public:
    using CQueuedQuenta::CQueuedQuenta;
    // Nothing is passed on to the base class, so the device's own settings do not change through
    // this call.
    void SetParameterValue(const CParameterValue& value, bool send, bool messageFlag) override
    {
        // The suppression state is read during the call because it is off again once the recall
        // returns.
        received.push_back({value, send, messageFlag, IsSuppressingModified()});
    }
    struct SReceived {
        CParameterValue value;
        bool send;
        bool messageFlag;
        bool suppressing;
    };
    std::vector<SReceived> received;
};

} // namespace

TEST_F(QuentaFixture, ResetToDefaultsMutesEveryOutputAndSendsTheCurrentSettings)
{
    CQueuedQuenta d(core.get(), 1);
    auto panel = std::make_unique<CFakeQuentaPanel>();
    // The device takes over the panel, so this plain pointer is valid only while the device holds
    // it.
    CFakeQuentaPanel* fake = panel.get();
    d.SetControlPanel(std::move(panel));
    d.CurrentHeader().SetName("Show");
    SetGain(d.CurrentSettings().crossPoints[CQuentaSettings::CrossPoint(3, 5)], -900);
    d.SetEqBypass(4, true, 0x1);
    d.Info().currentPreset = 0x84;

    d.ResetToDefaults();
    const CQuentaSettings& s = d.CurrentSettings();
    for (int o = 0; o < 16; ++o) {
        EXPECT_TRUE(s.outputGains[o].GetSettings().flags & CGainObj::kMute) << o;
        EXPECT_EQ(s.lowPass[o].GetSettings().bypass, 1) << o;
        // After a reset each input reaches only the output of the same number: cross-point (4, 4)
        // is open, (3, 5) is muted.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ((s.crossPoints[CQuentaSettings::CrossPoint(i, o)].GetSettings().flags & CGainObj::kMute) != 0,
                      i != o);
    }
    EXPECT_EQ(s.crossPoints[CQuentaSettings::CrossPoint(3, 5)].GetSettings().gain, 0);
    EXPECT_EQ(d.CurrentHeader().GetName(), "Current Settings");
    EXPECT_FALSE(d.IsEqBypassed(4));
    EXPECT_EQ(d.Info().currentPreset, 0);
    EXPECT_EQ(fake->eqInvalidations, 1);
    // Starting at 0 also proves that the reset queued nothing before the header block.
    ExpectCurrentSettingsSent(d.Queued(), 0);
    EXPECT_TRUE(s.IsValid());
}

TEST_F(QuentaFixture, ResetChannelPeqFlattensTheUnlockedBandsOfTheOutputsGroup)
{
    CQueuedQuenta d(core.get(), 1);
    CQuentaSettings& s = d.CurrentSettings();
    for (int o : {1, 2, 3, 6}) {
        auto band = s.bands[CQuentaSettings::Band(o, 4)].GetSettings();
        band.gain = 500;
        band.frequency = 12345;
        s.bands[CQuentaSettings::Band(o, 4)].SetSettings(band);
    }
    auto locked = s.bands[CQuentaSettings::Band(3, 4)].GetSettings();
    locked.lock = 0x01;
    s.bands[CQuentaSettings::Band(3, 4)].SetSettings(locked);
    // The mask 0xE has bits 1, 2 and 3 set, so these outputs form one group. Resetting output 2
    // has to reach 1 and 3 as well, but not 6.
    for (int o : {1, 2, 3})
        d.CurrentHeader().linkMasks[o] = 0xE;

    d.ResetChannelPeq(2);
    EXPECT_EQ(s.bands[CQuentaSettings::Band(1, 4)].GetSettings().gain, 0);
    EXPECT_EQ(s.bands[CQuentaSettings::Band(1, 4)].GetSettings().frequency, 12500u);
    EXPECT_EQ(s.bands[CQuentaSettings::Band(2, 4)].GetSettings().gain, 0);
    EXPECT_EQ(s.bands[CQuentaSettings::Band(3, 4)].GetSettings().gain, 500) << "a locked band stays";
    EXPECT_EQ(s.bands[CQuentaSettings::Band(6, 4)].GetSettings().gain, 500) << "not in the group";
    const std::vector<CMessage> queued = d.Queued();
    ASSERT_EQ(queued.size(), 4u);
    // Only blocks 6 to 9 are sent, in that order and without the header block.
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(queued[i].GetCommand(), 126);
        EXPECT_EQ(GetU32LE(queued[i].GetPayload() + 4), 6 + i);
    }
    // Output 16 is one past the last: the queue still holds the four messages from before.
    d.ResetChannelPeq(16);
    EXPECT_EQ(d.Queued().size(), 4u);
}

TEST_F(QuentaFixture, ALimiterAttackOutsideItsRangeFailsTheSettings)
{
    CQuentaSettings s;
    CQuentaPresetHeader h;
    InitQuentaDefaults(s, h, "x", false);
    ASSERT_TRUE(s.IsValid());
    auto l = s.limiters[11].GetSettings();
    // Starting from valid defaults leaves this field as the only cause of failure. Read as signed,
    // the value would be -16 and slip under an upper limit.
    l.attack = 0xFFFFFFF0u;
    s.limiters[11].SetSettings(l);
    EXPECT_FALSE(s.IsValid());
}

TEST_F(QuentaFixture, MuteOnRecallMutesEveryOutputThroughTheCoreWithoutSending)
{
    auto owned = std::make_unique<CRecordingQuenta>(core.get(), 7);
    // The core owns the device from here on. The cast holds because the object handed over is a
    // CRecordingQuenta.
    CRecordingQuenta& d = *static_cast<CRecordingQuenta*>(core->AddDevice(std::move(owned), 0, false));
    d.SetPresetUsed(1, true);
    // Without kKeepOutputMutes in the recall word, each of the 16 outputs gets one mute value, in
    // output order.
    d.PresetHeader(1).recallFlags = 0;
    d.RecallPreset(1);
    ASSERT_EQ(d.received.size(), 16u);
    for (int o = 0; o < 16; ++o) {
        const auto& r = d.received[o];
        EXPECT_EQ(r.value.address, CParameterAddress(d.GetId(), o, 0, 1, 0, 0));
        EXPECT_EQ(r.value.kind, ValueKind::OnOff);
        EXPECT_EQ(r.value.value, 1);
        // The mutes are applied with send off, as the recall message is already queued for the
        // device.
        EXPECT_FALSE(r.send);
        EXPECT_TRUE(r.suppressing) << "nothing marked modified";
    }
    EXPECT_FALSE(d.IsSuppressingModified());

    d.received.clear();
    d.PresetHeader(1).recallFlags = RecallFlag::kKeepOutputMutes;
    d.RecallPreset(1);
    EXPECT_TRUE(d.received.empty());
}
