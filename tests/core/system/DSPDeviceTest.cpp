/*
 * Checks the shared device class through small test devices: which model codes each brand or group
 * test accepts, which access bits disable editing or viewing, and how two queue rules order
 * outgoing messages. The group and access tests build a fresh device per case and compare its
 * answers with hand-written tables. The queue tests use a device whose constructor flag picks the
 * rule. They fill the queue with Put and read it back with Order, so the sequence of Put calls is
 * itself the test input.
 */
#include "core/system/DSPDevice.h"
#include "tests/support/TestDevice.h"

#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

using ModelTest = bool (*)(int32_t);

// Gives the braced lists in the table below a set type, so membership is a single count() that
// yields 0 or 1.
std::set<int32_t> Codes(std::initializer_list<int32_t> codes)
{
    return std::set<int32_t>(codes);
}

} // namespace

TEST(DSPDevice, ModelGroupsOverEveryModelCode)
{
    // Both function fields are initialised from the same expression, such as
    // &CDSPDevice::IsVellBrandModel. The type of the field selects the overload: the one taking a
    // model code for test, and the const member without arguments for member.
    struct SGroup {
        const char* name;
        ModelTest test;
        bool (CDSPDevice::*member)() const;
        std::set<int32_t> codes;
    } groups[] = {
        {"Vell", &CDSPDevice::IsVellBrandModel, &CDSPDevice::IsVellBrandModel,
         Codes({201, 208, 209, 219, 223, 226, 301, 302, 311, 312, 319, 501, 502, 503, 504, 508})},
        {"A", &CDSPDevice::IsOemBrandAModel, &CDSPDevice::IsOemBrandAModel,
         Codes({202, 203, 206, 207, 217, 225, 228, 305, 306, 313, 314, 511, 512, 513, 514, 521, 522, 523, 524})},
        {"Amplifier", &CDSPDevice::IsAmplifierModel, &CDSPDevice::IsAmplifierModel,
         Codes({206, 207, 210, 211, 213, 214, 221, 222, 225, 228, 230, 231, 232, 233, 236, 237, 242, 243, 511, 512,
                513, 514, 521, 522, 523, 524, 525, 526})},
        {"B", &CDSPDevice::IsOemBrandBModel, &CDSPDevice::IsOemBrandBModel,
         Codes({204, 205, 210, 211, 227, 230, 231, 315, 316})},
        {"C", &CDSPDevice::IsOemBrandCModel, &CDSPDevice::IsOemBrandCModel,
         Codes({213, 214, 215, 218, 232, 233, 234, 303, 304})},
        {"D", &CDSPDevice::IsOemBrandDModel, &CDSPDevice::IsOemBrandDModel,
         Codes({241, 242, 243, 505, 506, 507, 525, 526})},
        {"E", &CDSPDevice::IsOemBrandEModel, &CDSPDevice::IsOemBrandEModel, Codes({320})},
        {"F", &CDSPDevice::IsOemBrandFModel, &CDSPDevice::IsOemBrandFModel, Codes({235})},
        {"Quorvale", &CDSPDevice::IsQuorvaleBrandModel, &CDSPDevice::IsQuorvaleBrandModel,
         Codes({220, 221, 222, 236, 237, 238, 318})},
        {"G", &CDSPDevice::IsOemBrandGModel, &CDSPDevice::IsOemBrandGModel, Codes({239, 240, 317})},
    };
    // The range reaches past both ends of the listed codes (201 to 526) and covers the gaps
    // between them, so a group test that accepts one code too many fails just like one that misses
    // a code. Groups may overlap: 511 is expected in both A and Amplifier.
    for (int32_t code = 200; code <= 530; ++code) {
        const CTestDevice device(nullptr, code, 1);
        for (const SGroup& g : groups) {
            const bool expected = g.codes.count(code) != 0;
            EXPECT_EQ(g.test(code), expected) << g.name << " " << code;
            // The member form has to give the same answer from the code the device was built with.
            EXPECT_EQ((device.*g.member)(), expected) << g.name << " " << code;
        }
    }
    // The wall panels belong to no group; 229 to none either.
    for (int32_t code : {229, 401, 405})
        for (const SGroup& g : groups)
            EXPECT_FALSE(g.test(code)) << g.name << " " << code;
}

