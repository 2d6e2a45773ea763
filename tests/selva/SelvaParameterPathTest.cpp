/*
 * Typed tests that send parameter changes through the core to a test device, then check the stored
 * settings, the messages queued for the device and what the device says about a control. The
 * helpers build addresses and pass changes on to SetParameterValue, while settings, header and
 * access words are written directly where a test needs a starting state. The order of GoOnline and
 * the changes matters: offline, an ordinary change is stored but leaves no message. Channels 0 to
 * 3 are inputs and outputs start at 4, so limiters are indexed by channel - 4, while gains and
 * delays take the channel itself.
 */
#include "core/codec/LimiterObj.h"
#include "core/system/ModelCodes.h"
#include "tests/selva/SelvaProbe.h"

namespace {

// Over both second-generation family rows.
template <class Probe>
class SelvaParameterPath : public TProbeFixture<Probe>
{
protected:
    using TProbeFixture<Probe>::device;
    using TProbeFixture<Probe>::core;

    // The defaults describe a plain user edit. Pass fromUser = false for a value that comes from
    // the device or for putting an old value back, and keepQueued = true for a message that later
    // changes must not replace. The rectangles the core fills in are dropped.
    void Set(const CParameterValue& value, bool fromUser = true, bool keepQueued = false)
    {
        std::vector<CRectangle> rects;
        core->SetParameterValue(value, rects, nullptr, fromUser, keepQueued, false);
    }
    // Takes the id from the device under test, so the address fits whichever row is running. Index
    // selects a band or filter and sub selects the input of a matrix cross-point; both stay 0 for
    // parameters without them.
    CParameterAddress At(int channel, int object, int parameter, int index = 0, int sub = 0) const
    {
        return {device->GetId(), channel, object, parameter, index, sub};
    }
    CSelvaSettings& S() { return device->GetCurrentSettings(); }
    // Writes the same two-channel mask to both sides, because a link has to be visible from either
    // channel. It replaces the masks rather than adding to them, so an earlier link of a or b is
    // lost.
    void Link(int a, int b)
    {
        auto& masks = device->GetCurrentHeader().linkMasks;
        const uint8_t mask = CPresetHeader4x8::OwnLinkMask(a) | CPresetHeader4x8::OwnLinkMask(b);
        masks[a] = masks[b] = mask;
    }
    // The cast is unchecked, so it holds only as long as the core under test creates CTestDevice
    // objects.
    CTestDevice& AddWallPanel()
    {
        return *static_cast<CTestDevice*>(core->AddDevice(core->CreateDevice(ModelCode::Zepa, 0, ""), 0, false));
    }
};
// The fixture is a template, so its members are dependent names and the test bodies must reach
// them through this->.
TYPED_TEST_SUITE(SelvaParameterPath, ProbeRows, SProbeRowNames);

TYPED_TEST(SelvaParameterPath, GainReachesLinkedChannelsButMuteAndPolarityOnlyTheAddressedOne)
{
    this->GoOnline();
    CTestDevice& wallPanel = this->AddWallPanel();
    this->Link(0, 1);
    struct SCase {
        int32_t parameter;
        CParameterValue value;
        bool copied;
    };
    // All three changes address input 1, which is linked to input 0. The last field says whether
    // input 0 is expected to take the value too.
    const SCase cases[] = {
        {0, CParameterValue(this->At(1, 0, 0), -600), true},
        {1, CParameterValue(this->At(1, 0, 1), 1, ValueKind::OnOff), false},
        {2, CParameterValue(this->At(1, 0, 2), 1, ValueKind::OnOff), false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.parameter);
        this->device->ClearQueue();
        wallPanel.Queue();
        this->Set(c.value);
        EXPECT_EQ(this->S().gains[1].GetValue(c.value.address), c.value);
        CParameterAddress a = c.value.address;
        a.channel = 0;
        // Looks up the same parameter on input 0 through a copy of the address with only the
        // channel changed. For the gain, a stored -600 also counts as copied; for mute and
        // polarity, value and kind must both match, and the test expects that they don't.
        EXPECT_EQ(this->S().gains[0].GetValue(a) == CParameterValue(a, c.value.value, c.value.kind) ||
                      (c.parameter == 0 && this->S().gains[0].GetSettings().gain == -600),
                  c.copied);
        const auto queued = this->device->Queued();
        ASSERT_EQ(queued.size(), 1u) << "the addressed input's message alone";
        EXPECT_EQ(queued[0].GetTarget(), 1);
        EXPECT_EQ(queued[0].GetCommand(), c.parameter);
    }
    // The panel's queue is not cleared between the cases, so this one report is the total for
    // gain, mute and polarity together.
    const auto reports = wallPanel.Queue();
    ASSERT_EQ(reports.size(), 1u) << "the gain alone is reported";
    EXPECT_EQ(reports[0]->GetCommand(), 136);

    // From the device: both inputs follow, nothing goes back, no report.
    this->device->ClearQueue();
    // With fromUser false the link still applies: the change addresses input 0 and input 1 must
    // reach -900 as well. The panel's count stays at the one report left from the user's edit.
    this->Set(CParameterValue(this->At(0, 0, 0), -900), false);
    EXPECT_EQ(this->S().gains[0].GetSettings().gain, -900);
    EXPECT_EQ(this->S().gains[1].GetSettings().gain, -900);
    EXPECT_TRUE(this->device->Queued().empty());
    EXPECT_EQ(wallPanel.Queue().size(), 1u);
}

TYPED_TEST(SelvaParameterPath, MatrixEditInACrossoverModeSwitchesToFreeRoutingUnlessBusy)
{
    this->GoOnline();
    this->device->GetCurrentHeader().routingMode = 4;
    // Channel 5 is the second output, 5 - 4 = 1, and sub 2 is the input, so the edit lands in
    // CrossPoint(2, 1).
    this->Set(CParameterValue(this->At(5, 1, 0, 0, 2), -300));
    EXPECT_EQ(this->device->GetCurrentHeader().routingMode, 1);
    EXPECT_EQ(this->S().crossPoints[CSelvaSettings::CrossPoint(2, 1)].GetSettings().gain, -300);
    auto queued = this->device->Queued();
    // Order matters here: the two messages that go with the mode switch come first, and the
    // cross-point edit follows them.
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].GetCommand(), 122);
    EXPECT_EQ(queued[0].GetPayload()[4 + 144], 1) << "the new mode travels with the names";
    EXPECT_EQ(queued[1].GetCommand(), 127);
    EXPECT_EQ(queued[2].GetTarget(), 5);
    EXPECT_EQ(queued[2].GetIndex(), 1);

    this->device->ClearQueue();
    // The first edit left the mode at 1, so it must go back to 4 before the busy case can show
    // anything. The new gain of -200 also differs from the stored -300, which makes it a real
    // change.
    this->device->GetCurrentHeader().routingMode = 4;
    this->device->SetBusy();
    this->Set(CParameterValue(this->At(5, 1, 0, 0, 2), -200));
    EXPECT_EQ(this->device->GetCurrentHeader().routingMode, 4);
    queued = this->device->Queued();
    // While busy, the edit still goes out, but without the two messages of the mode switch.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].GetIndex(), 1);
}

