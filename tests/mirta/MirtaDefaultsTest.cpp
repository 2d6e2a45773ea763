/*
 * Builds the factory state that InitDefaultSettings writes into a settings object and a preset
 * header, then reads it back through the getters. Build supplies a fresh pair for a given model,
 * so a test can edit its copy without touching another's. The first test covers values per channel
 * and band, the second the differences between models, the third the header. The last one spoils
 * chosen values step by step and asks IsValid after each stage, so the order of its steps matters.
 */
#include "devices/mirta/MirtaDefaults.h"

#include <memory>

#include <gtest/gtest.h>

#include "devices/mirta/MirtaPresetHeader.h"
#include "devices/mirta/MirtaSettings.h"

namespace {

// The unique_ptr makes this struct move-only: Build can return it by value, but a test cannot copy
// it by accident.
struct Defaults {
    std::unique_ptr<CMirtaSettings> settings = std::make_unique<CMirtaSettings>();
    CMirtaPresetHeader header;
};

Defaults Build(int32_t model)
{
    Defaults d;
    // These two marks go in before the call so that a later test can tell a field left alone from
    // one that was reset.
    d.header.recallFlags = 0x5;
    d.header.tail[3] = 0x33;
    MirtaDefaults::InitDefaultSettings(model, *d.settings, d.header, "Preset 7");
    return d;
}

} // namespace

TEST(MirtaDefaults, ObjectsAtTheirDefaults)
{
    const Defaults d = Build(501);
    const CMirtaSettings& s = *d.settings;
    const uint32_t inputBands[] = {3175, 6250, 12500, 25000, 50000, 100000, 200000, 400000};
    // Two output bands stand for each input band: outputBands[2 * b] equals inputBands[b], and the
    // odd entries double from 4375 up.
    const uint32_t outputBands[] = {3175,  4375,  6250,  8750,   12500,  17500,  25000,  35000,
                                    50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};
    for (int i = 0; i < 8; ++i) {
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(s.inputBands[CMirtaSettings::InputBand(i, b)].GetSettings().frequency, inputBands[b]);
        const auto hp = s.inputHighPass[i].GetSettings();
        EXPECT_EQ(hp.frequency, 1000u);
        EXPECT_EQ(hp.q, 100u);
        EXPECT_EQ(hp.type, 108);
        EXPECT_EQ(hp.bypass, 0);
        EXPECT_EQ(s.compressors[i].GetReferenceLevel(), 2200);
        EXPECT_EQ(s.deqBands[CMirtaSettings::DeqBand(i, 1)].GetReferenceLevel(), 2200);
        EXPECT_EQ(s.inputReductionMeters[i].GetSettings().level, -6000);
    }
    for (int j = 0; j < 8; ++j) {
        for (int b = 0; b < 16; ++b)
            EXPECT_EQ(s.outputBands[CMirtaSettings::OutputBand(j, b)].GetSettings().frequency, outputBands[b]);
        const auto hp = s.outputHighPass[j].GetSettings();
        EXPECT_EQ(hp.frequency, 1000u);
        EXPECT_EQ(hp.type, 108);
        EXPECT_EQ(hp.bypass, 0);
        const auto lp = s.outputLowPass[j].GetSettings();
        EXPECT_EQ(lp.frequency, 2000000u);
        EXPECT_EQ(lp.q, 100u);
        EXPECT_EQ(lp.type, 208);
        // Unlike the two high-pass filters, which start active, the low-pass starts bypassed with
        // its values already filled in.
        EXPECT_EQ(lp.bypass, 1);
        // One diagonal route per output in both matrices.
        for (int i = 0; i < 8; ++i) {
            for (const auto* matrix : {&s.localMatrix, &s.networkMatrix}) {
                const auto g = (*matrix)[CMirtaSettings::CrossPoint(i, j)].GetSettings();
                EXPECT_EQ(g.gain, 0);
                // The mask keeps other flag bits out of the comparison. Since every gain is 0, the
                // mute alone makes the diagonal: input 2 to output 2 is open, input 2 to output 3
                // is muted.
                EXPECT_EQ((g.flags & CGainObj::kMute) != 0, i != j) << i << " " << j;
            }
        }
    }
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(s.levelMeters[c].GetSettings().level, -6000);
    EXPECT_TRUE(s.IsValid());
}

