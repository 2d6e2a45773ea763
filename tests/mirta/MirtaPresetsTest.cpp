// Store, delete, the PEQ reset of a channel and the reset to defaults.
#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/system/MainWindowMessages.h"
#include "devices/mirta/MirtaDefaults.h"
#include "tests/mirta/MirtaFixture.h"
#include "tests/support/RecordBytes.h"

namespace {

Bytes Payload(const CMessage& m)
{
    return Bytes(m.GetPayload(), m.GetPayload() + m.GetPayloadLength());
}

// Reduces each message to one number: 125 stands for itself, and for the others the second payload
// word, at byte 4, is the block.
std::vector<uint32_t> Blocks(const std::vector<CMessage>& queued)
{
    std::vector<uint32_t> out;
    for (const CMessage& m : queued)
        out.push_back(m.GetCommand() == 125 ? 125 : GetU32LE(m.GetPayload() + 4));
    return out;
}

} // namespace

TEST_F(MirtaFixture, StoringSendsTheSlotsNameWithTheCurrentNamesAndMasks)
{
    CProbeMirta d(core.get(), 501, 1);
    d.CurrentHeader().SetName("Live");
    d.CurrentHeader().SetChannelName(0, "Lectern");
    d.CurrentHeader().linkMasks[9] = 0x03;
    d.CurrentHeader().secondMasks[1] = 0x40;
    d.CurrentHeader().thirdMasks[15] = 0x11;
    d.CurrentHeader().SetRoutingMode(4);
    d.StorePreset(4);
    const std::vector<CMessage> q = d.Queued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].GetCommand(), 114);
    EXPECT_EQ(q[0].GetTarget(), -1);
    EXPECT_TRUE(q[0].ExpectsReply());
    EXPECT_EQ(q[0].GetTimeout(), 300u);
    CRecordBytes expected;
    // The payload is the slot, the byte count of what follows, then the record: 64 + 16 * 12 + 3 *
    // 16 + 1 = 305, and 8 + 305 = 313 in all. The name is the slot's own, "Preset 5" for slot 4,
    // not the current "Live".
    expected.U32(4).U32(305).Text("Preset 5", 64).Text("Lectern", 12);
    for (int c = 1; c < 8; ++c)
        expected.Text("Input " + std::to_string(c + 1), 12);
    for (int c = 0; c < 8; ++c)
        expected.Text("Output " + std::to_string(c + 1), 12);
    // By default a channel is linked to itself alone, with its bit counted within its bank of
    // eight: channel 9 would have 0x02, and the test set 0x03.
    for (int c = 0; c < 16; ++c)
        expected.U8(c == 9 ? 0x03 : static_cast<uint8_t>(1u << (c % 8)));
    for (int c = 0; c < 16; ++c)
        expected.U8(c == 1 ? 0x40 : static_cast<uint8_t>(1u << (c % 8)));
    for (int c = 0; c < 16; ++c)
        expected.U8(c == 15 ? 0x11 : static_cast<uint8_t>(1u << (c % 8)));
    expected.U8(4);
    ASSERT_EQ(expected.bytes.size(), 313u);
    EXPECT_EQ(Payload(q[0]), expected.bytes);
}

