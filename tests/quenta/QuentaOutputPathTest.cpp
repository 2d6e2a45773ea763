/*
 * Follows parameter values into a device's current settings along two routes: changes made by the
 * user, which may be refused, spread to linked outputs and queue messages, and values reported by
 * the device, which are applied without sending anything back. The tests write header masks, lock
 * words and settings directly, make a change, then compare the stored settings with the queue.
 * Messages accumulate, so the queue is cleared before a step whose messages are counted
 * separately. Where frames or posted work are involved, the window is pumped before the result is
 * read.
 */
#include <gtest/gtest.h>

#include "core/codec/LimiterObj.h"
#include "tests/quenta/QuentaCore.h"

namespace {

using QuentaOutputPath = QuentaCoreFixture;
constexpr const uint8_t* kMacBytes = CQuentaUnderTest::kMac;

// A different value of the address, whatever its kind.
CParameterValue Other(CParameterValue v)
{
    // An on/off value can only flip. For other kinds both value and level move by 100, because a
    // gain is carried in the level and a delay in the value; a level of -1200 becomes -1100.
    if (v.kind == ValueKind::OnOff)
        v.value = v.value ? 0 : 1;
    else {
        v.value += 100;
        v.level += 100;
    }
    return v;
}

} // namespace

TEST_F(QuentaOutputPath, TheAccessBitsRefuseAUserChangeAndNeverAReportedOne)
{
    struct SRow {
        const char* what;
        int32_t object, parameter, index, sub;
        uint32_t edit, view;
    };
    // Each row gives an address on output 2 and the edit and view bits that guard it. Either bit
    // alone must refuse the change, so each row runs twice; for phase the two bits are the same.
    const SRow rows[] = {
        {"gain", 0, 0, 0, 0, 0x1, 0x2},          {"mute", 0, 1, 0, 0, 0x800, 0x1000},
        {"phase", 0, 2, 0, 0, 0x400, 0x400},     {"delay", 2, 0, 0, 0, 0x40, 0x80},
        {"EQ band", 3, 2, 3, 0, 0x4, 0x8},       {"high-pass", 3, 2, 16, 0, 0x4, 0x8},
        {"offset gain", 13, 0, 0, 0, 0x4, 0x8},  {"limiter", 4, 0, 0, 0, 0x100, 0x200},
        {"cross-point", 12, 0, 0, 5, 0x10, 0x20}, {"network input", 14, 0, 0, 0, 0x10, 0x20},
    };
    const int32_t id = device->GetId();
    CQuentaDeviceInfo& info = device->Info();
    // Output 2 is linked with output 3: a refused change reaches neither.
    device->CurrentHeader().linkMasks[2] = device->CurrentHeader().linkMasks[3] = 0xC;
    for (const SRow& row : rows) {
        for (uint32_t bit : {row.edit, row.view}) {
            SCOPED_TRACE(std::string(row.what) + " bit " + std::to_string(bit));
            const CParameterAddress a(id, 2, row.object, row.parameter, row.index, row.sub);
            CParameterAddress linked = a;
            linked.channel = 3;
            // Read afresh each round and used both as the reference for the refusal and as the
            // value to restore.
            const CParameterValue before = device->GetParameterValue(a);
            const CParameterValue linkedBefore = device->GetParameterValue(linked);
            const CParameterValue change = Other(before);

            // Refusal takes three things together: a nonzero code in the lock word, the
            // restricted-access flag, and the matching access bit.
            info.lockWord = 0x1234 | LockWord::kRestrictedAccess;
            info.accessBits = bit;
            device->SetParameterValue(change, true, false);
            EXPECT_EQ(device->GetParameterValue(a), before) << "refused with the send flag";
            EXPECT_EQ(device->GetParameterValue(linked), linkedBefore);

            // Without restricted access, or unlocked, the bits do not count.
            for (uint32_t word : {0x1234u, static_cast<uint32_t>(LockWord::kRestrictedAccess)}) {
                // Each word lacks one half of the condition: the first has a code but no flag, the
                // second has the flag but no code.
                info.lockWord = word;
                EXPECT_FALSE(device->IsChangeRefused(a));
            }
            // The full refusing state is put back, so the next call differs from the refused one
            // only in its send flag.
            info.lockWord = 0x1234 | LockWord::kRestrictedAccess;
            device->SetParameterValue(change, false, false);
            EXPECT_NE(device->GetParameterValue(a), before) << "a reported value is applied";
            // Restored as a reported value, because a user change would still be refused here.
            device->SetParameterValue(before, false, false);
        }
    }
    info.lockWord = 0;
}

