/*
 * Checks what a write to one channel of an online device changes besides the addressed value:
 * linked channels, other bands, the limiters, the routing mode and the preset mark. Each test goes
 * online first, which also empties the queue, then writes through the fixture's Set and compares
 * the settings, the header or the queued messages with what is expected. Outputs are addressed as
 * channels from 4 up but stored from index 0, so channel 5 is output 1.
 */
#include "core/codec/FilterObj.h"
#include "core/codec/LimiterObj.h"
#include "core/system/ModelCodes.h"
#include "tests/kora/KoraCommandFixture.h"

namespace {

class KoraChannelPath : public KoraCommandFixture
{
protected:
    CTestDevice& AddWallPanel()
    {
        // The cast is unchecked, so it holds only while the core under test creates CTestDevice
        // objects for this model.
        return *static_cast<CTestDevice*>(core->AddDevice(core->CreateDevice(ModelCode::Zepa, 0, ""), 0, false));
    }
    CFilterObj& OutputBand(int output, int band) { return S().outputBands[CKoraSettings::OutputBand(output, band)]; }
};

} // namespace

TEST_F(KoraChannelPath, GainReachesLinkedChannelsButMuteAndPolarityStayOnTheAddressedOne)
{
    GoOnline();
    Link(0, 1);
    const struct {
        int32_t parameter;
        int32_t value;
        bool copied;
    } cases[] = {{0, -600, true}, {1, 1, false}, {2, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        device->ClearQueue();
        const CParameterValue value = c.parameter == 0 ? CParameterValue(At(0, 0, 0), c.value)
                                                       : CParameterValue(At(0, 0, c.parameter), c.value, ValueKind::OnOff);
        Set(value);
        EXPECT_EQ(S().gains[0].GetValue(value.address), value);
        CParameterValue copy = value;
        copy.address.channel = 1;
        EXPECT_EQ(S().gains[1].GetValue(copy.address) == copy, c.copied);
        ASSERT_EQ(device->Queued().size(), 1u) << "one message, for the addressed channel";
    }
}

TEST_F(KoraChannelPath, AMatrixEditInACrossoverModeSwitchesToTheGridUnlessTheWizardIsOpen)
{
    GoOnline();
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy);
        device->GetCurrentHeader().routingMode = 3;
        device->ClearQueue();
        if (busy)
            device->SetBusy();
        // Each pass writes its own gain, so the second can't succeed on the value the first left
        // in the cross-point.
        const int32_t gain = busy ? -1500 : -1200;
        Set(CParameterValue(At(4, 1, 0, 0, 2), gain));
        device->ClearBusy();
        EXPECT_EQ(S().crossPoints[CKoraSettings::CrossPoint(2, 0)].GetSettings().gain, gain);
        EXPECT_EQ(device->GetCurrentHeader().routingMode, busy ? 3 : 1);
        // When idle, the edit moves mode 3 to 1 and the list is {122, 127, 0}; when busy, mode 3
        // stays and only the 0 goes out.
        std::vector<int32_t> expected{122, 127};
        if (busy)
            expected.clear();
        expected.push_back(0); // the cross-point's parameter message
        EXPECT_EQ(Commands(), expected);
    }
}

TEST_F(KoraChannelPath, RestrictedAccessRefusesAPanelsChangeButNotAReadBack)
{
    GoOnline();
    device->GetInfo().lockWord = 1234 | 0x20000;
    device->GetInfo().accessBits = 0x2000;
    const int32_t before = S().gains[4].GetSettings().gain;
    Set(CParameterValue(At(4, 0, 0), -900));
    EXPECT_EQ(S().gains[4].GetSettings().gain, before);
    EXPECT_TRUE(device->Queued().empty());
    // The same write as above with fromUser false, so the origin of the value is all that differs
    // between refusal and acceptance.
    Set(CParameterValue(At(4, 0, 0), -900), false);
    EXPECT_EQ(S().gains[4].GetSettings().gain, -900);
    EXPECT_TRUE(device->Queued().empty()) << "a read-back sends nothing";
}