TEST(DSPDevice, EachAccessTestNeedsTheLockTheRestrictedFlagAndItsBit)
{
    using Test = bool (CDSPDevice::*)();
    // One row per bit of the 32-bit access word, pairing the bit with the member that must react
    // to it.
    struct SAccess {
        int bit;
        Test test; // null: the families test the bit themselves
    } tests[] = {
        {0, &CDSPDevice::IsInputGainsEditDisabled},      {1, &CDSPDevice::IsInputGainsViewDisabled},
        {2, &CDSPDevice::IsInputEqEditDisabled},         {3, &CDSPDevice::IsInputEqViewDisabled},
        {4, &CDSPDevice::IsInputDeqEditDisabled},        {5, &CDSPDevice::IsInputDeqViewDisabled},
        {6, &CDSPDevice::IsInputDelayEditDisabled},      {7, &CDSPDevice::IsInputDelayViewDisabled},
        {8, &CDSPDevice::IsInputCompressorEditDisabled}, {9, &CDSPDevice::IsInputCompressorViewDisabled},
        {10, &CDSPDevice::IsMatrixEditDisabled},         {11, &CDSPDevice::IsMatrixViewDisabled},
        {12, &CDSPDevice::IsOutputGainsEditDisabled},    {13, &CDSPDevice::IsOutputGainsViewDisabled},
        {14, &CDSPDevice::IsOutputEqEditDisabled},       {15, &CDSPDevice::IsOutputEqViewDisabled},
        {16, &CDSPDevice::IsInputGeqEditDisabled},       {17, &CDSPDevice::IsInputGeqViewDisabled},
        {18, &CDSPDevice::IsOutputDelayEditDisabled},    {19, &CDSPDevice::IsOutputDelayViewDisabled},
        {20, &CDSPDevice::IsOutputLimiterEditDisabled},  {21, &CDSPDevice::IsOutputLimiterViewDisabled},
        {22, &CDSPDevice::IsInputPhaseViewDisabled},     {23, &CDSPDevice::IsOutputPhaseViewDisabled},
        {24, &CDSPDevice::IsOutputMutesEditDisabled},    {25, &CDSPDevice::IsOutputMutesViewDisabled},
        {26, nullptr},                                   {27, nullptr},
        {28, nullptr},                                   {29, nullptr},
        {30, &CDSPDevice::IsAesConfigEditDisabled},      {31, nullptr},
    };
    // The array takes its size from its rows, so a dropped row would otherwise pass unnoticed and
    // leave a bit untested.
    ASSERT_EQ(std::size(tests), 32u);

    // A non-zero PIN is what makes the lock word count as locked. The restricted flag alone does
    // not, as the fourth state shows.
    const uint32_t pin = 0x1234;
    // The first state is the only one that expects true. Each of the others takes away at least
    // one of the three conditions: the lock, the restricted flag or the bit.
    struct SState {
        const char* what;
        uint32_t lockWord;
        bool bitOnly; // the access word holds only the test's bit, else every other bit
        bool expected;
    } states[] = {
        {"locked, restricted, bit set", pin | LockWord::kRestrictedAccess, true, true},
        {"locked, restricted, other bits", pin | LockWord::kRestrictedAccess, false, false},
        {"locked, not restricted", pin | LockWord::kFrontPanelRecall, true, false},
        {"restricted but not locked", LockWord::kRestrictedAccess, true, false},
        {"unlocked", 0, true, false},
    };
    for (const SAccess& t : tests) {
        // The shift is done on an unsigned one so that bit 31 is well defined.
        const uint32_t bit = 1u << t.bit;
        for (const SState& s : states) {
            CTestDevice device(nullptr, 301, 1);
            device.lockWord = s.lockWord;
            // For bit 3 the word is 0x00000008 or 0xFFFFFFF7. A member that looked at a
            // neighbouring bit would therefore give the wrong answer in both of the first two
            // states.
            device.accessBits = s.bitOnly ? bit : ~bit;
            EXPECT_EQ(device.IsAccessRestricted(bit), s.expected) << t.bit << ": " << s.what;
            if (t.test) {
                EXPECT_EQ((device.*t.test)(), s.expected) << t.bit << ": " << s.what;
            }
        }
    }
}

TEST(DSPDevice, EqViewIsDisabledOnlyWhenBothEqViewsAre)
{
    // Covers the four combinations of the two bits. With one view still allowed the answer must be
    // false.
    for (uint32_t bits : {0u, AccessBit::InputEqView, AccessBit::OutputEqView,
                          AccessBit::InputEqView | AccessBit::OutputEqView}) {
        CTestDevice device(nullptr, 301, 1);
        // Locked and restricted throughout, so the access bits alone decide the result.
        device.lockWord = 0x0001 | LockWord::kRestrictedAccess;
        device.accessBits = bits;
        // The parentheses are needed because == binds tighter than |.
        EXPECT_EQ(device.IsEqViewDisabled(), bits == (AccessBit::InputEqView | AccessBit::OutputEqView)) << bits;
    }
}