TYPED_TEST(SelvaParameterPath, BypassAllReleasesOnlyTheBandsItBypassedAndQueuesEvenOffline)
{
    auto bypass = [&](int band) { return this->S().inputBands[CSelvaSettings::InputBand(2, band)].GetSettings().bypass; };
    // Edits a copy of the band's settings and writes it back, so fields other than bypass and lock
    // keep their values.
    auto setBand = [&](int band, uint8_t bypassed, uint8_t lock) {
        auto& f = this->S().inputBands[CSelvaSettings::InputBand(2, band)];
        auto b = f.GetSettings();
        b.bypass = bypassed;
        b.lock = lock;
        f.SetSettings(b);
    };
    // Four special cases among the eight bands: 0 and 3 are already bypassed by hand, 5 and 6 may
    // not be changed. That leaves 1, 2, 4 and 7 for the bypass of the whole channel.
    setBand(0, 1, 0);
    setBand(3, 1, 0);
    setBand(5, 0, 0x10); // bypass locked
    setBand(6, 0, 0x80); // all locked

    this->Set(CParameterValue(this->At(2, -1, 34), 1, ValueKind::OnOff));
    EXPECT_TRUE(this->device->IsEqDefeated(2));
    for (int band : {0, 1, 2, 3, 4, 7})
        EXPECT_EQ(bypass(band), 1) << band;
    EXPECT_EQ(bypass(5), 0);
    EXPECT_EQ(bypass(6), 0);
    // The mask remembers which bands this command bypassed: bits 1, 2, 4 and 7 give 0b10010110.
    // Bands 0 and 3 are bypassed too but absent from it, which is how the release knows to leave
    // them alone.
    EXPECT_EQ(this->device->GetEqDefeatBands(2), 0b10010110u);
    auto queued = this->device->Queued();
    ASSERT_EQ(queued.size(), 4u) << "offline all the same";
    for (const CMessage& m : queued) {
        EXPECT_TRUE(m.IsKeepQueued());
        EXPECT_EQ(m.GetTarget(), 2);
    }

    // Release goes by the remembered mask and then clears it. Bands 0 and 3 therefore keep the
    // bypass they had before.
    this->Set(CParameterValue(this->At(2, -1, 34), 0, ValueKind::OnOff));
    EXPECT_FALSE(this->device->IsEqDefeated(2));
    for (int band : {1, 2, 4, 5, 6, 7})
        EXPECT_EQ(bypass(band), 0) << band;
    EXPECT_EQ(bypass(0), 1);
    EXPECT_EQ(bypass(3), 1);
    EXPECT_EQ(this->device->GetEqDefeatBands(2), 0u);
    // The queue was not cleared, so four release messages stand behind the four bypass messages: 4
    // + 4 = 8. Being marked as kept, the earlier ones are not replaced by later messages for the
    // same bands.
    EXPECT_EQ(this->device->Queued().size(), 8u);
}

