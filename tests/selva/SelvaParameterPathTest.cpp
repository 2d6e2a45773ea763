#include "core/codec/LimiterObj.h"
#include "core/system/ModelCodes.h"
#include "tests/selva/SelvaProbe.h"

namespace {

class SelvaParameterPath : public SelvaProbeFixture
{
protected:
    void Set(const CParameterValue& value, bool fromUser = true, bool keepQueued = false)
    {
        std::vector<CRectangle> rects;
        core->SetParameterValue(value, rects, nullptr, fromUser, keepQueued, false);
    }
    CParameterAddress At(int channel, int object, int parameter, int index = 0, int sub = 0) const
    {
        return {device->GetId(), channel, object, parameter, index, sub};
    }
    CSelvaSettings& S() { return device->GetCurrentSettings(); }
    void Link(int a, int b)
    {
        auto& masks = device->GetCurrentHeader().linkMasks;
        const uint8_t mask = CPresetHeader4x8::OwnLinkMask(a) | CPresetHeader4x8::OwnLinkMask(b);
        masks[a] = masks[b] = mask;
    }
    CTestDevice& AddWallPanel()
    {
        return *static_cast<CTestDevice*>(core->AddDevice(core->CreateDevice(ModelCode::Zepa, 0, ""), 0, false));
    }
};

TEST_F(SelvaParameterPath, GainReachesLinkedChannelsButMuteAndPolarityOnlyTheAddressedOne)
{
    GoOnline();
    CTestDevice& wallPanel = AddWallPanel();
    Link(0, 1);
    struct SCase {
        int32_t parameter;
        CParameterValue value;
        bool copied;
    };
    const SCase cases[] = {
        {0, CParameterValue(At(1, 0, 0), -600), true},
        {1, CParameterValue(At(1, 0, 1), 1, ValueKind::OnOff), false},
        {2, CParameterValue(At(1, 0, 2), 1, ValueKind::OnOff), false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.parameter);
        device->ClearQueue();
        wallPanel.Queue();
        Set(c.value);
        EXPECT_EQ(S().gains[1].GetValue(c.value.address), c.value);
        CParameterAddress a = c.value.address;
        a.channel = 0;
        EXPECT_EQ(S().gains[0].GetValue(a) == CParameterValue(a, c.value.value, c.value.kind) ||
                      (c.parameter == 0 && S().gains[0].GetSettings().gain == -600),
                  c.copied);
        const auto queued = device->Queued();
        ASSERT_EQ(queued.size(), 1u) << "the addressed input's message alone";
        EXPECT_EQ(queued[0].GetTarget(), 1);
        EXPECT_EQ(queued[0].GetCommand(), c.parameter);
    }
    const auto reports = wallPanel.Queue();
    ASSERT_EQ(reports.size(), 1u) << "the gain alone is reported";
    EXPECT_EQ(reports[0]->GetCommand(), 136);

    // From the device: both inputs follow, nothing goes back, no report.
    device->ClearQueue();
    Set(CParameterValue(At(0, 0, 0), -900), false);
    EXPECT_EQ(S().gains[0].GetSettings().gain, -900);
    EXPECT_EQ(S().gains[1].GetSettings().gain, -900);
    EXPECT_TRUE(device->Queued().empty());
    EXPECT_EQ(wallPanel.Queue().size(), 1u);
}

TEST_F(SelvaParameterPath, MatrixEditInACrossoverModeSwitchesToFreeRoutingUnlessBusy)
{
    GoOnline();
    device->GetCurrentHeader().routingMode = 4;
    Set(CParameterValue(At(5, 1, 0, 0, 2), -300));
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 1);
    EXPECT_EQ(S().crossPoints[CSelvaSettings::CrossPoint(2, 1)].GetSettings().gain, -300);
    auto queued = device->Queued();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].GetCommand(), 122);
    EXPECT_EQ(queued[0].GetPayload()[4 + 144], 1) << "the new mode travels with the names";
    EXPECT_EQ(queued[1].GetCommand(), 127);
    EXPECT_EQ(queued[2].GetTarget(), 5);
    EXPECT_EQ(queued[2].GetIndex(), 1);

    device->ClearQueue();
    device->GetCurrentHeader().routingMode = 4;
    device->SetBusy();
    Set(CParameterValue(At(5, 1, 0, 0, 2), -200));
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 4);
    queued = device->Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].GetIndex(), 1);
}

