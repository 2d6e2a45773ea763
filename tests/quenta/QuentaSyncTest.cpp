/*
 * Checks which messages a Quenta device queues, and in what order, when its settings are pushed to
 * it or pulled from it. Steps reduces the queue to pairs of command and first payload word, and
 * ExpectSteps compares them with the wanted list. Each test runs with firmware 200047 and with a
 * lower value, because two 153 messages close the list only from 200047 on.
 */
#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "tests/quenta/QuentaFixture.h"

namespace {

// Command, then the first word of the payload where the step names one.
struct SStep {
    int32_t command;
    // In a wanted step -1 leaves the word unchecked; in a queued one it marks a payload shorter
    // than four bytes.
    int64_t word = -1;
};

std::vector<SStep> Steps(const std::vector<CMessage>& queued)
{
    std::vector<SStep> out;
    for (const CMessage& m : queued)
        out.push_back({m.GetCommand(), m.GetPayloadLength() >= 4 ? GetU32LE(m.GetPayload()) : -1});
    return out;
}

void AppendPreset(std::vector<SStep>& steps, int64_t preset)
{
    steps.push_back({125, preset});
    for (int b = 0; b < 10; ++b)
        steps.push_back({126, preset});
}

void ExpectSteps(const std::vector<SStep>& got, const std::vector<SStep>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].command, want[i].command) << i;
        if (want[i].word >= 0) {
            EXPECT_EQ(got[i].word, want[i].word) << i;
        }
    }
}

} // namespace

TEST_F(QuentaFixture, APushSendsTheCurrentSettingsThenEveryUsedPreset)
{
    for (uint32_t firmware : {200046u, 200047u}) {
        SCOPED_TRACE(firmware);
        CQueuedQuenta d(core.get(), static_cast<int32_t>(firmware % 100));
        d.Info().firmwareVersion = firmware;
        // Slots count from 0 here but from 1 in the messages, where 0 is the current settings:
        // slots 0 and 4 are expected as 1 and 5.
        d.SetPresetUsed(0, true);
        d.SetPresetUsed(4, true);
        {
            CDevice::CScopedLock lock(d);
            d.SyncToDevice(1);
        }
        const std::vector<CMessage> queued = d.Queued();
        ASSERT_FALSE(queued.empty());
        EXPECT_EQ(queued[0].GetTimeout(), 50u) << "the device name";
        std::vector<SStep> want = {{113, 50}};
        AppendPreset(want, 0);
        want.push_back({104, 0});
        want.push_back({124, 0});
        AppendPreset(want, 1);
        AppendPreset(want, 5);
        if (firmware >= 200047) {
            want.push_back({153, 0});
            want.push_back({153, 1});
        }
        ExpectSteps(Steps(queued), want);
        // Entries 0 and 1 are the 113 and the 125, so the ten 126 blocks start at index 2, with
        // the block number in their second word.
        for (std::size_t b = 0; b < 10; ++b)
            EXPECT_EQ(GetU32LE(queued[2 + b].GetPayload() + 4), b);
    }
}

TEST_F(QuentaFixture, APullAsksForTheInformationTheCurrentBlocksAndTheDirectory)
{
    for (uint32_t firmware : {0u, 200047u}) {
        SCOPED_TRACE(firmware);
        CQueuedQuenta d(core.get(), firmware == 0 ? 1 : 2);
        d.Info().firmwareVersion = firmware;
        {
            CDevice::CScopedLock lock(d);
            d.SyncToDevice(0);
        }
        std::vector<SStep> want = {{104, 0}, {119, 0}};
        for (int64_t b = 0; b < 10; ++b)
            want.push_back({140, b});
        want.push_back({141, 0});
        want.push_back({118, 0});
        if (firmware >= 200047) {
            want.push_back({153, 0});
            want.push_back({153, 1});
        }
        ExpectSteps(Steps(d.Queued()), want);
    }
}
