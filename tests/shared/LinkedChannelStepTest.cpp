/*
 * Drives ApplyToLinkedChannels against a fake host with four channels, linked in the pairs 0-1 and
 * 2-3. The host hands out fake objects that record the changes applied to them, and it keeps
 * counts and lists of its own callbacks. A test sets host state such as refusals or the online
 * flag, applies one or more values, then reads these records. The last tests cover the limiter
 * coupling, where a high-pass change or a mode change leads to further values set through the
 * core.
 */
#include "devices/shared/LinkedChannelStep.h"

#include <array>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec/ParameterAddress.h"
#include "core/codec/ProcObj.h"

namespace {

// Keeps what it was given; builds a message only when asked to.
class CFakeObj : public CProcObj
{
public:
    // The record is taken whether or not a message is built, so a silent copy shows up with false.
    // The value is kept by parameter number alone, which is enough because each channel and band
    // has an object of its own.
    std::unique_ptr<CMessage> ApplyChange(const CParameterValue& v, bool makeMessage) override
    {
        applied.push_back({v.value, makeMessage});
        values[v.address.parameter] = v.value;
        return makeMessage ? std::make_unique<CMessage>(v.address.channel, v.address.parameter, uint32_t(v.value))
                           : nullptr;
    }
    // A parameter that was never set reads as 0, so a fresh limiter is not automatic and a fresh
    // high-pass is not bypassed.
    CParameterValue GetValue(const CParameterAddress& a) const override
    {
        const auto it = values.find(a.parameter);
        return CParameterValue(a, it == values.end() ? 0 : it->second, ValueKind::Enumeration);
    }
    uint32_t LoadFromBlock(const uint8_t*) override { return 0; }
    uint32_t SaveToBlock(uint8_t*) const override { return 0; }
    void Reset() override {}

    // One applied change; the defaulted comparison lets a test match the whole list at once.
    struct SApplied {
        int32_t value;
        bool withMessage;
        bool operator==(const SApplied&) const = default;
    };
    std::vector<SApplied> applied;
    std::map<int32_t, int32_t> values;
};

constexpr int32_t kId = 5;
constexpr int32_t kHighPass = 9;
// As the tests below use it: band 9 is the high-pass, its parameter 2 is the value carried over
// and its parameter 5 the bypass. On the limiter, parameter 5 is the mode, 1 means automatic, and
// parameter 6 receives the carried value.
constexpr SLimiterCoupling kCoupling{kHighPass, 2, 5, 5, 1, 6};

// Channels 0 and 1 linked, 2 and 3 linked; 2 and 3 have limiters. Each
// channel has a gain, a filter band 0, a high-pass (band 9) and, on the
// limiter channels, a limiter.
class CFakeHost : public CLinkedChannelHost
{
public:
    int32_t GetDeviceId() override { return kId; }
    int GetChannelCount() override { return 4; }
    CProcObj* FindChannelObject(const CParameterAddress& a) override
    {
        // The range check must come before the arrays are indexed. Null stands for an object the
        // channel lacks, such as band 4 or a limiter on channel 0.
        if (a.channel < 0 || a.channel >= 4)
            return nullptr;
        switch (a.object) {
        case ObjectNumber::Gain:
            return &gains[a.channel];
        case ObjectNumber::Filter:
            return a.index == 0 ? &bands[a.channel] : a.index == kHighPass ? &highPasses[a.channel] : nullptr;
        case ObjectNumber::Limiter:
            return a.channel >= 2 ? &limiters[a.channel] : nullptr;
        default:
            return nullptr;
        }
    }
    // Integer division forms the pairs: 2 / 2 and 3 / 2 are both 1. The bounds on b are needed
    // because -1 / 2 is 0, which would otherwise pair -1 with channel 0. A channel counts as
    // linked to itself.
    bool IsChannelLinked(int a, int b) override { return a / 2 == b / 2 && b >= 0 && b < 4; }
    bool IsChangeRefused(const CParameterAddress& a) override { return refused.count(a.channel) != 0; }
    // Gain parameters 1 and 2, the mute and polarity of the table below, stay on their own
    // channel.
    bool ReachesLinkedChannels(const CParameterAddress& a) override
    {
        return !(a.object == ObjectNumber::Gain && (a.parameter == 1 || a.parameter == 2));
    }
    const SLimiterCoupling& GetLimiterCoupling() override { return kCoupling; }
    CParameterValue GetChannelValue(const CParameterAddress& a) override
    {
        CProcObj* object = FindChannelObject(a);
        return object ? object->GetValue(a) : CParameterValue();
    }
    void OnUserGainChange() override { ++gainHooks; }
    void NotifyChanged(const CParameterValue& v) override { notified.push_back(v.address.channel); }
    // Records the value without applying it, so a limiter's own list holds just the changes made
    // to it directly.
    void SetThroughCore(const CParameterValue& v, bool fromUser) override { throughCore.push_back({v, fromUser}); }
    bool IsOnline() override { return online; }
    bool IsApplyingValues() override { return applying; }
    void SetPresetModified() override { ++modified; }
    void QueueChange(std::unique_ptr<CMessage> m) override { queued.push_back(std::move(m)); }

