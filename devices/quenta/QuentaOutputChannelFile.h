#pragma once
// The output channel file (".quentaopc"): one output's gain A, delay,
// limiter, 16 EQ bands, high-pass, low-pass and, from version 2, gain B.
// Pure: the record in and out of an archive.
#include <array>
#include <cstdint>

#include "core/codec/DelayObj.h"
#include "core/codec/FilterObj.h"
#include "core/codec/GainObj.h"
#include "core/codec/LimiterObj.h"
#include "devices/quenta/QuentaPresetFiles.h"
#include "devices/quenta/QuentaSettings.h"

class CXPArchive;

struct SQuentaOutputChannelRecord {
    static constexpr uint32_t kVersion = 2;
    // Without gain B.
    static constexpr uint32_t kFirstVersion = 1;

    CGainObj gain;
    CDelayObj delay;
    CLimiterObj limiter;
    std::array<CFilterObj, CQuentaSettings::kBands> bands;
    CFilterObj highPass;
    CFilterObj lowPass;
    CGainObj offsetGain;
    // Read from a version-2 file (always so for one taken from settings).
    bool hasOffsetGain = true;

    // Output 0-15 of the settings; the limiter with its reference level,
    // against which the file's threshold is read and kept.
    void TakeFrom(const CQuentaSettings& settings, int output);
    // Into output 0-15; gain B only when the record has it.
    void ApplyTo(CQuentaSettings& settings, int output) const;

    // Version 2.
    void Write(CXPArchive& ar);
    // Versions 1 and 2 over what the record holds: an object record of
    // another version keeps what the object held. UnknownVersion for any
    // other file version; Corrupt for a stream that ran short.
    QuentaPresetFiles::EReadResult Read(CXPArchive& ar);
    // Every object passes its own range test.
    bool IsValid() const;
};
