/*
 * Checks what a CMirtaDevice reports about itself: counts and defaults per model, channel names,
 * the answers of its access tests, and the icon it shares with a Selva device. Tests write the
 * lock word, the access bits and the name bytes straight into the device's own records, and the
 * getters must reflect them on the next call. Devices come from the fixture's Add, except where a
 * test needs a local one, above all in the icon test, which depends on when destructors run.
 */
#include <gtest/gtest.h>

#include "core/codec/FamilyIds.h"
#include "devices/selva/SelvaDevice.h"
#include "devices/shared/UpdateIcon.h"
#include "tests/mirta/MirtaFixture.h"

TEST_F(MirtaFixture, EveryModelBuildsADeviceWithItsCountsAndDefaults)
{
    struct Case {
        int32_t model;
        int inputs;
        int network;
        int32_t frontImage;
        const char* firstInput;
    };
    // 508 is the one row without network channels, and the models from 511 up have four inputs
    // instead of eight. Their image numbers differ too, so the input count alone does not settle
    // the image.
    const Case cases[] = {
        {501, 8, 8, 4081, "Input 1"}, {506, 8, 8, 4081, "Input 1"}, {508, 8, 0, 4081, "Input 1"},
        {511, 4, 8, 4074, "Input A"}, {524, 4, 8, 4074, "Input A"}, {525, 4, 8, 4116, "Input A"},
        {526, 4, 8, 4116, "Input A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CMirtaDevice& d = Add(c.model);
        EXPECT_EQ(d.GetDeviceType(), DeviceType::Mirta);
        EXPECT_EQ(d.GetNumInputs(), c.inputs);
        EXPECT_EQ(d.GetNumOutputs(), 8);
        // The channel count follows the model, but the capacity below does not: 511 has 4 + 8 = 12
        // channels in a capacity of 16.
        EXPECT_EQ(d.GetNumChannels(), c.inputs + 8);
        EXPECT_EQ(d.GetNumNetworkInputs(), c.network);
        EXPECT_EQ(d.GetNumNetworkOutputs(), c.network);
        EXPECT_EQ(d.GetChannelCapacity(), 16);
        EXPECT_EQ(d.GetPresetSlotCount(), 100);
        EXPECT_EQ(d.GetFrontImageId(), c.frontImage);
        EXPECT_EQ(d.GetChannelName(0), c.firstInput);

        const CMirtaDeviceInfo& info = d.Info();
        EXPECT_EQ(info.firmwareVersion, 0u);
        EXPECT_EQ(info.sampleRate, 96000u);
        EXPECT_EQ(info.secondRate, 96000u);
        EXPECT_EQ(info.lockWord, 0u);
        EXPECT_EQ(info.reserved86, 64);
        EXPECT_EQ(info.currentPreset, 0);
        // The default routing holds 1 in the upper half and the entry's own index in the lower
        // half, so entry 3 is 0x10003.
        for (int n = 0; n < 8; ++n)
            EXPECT_EQ(info.networkRouting[n], 0x10000u + n);
        EXPECT_FALSE(d.IsLocked());
        EXPECT_FALSE(d.IsBusy());

        EXPECT_EQ(d.CurrentHeader().GetName(), "Current Settings");
        EXPECT_EQ(d.CurrentHeader().sampleRate, 96000u);
        // Slots count from 0 and their names from 1, so slot 99 is "Preset 100". An unused slot
        // still carries its default name.
        for (int n = 0; n < 100; ++n) {
            EXPECT_EQ(d.PresetHeader(n).GetName(), "Preset " + std::to_string(n + 1));
            EXPECT_FALSE(d.IsPresetUsed(n));
        }
        // The network names exist for 16 channels on every model here, even on 508, whose network
        // count is 0. An index past the end gives an empty name.
        EXPECT_EQ(d.GetNetworkInputName(0), "Dante In 1");
        EXPECT_EQ(d.GetNetworkOutputName(15), "Dante Out 16");
        EXPECT_EQ(d.GetNetworkInputName(16), "");
        // The last filter of the last slot is a good probe, because its default is 1 and a slot
        // that was merely zeroed would fail.
        EXPECT_EQ(d.PresetSettings(99).outputLowPass[7].GetSettings().bypass, 1);
    }
}

TEST_F(MirtaFixture, AnotherModelCodeHasNoChannels)
{
    // A model code outside the known ones can still be constructed; it ends up with zero counts
    // rather than those of a neighbouring model.
    CMirtaDevice other(core.get(), 502, 9, "", CMacAddress());
    EXPECT_EQ(other.GetNumInputs(), 0);
    EXPECT_EQ(other.GetNumOutputs(), 0);
    EXPECT_EQ(other.GetNumNetworkInputs(), 0);
}

TEST_F(MirtaFixture, ChannelNamesAreReadWithinTheirTwelveBytes)
{
    CMirtaDevice& d = Add(501);
    auto& field = d.CurrentHeader().channelNames[9];
    const std::string twelve = "ABCDEFGHIJKL";
    // Filling the whole field leaves no terminator, so the getter must stop at the field's width
    // instead of searching for one.
    std::copy(twelve.begin(), twelve.end(), field.begin()); // no NUL
    EXPECT_EQ(d.GetChannelName(9), twelve);
    d.CurrentHeader().SetChannelName(3, "Lectern");
    EXPECT_EQ(d.GetChannelName(3), "Lectern");
    EXPECT_EQ(d.GetChannelName(16), "");
    EXPECT_EQ(d.GetChannelName(-1), "");
}

// Edit and view tests for each lock state; only a lock with restricted
// access lets the access bits through, and 508 lacks the network sections.
TEST_F(MirtaFixture, AccessTestsFollowTheLockAndTheAccessBits)
{
    struct Case {
        const char* what;
        int32_t model;
        uint32_t lockWord;
        uint32_t access;
        bool restricted; // the section bits take effect
    };
    // The low 16 bits hold the PIN and 0x20000 asks for restricted access. Either one alone leaves
    // the access bits without effect, even with all of them set; 0x21234 has both, and then they
    // count.
    const Case cases[] = {
        {"unlocked", 501, 0x0, 0xFFFFFFFF, false},
        {"locked without restricted access", 501, 0x1234, 0xFFFFFFFF, false},
        {"restricted access without a PIN", 501, 0x20000, 0xFFFFFFFF, false},
        {"restricted, every bit", 501, 0x21234, 0xFFFFFFFF, true},
        {"unlocked 508", 508, 0x0, 0x0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMirtaDevice& d = Add(c.model);
        d.Info().lockWord = c.lockWord;
        d.Info().accessBits = c.access;
        // 508 answers "disabled" for the network sections even when unlocked and with no access
        // bit set, since it has no such channels.
        const bool network = c.restricted || c.model == 508;
        EXPECT_EQ(d.IsInputGainsEditDisabled(), c.restricted);
        EXPECT_EQ(d.IsInputCompressorViewDisabled(), c.restricted);
        EXPECT_EQ(d.IsLocalMatrixEditDisabled(), c.restricted);
        EXPECT_EQ(d.IsLocalMatrixViewDisabled(), c.restricted);
        EXPECT_EQ(d.IsOutputMutesEditDisabled(), c.restricted);
        EXPECT_EQ(d.IsFileAccessDisabled(), c.restricted);
        EXPECT_EQ(d.IsEqViewDisabled(), c.restricted);
        EXPECT_EQ(d.IsNetworkInputMatrixEditDisabled(), network);
        EXPECT_EQ(d.IsNetworkInputMatrixViewDisabled(), network);
        EXPECT_EQ(d.IsNetworkOutputRoutingEditDisabled(), network);
        EXPECT_EQ(d.IsNetworkOutputRoutingViewDisabled(), network);
    }
}

TEST_F(MirtaFixture, EachOwnSectionHasItsBit)
{
    CMirtaDevice& d = Add(501);
    d.Info().lockWord = 0x21234;
    struct Case {
        uint32_t bit;
        bool (CMirtaDevice::*test)();
    };
    const Case cases[] = {
        {0x10000, &CMirtaDevice::IsNetworkInputMatrixEditDisabled},
        {0x20000, &CMirtaDevice::IsNetworkInputMatrixViewDisabled},
        {0x20000000, &CMirtaDevice::IsNetworkOutputRoutingEditDisabled},
        {0x40000000, &CMirtaDevice::IsNetworkOutputRoutingViewDisabled},
        {0x80000000, &CMirtaDevice::IsFileAccessDisabled},
        {0x400, &CMirtaDevice::IsLocalMatrixEditDisabled},
        {0x800, &CMirtaDevice::IsLocalMatrixViewDisabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        d.Info().accessBits = c.bit;
        EXPECT_TRUE((d.*c.test)());
        // The complement sets every other bit, so a test that looked at a wrong or an additional
        // bit would fail here. For 0x400 that is 0xFFFFFBFF.
        d.Info().accessBits = ~c.bit;
        EXPECT_FALSE((d.*c.test)());
    }
    // The EQ view as a whole needs both the input and the output bit.
    d.Info().accessBits = AccessBit::InputEqView;
    EXPECT_FALSE(d.IsEqViewDisabled());
    d.Info().accessBits = AccessBit::InputEqView | AccessBit::OutputEqView;
    EXPECT_TRUE(d.IsEqViewDisabled());
}

TEST_F(MirtaFixture, AMirtaAndASelvaDeviceShareOneUpdateIcon)
{
    // The icon must not be loaded yet, so no device that holds it may be alive at this point. The
    // devices below are locals in nested blocks because their destructors have to run at the
    // closing braces.
    EXPECT_EQ(GetUpdateIcon(), nullptr);
    {
        CMirtaDevice first(core.get(), 501, 1, "", CMacAddress());
        const CImageResource* icon = GetUpdateIcon();
        EXPECT_NE(icon, nullptr);
        {
            // The second device goes away first, which shows that its destructor gives up a share
            // and does not free an icon still in use.
            CSelvaDevice second(core.get(), 301, 2, "", CMacAddress());
            EXPECT_EQ(GetUpdateIcon(), icon) << "loaded once";
        }
        EXPECT_EQ(GetUpdateIcon(), icon) << "the Mirta device still holds it";
    }
    EXPECT_EQ(GetUpdateIcon(), nullptr) << "the last one freed it";
}