    std::array<CFakeObj, 4> gains, bands, highPasses, limiters;
    std::set<int> refused;
    bool online = true;
    bool applying = false;
    int gainHooks = 0;
    int modified = 0;
    std::vector<int> notified;
    std::vector<std::pair<CParameterValue, bool>> throughCore;
    std::vector<std::unique_ptr<CMessage>> queued;
};

// The band goes into the address as the object index; it is 0 for gains and limiters.
CParameterValue Value(int channel, int32_t object, int32_t parameter, int32_t band, int32_t value)
{
    return CParameterValue({kId, channel, object, parameter, band, 0}, value, ValueKind::Enumeration);
}

using A = CFakeObj::SApplied;

} // namespace

TEST(LinkedChannelStep, TheAddressedChannelBuildsTheOneMessageAndLinkedOnesTakeSilentCopies)
{
    CFakeHost host;
    // The two flags are "from the user" and "keep queued"; the second comes back on the message as
    // IsKeepQueued.
    ApplyToLinkedChannels(host, Value(1, ObjectNumber::Gain, 0, 0, -600), true, true);
    EXPECT_EQ(host.gains[1].applied, (std::vector<A>{{-600, true}}));
    EXPECT_EQ(host.gains[0].applied, (std::vector<A>{{-600, false}}));
    EXPECT_TRUE(host.gains[2].applied.empty());
    // The addressed channel 1 is not in the list: the host is told of the linked channel alone.
    EXPECT_EQ(host.notified, (std::vector<int>{0}));
    ASSERT_EQ(host.queued.size(), 1u);
    EXPECT_EQ(host.queued[0]->GetIndex(), 1);
    EXPECT_TRUE(host.queued[0]->IsKeepQueued());
    EXPECT_EQ(host.modified, 1);
    EXPECT_EQ(host.gainHooks, 1);
}

TEST(LinkedChannelStep, WhatStaysOnTheAddressedChannelAndWhatMarksTheMessageAndThePreset)
{
    // The first three flags set up the call and the host, the last four say what must follow.
    struct SCase {
        const char* name;
        int32_t object, parameter, band;
        bool fromUser, online, applying;
        bool copied, queued, modified, gainHook;
    };
    // Each row departs from the plain gain change in the first. A mute is sent but leaves the
    // preset unmodified; a change not from the user is not sent and skips the gain hook; being
    // offline stops the sending alone; while values are being applied the preset stays unmarked.
    // Band 4 has no object, so nothing happens at all.
    const SCase cases[] = {
        {"gain", ObjectNumber::Gain, 0, 0, true, true, false, true, true, true, true},
        {"mute", ObjectNumber::Gain, 1, 0, true, true, false, false, true, false, false},
        {"polarity", ObjectNumber::Gain, 2, 0, true, true, false, false, true, true, false},
        {"band", ObjectNumber::Filter, 3, 0, true, true, false, true, true, true, false},
        {"not from the user", ObjectNumber::Gain, 0, 0, false, true, false, true, false, true, false},
        {"offline", ObjectNumber::Gain, 0, 0, true, false, false, true, false, true, true},
        {"applying", ObjectNumber::Gain, 0, 0, false, true, true, true, false, false, false},
        {"no such band", ObjectNumber::Filter, 3, 4, true, true, false, false, false, false, false},
    };
    for (const SCase& c : cases) {
        CFakeHost host;
        host.online = c.online;
        host.applying = c.applying;
        ApplyToLinkedChannels(host, Value(0, c.object, c.parameter, c.band, 3), c.fromUser, false);
        // The linked channel of 0 is 1, so its object of the same kind shows whether a copy
        // arrived.
        CFakeObj& linked = c.object == ObjectNumber::Gain ? host.gains[1] : host.bands[1];
        EXPECT_EQ(linked.applied.size(), c.copied ? 1u : 0u) << c.name;
        EXPECT_EQ(host.queued.size(), c.queued ? 1u : 0u) << c.name;
        EXPECT_EQ(host.modified, c.modified ? 1 : 0) << c.name;
        EXPECT_EQ(host.gainHooks, c.gainHook ? 1 : 0) << c.name;
        // The queue is empty in the other rows, so element 0 may be read only here.
        if (c.queued) {
            EXPECT_FALSE(host.queued[0]->IsKeepQueued()) << c.name;
        }
    }
}

