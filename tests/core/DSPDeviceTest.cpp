/*
 * Checks how a device classifies model codes and when its access queries report a restriction. The
 * model test compares each group's two query forms, by code and by device, with a complete list of
 * codes. The access tests build a device, set its lock word and access word directly, and then
 * query it. A restriction needs a locked device, the restricted flag and the matching access bit
 * together; the combined EQ view query needs both of its bits.
 */
#include "core/DSPDevice.h"
#include "tests/support/TestDevice.h"

#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

using ModelTest = bool (*)(int32_t);

std::set<int32_t> Codes(std::initializer_list<int32_t> codes)
{
    return std::set<int32_t>(codes);
}

} // namespace

// The brand lists share no code, while each amplifier code is also in one brand list. Code 206,
// for example, must pass for A and Amplifier and fail for the other groups.
TEST(DSPDevice, ModelGroupsOverEveryModelCode)
{
    struct SGroup {
        const char* name;
        ModelTest test;
        // The same name has a form taking a code and a const member form; the field types select
        // which overload's address is stored.
        bool (CDSPDevice::*member)() const;
        // The complete list for the group: a code from 200 to 530 that is missing here is expected
        // to fail. A new model therefore has to be added to each group it belongs to.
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
    for (int32_t code = 200; code <= 530; ++code) {
        // The member form has no code argument, so each code needs a device of that model.
        const CTestDevice device(nullptr, code, 1);
        for (const SGroup& g : groups) {
            const bool expected = g.codes.count(code) != 0;
            EXPECT_EQ(g.test(code), expected) << g.name << " " << code;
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
    // Together with the consecutive bit numbers this ensures that bits 0 to 31 each have a row,
    // including those without a query of their own.
    ASSERT_EQ(std::size(tests), 32u);

    // A nonzero number in the low part of the lock word is what makes the device locked; the flags
    // are combined with it.
    const uint32_t pin = 0x1234;
    struct SState {
        const char* what;
        // The flags alone do not lock: kRestrictedAccess without a pin restricts nothing, and
        // neither does a pin with a different flag.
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
        // The unsigned 1 keeps the shift to bit 31 well defined.
        const uint32_t bit = 1u << t.bit;
        for (const SState& s : states) {
            CTestDevice device(nullptr, 301, 1);
            device.lockWord = s.lockWord;
            // For bit 3 the word is 0x00000008 or 0xFFFFFFF7. The inverted word shows that a query
            // reacts to no bit but its own.
            device.accessBits = s.bitOnly ? bit : ~bit;
            EXPECT_EQ(device.IsAccessRestricted(bit), s.expected) << t.bit << ": " << s.what;
            // Calling through a null member pointer is undefined, so these rows check only
            // IsAccessRestricted above.
            if (t.test) {
                EXPECT_EQ((device.*t.test)(), s.expected) << t.bit << ": " << s.what;
            }
        }
    }
}

TEST(DSPDevice, EqViewIsDisabledOnlyWhenBothEqViewsAre)
{
    for (uint32_t bits : {0u, AccessBit::InputEqView, AccessBit::OutputEqView,
                          AccessBit::InputEqView | AccessBit::OutputEqView}) {
        CTestDevice device(nullptr, 301, 1);
        // Locked and restricted throughout, so the access bits alone decide the result.
        device.lockWord = 0x0001 | LockWord::kRestrictedAccess;
        device.accessBits = bits;
        EXPECT_EQ(device.IsEqViewDisabled(), bits == (AccessBit::InputEqView | AccessBit::OutputEqView)) << bits;
    }
}