TYPED_TEST(SelvaParameterPath, AutomaticLimiterFollowsTheHighPass)
{
    this->Link(6, 7);
    // Limiters exist for outputs only, so output 6 is limiter 2 and output 7 is limiter 3.
    auto attack = [&](int output) { return this->S().limiters[output - 4].GetSettings().attack; };
    this->Set(CParameterValue(this->At(6, 3, 2, 16), 12000, ValueKind::Frequency));
    // The expected attack comes from the same function the product code offers, so this test
    // covers when the attack is recalculated, not the mapping from frequency to attack.
    EXPECT_EQ(attack(6), LimiterAttackForFrequency(12000));
    EXPECT_EQ(attack(7), LimiterAttackForFrequency(12000)) << "the linked output ran its own coupling";

    // A bypassed high-pass counts as frequency 0 for the limiter, although its own frequency of
    // 12000 stays stored.
    this->Set(CParameterValue(this->At(6, 3, 5, 16), 1, ValueKind::OnOff));
    EXPECT_EQ(attack(6), LimiterAttackForFrequency(0));

    // Bypass has to end before automatic mode is switched off. This brings the attack back to the
    // value for 12000, which manual mode then holds; in the other order it would hold the value
    // for 0.
    this->Set(CParameterValue(this->At(6, 3, 5, 16), 0, ValueKind::OnOff));
    this->Set(CParameterValue(this->At(6, 4, 5), 0, ValueKind::OnOff));
    this->Set(CParameterValue(this->At(6, 3, 2, 16), 30000, ValueKind::Frequency));
    EXPECT_EQ(attack(6), LimiterAttackForFrequency(12000)) << "manual mode keeps its attack";

    // Switching automatic mode back on recalculates at once from the current high-pass frequency,
    // the 30000 set during manual mode, and does so on the linked output as well.
    this->Set(CParameterValue(this->At(6, 4, 5), 1, ValueKind::OnOff));
    EXPECT_EQ(attack(6), LimiterAttackForFrequency(30000));
    EXPECT_EQ(attack(7), LimiterAttackForFrequency(30000));
}

