/*
 * Resets preset records to a model's defaults and checks both what the reset writes and what it
 * leaves alone. ResetLomaPresetRecords() fills the settings, with the dynamics at the model's
 * reference levels, and writes the header's names and link masks. The first test hands it a record
 * from Scrambled(), so that values left over from before show up. The last one assigns one model's
 * record to another and checks that the settings are copied while the reference levels stay.
 */
#include "devices/loma/LomaDefaults.h"

#include <memory>

#include <gtest/gtest.h>

#include "devices/loma/LomaModels.h"
#include "devices/loma/LomaPresetHeader.h"
#include "devices/loma/LomaSettings.h"

namespace {

// Gain and lock are left out because ExpectFilter() demands 0 for both.
struct Filter {
    uint32_t frequency;
    uint32_t q;
    int32_t type;
    uint8_t bypass;
};

// The checks run in loops, so what tells in a failure which kind of filter was wrong.
void ExpectFilter(const CFilterObj& filter, const Filter& expected, const char* what)
{
    const auto& s = filter.GetSettings();
    EXPECT_EQ(s.gain, 0) << what;
    EXPECT_EQ(s.frequency, expected.frequency) << what;
    EXPECT_EQ(s.q, expected.q) << what;
    EXPECT_EQ(s.type, expected.type) << what;
    EXPECT_EQ(s.bypass, expected.bypass) << what;
    EXPECT_EQ(s.lock, 0) << what;
}

// A record that differs from the defaults wherever the reset reaches.
std::unique_ptr<CLomaSettings> Scrambled()
{
    auto s = std::make_unique<CLomaSettings>();
    auto g = s->gains[3].GetSettings();
    g.gain = -1000;
    g.lock = 0x81;
    s->gains[3].SetSettings(g);
    s->crossPoints[CLomaSettings::CrossPoint(2, 3)].SetSettings(g);
    auto f = s->inputBands[5].GetSettings();
    f.gain = 600;
    f.q = 1000;
    s->inputBands[5].SetSettings(f);
    // The low-pass takes an input band's whole settings, so its frequency and type come from the
    // band too, not just the gain and Q.
    s->outputLowPass[3].SetSettings(f);
    auto d = s->outputDeqBands[7].GetSettings();
    d.frequency = 777;
    s->outputDeqBands[7].SetSettings(d);
    return s;
}

} // namespace

TEST(LomaDefaults, EveryObjectAtItsDefaultAndTheDynamicsAtTheModelsReferences)
{
    const uint32_t inputBands[] = {6350, 12500, 25000, 50000, 100000, 200000};
    const uint32_t outputBands[] = {6350, 12500, 25000, 50000, 100000, 200000, 400000, 800000};
    const Filter highPass{1000, 100, 108, 0};
    // The last field is the bypass: the low-pass starts bypassed, the high-pass does not.
    const Filter lowPass{2000000, 100, 208, 1};
    // Model 203 has references 2200 and 1400, model 223 has 1200 for both, so a reset that ignored
    // its model would fail one of the passes.
    for (int model : {203, 223}) {
        SCOPED_TRACE(model);
        const SLomaModel& m = FindLomaModel(model);
        auto s = Scrambled();
        CLomaPresetHeader header;
        ResetLomaPresetRecords(*s, header, "Preset 7", m);

        // Model 203 has only two outputs, yet all eight channels are checked: the record has one
        // size and the reset covers it whole.
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(s->gains[c], CGainObj()) << c;
            EXPECT_EQ(s->delays[c], CDelayObj()) << c;
            EXPECT_EQ(s->levelMeters[c].GetSettings().level, -6000) << c;
        }
        for (int i = 0; i < 4; ++i) {
            for (int b = 0; b < 6; ++b)
                ExpectFilter(s->inputBands[CLomaSettings::InputBand(i, b)],
                             {inputBands[b], CFilterObj::kDefaultQ, CFilterObj::kParametric, 0}, "input band");
            ExpectFilter(s->inputHighPass[i], highPass, "input high-pass");
            const auto& compressor = s->compressors[i];
            // After a reset threshold and reference agree; for the inputs of model 203 both are
            // 2200.
            EXPECT_EQ(compressor.GetSettings().dynamics.threshold, m.inputReferenceLevel);
            EXPECT_EQ(compressor.GetReferenceLevel(), m.inputReferenceLevel);
            EXPECT_EQ(s->inputDynamicsMeters[i].GetSettings().level, -6000);
        }
        for (int o = 0; o < 4; ++o) {
            for (int b = 0; b < 8; ++b)
                ExpectFilter(s->outputBands[CLomaSettings::OutputBand(o, b)],
                             {outputBands[b], CFilterObj::kDefaultQ, CFilterObj::kParametric, 0}, "output band");
            ExpectFilter(s->outputHighPass[o], highPass, "output high-pass");
            ExpectFilter(s->outputLowPass[o], lowPass, "output low-pass");
            EXPECT_EQ(s->limiters[o].GetSettings().threshold, m.outputReferenceLevel);
            EXPECT_EQ(s->limiters[o].GetReferenceLevel(), m.outputReferenceLevel);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(s->crossPoints[CLomaSettings::CrossPoint(i, o)], CGainObj());
        }
        for (int b = 0; b < 8; ++b) {
            EXPECT_EQ(s->inputDeqBands[b].GetSettings(), CDEQObj().GetSettings());
            EXPECT_EQ(s->outputDeqBands[b].GetSettings(), CDEQObj().GetSettings());
        }
    }
}