TEST_F(QuentaOutputPath, ALinkedGroupTakesGainsButNotMutesAndQueuesOneMessage)
{
    GoOnline();
    const int32_t id = device->GetId();
    // Bit n of a mask stands for output n, so 0x1E (2 + 4 + 8 + 16) links outputs 1 to 4. Each
    // member carries the same mask.
    for (int o = 1; o <= 4; ++o)
        device->CurrentHeader().linkMasks[o] = 0x1E;
    const CParameterAddress mute(id, 2, 0, 1, 0, 0);
    SetThroughCore(CParameterValue(mute, 1, ValueKind::OnOff));
    for (int o = 1; o <= 4; ++o)
        EXPECT_EQ(device->GetParameterValue({id, o, 0, 1, 0, 0}).value, o == 2 ? 1 : 0) << o;
    ASSERT_EQ(device->Queued().size(), 1u);
    // Removes the mute's message so the later count covers the gain alone.
    device->ClearQueue();

    CParameterValue gain = device->GetParameterValue({id, 2, 0, 0, 0, 0});
    gain.level = -1200;
    SetThroughCore(gain);
    // Outputs 0 and 5 lie just outside the group and must keep gain 0.
    for (int o = 0; o <= 5; ++o)
        EXPECT_EQ(device->CurrentSettings().outputGains[o].GetSettings().gain, o >= 1 && o <= 4 ? -1200 : 0) << o;
    const std::vector<CMessage> queued = device->Queued();
    ASSERT_EQ(queued.size(), 1u) << "only the addressed output's message";
    EXPECT_EQ(queued[0].GetTarget(), 2);
}

TEST_F(QuentaOutputPath, AnAutomaticLimiterFollowsTheAddressedHighPass)
{
    const int32_t id = device->GetId();
    for (int o = 0; o < 3; ++o)
        device->CurrentHeader().linkMasks[o] = 0x7;
    const CParameterAddress frequency(id, 1, 3, 2, 16, 0);
    CParameterValue hp = device->GetParameterValue(frequency);
    hp.value = 12000;
    // Sets the frequency without the send flag while the limiter is not yet switched to automatic,
    // so the coupling is first checked when that switch is made.
    device->SetParameterValue(hp, false, false);
    const auto attack = [&](int o) { return device->CurrentSettings().limiters[o].GetSettings().attack; };

    // Switching output 1 to automatic has to give outputs 0 to 2 (mask 0x7) the attack that
    // belongs to output 1's high-pass.
    SetThroughCore(CParameterValue({id, 1, 4, 5, 0, 0}, 1, ValueKind::Enumeration));
    for (int o = 0; o < 3; ++o)
        EXPECT_EQ(attack(o), LimiterAttackForFrequency(12000)) << o;

    // The high-pass bypassed: the attack from frequency 0, on every linked output.
    SetThroughCore(CParameterValue({id, 1, 3, 5, 16, 0}, 1, ValueKind::OnOff));
    for (int o = 0; o < 3; ++o)
        EXPECT_EQ(attack(o), LimiterAttackForFrequency(0)) << o;
    // The bypass must be lifted first; while it is on, the attack comes from frequency 0 and the
    // change to 8000 would not show.
    SetThroughCore(CParameterValue({id, 1, 3, 5, 16, 0}, 0, ValueKind::OnOff));
    hp.value = 8000;
    SetThroughCore(hp);
    EXPECT_EQ(attack(1), LimiterAttackForFrequency(8000)) << "a high-pass change runs the coupling again";
}

