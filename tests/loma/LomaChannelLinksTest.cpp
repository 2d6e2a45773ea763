// New link groups on a Loma device: the masks sent, the members made equal
// to their group's lowest member, both channel blocks after.
#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "tests/loma/LomaFixture.h"
#include "tests/loma/LomaSettingsEdits.h"
#include "tests/support/RecordBytes.h"

// In a mask, bit n stands for member n: 0x05 on outputs 0 and 2 joins those two, and a mask with
// only its own bit leaves a channel alone.
TEST_F(LomaFixture, ApplyingLinksSendsTheMasksThenEqualisesEachGroupAndSendsBothBlocks)
{
    CLomaProbe& device = AddProbe(226);
    CLomaSettings& s = device.CurrentSettings();
    SetBandGain(s.inputBands[CLomaSettings::InputBand(0, 2)], -450);
    SetDelay(s.delays[0], 96);
    auto deq = s.inputDeqBands[CLomaSettings::DeqBand(0, 1)].GetSettings();
    deq.maxEffect = 600;
    s.inputDeqBands[CLomaSettings::DeqBand(0, 1)].SetSettings(deq);
    // Different gains for the two inputs into output 0, so a copy from input 0 to input 1 would
    // show. Linking must leave the matrix alone.
    SetGain(s.crossPoints[CLomaSettings::CrossPoint(1, 0)], -600);
    SetGain(s.crossPoints[CLomaSettings::CrossPoint(0, 0)], -100);
    // Outputs 0 and 2 into one group, led by output 0.
    SetBandGain(s.outputBands[CLomaSettings::OutputBand(0, 7)], 300);
    // The follower starts with the opposite gain, so finding 300 later proves that output 0 led.
    SetBandGain(s.outputBands[CLomaSettings::OutputBand(2, 7)], -300);
    // A copy taken after the edits; s is a reference and changes with the device.
    const CLomaSettings before = s;
    device.ClearQueue();

    // The first four bytes are the input masks, the last four the output masks.
    device.ApplyChannelLinks({0x03, 0x03, 0x04, 0x08, 0x05, 0x02, 0x05, 0x08});

    EXPECT_EQ(device.CurrentHeader().inputLinkMasks, (std::array<uint8_t, 4>{0x03, 0x03, 0x04, 0x08}));
    EXPECT_EQ(device.CurrentHeader().outputLinkMasks, (std::array<uint8_t, 4>{0x05, 0x02, 0x05, 0x08}));
    EXPECT_EQ(s.inputBands[CLomaSettings::InputBand(1, 2)].GetSettings(),
              before.inputBands[CLomaSettings::InputBand(0, 2)].GetSettings());
    EXPECT_EQ(s.delays[1].GetSettings(), before.delays[0].GetSettings());
    EXPECT_EQ(s.inputDeqBands[CLomaSettings::DeqBand(1, 1)].GetSettings().maxEffect, 600);
    EXPECT_EQ(s.crossPoints[CLomaSettings::CrossPoint(1, 0)].GetSettings().gain, -600) << "matrix kept";
    EXPECT_EQ(s.outputBands[CLomaSettings::OutputBand(2, 7)].GetSettings().gain, 300);
    EXPECT_EQ(s.outputBands[CLomaSettings::OutputBand(1, 7)], before.outputBands[CLomaSettings::OutputBand(1, 7)])
        << "output 1 alone";

    const std::vector<CMessage> queued = device.Queued();
    // Asserted, as the checks below index all three messages.
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].GetCommand(), 127);
    EXPECT_EQ(queued[0].GetTimeout(), 50u);
    EXPECT_EQ(Bytes(queued[0].GetPayload(), queued[0].GetPayload() + queued[0].GetPayloadLength()),
              Hex({0x03, 0x03, 0x04, 0x08, 0x05, 0x02, 0x05, 0x08}));
    // Blocks 0 and 1 follow the masks in this order, inputs before outputs.
    for (uint32_t block : {0u, 1u}) {
        const CMessage& m = queued[1 + block];
        EXPECT_EQ(m.GetCommand(), 126) << block;
        EXPECT_EQ(GetU32LE(m.GetPayload()), 0u) << "the current settings";
        EXPECT_EQ(GetU32LE(m.GetPayload() + 4), block);
    }
}

// Copies that are not allowed must leave the settings exactly as they were, which one comparison
// after all three attempts shows.
TEST_F(LomaFixture, ChannelCopiesStayWithinOneKindAndAChannelOntoItselfChangesNothing)
{
    CLomaProbe& device = AddProbe(203); // two outputs
    CLomaSettings& s = device.CurrentSettings();
    SetGain(s.gains[0], -100);
    SetGain(s.gains[1], -200);
    SetGain(s.gains[2], -300);
    auto limiter = s.limiters[0].GetSettings();
    // Lowered relative to its present value, so it differs from output 1's untouched limiter.
    limiter.threshold -= 500;
    s.limiters[0].SetSettings(limiter);
    const CLomaSettings before = s;

    device.CopyChannelSettings(1, 1);
    device.CopyChannelSettings(1, 2); // input onto output
    // With two inputs and two outputs the channels end at 3, so 4 doesn't exist on this model.
    device.CopyChannelSettings(2, 4); // past the model's outputs
    EXPECT_EQ(s, before);

    // Output 0 onto output 1. Gains are indexed by channel, so entry 3 changes, while limiters are
    // indexed by output, so entry 1 does.
    device.CopyChannelSettings(2, 3);
    EXPECT_EQ(s.gains[3].GetSettings().gain, -300);
    EXPECT_EQ(s.limiters[1].GetSettings(), limiter);
}
