/*
 * Checks a Quenta device as it stands right after construction, and the answers it derives from
 * its own state. Devices that need a core come from the fixture's Add; those whose lifetime or
 * model code matters are built directly on the stack. The tests set fields through Info,
 * PresetHeader and SetPresetUsed, then read the result back through the public getters.
 */
#include <gtest/gtest.h>

#include "core/codec/FamilyIds.h"
#include "tests/quenta/QuentaFixture.h"

TEST_F(QuentaFixture, EveryModelBuildsADeviceWithItsDefaults)
{
    struct Case {
        int32_t model;
        int32_t frontImage;
    };
    for (const Case c : {Case{502, 4081}, Case{505, 4116}, Case{507, 4116}}) {
        SCOPED_TRACE(c.model);
        CQuentaDevice& d = Add(c.model);
        EXPECT_EQ(d.GetDeviceType(), DeviceType::Quenta);
        EXPECT_EQ(d.GetNumInputs(), 0);
        EXPECT_EQ(d.GetNumOutputs(), 16);
        EXPECT_EQ(d.GetNumChannels(), 16);
        EXPECT_EQ(d.GetChannelCapacity(), 16);
        EXPECT_EQ(d.GetPresetSlotCount(), 30);
        EXPECT_EQ(d.GetFrontImageId(), c.frontImage);

        const CQuentaDeviceInfo& info = d.Info();
        EXPECT_EQ(info.firmwareVersion, 0u);
        EXPECT_EQ(info.sampleRate, 96000u);
        EXPECT_EQ(info.secondSampleRate, 96000u);
        EXPECT_EQ(info.lockWord, 0u);
        EXPECT_EQ(info.reserved86, 0x40);
        EXPECT_EQ(info.currentPreset, 0);
        EXPECT_FALSE(d.IsLocked());

        EXPECT_EQ(d.CurrentHeader().GetName(), "Current Settings");
        EXPECT_EQ(d.GetChannelName(0), "Output 1");
        EXPECT_EQ(d.GetChannelName(15), "Output 16");
        // An index one past the last output gives an empty name, not a failure.
        EXPECT_EQ(d.GetChannelName(16), "");
        // Slots count from 0 but their names from 1, so slot 29 is "Preset 30". A default name
        // does not make a slot used.
        for (int n = 0; n < 30; ++n) {
            EXPECT_EQ(d.PresetHeader(n).GetName(), "Preset " + std::to_string(n + 1));
            EXPECT_FALSE(d.IsPresetUsed(n));
        }
        // Slots past the addressed ones keep the record's own defaults.
        EXPECT_EQ(d.PresetHeader(30).GetName(), "");
        EXPECT_EQ(d.GetNetworkInputName(0), "Dante In 1");
        EXPECT_EQ(d.GetNetworkInputName(15), "Dante In 16");
        EXPECT_EQ(d.GetNetworkInputName(16), "");
        // The current settings are the family defaults: input o feeds output o.
        const CQuentaSettings& s = d.CurrentSettings();
        EXPECT_EQ(s.crossPoints[CQuentaSettings::CrossPoint(4, 4)].GetSettings().flags, 0);
        // CrossPoint takes the input first, then the output: input 3 into output 4 is muted.
        EXPECT_EQ(s.crossPoints[CQuentaSettings::CrossPoint(3, 4)].GetSettings().flags, CGainObj::kMute);
        EXPECT_EQ(d.PresetSettings(29).lowPass[0].GetSettings().bypass, 1);
    }
}

TEST_F(QuentaFixture, AnotherModelCodeHasNoOutputs)
{
    CQuentaDevice other(core.get(), 501, 9, "", CMacAddress());
    EXPECT_EQ(other.GetNumOutputs(), 0);
}

TEST_F(QuentaFixture, OwnAccessRowsNeedALockWithRestrictedAccess)
{
    CQuentaDevice& d = Add();
    // A set bit takes the right away, so the mutes view, whose bit is left clear, stays enabled
    // below.
    d.Info().accessBits = QuentaAccess::kOutputMutesEdit | QuentaAccess::kOutputPhaseView;
    EXPECT_FALSE(d.IsOutputMutesEditDisabled()) << "not locked";
    d.Info().lockWord = 0x1234;
    EXPECT_FALSE(d.IsOutputMutesEditDisabled()) << "locked without restricted access";
    // Differs from the word before by 0x20000 alone, and that bit is what brings the access bits
    // into force.
    d.Info().lockWord = 0x21234;
    EXPECT_TRUE(d.IsOutputMutesEditDisabled());
    EXPECT_TRUE(d.IsOutputPhaseViewDisabled());
    EXPECT_FALSE(d.IsOutputMutesViewDisabled());
}

TEST_F(QuentaFixture, PresetTargetsListUsedSlotsOnly)
{
    CQuentaDevice& d = Add(502, "Hall");
    d.SetPresetUsed(2, true);
    d.PresetHeader(2).SetName("Speech");
    d.SetPresetUsed(29, true);
    EXPECT_EQ(d.GetPresetItemText(2), "Hall - Speech");
    EXPECT_EQ(d.GetPresetItemText(29), "Hall - Preset 30");
    // Slot 3 still has its default header name, but because it is unused the text ignores that
    // name.
    EXPECT_EQ(d.GetPresetItemText(3), "Hall - Invalid Preset");
    std::vector<CRemotePresetEntry> items;
    d.GetPresetItems(items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].presetSlot, 2);
    EXPECT_EQ(items[1].presetSlot, 29);
    EXPECT_EQ(items[1].deviceId, d.GetId());
}

TEST_F(QuentaFixture, TheUpdateIconLivesWhileAnyDeviceDoes)
{
    EXPECT_EQ(GetUpdateIcon(), nullptr);
    {
        // The inner scopes decide when each destructor runs. No other Quenta device may be alive
        // in this test, or the null checks before and after would fail.
        CQuentaDevice first(core.get(), 502, 1, "", CMacAddress());
        const CImageResource* icon = GetUpdateIcon();
        EXPECT_NE(icon, nullptr);
        {
            CQuentaDevice second(core.get(), 507, 2, "", CMacAddress());
            EXPECT_EQ(GetUpdateIcon(), icon) << "loaded once";
        }
        EXPECT_EQ(GetUpdateIcon(), icon) << "the first device still holds it";
    }
    EXPECT_EQ(GetUpdateIcon(), nullptr);
}