namespace {

// A family that picks one of the two shared queue rules.
class CQueueRuleDevice : public CTestDevice
{
public:
    explicit CQueueRuleDevice(bool wallPanel) : CTestDevice(nullptr, wallPanel ? 401 : 301, 1), m_wallPanel(wallPanel)
    {
    }
    // Put calls this with the device lock held.
    void QueueMessage(std::unique_ptr<CMessage> message) override
    {
        if (m_wallPanel)
            QueueWallPanelMessage(std::move(message));
        else
            QueueProcessorMessage(std::move(message));
    }
    // Only the processor rule reacts to the loading state; the wall panel test sets it to show
    // that it changes nothing there.
    void SetLoading() { StartLoading(0); }
    // Queues {target, index, command, u32 value}.
    void Put(int32_t target, int32_t index, int32_t command, uint32_t value, bool keep = false)
    {
        auto message = std::make_unique<CMessage>(target, index, command, value, true);
        // A kept message is not removed when a later one with the same target, index and command
        // arrives.
        message->SetKeepQueued(keep);
        CScopedLock lock(*this);
        QueueMessage(std::move(message));
    }
    // The queue as {command, value} pairs, in sending order.
    std::vector<std::pair<int32_t, uint32_t>> Order()
    {
        std::vector<std::pair<int32_t, uint32_t>> order;
        // Rebuilds the value from its two low bytes, lowest first, so test values must stay below
        // 65536. A value of 300 is stored as 44 and 1 and comes back as 44 + 256.
        for (const CMessage* m : Queue())
            order.emplace_back(m->GetCommand(), m->GetPayload()[0] | (m->GetPayload()[1] << 8));
        return order;
    }

private:
    bool m_wallPanel;
};

using Order = std::vector<std::pair<int32_t, uint32_t>>;

} // namespace

TEST(DSPDevice, ProcessorQueueAppendsButPutsChangesSecondWhileLoading)
{
    CQueueRuleDevice d(false);
    d.Put(1, 0, 5, 10);
    d.Put(2, 0, 5, 20);
    d.Put(1, 0, 5, 11); // replaces the first, goes to the end
    d.Put(3, 0, 5, 30, true);
    d.Put(3, 0, 5, 31); // a kept one stays
    // The value 10 is gone because 11 has the same target, index and command, and 11 took a place
    // at the end instead of the freed one.
    EXPECT_EQ(d.Order(), (Order{{5, 20}, {5, 11}, {5, 30}, {5, 31}}));

    CQueueRuleDevice loading(false);
    loading.SetLoading();
    loading.Put(2, 0, 5, 1); // an empty queue takes it first
    loading.Put(-1, 0, 124, 2);
    loading.Put(-1, 1, 124, 3); // behind the first
    loading.Put(-1, 7, 120, 4); // a settings block always goes to the end
    loading.Put(4, 0, 120, 5);  // a channel frame of command 120 does not
    loading.Put(2, 0, 5, 6);    // replaces the first, then goes second
    // By value the queue grows as 1; 1 2; 1 3 2; 1 3 2 4; 1 5 3 2 4. The last call removes 1,
    // which leaves 5 3 2 4, and then puts 6 in second place. Values 2 and 3 do not replace each
    // other because their indexes differ.
    EXPECT_EQ(loading.Order(), (Order{{120, 5}, {5, 6}, {124, 3}, {124, 2}, {120, 4}}));
}

TEST(DSPDevice, WallPanelQueueReplacesThenAppends)
{
    CQueueRuleDevice d(true);
    d.SetLoading(); // no matter
    d.Put(1, 0, 5, 10);
    d.Put(2, 0, 5, 20);
    d.Put(1, 0, 5, 11);
    d.Put(3, 0, 5, 30, true);
    d.Put(3, 0, 5, 31);
    d.Put(-1, 0, 120, 40);
    // The order matches the processor rule outside loading: 11 replaces 10 and goes to the end, 31
    // leaves the kept 30 alone, and the settings block is simply appended.
    EXPECT_EQ(d.Order(), (Order{{5, 20}, {5, 11}, {5, 30}, {5, 31}, {120, 40}}));
}