TEST_F(MirtaFixture, StoringKeepsTheSlotsNameAndFlags)
{
    CMirtaDevice& d = Add(501);
    GivePanel(d);
    d.CurrentHeader().SetName("Live");
    d.CurrentHeader().recallFlags = 0x7;
    auto g = d.CurrentSettings().gains[3].GetSettings();
    g.gain = -700;
    d.CurrentSettings().gains[3].SetSettings(g);
    // Preset 3 with bit 0x80, the modified mark. Storing to slot 4 must replace both, giving a
    // plain 5, because the current number is the slot plus one.
    d.Info().currentPreset = 0x83;
    window.sent.clear();

    d.StorePreset(4); // empty
    EXPECT_TRUE(d.IsPresetUsed(4));
    EXPECT_EQ(d.PresetHeader(4).GetName(), "Preset 5");
    EXPECT_EQ(d.PresetHeader(4).recallFlags, 0u);
    EXPECT_EQ(d.CurrentHeader().recallFlags, 0u) << "the current header takes the slot's flags";
    EXPECT_EQ(d.PresetSettings(4).gains[3].GetSettings().gain, -700);
    EXPECT_EQ(d.Info().currentPreset, 5) << "modified bit clear";
    ASSERT_EQ(window.sent.size(), 1u);
    EXPECT_EQ(window.sent[0].message, UWM_REDRAW_PANEL);

    // A used slot keeps what it had: its name and flags survive the store, and the flags are
    // copied back to the current header, so 0 becomes 0x9 there.
    d.SetPresetUsed(8, true);
    d.PresetHeader(8).SetName("Speech");
    d.PresetHeader(8).recallFlags = 0x9;
    d.StorePreset(8);
    EXPECT_EQ(d.PresetHeader(8).GetName(), "Speech");
    EXPECT_EQ(d.PresetHeader(8).recallFlags, 0x9u);
    EXPECT_EQ(d.CurrentHeader().recallFlags, 0x9u);
    d.StorePreset(100);
    EXPECT_EQ(d.Info().currentPreset, 9) << "a slot outside 0-99 is not stored";
}

// Bands 1 and 3 were active before Bypass All EQ; band 5 is locked active,
// which Bypass All EQ left alone.
TEST_F(MirtaFixture, StoringUnderBypassAllStoresTheBandsAsTheyWereBeforeIt)
{
    CMirtaDevice& d = Add(501);
    for (int b = 0; b < 8; ++b) {
        CFilterObj& band = d.CurrentSettings().inputBands[CMirtaSettings::InputBand(0, b)];
        // Sets up by hand the bands as Bypass All EQ leaves them; the mask given to SetEqBypassAll
        // then names bands 1 and 3, and storing must turn those two back on in the slot's copy
        // only.
        auto s = band.GetSettings();
        s.bypass = b == 5 ? 0 : 1;
        s.lock = b == 5 ? 1 : 0;
        band.SetSettings(s);
    }
    d.SetEqBypassAll(0, true, (1u << 1) | (1u << 3));
    d.StorePreset(2);
    for (int b = 0; b < 8; ++b) {
        EXPECT_EQ(d.PresetSettings(2).inputBands[CMirtaSettings::InputBand(0, b)].GetSettings().bypass,
                  b == 1 || b == 3 || b == 5 ? 0 : 1)
            << b;
        EXPECT_EQ(d.CurrentSettings().inputBands[CMirtaSettings::InputBand(0, b)].GetSettings().bypass, b == 5 ? 0 : 1)
            << "the current settings keep Bypass All EQ";
    }
}

TEST_F(MirtaFixture, DeletingEmptiesTheSelectedSlot)
{
    struct Case {
        int slot;
        uint8_t currentBefore, currentAfter;
    };
    // Slot 9 is preset 10, and 0x8A is the same preset with the modified bit, so deleting it
    // clears the current number both times. Slot 2 is preset 3, so a current preset 10 stays.
    for (const Case& c : {Case{9, 10, 0}, Case{9, 0x8A, 0}, Case{2, 10, 10}}) {
        SCOPED_TRACE(c.slot);
        CProbeMirta d(core.get(), 501, 7);
        d.SetPresetUsed(c.slot, true);
        d.PresetHeader(c.slot).SetName("Speech");
        d.PresetHeader(c.slot).recallFlags = 0x3;
        d.Info().currentPreset = c.currentBefore;
        d.SetSelectedPreset(c.slot);
        d.DeletePreset();
        EXPECT_FALSE(d.IsPresetUsed(c.slot));
        EXPECT_EQ(d.PresetHeader(c.slot).GetName(), "Preset " + std::to_string(c.slot + 1));
        EXPECT_EQ(d.PresetHeader(c.slot).recallFlags, 0u);
        EXPECT_EQ(d.Info().currentPreset, c.currentAfter);
        const std::vector<CMessage> q = d.Queued();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].GetCommand(), 116);
        // The delete message carries the slot counted from 0, unlike the current number, which
        // counts from 1.
        EXPECT_EQ(GetU32LE(q[0].GetPayload()), static_cast<uint32_t>(c.slot));
        EXPECT_EQ(q[0].GetTimeout(), 100u);
    }
}