TEST_F(KoraChannelPath, BypassAllLeavesBandsBypassedOrLockedBeforeIt)
{
    GoOnline();
    auto bypassOf = [&](int band) { return OutputBand(1, band).GetSettings().bypass; };
    // Band 3 is bypassed and band 5 locked beforehand, the two states that must keep a band out of
    // the bypass-all.
    auto settings = OutputBand(1, 3).GetSettings();
    settings.bypass = 1;
    OutputBand(1, 3).SetSettings(settings);
    settings = OutputBand(1, 5).GetSettings();
    settings.lock = 0x10;
    OutputBand(1, 5).SetSettings(settings);

    Set(CParameterValue(At(5, -1, 33), 1, ValueKind::OnOff));
    EXPECT_TRUE(device->IsEqDefeated(5));
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ(bypassOf(b), b == 5 ? 0 : 1) << b;
    // 0xFF without 0x08 and 0x20 is 0xD7, six bits for the six messages below. Band 3 has to be
    // missing from the mask so that switching back leaves it bypassed.
    EXPECT_EQ(device->GetEqDefeatBands(5), 0xFFu & ~(1u << 3) & ~(1u << 5));
    EXPECT_EQ(device->Queued().size(), 6u) << "one kept message per band switched";

    Set(CParameterValue(At(5, -1, 33), 0, ValueKind::OnOff));
    EXPECT_FALSE(device->IsEqDefeated(5));
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ(bypassOf(b), b == 3 ? 1 : 0) << b;
}

TEST_F(KoraChannelPath, TheAutomaticLimiterFollowsTheHighPassOnLinkedOutputs)
{
    GoOnline();
    Link(4, 5);
    for (int o : {0, 1}) {
        auto limiter = S().limiters[o].GetSettings();
        limiter.mode = 1;
        S().limiters[o].SetSettings(limiter);
    }
    Set(CParameterValue(At(4, 3, 2, 8), 12000, ValueKind::Frequency));
    EXPECT_EQ(S().outputHighPass[1].GetSettings().frequency, 12000u) << "the link copies the high-pass";
    // If both frequencies gave the same attack, the checks below would pass on limiters that had
    // not moved.
    ASSERT_NE(LimiterAttackForFrequency(12000), LimiterAttackForFrequency(0));
    for (int o : {0, 1})
        EXPECT_EQ(S().limiters[o].GetSettings().attack, LimiterAttackForFrequency(12000)) << o;

    Set(CParameterValue(At(4, 3, 5, 8), 1, ValueKind::OnOff));
    for (int o : {0, 1})
        EXPECT_EQ(S().limiters[o].GetSettings().attack, LimiterAttackForFrequency(0))
            << "a bypassed high-pass gives 0";
}

TEST_F(KoraChannelPath, ASentGainReachesTheWallPanelsAndOnlyEditsMarkThePresetModified)
{
    GoOnline();
    CTestDevice& wallPanel = AddWallPanel();
    // The result is dropped: the call takes out what adding the panel queued, so the later checks
    // see only what the writes cause.
    wallPanel.Queue();
    device->GetInfo().currentPreset = 3;
    Set(CParameterValue(At(6, 7, 0), -2000), false);
    Set(CParameterValue(At(6, 0, 1), 1, ValueKind::OnOff));
    EXPECT_EQ(device->GetInfo().currentPreset, 3) << "meters and mutes mark nothing";
    EXPECT_TRUE(wallPanel.Queue().empty());

    Set(CParameterValue(At(6, 0, 0), -300));
    // 0x83 is preset 3 with bit 0x80 added, so the preset number survives the mark.
    EXPECT_EQ(device->GetInfo().currentPreset, 0x83);
    const auto reports = wallPanel.Queue();
    // An assertion rather than an expectation, because the next line indexes the first report.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]->GetCommand(), 136);
}
