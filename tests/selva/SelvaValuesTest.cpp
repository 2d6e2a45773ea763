/*
 * Feeds raw parameter blocks and whole channel dumps to a device and checks the settings that
 * result. Tests build the bytes with Put at fixed offsets, pass them to Channel and then pump the
 * window, which runs the handed-over messages; the settings are read after that. The return value
 * of Channel tells a full dump, which counts as a sign of life, from a single block or a refused
 * frame.
 */
#include "core/system/MainWindowMessages.h"
#include "tests/selva/SelvaProbe.h"

namespace {

// Over both second-generation family rows.
template <class Probe>
class SelvaValues : public TProbeFixture<Probe>
{
};
TYPED_TEST_SUITE(SelvaValues, ProbeRows, SProbeRowNames);

// Negative values are stored as two's complement: -700 becomes 0xFFFFFD44. Four bytes are written,
// so offset + 4 must not pass the end of b.
void Put(Bytes& b, uint32_t offset, int32_t value)
{
    PutU32LE(b.data() + offset, static_cast<uint32_t>(value));
}

TYPED_TEST(SelvaValues, ASingleGainBlockReachesLinkedInputsButMuteAndPolarityStayOnItsOwn)
{
    auto& masks = this->device->GetCurrentHeader().linkMasks;
    // Bits 0 and 1 in the masks of both channels link inputs 0 and 1 with each other.
    masks[0] = masks[1] = 0x03;
    Bytes gain(16, 0);
    Put(gain, 0, -700);
    // The flags byte follows at offset 12 of the 16-byte block, with mute and polarity both set.
    gain[12] = 0x03;
    EXPECT_FALSE(this->device->Channel(1, 0, 0, gain)) << "a single block is no sign of life";
    this->window.Pump();
    const auto& s = this->device->GetCurrentSettings();
    EXPECT_EQ(s.gains[0].GetSettings().gain, -700);
    // Channel 1 was addressed; channel 0 gets the gain through the link but keeps its flags at 0.
    EXPECT_EQ(s.gains[1].GetSettings().gain, -700);
    EXPECT_EQ(s.gains[1].GetSettings().flags, 0x03);
    EXPECT_EQ(s.gains[0].GetSettings().flags, 0x00);
    EXPECT_TRUE(this->device->Queued().empty()) << "nothing goes back";
}

TYPED_TEST(SelvaValues, AnOutputDumpMarksNothingModifiedAndKeepsACrossoverMode)
{
    // Values other than 0, so that a dump resetting the mode or the preset would be noticed.
    this->device->GetCurrentHeader().routingMode = 3;
    this->device->GetInfo().currentPreset = 4;
    Bytes dump(464, 0);
    Put(dump, 344, -250);        // gain
    // The crosspoints start at 388 with 16 bytes per input, so input B begins at 404 and its flags
    // are at 416.
    Put(dump, 388 + 16, -1800);  // input B to this output
    dump[388 + 16 + 12] = 1;     // muted
    Put(dump, 452, 2500);        // delay
    dump[460] = 0x80;            // delay locked
    EXPECT_TRUE(this->device->Channel(7, -1, 104, dump));
    this->window.Pump();
    const auto& s = this->device->GetCurrentSettings();
    EXPECT_EQ(s.gains[7].GetSettings().gain, -250);
    // Channel 7 is output index 3, as the four inputs come first.
    const auto& cross = s.crossPoints[CSelvaSettings::CrossPoint(1, 3)].GetSettings();
    EXPECT_EQ(cross.gain, -1800);
    EXPECT_TRUE(cross.flags & CGainObj::kMute);
    EXPECT_EQ(s.delays[7].GetSettings().delay, 2500u);
    EXPECT_EQ(s.delays[7].GetSettings().lock, 0x80);
    EXPECT_EQ(this->device->GetCurrentHeader().routingMode, 3);
    EXPECT_EQ(this->device->GetInfo().currentPreset, 4);
    EXPECT_FALSE(this->device->IsBusy());
    EXPECT_FALSE(this->device->IsApplyingValues());
    EXPECT_TRUE(this->device->Queued().empty());
}

TYPED_TEST(SelvaValues, AnInputDumpStoresThresholdsAbsolute)
{
    Bytes dump(464, 0);
    Put(dump, 16, -1000);
    Put(dump, 32, 3);
    // An input dump carries its delay at 460, an output dump at 452.
    Put(dump, 460, 800);
    EXPECT_TRUE(this->device->Channel(2, -1, 104, dump));
    this->window.Pump();
    const auto& s = this->device->GetCurrentSettings();
    // The -1000 from the dump reads back as 1200, which is 2200 higher. The limiter test below
    // shows the same distance, from -400 to 1800.
    EXPECT_EQ(this->device->GetParameterValue({this->device->GetId(), 2, 5, 0, 0, 0}).level, 1200);
    EXPECT_EQ(s.delays[2].GetSettings().delay, 800u);
}

TYPED_TEST(SelvaValues, TheLimiterModeLandsBeforeTheTimingItAllows)
{
    Bytes limiter(24, 0);
    Put(limiter, 0, -400);
    Put(limiter, 8, 3);  // multiplier A, editable only in manual mode
    // The mode comes after the multiplier in the block, so taking the fields in byte order would
    // meet the multiplier before manual mode is set.
    Put(limiter, 20, 0); // manual
    this->device->Channel(9, 4, 0, limiter);
    this->window.Pump();
    const auto& l = this->device->GetCurrentSettings().limiters[5].GetSettings();
    EXPECT_EQ(l.mode, 0);
    EXPECT_EQ(l.multiplierA, 3);
    EXPECT_EQ(l.threshold, 1800);
}

TYPED_TEST(SelvaValues, FramesNamingNothingChangeNothing)
{
    // A copy, not a reference, so the comparison at the end sees the state before the frames.
    const CSelvaSettings before = this->device->GetCurrentSettings();
    Bytes band(24, 0);
    // The first word is the band's index: 9 is refused on input channel 1, and 18 on output
    // channel 6.
    Put(band, 0, 9);
    Put(band, 8, 5000);
    EXPECT_FALSE(this->device->Channel(1, 3, 0, band));
    Put(band, 0, 18);
    EXPECT_FALSE(this->device->Channel(6, 3, 0, band));
    EXPECT_FALSE(this->device->Channel(2, 4, 0, Bytes(24, 0x11))) << "a limiter on an input";
    EXPECT_FALSE(this->device->Channel(2, -1, 104, Bytes(463, 0x11))) << "a short dump";
    // Zero messages pumped: the refused frames did not even queue a change.
    EXPECT_EQ(this->window.Pump(), 0u);
    EXPECT_TRUE(this->device->GetCurrentSettings() == before);
}

} // namespace