TEST_F(SelvaParameterPath, BypassAllReleasesOnlyTheBandsItBypassedAndQueuesEvenOffline)
{
    auto bypass = [&](int band) { return S().inputBands[CSelvaSettings::InputBand(2, band)].GetSettings().bypass; };
    auto setBand = [&](int band, uint8_t bypassed, uint8_t lock) {
        auto& f = S().inputBands[CSelvaSettings::InputBand(2, band)];
        auto b = f.GetSettings();
        b.bypass = bypassed;
        b.lock = lock;
        f.SetSettings(b);
    };
    setBand(0, 1, 0);
    setBand(3, 1, 0);
    setBand(5, 0, 0x10); // bypass locked
    setBand(6, 0, 0x80); // all locked

    Set(CParameterValue(At(2, -1, 34), 1, ValueKind::OnOff));
    EXPECT_TRUE(device->IsEqDefeated(2));
    for (int band : {0, 1, 2, 3, 4, 7})
        EXPECT_EQ(bypass(band), 1) << band;
    EXPECT_EQ(bypass(5), 0);
    EXPECT_EQ(bypass(6), 0);
    EXPECT_EQ(device->GetEqDefeatBands(2), 0b10010110u);
    auto queued = device->Queued();
    ASSERT_EQ(queued.size(), 4u) << "offline all the same";
    for (const CMessage& m : queued) {
        EXPECT_TRUE(m.IsKeepQueued());
        EXPECT_EQ(m.GetTarget(), 2);
    }

    Set(CParameterValue(At(2, -1, 34), 0, ValueKind::OnOff));
    EXPECT_FALSE(device->IsEqDefeated(2));
    for (int band : {1, 2, 4, 5, 6, 7})
        EXPECT_EQ(bypass(band), 0) << band;
    EXPECT_EQ(bypass(0), 1);
    EXPECT_EQ(bypass(3), 1);
    EXPECT_EQ(device->GetEqDefeatBands(2), 0u);
    EXPECT_EQ(device->Queued().size(), 8u);
}

TEST_F(SelvaParameterPath, AutomaticLimiterFollowsTheHighPass)
{
    Link(6, 7);
    auto attack = [&](int output) { return S().limiters[output - 4].GetSettings().attack; };
    Set(CParameterValue(At(6, 3, 2, 16), 12000, ValueKind::Frequency));
    EXPECT_EQ(attack(6), LimiterAttackForFrequency(12000));
    EXPECT_EQ(attack(7), LimiterAttackForFrequency(12000)) << "the linked output ran its own coupling";

    Set(CParameterValue(At(6, 3, 5, 16), 1, ValueKind::OnOff));
    EXPECT_EQ(attack(6), LimiterAttackForFrequency(0));

    Set(CParameterValue(At(6, 3, 5, 16), 0, ValueKind::OnOff));
    Set(CParameterValue(At(6, 4, 5), 0, ValueKind::OnOff));
    Set(CParameterValue(At(6, 3, 2, 16), 30000, ValueKind::Frequency));
    EXPECT_EQ(attack(6), LimiterAttackForFrequency(12000)) << "manual mode keeps its attack";

    Set(CParameterValue(At(6, 4, 5), 1, ValueKind::OnOff));
    EXPECT_EQ(attack(6), LimiterAttackForFrequency(30000));
    EXPECT_EQ(attack(7), LimiterAttackForFrequency(30000));
}

