/*
 * FillDistinctSettings fills a CSelvaSettings from one running counter that starts at the seed
 * times 7919. The same seed gives the same settings again, while the reference level is 2200
 * whatever the seed, so thresholds from two fills share one base. The counter goes up with each
 * value taken, so a field added in the middle shifts the values after it.
 */
#pragma once
// Settings whose every field differs from its neighbours and from the
// defaults, all inside the objects' ranges so that they survive a read.
#include "devices/proc4x8/SelvaSettings.h"

inline void FillDistinctSettings(CSelvaSettings& s, int seed)
{
    int k = seed * 7919;
    // The increment comes first: seed 3 starts at 23757, so the first gain is -(23758 % 3000) =
    // -2758. Values in a braced list are evaluated from left to right, which keeps the series
    // repeatable.
    auto next = [&k] { return ++k; };
    constexpr int32_t kReference = 2200;
    for (CGainObj& g : s.gains)
        g.SetSettings({.gain = -(next() % 3000), .secondLevel = next() % 100, .thirdLevel = -(next() % 100),
                       .flags = static_cast<uint8_t>(next() % 4), .lock = static_cast<uint8_t>(next() % 2 ? 0x81 : 0)});
    // The levels and the lock are not named here and keep the struct's defaults.
    for (CGainObj& g : s.crossPoints)
        g.SetSettings({.gain = -(next() % 6000), .flags = static_cast<uint8_t>(next() % 2)});
    for (CDelayObj& d : s.delays)
        d.SetSettings({.delay = static_cast<uint32_t>(next() % 100000), .secondDelay = static_cast<uint32_t>(next() % 50),
                       .lock = static_cast<uint8_t>(next() % 2)});
    auto band = [&](CFilterObj& f) {
        // The product is taken before the remainder, so frequencies run from 5000 to 1004999.
        f.SetSettings({.gain = -(next() % 1000), .frequency = static_cast<uint32_t>(5000 + 97 * next() % 1000000),
                       .q = static_cast<uint32_t>(100 + next() % 400), .type = 0,
                       .bypass = static_cast<uint8_t>(next() % 2), .lock = static_cast<uint8_t>(next() % 2 ? 0x88 : 0)});
    };
    for (CFilterObj& f : s.inputBands)
        band(f);
    for (CFilterObj& f : s.outputBands)
        band(f);
    auto crossover = [&](CFilterObj& f, int32_t type) {
        // Neither q nor gain varies here; the eight-byte crossover form carries neither of them.
        f.SetSettings({.frequency = static_cast<uint32_t>(2000 + 31 * next() % 1000000), .q = 100, .type = type,
                       .bypass = static_cast<uint8_t>(next() % 2), .lock = static_cast<uint8_t>(next() % 2 ? 0x82 : 0)});
    };
    for (CFilterObj& f : s.inputHighPass)
        crossover(f, 104);
    for (CFilterObj& f : s.outputHighPass)
        crossover(f, 108);
    for (CFilterObj& f : s.outputLowPass)
        crossover(f, 206);
    for (CCompressorObj& c : s.compressors) {
        c.SetReferenceLevel(kReference);
        auto v = c.GetSettings();
        // Counted down from the reference, so the relative threshold lies between 0 and -4999.
        v.dynamics = {.threshold = kReference - next() % 5000, .ratio = 1 + next() % 15,
                      .attack = static_cast<uint32_t>(100 + next() % 9000),
                      .release = static_cast<uint32_t>(200000 + next() % 9000)};
        v.knee = next() % 1200;
        v.lock = next() % 2 ? 0x80 : 0;
        c.SetSettings(v);
    }
    for (CDEQObj& d : s.deqBands) {
        d.SetReferenceLevel(kReference);
        auto v = d.GetSettings();
        v.maxEffect = 100 + next() % 1000;
        v.frequency = static_cast<uint32_t>(3000 + 13 * next() % 1000000);
        v.q = static_cast<uint32_t>(100 + next() % 400);
        v.type = next() % 3;
        v.dynamics = {.threshold = kReference - next() % 5000, .ratio = 2 + next() % 14,
                      .attack = static_cast<uint32_t>(100 + next() % 9000),
                      .release = static_cast<uint32_t>(200000 + next() % 9000)};
        v.level9 = next() % 500;
        // The top bit is set in each value, together with one of the four lowest.
        v.modeWord = 0x80000000u | (1u << (next() % 4));
        v.bypass = static_cast<uint8_t>(next() % 2);
        v.deviceByteA = static_cast<uint8_t>(next() % 256);
        v.deviceByteB = static_cast<uint8_t>(next() % 256);
        d.SetSettings(v);
    }
    for (CLimiterObj& l : s.limiters) {
        l.SetReferenceLevel(kReference);
        l.SetSettings({.threshold = kReference - next() % 3000, .attack = static_cast<uint32_t>(100 + next() % 9000),
                       .multiplierA = 2 + next() % 30, .knee = 200 + next() % 1000, .multiplierB = 2 + next() % 30,
                       .mode = next() % 2, .lock = next() % 2 ? 0x81 : 0});
    }
    for (CGEQObj& g : s.geqs) {
        CGEQObj::SSettings v;
        for (int32_t& gain : v.gains)
            gain = -(next() % 1200);
        v.bypass = static_cast<uint8_t>(next() % 2);
        v.lock = static_cast<uint8_t>(next() % 2);
        g.SetSettings(v);
    }
    // With seed 11 the counter starts at 87109 and the products stay below 13 million, well inside
    // 32 bits.
    for (int32_t& tap : s.firCoefficients)
        tap = next() * 131;
    // Seed and index both go into the name: seed 3 gives fir3-0.csv for the first.
    for (std::size_t j = 0; j < s.firNames.size(); ++j)
        s.firNames[j] = "fir" + std::to_string(seed) + "-" + std::to_string(j) + ".csv";
}