TEST_F(MirtaFixture, ResettingAChannelsPeqTakesItsLinkedChannelsAndKeepsLockedBands)
{
    struct Case {
        int channel;
        // One bit a channel within the bank of eight: for channel 8, 0x03 names channels 8 and 9.
        uint8_t mask;
        std::vector<int> reset; // channels
        std::vector<uint32_t> blocks;
    };
    // The mask alone decides what is reset, even for the channel itself, so mask 0 changes no
    // band. The blocks are sent all the same, two for the channel's side: 0 and 1 for an input, 5
    // and 6 for an output.
    const Case cases[] = {
        {8, 0x03, {8, 9}, {5, 6}},
        {3, 0x08, {3}, {0, 1}},
        {3, 0x00, {}, {0, 1}}, // without its own bit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        CProbeMirta d(core.get(), 501, 8);
        d.CurrentHeader().linkMasks[c.channel] = c.mask;
        auto bandOf = [&](int channel, int b) -> CFilterObj& {
            return channel < 8 ? d.CurrentSettings().inputBands[CMirtaSettings::InputBand(channel, b)]
                               : d.CurrentSettings().outputBands[CMirtaSettings::OutputBand(channel - 8, b)];
        };
        // Channels 4 and 10 are in no case's group and show that neighbours stay as they were.
        // Band 2 is locked in each channel and keeps its 777 and 300 even where the channel is
        // reset.
        for (int channel : {3, 4, 8, 9, 10})
            for (int b = 0; b < 8; ++b)
                bandOf(channel, b).SetSettings({.gain = 300, .frequency = 777, .lock = uint8_t(b == 2 ? 1 : 0)});
        d.ResetChannelPeq(c.channel);
        for (int channel : {3, 4, 8, 9, 10}) {
            const bool reset = std::find(c.reset.begin(), c.reset.end(), channel) != c.reset.end();
            for (int b = 0; b < 8; ++b) {
                const auto s = bandOf(channel, b).GetSettings();
                const uint32_t defaultFrequency = channel < 8 ? MirtaDefaults::kInputBandFrequencies[b]
                                                              : MirtaDefaults::kOutputBandFrequencies[b];
                const bool expectReset = reset && b != 2;
                EXPECT_EQ(s.frequency, expectReset ? defaultFrequency : 777u) << channel << " band " << b;
                EXPECT_EQ(s.gain, expectReset ? 0 : 300) << channel << " band " << b;
            }
        }
        EXPECT_EQ(Blocks(d.Queued()), c.blocks);
    }
}

TEST_F(MirtaFixture, ResettingToDefaultsMutesTheOutputsAndResendsEverything)
{
    CProbeMirta d(core.get(), 501, 9);
    auto g = d.CurrentSettings().gains[2].GetSettings();
    g.gain = -900;
    d.CurrentSettings().gains[2].SetSettings(g);
    d.CurrentHeader().SetName("Live");
    // The slot holds the same gain as the current settings, so the checks below can tell a reset
    // of the current settings, back to 0, from one that reaches into stored presets, which must
    // keep -900.
    d.SetPresetUsed(4, true);
    d.PresetSettings(4).gains[2].SetSettings(g);
    d.Info().currentPreset = 5;
    d.SetEqBypassAll(1, true, 0x3);
    d.ResetToDefaults();
    EXPECT_EQ(d.CurrentSettings().gains[2].GetSettings().gain, 0);
    EXPECT_EQ(d.CurrentHeader().GetName(), "Current Settings");
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ((d.CurrentSettings().gains[c].GetSettings().flags & CGainObj::kMute) != 0, c >= 8) << c;
    EXPECT_FALSE(d.IsEqBypassed(1));
    EXPECT_EQ(d.Info().currentPreset, 0);
    EXPECT_TRUE(d.IsPresetUsed(4));
    EXPECT_EQ(d.PresetSettings(4).gains[2].GetSettings().gain, -900);
    // Message 125 goes first, then the seven blocks in rising order; a different order fails the
    // comparison.
    EXPECT_EQ(Blocks(d.Queued()), (std::vector<uint32_t>{125, 0, 1, 2, 3, 4, 5, 6}));
}
