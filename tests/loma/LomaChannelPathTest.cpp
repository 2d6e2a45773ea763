// A change of a Loma channel through the core: the addressed channel's one
// message, silent copies on the channels linked with it, the automatic
// limiter following its output's high-pass, and the modified mark.
#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/DEQObj.h"
#include "core/codec/LimiterObj.h"
#include "tests/loma/LomaFixture.h"

namespace {

// Brings a model 226 device online before each test. Changes enter through the core and not
// through the device, so that links, the automatic limiter and the modified mark all take part.
class LomaChannelPath : public LomaFixture
{
protected:
    LomaChannelPath() : device(AddProbe(226))
    {
        // The mode has to be set before SetOnline is called for it to count.
        core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
        EXPECT_TRUE(core->SetOnline(true));
        device.SetConnected(true);
        window.Pump();
        device.SetCurrentPreset(1);
        // Cleared last, so that later checks see only what the test itself queued.
        device.ClearQueue();
    }

    // Sends one change through the core and then pumps the window, so work posted by the change is
    // done before a test looks at the result.
    void Set(int channel, int object, int parameter, int index, int32_t value, int32_t kind = ValueKind::Level)
    {
        std::vector<CRectangle> rects;
        CParameterValue v({device.GetId(), channel, object, parameter, index, 0}, value, kind);
        // A level is also stored in its own field, the one Get reads back for this kind.
        if (kind == ValueKind::Level)
            v.level = value;
        core->SetParameterValue(v, rects, nullptr, true, false, false);
        window.Pump();
    }
    // Reads from the device, choosing the field by kind as Set does, so values of either sort can
    // be compared as plain numbers.
    int32_t Get(int channel, int object, int parameter, int index)
    {
        const CParameterValue v = device.GetParameterValue({device.GetId(), channel, object, parameter, index, 0});
        return v.kind == ValueKind::Level ? v.level : v.value;
    }
    // {target, command} of what is queued.
    std::vector<std::pair<int32_t, int32_t>> Queued()
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const CMessage& m : device.Queued())
            out.emplace_back(m.GetTarget(), m.GetCommand());
        return out;
    }

    CLomaProbe& device;
};

} // namespace

// Inputs 0 and 1 are linked. The first two cases change one and expect the other to follow, once
// in each direction; the mute must stay on its own channel.
TEST_F(LomaChannelPath, LinkedChannelsTakeSilentCopiesButNotMutes)
{
    device.CurrentHeader().inputLinkMasks = {0x03, 0x03, 0x04, 0x08};
    struct SCase {
        const char* what;
        int channel, object, parameter, index;
        int32_t value;
        int otherChannel;
        bool copied;
    };
    const SCase cases[] = {
        {"input 1's EQ gain", 1, ObjectNumber::Filter, 1, 2, -450, 0, true},
        {"input 0's dynamic EQ threshold", 0, ObjectNumber::DynamicEq, CDEQObj::kThresholdParameter, 1, -1200, 1, true},
        {"input 0's mute", 0, ObjectNumber::Gain, 1, 0, 1, 1, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before the change, as it is the value the other channel must still have when
        // nothing is copied.
        const int32_t before = Get(c.otherChannel, c.object, c.parameter, c.index);
        device.ClearQueue();
        Set(c.channel, c.object, c.parameter, c.index, c.value,
            c.object == ObjectNumber::Gain ? ValueKind::OnOff : ValueKind::Level);
        EXPECT_EQ(Get(c.channel, c.object, c.parameter, c.index), c.value);
        EXPECT_EQ(Get(c.otherChannel, c.object, c.parameter, c.index), c.copied ? c.value : before);
        const auto queued = Queued();
        // The copy on the linked channel changes the settings but queues no message of its own.
        ASSERT_EQ(queued.size(), 1u) << "one message, for the addressed channel";
        EXPECT_EQ(queued[0].first, c.channel);
    }
}

TEST_F(LomaChannelPath, TheAutomaticLimiterFollowsTheAddressedOutputsHighPass)
{
    device.CurrentHeader().outputLinkMasks = {0x03, 0x03, 0x04, 0x08}; // outputs 0-1: channels 2-3
    // Index 8 is an output's high-pass, after its eight bands 0 to 7. Both outputs get the same
    // frequency, so one expected attack holds for both.
    Set(2, ObjectNumber::Filter, 2, 8, 12000, ValueKind::Frequency);
    Set(3, ObjectNumber::Filter, 2, 8, 12000, ValueKind::Frequency);
    const uint32_t expected = LimiterAttackForFrequency(12000);
    // Turning the automatic limiter on for channel 2 must set the attack of the linked output as
    // well.
    Set(2, ObjectNumber::Limiter, 5, 0, 1, ValueKind::Enumeration);
    for (int o : {0, 1})
        EXPECT_EQ(device.CurrentSettings().limiters[o].GetSettings().attack, expected) << o;

    // A high-pass change runs it again; only the addressed channel's attack is sent.
    device.ClearQueue();
    Set(2, ObjectNumber::Filter, 2, 8, 30000, ValueKind::Frequency);
    EXPECT_EQ(device.CurrentSettings().limiters[0].GetSettings().attack, LimiterAttackForFrequency(30000));
    const auto queued = Queued();
    // The number of messages is left open; each must go to channel 2. The check after the loop
    // keeps an empty queue from passing.
    for (const auto& [target, command] : queued)
        EXPECT_EQ(target, 2);
    EXPECT_FALSE(queued.empty());

    // Bypassed: the attack from frequency 0.
    Set(2, ObjectNumber::Filter, 5, 8, 1, ValueKind::OnOff);
    EXPECT_EQ(device.CurrentSettings().limiters[0].GetSettings().attack, LimiterAttackForFrequency(0));
}

// Bit 0x80 of the preset number marks it as modified, so preset 1 becomes 0x81 after the gain
// change.
TEST_F(LomaChannelPath, AGainLevelMarksThePresetModifiedAMuteDoesNot)
{
    Set(2, ObjectNumber::Gain, 1, 0, 1, ValueKind::OnOff);
    EXPECT_EQ(device.GetCurrentPreset(), 1);
    Set(2, ObjectNumber::Gain, 0, 0, -300);
    EXPECT_EQ(device.GetCurrentPreset(), 0x81);

    // Not sent offline, kept all the same.
    ASSERT_TRUE(core->SetOnline(false));
    // Lets the work of going offline finish before the queue is cleared, so an empty queue at the
    // end is due to the change alone.
    window.Pump();
    device.ClearQueue();
    Set(4, ObjectNumber::Gain, 0, 0, -900);
    EXPECT_EQ(Get(4, ObjectNumber::Gain, 0, 0), -900);
    EXPECT_TRUE(Queued().empty());
}