TEST_F(QuentaOutputPath, BypassAllEqRestoresExactlyTheBandsItBypassed)
{
    GoOnline();
    const int32_t id = device->GetId();
    device->CurrentHeader().linkMasks[5] = device->CurrentHeader().linkMasks[6] = 0x60;
    CQuentaSettings& s = device->CurrentSettings();
    // Returns a reference to the device's own band, but GetSettings is read into a copy below, so
    // changes reach the band only through SetSettings.
    const auto band = [&](int o, int b) -> CFilterObj& { return s.bands[CQuentaSettings::Band(o, b)]; };
    for (int o : {5, 6}) {
        // Band 4 is bypassed beforehand and band 7 is locked, on both linked outputs. They are the
        // two bands the toggle must leave as they are.
        auto f4 = band(o, 4).GetSettings();
        f4.bypass = 1;
        band(o, 4).SetSettings(f4);
        auto f7 = band(o, 7).GetSettings();
        f7.lock = 0x10;
        band(o, 7).SetSettings(f7);
    }
    const CParameterValue toggle({id, 5, -1, 32, 0, 0}, 1, ValueKind::OnOff);
    device->SetParameterValue(toggle, true, false);
    for (int o : {5, 6}) {
        EXPECT_TRUE(device->IsEqBypassed(o));
        for (int b = 0; b < 16; ++b)
            EXPECT_EQ(band(o, b).GetSettings().bypass, b == 7 ? 0 : 1) << o << " " << b;
    }
    std::vector<CMessage> queued = device->Queued();
    // Of 16 bands, number 4 already has the wanted state and number 7 is locked, which leaves 14
    // messages. Output 6 changes too but queues none.
    ASSERT_EQ(queued.size(), 14u) << "the addressed output's bands only";
    for (const CMessage& m : queued) {
        EXPECT_EQ(m.GetTarget(), 5);
        EXPECT_TRUE(m.IsKeepQueued());
    }
    device->ClearQueue();

    // Switching off must clear the bypass only on the bands the toggle had set, so band 4 keeps
    // its own and again 14 messages go out.
    CParameterValue off = toggle;
    off.value = 0;
    device->SetParameterValue(off, true, false);
    for (int o : {5, 6}) {
        EXPECT_FALSE(device->IsEqBypassed(o));
        for (int b = 0; b < 16; ++b)
            EXPECT_EQ(band(o, b).GetSettings().bypass, b == 4 ? 1 : 0) << "band 4 stays bypassed";
    }
    EXPECT_EQ(device->Queued().size(), 14u);

    // Under the EQ edit bit the user's toggle changes nothing.
    device->Info().lockWord = 0x1 | LockWord::kRestrictedAccess;
    // The EQ was left unbypassed above, so a toggle that got through would show as true.
    device->Info().accessBits = AccessBit::InputEqEdit;
    device->SetParameterValue(toggle, true, false);
    EXPECT_FALSE(device->IsEqBypassed(5));
}

TEST_F(QuentaOutputPath, TheVolumeOfTheReducedModelIsOutputZerosGain)
{
    auto owned = std::make_unique<CQuentaUnderTest>(core.get(), core->TakeNextId(), 507);
    // Moving the unique_ptr hands over ownership but not the object, so this reference stays valid
    // after the core takes the device.
    CQuentaUnderTest& d = *owned;
    core->AppendDevice(std::move(owned));
    GoOnline();
    d.SetConnected(true);
    // Discards whatever going online has queued, so the counts below belong to the gain changes.
    d.ClearQueue();
    const int32_t id = d.GetId();
    CParameterValue gain = d.GetParameterValue({id, 0, 0, 0, 0, 0});
    gain.level = -600;
    SetThroughCore(gain);
    // One change at output 0 reaches all 16 outputs, although no link mask is set here, and still
    // queues a single message.
    for (int o = 0; o < 16; ++o)
        EXPECT_EQ(d.CurrentSettings().outputGains[o].GetSettings().gain, -600) << o;
    EXPECT_EQ(d.Queued().size(), 1u);
    d.ClearQueue();

    // Another output's gain is its own, and the device hears of it.
    gain.address.channel = 3;
    gain.level = -900;
    SetThroughCore(gain);
    EXPECT_EQ(d.CurrentSettings().outputGains[3].GetSettings().gain, -900);
    // Output 4 keeps the -600 from before, which shows that a gain set at output 3 does not
    // spread.
    EXPECT_EQ(d.CurrentSettings().outputGains[4].GetSettings().gain, -600);
    ASSERT_EQ(d.Queued().size(), 1u);
    EXPECT_EQ(d.Queued()[0].GetTarget(), 3);
}

