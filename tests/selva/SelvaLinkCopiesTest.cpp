#include <gtest/gtest.h>

#include "tests/selva/SelvaFixture.h"

namespace {

constexpr int kOut1 = 4;
constexpr int kOut5 = 8;

template <class T, class F>
void Edit(T& object, F change)
{
    auto s = object.GetSettings();
    change(s);
    object.SetSettings(s);
}

} // namespace

TEST_F(SelvaFixture, CopyChannelSettingsOutputKeepsTargetNameMatrixAndFir)
{
    CSelvaDevice& device = Add();
    CSelvaSettings& s = device.GetCurrentSettings();
    Edit(s.gains[kOut1], [](auto& g) { g.gain = -600; g.lock = 0x81; });
    Edit(s.delays[kOut1], [](auto& d) { d.delay = 1234; });
    Edit(s.outputBands[CSelvaSettings::OutputBand(0, 15)], [](auto& f) { f.gain = 300; });
    Edit(s.outputHighPass[0], [](auto& f) { f.type = 110; });
    Edit(s.outputLowPass[0], [](auto& f) { f.type = 205; });
    Edit(s.limiters[0], [](auto& l) { l.knee = 100; });
    Edit(s.crossPoints[CSelvaSettings::CrossPoint(2, 0)], [](auto& g) { g.gain = -900; });
    s.firCoefficients[CSelvaSettings::FirTap(0, 3)] = 77;
    s.firNames[0] = "horn.txt";
    s.levelMeters[kOut1].SetSettings({.level = -1200});
    device.GetCurrentHeader().SetChannelName(kOut5, "Sub");
    const CSelvaSettings before = s;

    device.CopyChannelSettings(kOut1, kOut5);

    EXPECT_EQ(s.gains[kOut5], s.gains[kOut1]);
    EXPECT_EQ(s.delays[kOut5], s.delays[kOut1]);
    EXPECT_EQ(s.outputBands[CSelvaSettings::OutputBand(4, 15)].GetSettings().gain, 300);
    EXPECT_EQ(s.outputHighPass[4].GetSettings().type, 110);
    EXPECT_EQ(s.outputLowPass[4].GetSettings().type, 205);
    EXPECT_EQ(s.limiters[4].GetSettings().knee, 100);
    EXPECT_EQ(s.levelMeters[kOut5].GetSettings().level, -1200);
    EXPECT_EQ(device.GetCurrentHeader().GetChannelName(kOut5), "Sub");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.crossPoints[CSelvaSettings::CrossPoint(i, 4)], before.crossPoints[CSelvaSettings::CrossPoint(i, 4)]);
    EXPECT_EQ(s.firCoefficients[CSelvaSettings::FirTap(4, 3)], 0);
    EXPECT_EQ(s.firNames[4], "");
    EXPECT_EQ(s.inputBands, before.inputBands) << "inputs untouched";
}

TEST_F(SelvaFixture, CopyChannelSettingsInputTakesEverySectionWithTheCompressorReference)
{
    CSelvaDevice& device = Add();
    CSelvaSettings& s = device.GetCurrentSettings();
    Edit(s.inputBands[CSelvaSettings::InputBand(0, 7)], [](auto& f) { f.frequency = 5000; });
    Edit(s.inputHighPass[0], [](auto& f) { f.type = 103; });
    Edit(s.deqBands[CSelvaSettings::DeqBand(0, 2)], [](auto& d) { d.maxEffect = 600; });
    Edit(s.geqs[0], [](auto& g) { g.gains[27] = -500; g.bypass = 1; });
    Edit(s.compressors[0], [](auto& c) { c.knee = 200; });
    s.compressors[0].SetReferenceLevel(1000);
    s.deqBands[CSelvaSettings::DeqBand(0, 2)].SetReferenceLevel(1000);

    device.CopyChannelSettings(0, 2);

    EXPECT_EQ(s.inputBands[CSelvaSettings::InputBand(2, 7)].GetSettings().frequency, 5000u);
    EXPECT_EQ(s.inputHighPass[2].GetSettings().type, 103);
    EXPECT_EQ(s.deqBands[CSelvaSettings::DeqBand(2, 2)].GetSettings().maxEffect, 600);
    EXPECT_EQ(s.deqBands[CSelvaSettings::DeqBand(2, 2)].GetReferenceLevel(), 2200) << "its own reference stays";
    EXPECT_EQ(s.geqs[2], s.geqs[0]);
    EXPECT_EQ(s.compressors[2].GetSettings().knee, 200);
    EXPECT_EQ(s.compressors[2].GetReferenceLevel(), 1000);
}

TEST_F(SelvaFixture, CopyChannelSettingsAcrossSidesOrOutOfRangeCopiesNothing)
{
    CSelvaDevice& device = Add();
    CSelvaSettings& s = device.GetCurrentSettings();
    Edit(s.gains[0], [](auto& g) { g.gain = -300; });
    Edit(s.gains[kOut1], [](auto& g) { g.gain = -700; });
    const CSelvaSettings before = s;
    for (auto [from, to] : {std::pair{0, kOut1}, {kOut1, 1}, {-1, 0}, {0, 12}, {12, kOut5}, {3, 3}})
        device.CopyChannelSettings(from, to);
    EXPECT_EQ(s, before);
}