TEST_F(SelvaParameterPath, RestrictedSectionsRefuseUserChangesOnlyUnderAPin)
{
    namespace A = AccessBit;
    struct SCase {
        const char* what;
        CParameterValue value;
        uint32_t bit;
    };
    const SCase cases[] = {
        {"input gain", CParameterValue(At(0, 0, 0), -100), A::InputGainsView},
        {"output gain", CParameterValue(At(5, 0, 0), -100), A::OutputGainsEdit},
        {"output mute", CParameterValue(At(5, 0, 1), 1, ValueKind::OnOff), A::OutputMutesEdit},
        {"input polarity", CParameterValue(At(1, 0, 2), 1, ValueKind::OnOff), A::InputPhaseView},
        {"output delay", CParameterValue(At(9, 2, 0), 500, ValueKind::Delay), A::OutputDelayView},
        {"input filter", CParameterValue(At(2, 3, 1, 4), 300), A::InputEqEdit},
        {"output filter", CParameterValue(At(8, 3, 1, 12), 300), A::OutputEqView},
        {"limiter", CParameterValue(At(4, 4, 5), 0, ValueKind::OnOff), A::OutputLimiterEdit},
        {"compressor", CParameterValue(At(3, 5, 3), 90000, ValueKind::Time), A::InputCompressorView},
        {"dynamic EQ", CParameterValue(At(0, 6, 11, 2), 0, ValueKind::OnOff), A::InputDeqEdit},
        {"graphic EQ", CParameterValue(At(1, 11, 0, 27), -400), A::InputGeqView},
        {"matrix", CParameterValue(At(10, 1, 1, 0, 3), 0, ValueKind::OnOff), A::MatrixEdit},
    };
    GoOnline();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CParameterValue before = device->GetParameterValue(c.value.address);
        device->GetInfo().accessBits = c.bit;
        device->GetInfo().lockWord = LockWord::kRestrictedAccess | 4321;
        device->ClearQueue();
        device->GetInfo().currentPreset = 2;
        Set(c.value);
        EXPECT_EQ(device->GetParameterValue(c.value.address), before);
        EXPECT_TRUE(device->Queued().empty());
        EXPECT_EQ(device->GetInfo().currentPreset, 2) << "a refused change marks nothing";
        EXPECT_FALSE(device->IsParameterEnabled(c.value.address) && (c.bit & 0x55555555u))
            << "an edit bit disables the control";

        device->GetInfo().accessBits = 0;
        Set(c.value);
        EXPECT_NE(device->GetParameterValue(c.value.address), before) << "no section restricted";
        Set(before, false);

        device->GetInfo().accessBits = c.bit;
        device->GetInfo().lockWord = LockWord::kRestrictedAccess; // PIN 0: not locked
        Set(c.value);
        EXPECT_NE(device->GetParameterValue(c.value.address), before);
        EXPECT_FALSE(device->Queued().empty());
        device->ClearQueue();
        Set(before, false);
    }
}

TEST_F(SelvaParameterPath, OfflineChangesMarkThePresetModifiedButAMuteDoesNot)
{
    device->GetInfo().currentPreset = 3;
    Set(CParameterValue(At(5, 0, 1), 1, ValueKind::OnOff));
    EXPECT_EQ(device->GetInfo().currentPreset, 3) << "a mute";
    Set(CParameterValue(At(5, 2, 0), 700, ValueKind::Delay));
    EXPECT_EQ(S().delays[5].GetSettings().delay, 700u);
    EXPECT_EQ(device->GetInfo().currentPreset, 3 | CDeviceInfo::kPresetModified);
    EXPECT_TRUE(device->Queued().empty()) << "offline the message is freed";

    device->GetInfo().currentPreset = 3;
    device->SetApplyingValues(true);
    Set(CParameterValue(At(5, 2, 0), 800, ValueKind::Delay));
    EXPECT_EQ(device->GetInfo().currentPreset, 3) << "while values are applied";
}

TEST_F(SelvaParameterPath, KeepQueuedChangesSurviveALaterOne)
{
    GoOnline();
    Set(CParameterValue(At(5, 2, 0), 700, ValueKind::Delay), true, true);
    Set(CParameterValue(At(5, 2, 0), 800, ValueKind::Delay));
    Set(CParameterValue(At(5, 2, 0), 900, ValueKind::Delay));
    const auto queued = device->Queued();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_TRUE(queued[0].IsKeepQueued());
    EXPECT_FALSE(queued[1].IsKeepQueued());
}