TEST(MirtaDefaults, ByModel)
{
    struct Case {
        int32_t model;
        int32_t limiterReference[8];
        const char* input0;
        const char* input7;
        const char* output0;
        const char* output7;
    };
    // 501 and 508 expect one reference for all limiters and numbered names; 511 and 526 expect a
    // lower reference on the first four outputs and lettered names.
    for (const Case& c : {Case{501, {2200, 2200, 2200, 2200, 2200, 2200, 2200, 2200}, "Input 1", "Input 8",
                               "Output 1", "Output 8"},
                          Case{508, {2200, 2200, 2200, 2200, 2200, 2200, 2200, 2200}, "Input 1", "Input 8",
                               "Output 1", "Output 8"},
                          Case{511, {1400, 1400, 1400, 1400, 2200, 2200, 2200, 2200}, "Input A", "Input H",
                               "Output A", "Output H"},
                          Case{526, {1400, 1400, 1400, 1400, 2200, 2200, 2200, 2200}, "Input A", "Input H",
                               "Output A", "Output H"}}) {
        SCOPED_TRACE(c.model);
        const Defaults d = Build(c.model);
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(d.settings->limiters[j].GetReferenceLevel(), c.limiterReference[j]);
            // The threshold is held absolute: raised by the reference.
            CLimiterObj reset;
            // The expected threshold comes from a limiter reset on its own, so no number is fixed
            // here. For model 511, output 0 must lie 1400 above it and output 4 must lie 2200
            // above it.
            reset.Reset();
            EXPECT_EQ(d.settings->limiters[j].GetSettings().threshold,
                      reset.GetSettings().threshold + c.limiterReference[j]);
        }
        // Names 0 to 7 belong to inputs and 8 to 15 to outputs, whatever the model's real input
        // count.
        EXPECT_EQ(d.header.GetChannelName(0), c.input0);
        EXPECT_EQ(d.header.GetChannelName(7), c.input7);
        EXPECT_EQ(d.header.GetChannelName(8), c.output0);
        EXPECT_EQ(d.header.GetChannelName(15), c.output7);
    }
}

TEST(MirtaDefaults, HeaderMasksNameAndUntouchedFields)
{
    const Defaults d = Build(501);
    for (int c = 0; c < 16; ++c) {
        // Bits restart at the outputs: channel 2 and channel 10 both get 0x04, so a mask counts
        // within its own half.
        const uint8_t own = static_cast<uint8_t>(1u << (c % 8));
        EXPECT_EQ(d.header.linkMasks[c], own);
        EXPECT_EQ(d.header.secondMasks[c], own);
        EXPECT_EQ(d.header.thirdMasks[c], own);
    }
    EXPECT_EQ(d.header.GetName(), "Preset 7");
    EXPECT_EQ(d.header.sampleRate, 96000u);
    EXPECT_EQ(d.header.RoutingMode(), 0);
    EXPECT_EQ(d.header.recallFlags, 0x5u);
    EXPECT_EQ(d.header.tail[3], 0x33);
}

TEST(MirtaDefaults, ValidityIgnoresMatricesAndMetersNotOneBadOutputBand)
{
    Defaults d = Build(511);
    auto g = d.settings->localMatrix[5].GetSettings();
    g.gain = 1000000;
    d.settings->localMatrix[5].SetSettings(g);
    // The same oversized gain goes into both matrices, so that neither can be the one the validity
    // check looks at.
    d.settings->networkMatrix[9].SetSettings(g);
    d.settings->levelMeters[2].SetSettings({.level = 1000000});
    EXPECT_TRUE(d.settings->IsValid());
    // The last band of the last output is chosen because a check that stops one channel or one
    // band early would miss it.
    auto band = d.settings->outputBands[CMirtaSettings::OutputBand(7, 15)].GetSettings();
    band.frequency = 0xFFFFFFFF;
    d.settings->outputBands[CMirtaSettings::OutputBand(7, 15)].SetSettings(band);
    EXPECT_FALSE(d.settings->IsValid());
}