TEST(LinkedChannelStep, ARefusedChannelKeepsItsValueAndARefusedLinkedOneOnlyRepaints)
{
    CFakeHost addressedRefused;
    // Refusing the addressed channel does not stop the linked copy, but without a message of its
    // own nothing is queued and the preset stays unmodified.
    addressedRefused.refused = {0};
    ApplyToLinkedChannels(addressedRefused, Value(0, ObjectNumber::Gain, 0, 0, 100), true, false);
    EXPECT_TRUE(addressedRefused.gains[0].applied.empty());
    EXPECT_EQ(addressedRefused.gains[1].applied, (std::vector<A>{{100, false}}));
    EXPECT_TRUE(addressedRefused.queued.empty());
    EXPECT_EQ(addressedRefused.modified, 0);
    EXPECT_EQ(addressedRefused.gainHooks, 0);

    CFakeHost linkedRefused;
    linkedRefused.refused = {1};
    ApplyToLinkedChannels(linkedRefused, Value(0, ObjectNumber::Gain, 0, 0, 100), true, false);
    EXPECT_TRUE(linkedRefused.gains[1].applied.empty());
    // Channel 1 took no value and is notified all the same, so that its display goes back to the
    // value it kept.
    EXPECT_EQ(linkedRefused.notified, (std::vector<int>{1}));
    EXPECT_EQ(linkedRefused.queued.size(), 1u);

    // The refusal holds only for the user's changes.
    CFakeHost fromDevice;
    fromDevice.refused = {0, 1};
    ApplyToLinkedChannels(fromDevice, Value(0, ObjectNumber::Gain, 0, 0, 100), false, false);
    // The addressed object is asked for a message even though the change is not the user's; as the
    // table above shows, that message is then not queued.
    EXPECT_EQ(fromDevice.gains[0].applied, (std::vector<A>{{100, true}}));
    EXPECT_EQ(fromDevice.gains[1].applied, (std::vector<A>{{100, false}}));
}

TEST(LinkedChannelStep, AnAutomaticLimiterFollowsItsHighPass)
{
    // Output 2 automatic, output 3 not: a high-pass change of 2 reaches 2's
    // limiter from the user and 3's limiter not at all.
    CFakeHost host;
    // Written straight into the stored values, so the limiter is automatic without a mode change
    // that would itself trigger the coupling.
    host.limiters[2].values[5] = 1;
    ApplyToLinkedChannels(host, Value(2, ObjectNumber::Filter, 2, kHighPass, 8000), true, false);
    ASSERT_EQ(host.throughCore.size(), 1u);
    EXPECT_EQ(host.throughCore[0].first, Value(2, ObjectNumber::Limiter, 6, 0, 8000));
    EXPECT_TRUE(host.throughCore[0].second);

    // Bypassing the high-pass gives the attack 0.
    host.throughCore.clear();
    // The high-pass still holds 8000 from the change above, so the 0 comes from the bypass and not
    // from an unset value.
    ApplyToLinkedChannels(host, Value(2, ObjectNumber::Filter, 5, kHighPass, 1), true, false);
    ASSERT_EQ(host.throughCore.size(), 1u);
    EXPECT_EQ(host.throughCore[0].first.value, 0);

    // Another parameter of the high-pass, or a plain band, leaves it alone.
    host.throughCore.clear();
    ApplyToLinkedChannels(host, Value(2, ObjectNumber::Filter, 3, kHighPass, 1), true, false);
    // Same parameter number as the coupled one, but on band 0, so the band decides as well.
    ApplyToLinkedChannels(host, Value(2, ObjectNumber::Filter, 2, 0, 500), true, false);
    EXPECT_TRUE(host.throughCore.empty());
}

TEST(LinkedChannelStep, TurningALimiterAutomaticSetsEveryLinkedLimiterFromItsHighPass)
{
    CFakeHost host;
    // Channel 2's high-pass is left unset and would read 0. That limiter 2 receives 12000 too
    // shows that the value is taken from the addressed channel 3.
    host.highPasses[3].values = {{2, 12000}, {5, 0}};
    ApplyToLinkedChannels(host, Value(3, ObjectNumber::Limiter, 5, 0, 1), true, false);
    // Channels are walked upward, so the linked limiter 2 comes before the addressed 3.
    ASSERT_EQ(host.throughCore.size(), 2u);
    EXPECT_EQ(host.throughCore[0].first, Value(2, ObjectNumber::Limiter, 6, 0, 12000));
    EXPECT_EQ(host.throughCore[1].first, Value(3, ObjectNumber::Limiter, 6, 0, 12000));
    // These values go out as not from the user, unlike those that follow a high-pass change.
    EXPECT_FALSE(host.throughCore[0].second);
    EXPECT_FALSE(host.throughCore[1].second);
    // Then the mode itself, addressed and linked.
    EXPECT_EQ(host.limiters[3].applied, (std::vector<A>{{1, true}}));
    EXPECT_EQ(host.limiters[2].applied, (std::vector<A>{{1, false}}));

    // A refused mode change couples nothing.
    CFakeHost refused;
    refused.refused = {3};
    ApplyToLinkedChannels(refused, Value(3, ObjectNumber::Limiter, 5, 0, 1), true, false);
    EXPECT_TRUE(refused.throughCore.empty());
}