TEST_F(SelvaParameterPath, ReadsAndTheControlTests)
{
    auto limiter = S().limiters[3].GetSettings();
    limiter.threshold = 1500;
    S().limiters[3].SetSettings(limiter);
    EXPECT_EQ(device->GetParameterValue(At(0, 7, 1)), CParameterValue(At(0, 7, 1), 0));
    EXPECT_EQ(device->GetParameterValue(At(7, 7, 1)), CParameterValue(At(7, 7, 1), -700));

    struct SRead {
        CParameterAddress address;
        int32_t offline, online;
    };
    S().levelMeters[2].SetSettings({-1234});
    S().inputReductionMeters[2].SetSettings({-55});
    S().deqMeters[CSelvaSettings::DeqBand(2, 1)].SetSettings({-66});
    const SRead reads[] = {
        {At(2, 7, 0), -20000, -1234},
        {At(2, 8, 0), 0, -55},
        {At(2, 10, 0), -20000, -55},
        {At(2, 9, 0, 1), 0, -66},
    };
    for (const SRead& r : reads) {
        SCOPED_TRACE(r.address.object);
        device->SetConnected(false);
        EXPECT_EQ(device->GetParameterValue(r.address).level, r.offline);
        device->SetConnected(true);
        EXPECT_EQ(device->GetParameterValue(r.address).level, r.online);
    }

    const CParameterAddress nothing[] = {
        At(1, 3, 1, 9),  // input band 9
        At(4, 3, 1, 18), // output band 18
        At(2, 4, 0),     // limiter on an input
        At(5, 6, 1, 0),  // dynamic EQ on an output
        At(0, 6, 1, 3),  // band 3 of a dynamic EQ
        At(0, 11, 0, 28),
        At(4, 1, 0, 0, 4), // input E to an output
        At(0, 1, 0, 0, 0), // a cross-point on an input
        At(0, 12, 0),
        At(12, 0, 0),
        At(-2, 0, 0),
    };
    for (const CParameterAddress& a : nothing) {
        SCOPED_TRACE(testing::Message() << a.channel << "/" << a.object << "/" << a.index << "/" << a.sub);
        EXPECT_EQ(device->GetParameterValue(a).kind, ValueKind::None);
        EXPECT_FALSE(device->IsParameterEnabled(a));
        EXPECT_FALSE(device->IsParameterHidden(a));
        EXPECT_FALSE(device->IsParameterLocked(a));
        device->ClearQueue();
        Set(CParameterValue(a, -100));
        EXPECT_EQ(device->GetParameterValue(a).kind, ValueKind::None);
    }

    auto gain = S().gains[6].GetSettings();
    gain.lock = 0x01; // the gain alone
    S().gains[6].SetSettings(gain);
    EXPECT_TRUE(device->IsParameterLocked(At(6, 0, 0)));
    EXPECT_FALSE(device->IsParameterLocked(At(6, 0, 1)));
    EXPECT_FALSE(device->IsParameterLocked(At(6, -1, 34)));

    device->GetInfo().lockWord = LockWord::kRestrictedAccess | 1;
    device->GetInfo().accessBits = AccessBit::InputEqEdit | AccessBit::InputGeqEdit;
    EXPECT_FALSE(device->IsParameterEnabled(At(1, 3, 1, 2)));
    EXPECT_TRUE(device->IsParameterEnabled(At(5, 3, 1, 2)));
    EXPECT_FALSE(device->IsParameterEnabled(At(1, -1, 34)));
    EXPECT_TRUE(device->IsParameterEnabled(At(5, -1, 36)));
    EXPECT_FALSE(device->IsParameterEnabled(At(5, -1, 35)));
    EXPECT_FALSE(device->IsParameterEnabled(At(5, -1, 37)));
    EXPECT_TRUE(device->IsParameterEnabled(At(5, 7, 0)));
    EXPECT_EQ(device->GetFilterObject(4, 17), &S().outputLowPass[0]);
    EXPECT_EQ(device->GetFilterObject(0, 8), &S().inputHighPass[0]);
    EXPECT_EQ(device->GetFilterObject(0, 9), nullptr);
    EXPECT_EQ(device->GetFilterObject(12, 0), nullptr);
}

} // namespace