TEST_F(QuentaOutputPath, DisconnectClearsTheFireAlarmAndRedrawsOnlyAnOpenPanel)
{
    // A meters frame whose last word reports the fire-alarm mute.
    Bytes meters(136, 0);
    // The frame is 34 words of four bytes, so the last one starts at byte 132.
    PutU32LE(meters.data() + 132, 1);
    GivePanel(0);
    for (bool open : {false, true}) {
        // The alarm is raised again each round because the previous disconnect cleared it.
        device->Frame(111, meters);
        ASSERT_TRUE(device->IsFireAlarmMuted());
        device->NotePanelState(0, open);
        // Cleared right before the disconnect, so a redraw posted by the frame or the panel state
        // is not counted.
        window.ClearPosted();
        device->Disconnect();
        EXPECT_FALSE(device->IsFireAlarmMuted());
        EXPECT_EQ(Count(UWM_REDRAW_PANEL_POSTED), open ? 1 : 0) << open;
    }
}

TEST_F(QuentaOutputPath, WhatTheDeviceReportsChangesTheCurrentSettingsAndSendsNothing)
{
    GoOnline();
    const int32_t id = device->GetId();
    device->Info().currentPreset = 3;
    CQuentaSettings& s = device->CurrentSettings();

    // A current matrix block: outputs 0-3, their 16 cross-points each.
    Bytes data(1024, 0);
    // Each cross-point takes 16 bytes, 4 * 16 * 16 = 1024 in all. Output 3, input 7 lies at 16 *
    // 55 = 880 and holds -100 - 7 = -107; with output and input mixed up, the check below would
    // find -103.
    for (int o = 0; o < 4; ++o)
        for (int i = 0; i < 16; ++i)
            PutU32LE(data.data() + 16 * (16 * o + i), static_cast<uint32_t>(-100 - i));
    device->Frame(140, Concat({Words({2, 0}), data}));
    window.Pump();
    EXPECT_EQ(s.crossPoints[CQuentaSettings::CrossPoint(7, 3)].GetSettings().gain, -107);
    EXPECT_EQ(device->Info().currentPreset, 3) << "a current block marks nothing modified";

    // A channel frame: output 2's gain record (gain, mute and phase), its delay.
    device->Channel(2, 0, 0, Concat({Words({static_cast<uint32_t>(-500), 0, 0}), Bytes{0x3, 0, 0, 0}}));
    device->Channel(2, 2, 0, Words({1500}));
    window.Pump();
    EXPECT_EQ(s.outputGains[2].GetSettings().gain, -500);
    // The record's last byte group starts with 0x3, which sets both the mute and the phase bit.
    EXPECT_EQ(s.outputGains[2].GetSettings().flags & (CGainObj::kMute | CGainObj::kPhaseInvert), 0x3);
    EXPECT_EQ(device->GetParameterValue({id, 2, 2, 0, 0, 0}).value, 1500);

    // A wall panel's gain event for output 5.
    Bytes relay(72, 0);
    PutU32LE(relay.data() + 8, 2);
    // The event follows the 72-byte start: 12 zero bytes, a word at 84, the device's MAC at 88,
    // then five words from 94, of which the third, at 102, is output 5. The gain comes last, at
    // 114.
    relay = Concat({relay, Bytes(12, 0), Words({1}), Bytes(kMacBytes, kMacBytes + 6), Words({0, 0, 5, 0, 0}),
                    Words({static_cast<uint32_t>(-800)})});
    device->Relay(relay);
    window.Pump();
    EXPECT_EQ(s.outputGains[5].GetSettings().gain, -800);

    // Nothing was cleared since going online, so this covers the matrix block, the channel frames
    // and the relay together.
    EXPECT_TRUE(device->Queued().empty()) << "nothing goes back to the device";
}