TYPED_TEST(SelvaParameterPath, RestrictedSectionsRefuseUserChangesOnlyUnderAPin)
{
    namespace A = AccessBit;
    struct SCase {
        const char* what;
        CParameterValue value;
        uint32_t bit;
    };
    // Each row pairs a change with one access bit that must refuse it. View and edit bits are
    // mixed, since either kind blocks a user's change.
    const SCase cases[] = {
        {"input gain", CParameterValue(this->At(0, 0, 0), -100), A::InputGainsView},
        {"output gain", CParameterValue(this->At(5, 0, 0), -100), A::OutputGainsEdit},
        {"output mute", CParameterValue(this->At(5, 0, 1), 1, ValueKind::OnOff), A::OutputMutesEdit},
        {"input polarity", CParameterValue(this->At(1, 0, 2), 1, ValueKind::OnOff), A::InputPhaseView},
        {"output delay", CParameterValue(this->At(9, 2, 0), 500, ValueKind::Delay), A::OutputDelayView},
        {"input filter", CParameterValue(this->At(2, 3, 1, 4), 300), A::InputEqEdit},
        {"output filter", CParameterValue(this->At(8, 3, 1, 12), 300), A::OutputEqView},
        {"limiter", CParameterValue(this->At(4, 4, 5), 0, ValueKind::OnOff), A::OutputLimiterEdit},
        {"compressor", CParameterValue(this->At(3, 5, 3), 90000, ValueKind::Time), A::InputCompressorView},
        {"dynamic EQ", CParameterValue(this->At(0, 6, 11, 2), 0, ValueKind::OnOff), A::InputDeqEdit},
        {"graphic EQ", CParameterValue(this->At(1, 11, 0, 27), -400), A::InputGeqView},
        {"matrix", CParameterValue(this->At(10, 1, 1, 0, 3), 0, ValueKind::OnOff), A::MatrixEdit},
    };
    this->GoOnline();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept for two purposes: to prove that a refused change left the value alone, and to
        // restore it between the steps below.
        const CParameterValue before = this->device->GetParameterValue(c.value.address);
        this->device->GetInfo().accessBits = c.bit;
        // The lock word carries the restriction flag and the PIN together. Both must be set, along
        // with the section's access bit, for a change to be refused.
        this->device->GetInfo().lockWord = LockWord::kRestrictedAccess | 4321;
        this->device->ClearQueue();
        this->device->GetInfo().currentPreset = 2;
        this->Set(c.value);
        EXPECT_EQ(this->device->GetParameterValue(c.value.address), before);
        EXPECT_TRUE(this->device->Queued().empty());
        EXPECT_EQ(this->device->GetInfo().currentPreset, 2) << "a refused change marks nothing";
        // The mask 0x55555555 keeps the even-numbered bits, which are the edit bits. For a view
        // bit it gives 0, so the condition asks nothing about the enabled state there.
        EXPECT_FALSE(this->device->IsParameterEnabled(c.value.address) && (c.bit & 0x55555555u))
            << "an edit bit disables the control";

        this->device->GetInfo().accessBits = 0;
        this->Set(c.value);
        EXPECT_NE(this->device->GetParameterValue(c.value.address), before) << "no section restricted";
        // Without this the value would still differ from before, and the check under PIN 0 would
        // pass even if that change were refused.
        this->Set(before, false);

        this->device->GetInfo().accessBits = c.bit;
        this->device->GetInfo().lockWord = LockWord::kRestrictedAccess; // PIN 0: not locked
        this->Set(c.value);
        EXPECT_NE(this->device->GetParameterValue(c.value.address), before);
        EXPECT_FALSE(this->device->Queued().empty());
        this->device->ClearQueue();
        this->Set(before, false);
    }
}

