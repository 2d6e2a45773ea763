#pragma once
// The output-channel files: one output's gain, delay, limiter, EQ and
// crossover filters, and in the second-generation form its FIR filter.
// Pure: the record in and out of an archive.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/codec/DEQObj.h"
#include "core/codec/DelayObj.h"
#include "core/codec/FilterObj.h"
#include "core/codec/GainObj.h"
#include "core/codec/LimiterObj.h"
#include "devices/proc4x8/KoraSettings.h"
#include "devices/proc4x8/PresetFiles4x8.h"
#include "devices/proc4x8/SelvaSettings.h"

class CXPArchive;

struct SOutputChannelRecord {
    static constexpr uint32_t kVersion = 3;
    static constexpr uint32_t kKoraVersion = 1;
    static constexpr int kKoraBands = 8;

    CGainObj gain;
    CDelayObj delay;
    CLimiterObj limiter;
    std::array<CFilterObj, CSelvaSettings::kOutputBands> bands;
    CFilterObj highPass;
    CFilterObj lowPass;
    // Read from a version-3 file; never applied to a channel.
    std::vector<int32_t> fir;
    std::string firName;

    // Output channel 4-11 of the settings, the limiter with its reference
    // level.
    void TakeFrom(const CSelvaSettings& settings, int channel);

    // Version 3 with the FIR fields.
    void Write(CXPArchive& ar);
    // Versions 0-3 over what the record holds (versions below 3 end after
    // the low-pass filter).
    PresetFiles4x8::EReadResult Read(CXPArchive& ar);
    // The first-generation file through SKoraOutputChannelRecord: 8 bands
    // read, bands 9-16 reset; its dynamic EQ is read and not kept.
    PresetFiles4x8::EReadResult ReadKora(CXPArchive& ar);
    // Every object passes its own range test.
    bool IsValid() const;

private:
    void ReadObjects(CXPArchive& ar, int bandCount);
};

// The first generation's output-channel file: version 1, gain, delay,
// limiter, 8 bands, high-pass, low-pass, 2 dynamic-EQ bands.
struct SKoraOutputChannelRecord {
    static constexpr uint32_t kVersion = 1;

    CGainObj gain;
    CDelayObj delay;
    CLimiterObj limiter;
    std::array<CFilterObj, CKoraSettings::kOutputBands> bands;
    CFilterObj highPass;
    CFilterObj lowPass;
    std::array<CDEQObj, CKoraSettings::kDeqBands> deq;

    // Output channel 4-11, the dynamics with their reference levels.
    void TakeFrom(const CKoraSettings& settings, int channel);
    // The dynamics keep the channel's reference levels.
    void ApplyTo(CKoraSettings& settings, int channel) const;
    void Write(CXPArchive& ar);
    // Over what the record holds: an object record of an unknown version
    // keeps it; only a short stream is Corrupt.
    PresetFiles4x8::EReadResult Read(CXPArchive& ar);
    bool IsValid() const;
};
