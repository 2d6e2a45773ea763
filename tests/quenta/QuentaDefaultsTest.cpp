/*
 * Checks what InitQuentaDefaults writes into a settings object and a preset header. FillDefaults
 * first plants values that differ from the defaults, then runs the function and returns both
 * objects, so a field that was skipped shows up as its planted value. Two tests compare that
 * result with the expected defaults. The last one copies it and spoils single fields to find out
 * what IsValid looks at.
 */
#include "devices/quenta/QuentaDefaults.h"

#include <gtest/gtest.h>

#include <memory>

#include "devices/quenta/QuentaPresetHeader.h"
#include "devices/quenta/QuentaSettings.h"

namespace {

// The settings live on the heap behind a unique_ptr, so returning a Filled moves a pointer instead
// of copying the whole settings object.
struct Filled {
    std::unique_ptr<CQuentaSettings> settings = std::make_unique<CQuentaSettings>();
    CQuentaPresetHeader header;
};

// Starts from values the defaults must overwrite, or must keep.
Filled FillDefaults(bool amplifier)
{
    Filled f;
    for (auto& gain : f.settings->outputGains)
        gain.SetSettings({-500, 10, 20, CGainObj::kMute, 0x81});
    for (auto& band : f.settings->bands)
        band.SetSettings({300, 5000, 700, 3, 1, 0x82});
    f.settings->crossPoints[CQuentaSettings::CrossPoint(0, 0)].SetSettings({-100, 0, 0, CGainObj::kMute, 0});
    // Of the header fields planted here, recallFlags and reserved260 must survive; modeByte,
    // sampleRate and linkMasks must be overwritten.
    f.header.recallFlags = 0x9;
    f.header.reserved260 = 5;
    f.header.modeByte = 3;
    f.header.sampleRate = 48000;
    f.header.linkMasks[2] = 0x7;
    // The name is 70 characters long on purpose, so that it has to be cut: the header test expects
    // 63 of them back.
    InitQuentaDefaults(*f.settings, f.header, std::string(70, 'p'), amplifier);
    return f;
}

} // namespace

TEST(QuentaDefaults, EveryOutputStartsFlatAndFedByItsOwnInput)
{
    const Filled f = FillDefaults(false);
    const CQuentaSettings& s = *f.settings;
    const uint32_t bandFrequencies[16] = {3175,  4375,   6250,   8750,   12500,  17500,  25000,  35000,
                                          50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};
    for (int o = 0; o < 16; ++o) {
        SCOPED_TRACE(o);
        EXPECT_EQ(s.outputGains[o].GetSettings(), CGainObj::SSettings{});
        EXPECT_EQ(s.offsetGains[o].GetSettings(), CGainObj::SSettings{});
        EXPECT_EQ(s.inputGains[o].GetSettings(), CGainObj::SSettings{});
        EXPECT_EQ(s.delays[o].GetSettings(), CDelayObj::SSettings{});
        EXPECT_EQ(s.outputMeters[o].GetSettings().level, -6000);
        for (int b = 0; b < 16; ++b)
            EXPECT_EQ(s.bands[CQuentaSettings::Band(o, b)].GetSettings(),
                      (CFilterObj::SSettings{0, bandFrequencies[b], 300, 0, 0, 0}));
        EXPECT_EQ(s.highPass[o].GetSettings(), (CFilterObj::SSettings{0, 1000, 100, 108, 0, 0}));
        // The fifth value is the bypass: the low pass starts bypassed, while the high pass above
        // starts with 0 there.
        EXPECT_EQ(s.lowPass[o].GetSettings(), (CFilterObj::SSettings{0, 2000000, 100, 208, 1, 0}));
        EXPECT_EQ(s.limiters[o].GetSettings(), (CLimiterObj::SSettings{2200, 45000, 16, 400, 16, 1, 0}));
        EXPECT_EQ(s.limiters[o].GetReferenceLevel(), 2200);
        for (int i = 0; i < 16; ++i) {
            // Just the diagonal of the matrix is open. Output 4, for instance, hears input 4, and
            // its other 15 cross points are muted.
            const uint8_t flags = i == o ? 0 : CGainObj::kMute;
            EXPECT_EQ(s.crossPoints[CQuentaSettings::CrossPoint(i, o)].GetSettings(),
                      (CGainObj::SSettings{0, 0, 0, flags, 0}));
        }
    }
    EXPECT_TRUE(s.IsValid());
    EXPECT_FALSE(s.HasLockedParameters());
}

TEST(QuentaDefaults, TheHeaderIsNamedAndLinkedEachOutputAlone)
{
    for (const bool amplifier : {false, true}) {
        SCOPED_TRACE(amplifier);
        const Filled f = FillDefaults(amplifier);
        const CQuentaPresetHeader& h = f.header;
        EXPECT_EQ(h.GetName(), std::string(63, 'p'));
        EXPECT_EQ(h.GetOutputName(0), amplifier ? "Output A" : "Output 1");
        EXPECT_EQ(h.GetOutputName(15), amplifier ? "Output P" : "Output 16");
        // Output o gets the mask 1 << o, a link group of its own: output 2 gives 0x4 in place of
        // the planted 0x7, and output 15 gives 0x8000.
        EXPECT_EQ(h.linkMasks[2], 0x4u);
        EXPECT_EQ(h.secondMasks[15], 0x8000u);
        EXPECT_EQ(h.thirdMasks[0], 0x1u);
        EXPECT_EQ(h.modeByte, 0);
        EXPECT_EQ(h.sampleRate, 96000);
        EXPECT_EQ(h.recallFlags, 0x9u); // left as it was
        EXPECT_EQ(h.reserved260, 5);
    }
}

TEST(QuentaSettings, ABadLimiterAttackFailsTheValidityTest)
{
    const Filled f = FillDefaults(false);
    auto s = std::make_unique<CQuentaSettings>(*f.settings);
    auto limiter = s->limiters[9].GetSettings();
    limiter.attack = 0xFFFFFFFF;
    s->limiters[9].SetSettings(limiter);
    EXPECT_FALSE(s->IsValid());
    // The matrix and the input gains are not tested.
    auto matrix = std::make_unique<CQuentaSettings>(*f.settings);
    // A true result from IsValid therefore says nothing about the gains in these two arrays.
    matrix->crossPoints[5].SetSettings({-50000, 0, 0, 0, 0});
    matrix->inputGains[5].SetSettings({-50000, 0, 0, 0, 0});
    EXPECT_TRUE(matrix->IsValid());
}