TYPED_TEST(SelvaParameterPath, OfflineChangesMarkThePresetModifiedButAMuteDoesNot)
{
    // The device stays offline throughout this test, and preset 3 starts without the modified
    // flag.
    this->device->GetInfo().currentPreset = 3;
    this->Set(CParameterValue(this->At(5, 0, 1), 1, ValueKind::OnOff));
    EXPECT_EQ(this->device->GetInfo().currentPreset, 3) << "a mute";
    this->Set(CParameterValue(this->At(5, 2, 0), 700, ValueKind::Delay));
    EXPECT_EQ(this->S().delays[5].GetSettings().delay, 700u);
    // The flag is added to the preset number rather than replacing it, so code comparing preset
    // numbers must mask it off first.
    EXPECT_EQ(this->device->GetInfo().currentPreset, 3 | CDeviceInfo::kPresetModified);
    EXPECT_TRUE(this->device->Queued().empty()) << "offline the message is freed";

    this->device->GetInfo().currentPreset = 3;
    // Values being applied to the device are not edits. The delay moves from 700 to 800, so the
    // unmarked preset is not due to an unchanged value.
    this->device->SetApplyingValues(true);
    this->Set(CParameterValue(this->At(5, 2, 0), 800, ValueKind::Delay));
    EXPECT_EQ(this->device->GetInfo().currentPreset, 3) << "while values are applied";
}

TYPED_TEST(SelvaParameterPath, KeepQueuedChangesSurviveALaterOne)
{
    this->GoOnline();
    this->Set(CParameterValue(this->At(5, 2, 0), 700, ValueKind::Delay), true, true);
    this->Set(CParameterValue(this->At(5, 2, 0), 800, ValueKind::Delay));
    this->Set(CParameterValue(this->At(5, 2, 0), 900, ValueKind::Delay));
    const auto queued = this->device->Queued();
    // Three changes to one address leave two messages: 700 is kept, and the one for 900 takes the
    // place of the one for 800.
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_TRUE(queued[0].IsKeepQueued());
    EXPECT_FALSE(queued[1].IsKeepQueued());
}

