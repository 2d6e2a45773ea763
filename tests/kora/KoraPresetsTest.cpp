/*
 * Runs preset storing and deleting, the rate switch and the resets on a device, then checks both
 * the settings left behind and the frames queued for sending. Where the preparation or an earlier
 * step may queue frames, the queue is cleared before the call under test, since the comparisons
 * cover the whole queue. The current preset is held as the slot number plus one, with 0 for none
 * and 0x80 added once it is modified: slot 3, modified, reads 0x84.
 */
#include "core/codec/FilterObj.h"
#include "tests/kora/KoraCommandFixture.h"

namespace {

class KoraPresets : public KoraCommandFixture
{
protected:
    // (command, second payload word: the part of a block), in sending order.
    std::vector<std::pair<int32_t, int32_t>> Parts()
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        // Only command 126 has its second word read. Any other frame gets -1, so its payload need
        // not be two words long.
        for (const CMessage& m : device->Queued())
            out.emplace_back(m.GetCommand(), m.GetCommand() == 126 ? static_cast<int32_t>(Word(m, 1)) : -1);
        return out;
    }
    CFilterObj& InputBand(CKoraSettings& s, int input, int band) { return s.inputBands[CKoraSettings::InputBand(input, band)]; }
    CFilterObj& OutputBand(int output, int band) { return S().outputBands[CKoraSettings::OutputBand(output, band)]; }
    // Starts from the band's present settings, so gain, q and type survive. A frequency of 0 means
    // leave the frequency alone.
    static void SetBand(CFilterObj& band, uint8_t bypass, uint8_t lock, uint32_t frequency = 0)
    {
        auto s = band.GetSettings();
        s.bypass = bypass;
        s.lock = lock;
        if (frequency)
            s.frequency = frequency;
        band.SetSettings(s);
    }
};

} // namespace

TEST_F(KoraPresets, StoringDuringAWholeEqBypassStoresTheBandsAsBeforeIt)
{
    // Input B: band 2 bypassed by itself, band 4 bypass-locked and active.
    SetBand(InputBand(S(), 1, 2), 1, 0);
    SetBand(InputBand(S(), 1, 4), 0, 0x10);
    // The bypass of the whole equalizer on input B sets the bypass of its bands, which hides which
    // ones were bypassed before. Storing has to bring that back: only band 2 may be stored as
    // bypassed, while band 0 reads 1 in the current settings and 0 in the stored ones.
    Set(CParameterValue(At(1, -1, 33), 1, ValueKind::OnOff));
    ASSERT_TRUE(device->IsEqDefeated(1));
    // Starts from another preset so that the move to 5, slot 4 plus one, shows.
    device->GetInfo().currentPreset = 2;
    device->ClearQueue();

    device->StorePreset(4);
    CKoraSettings& stored = device->GetPresetSettings(4);
    for (int b = 0; b < 6; ++b)
        EXPECT_EQ(InputBand(stored, 1, b).GetSettings().bypass, b == 2 ? 1 : 0) << b;
    EXPECT_EQ(InputBand(S(), 1, 0).GetSettings().bypass, 1) << "the current bands stay bypassed";
    EXPECT_EQ(device->GetInfo().currentPreset, 5);
    EXPECT_EQ(device->GetPresetHeader(4).GetName(), "Preset 5");
    EXPECT_EQ(Commands(), std::vector<int32_t>{114});
}

TEST_F(KoraPresets, DeletingClearsTheCurrentPresetOnlyWhenItWasCurrent)
{
    UseSlot(3, "Three", 0x4);
    UseSlot(6, "Six");
    // Slot 3 is current and modified. Deleting slot 6 must leave 0x84 untouched, and deleting slot
    // 3 must give 0 although the 0x80 mark is set, so the mark cannot take part in the slot
    // comparison.
    device->GetInfo().currentPreset = 0x80 | 4;
    device->SelectPreset(6);
    device->DeletePreset();
    EXPECT_EQ(device->GetInfo().currentPreset, 0x84);
    device->ClearQueue();
    device->SelectPreset(3);
    device->DeletePreset();
    EXPECT_EQ(device->GetInfo().currentPreset, 0);
    EXPECT_FALSE(device->IsPresetUsed(3));
    EXPECT_EQ(device->GetPresetHeader(3).GetName(), "Preset 4");
    EXPECT_EQ(device->GetPresetHeader(3).recallFlags, 0u);
    const std::vector<CMessage> queued = device->Queued();
    ASSERT_EQ(queued.size(), 1u);
    // The frame carries the slot counted from 0, while the default name restored above counts from
    // 1.
    EXPECT_EQ(FrameBytes(queued[0]), Frame(-1, 0, 116, U32(3)));
}