TEST(LomaDefaults, HeaderNamesAndLinksOnlyTheRestStays)
{
    CLomaPresetHeader header;
    header.sampleRate = 48000;
    header.recallFlags = 0x5;
    header.deviceValueA = 9;
    header.deviceBytes = {1, 2, 3, 4};
    // Masks 3, 3 link the first two inputs. The reset leaves each channel just its own bit, 1 <<
    // k, giving 1, 2, 4, 8 and no links.
    header.inputLinkMasks = {3, 3, 4, 8};
    header.outputLinkMasks = {0xF, 0xF, 0xF, 0xF};
    auto s = std::make_unique<CLomaSettings>();
    ResetLomaPresetRecords(*s, header, "Current Settings", FindLomaModel(226));

    EXPECT_EQ(header.GetName(), "Current Settings");
    const char* names[] = {"Input A", "Input B", "Input C", "Input D", "Output 1", "Output 2", "Output 3", "Output 4"};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(header.GetChannelName(k), names[k]);
    EXPECT_EQ(header.inputLinkMasks, (std::array<uint8_t, 4>{1, 2, 4, 8}));
    EXPECT_EQ(header.outputLinkMasks, (std::array<uint8_t, 4>{1, 2, 4, 8}));
    EXPECT_EQ(header.sampleRate, 48000);
    EXPECT_EQ(header.recallFlags, 0x5u);
    EXPECT_EQ(header.deviceValueA, 9);
    EXPECT_EQ(header.deviceBytes, (std::array<uint8_t, 4>{1, 2, 3, 4}));
}

TEST(LomaDefaults, AnAssignedRecordKeepsEveryDynamicsReferenceOfItsOwn)
{
    // Model 223 holds both sides against 1200, model 203 against 2200 and 1400.
    CLomaPresetHeader header;
    auto fenn = std::make_unique<CLomaSettings>();
    ResetLomaPresetRecords(*fenn, header, "Fenn", FindLomaModel(223));
    auto loma = std::make_unique<CLomaSettings>();
    ResetLomaPresetRecords(*loma, header, "Loma", FindLomaModel(203));
    auto t = loma->compressors[1].GetSettings();
    // 1700 is neither model's reference, so finding it in fenn shows that it was copied.
    t.dynamics.threshold = 1700;
    loma->compressors[1].SetSettings(t);

    *fenn = *loma;
    // The number arrives as it was, not shifted by the 1000 between the input references 2200 and
    // 1200.
    EXPECT_EQ(fenn->compressors[1].GetSettings().dynamics.threshold, 1700);
    for (int n = 0; n < CLomaSettings::kInputs; ++n)
        EXPECT_EQ(fenn->compressors[n].GetReferenceLevel(), 1200) << n;
    for (int n = 0; n < CLomaSettings::kOutputs; ++n)
        EXPECT_EQ(fenn->limiters[n].GetReferenceLevel(), 1200) << n;
}