TYPED_TEST(SelvaParameterPath, ReadsAndTheControlTests)
{
    auto limiter = this->S().limiters[3].GetSettings();
    limiter.threshold = 1500;
    this->S().limiters[3].SetSettings(limiter);
    EXPECT_EQ(this->device->GetParameterValue(this->At(0, 7, 1)), CParameterValue(this->At(0, 7, 1), 0));
    // Output 7 reads limiter 3, whose threshold was just set to 1500, and the expected result is
    // -700. Input 0 has no limiter and reads 0.
    EXPECT_EQ(this->device->GetParameterValue(this->At(7, 7, 1)), CParameterValue(this->At(7, 7, 1), -700));

    struct SRead {
        CParameterAddress address;
        int32_t offline, online;
    };
    // Different numbers in each meter show which one a read came from.
    this->S().levelMeters[2].SetSettings({-1234});
    this->S().inputReductionMeters[2].SetSettings({-55});
    this->S().deqMeters[CSelvaSettings::DeqBand(2, 1)].SetSettings({-66});
    // Objects 8 and 10 both give the input reduction of -55 when online, but rest at different
    // values offline: 0 and -20000.
    const SRead reads[] = {
        {this->At(2, 7, 0), -20000, -1234},
        {this->At(2, 8, 0), 0, -55},
        {this->At(2, 10, 0), -20000, -55},
        {this->At(2, 9, 0, 1), 0, -66},
    };
    for (const SRead& r : reads) {
        SCOPED_TRACE(r.address.object);
        // The meters keep their stored numbers while offline, yet the read must return the resting
        // value instead. Going online afterwards shows that the stored number was there all along.
        this->device->SetConnected(false);
        EXPECT_EQ(this->device->GetParameterValue(r.address).level, r.offline);
        this->device->SetConnected(true);
        EXPECT_EQ(this->device->GetParameterValue(r.address).level, r.online);
    }

    // Addresses that lead nowhere: an index just past the end, an object the channel type lacks,
    // or an object or channel out of range.
    const CParameterAddress nothing[] = {
        this->At(1, 3, 1, 9),  // input band 9
        this->At(4, 3, 1, 18), // output band 18
        this->At(2, 4, 0),     // limiter on an input
        this->At(5, 6, 1, 0),  // dynamic EQ on an output
        this->At(0, 6, 1, 3),  // band 3 of a dynamic EQ
        this->At(0, 11, 0, 28),
        this->At(4, 1, 0, 0, 4), // input E to an output
        this->At(0, 1, 0, 0, 0), // a cross-point on an input
        this->At(0, 12, 0),
        this->At(12, 0, 0),
        this->At(-2, 0, 0),
    };
    for (const CParameterAddress& a : nothing) {
        SCOPED_TRACE(testing::Message() << a.channel << "/" << a.object << "/" << a.index << "/" << a.sub);
        // ValueKind::None is what separates a missing parameter from one whose value happens to be
        // 0. The later Set must be ignored rather than create or alter anything.
        EXPECT_EQ(this->device->GetParameterValue(a).kind, ValueKind::None);
        EXPECT_FALSE(this->device->IsParameterEnabled(a));
        EXPECT_FALSE(this->device->IsParameterHidden(a));
        EXPECT_FALSE(this->device->IsParameterLocked(a));
        this->device->ClearQueue();
        this->Set(CParameterValue(a, -100));
        EXPECT_EQ(this->device->GetParameterValue(a).kind, ValueKind::None);
    }

    auto gain = this->S().gains[6].GetSettings();
    // Lock bits work per parameter, so locking the gain leaves the mute and the channel's EQ
    // bypass unlocked.
    gain.lock = 0x01; // the gain alone
    this->S().gains[6].SetSettings(gain);
    EXPECT_TRUE(this->device->IsParameterLocked(this->At(6, 0, 0)));
    EXPECT_FALSE(this->device->IsParameterLocked(this->At(6, 0, 1)));
    EXPECT_FALSE(this->device->IsParameterLocked(this->At(6, -1, 34)));

    this->device->GetInfo().lockWord = LockWord::kRestrictedAccess | 1;
    this->device->GetInfo().accessBits = AccessBit::InputEqEdit | AccessBit::InputGeqEdit;
    EXPECT_FALSE(this->device->IsParameterEnabled(this->At(1, 3, 1, 2)));
    EXPECT_TRUE(this->device->IsParameterEnabled(this->At(5, 3, 1, 2)));
    // Parameter 34 of object -1 bypasses the input's EQ as a whole, so it is disabled along with
    // the single bands.
    EXPECT_FALSE(this->device->IsParameterEnabled(this->At(1, -1, 34)));
    EXPECT_TRUE(this->device->IsParameterEnabled(this->At(5, -1, 36)));
    EXPECT_FALSE(this->device->IsParameterEnabled(this->At(5, -1, 35)));
    EXPECT_FALSE(this->device->IsParameterEnabled(this->At(5, -1, 37)));
    EXPECT_TRUE(this->device->IsParameterEnabled(this->At(5, 7, 0)));
    // Returns pointers into the live settings, so writing through one changes the device's state.
    // Outputs end with the low-pass at 17 and inputs with the high-pass at 8; beyond that the
    // result is null and callers must check for it.
    EXPECT_EQ(this->device->GetFilterObject(4, 17), &this->S().outputLowPass[0]);
    EXPECT_EQ(this->device->GetFilterObject(0, 8), &this->S().inputHighPass[0]);
    EXPECT_EQ(this->device->GetFilterObject(0, 9), nullptr);
    EXPECT_EQ(this->device->GetFilterObject(12, 0), nullptr);
}

} // namespace