TEST_F(KoraPresets, TheRateSwitchesBetween48And96kHz)
{
    CKoraCommandPanel& panel = GiveCommandPanel();
    // The third step starts from neither of the two rates and ends at 48000, so only 48000 leads
    // to 96000 here.
    const struct {
        uint32_t from;
        uint32_t to;
    } steps[] = {{48000, 96000}, {96000, 48000}, {44100, 48000}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.from);
        device->GetInfo().sampleRate = s.from;
        device->ClearQueue();
        device->SwitchSampleRate();
        EXPECT_EQ(device->GetSampleRate(), s.to);
        ASSERT_EQ(device->Queued().size(), 1u);
        EXPECT_EQ(FrameBytes(device->Queued()[0]), Frame(-1, 0, 121, U32(s.to)));
        EXPECT_EQ(panel.rates.back(), s.to);
    }
}

TEST_F(KoraPresets, ResetToDefaultsMutesEveryOutputAndSendsBlock3First)
{
    device->GetInfo().currentPreset = 4;
    device->ResetToDefaults();
    // Channels 4 to 11 are the eight outputs; 0 to 3 are the inputs.
    for (int c = 4; c < 12; ++c)
        EXPECT_NE(S().gains[c].GetSettings().flags & CGainObj::kMute, 0) << c;
    EXPECT_EQ(device->GetCurrentHeader().GetName(), "Current Settings");
    EXPECT_EQ(device->GetInfo().currentPreset, 0);
    const std::vector<std::pair<int32_t, int32_t>> expected{{126, 3}, {125, -1}, {126, 0}, {126, 1}, {126, 2}};
    EXPECT_EQ(Parts(), expected);
}

TEST_F(KoraPresets, PeqResetReachesLinkedOutputsAndSkipsLockedBands)
{
    // Links go by channel and bands by output, which is the channel less 4: channels 5 and 6 are
    // outputs 1 and 2. Output 3 gets the same values but no link, as a control.
    Link(5, 6);
    for (int o : {1, 2, 3})
        for (int b = 0; b < 8; ++b) {
            CFilterObj& band = S().outputBands[CKoraSettings::OutputBand(o, b)];
            // Bypass 1 and frequency 1000 both differ from the defaults, so a band the reset did
            // not reach can be told from one it did.
            SetBand(band, 1, 0, 1000);
        }
    SetBand(OutputBand(2, 6), 1, 0x80, 1000);
    GoOnline();
    // Answers the question the reset asks before it does anything.
    window.answers = {true};
    Write(Command(34, 5), 1);

    constexpr uint32_t kDefaults[] = {6350, 12500, 25000, 50000, 100000, 200000, 400000, 800000};
    for (int o : {1, 2})
        for (int b = 0; b < 8; ++b) {
            SCOPED_TRACE(o * 10 + b);
            // Band 6 of output 2 keeps 1000 and its bypass; without the lock it would read 400000
            // and 0.
            const bool locked = o == 2 && b == 6;
            EXPECT_EQ(S().outputBands[CKoraSettings::OutputBand(o, b)].GetSettings().frequency,
                      locked ? 1000u : kDefaults[b]);
            EXPECT_EQ(S().outputBands[CKoraSettings::OutputBand(o, b)].GetSettings().bypass, locked ? 1 : 0);
        }
    EXPECT_EQ(OutputBand(3, 0).GetSettings().frequency, 1000u) << "an output not linked";
    const std::vector<std::pair<int32_t, int32_t>> expected{{126, 1}, {126, 2}};
    EXPECT_EQ(Parts(), expected);
}

TEST_F(KoraPresets, NothingMarksThePresetModifiedWhileValuesAreApplied)
{
    device->GetInfo().currentPreset = 3;
    // The flag suppresses the mark, it does not delay it: the number is still 3 here, and a
    // further call is needed to get 0x83.
    device->SetApplyingValues(true);
    device->SetPresetModified(true);
    EXPECT_EQ(device->GetInfo().currentPreset, 3);
    device->SetApplyingValues(false);
    device->SetPresetModified(true);
    EXPECT_EQ(device->GetInfo().currentPreset, 0x83);
    device->SetPresetModified(false);
    EXPECT_EQ(device->GetInfo().currentPreset, 3);
}
