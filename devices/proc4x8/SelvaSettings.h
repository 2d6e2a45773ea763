#pragma once
// One second-generation preset's DSP state: every processing object of the
// 4 inputs, the 4 x 8 matrix and the 8 outputs, and the FIR coefficients.
// Meters hold the last level shown and are never archived.
#include <array>
#include <cstdint>
#include <string>

#include "core/codec/CompressorObj.h"
#include "core/codec/DEQObj.h"
#include "core/codec/DelayObj.h"
#include "core/codec/FilterObj.h"
#include "core/codec/GEQObj.h"
#include "core/codec/GainObj.h"
#include "core/codec/LimiterObj.h"
#include "core/codec/MeterObj.h"

class CXPArchive;

class CSelvaSettings
{
public:
    static constexpr uint32_t kVersion = 4;
    static constexpr int kInputs = 4;
    static constexpr int kOutputs = 8;
    static constexpr int kChannels = 12;
    static constexpr int kInputBands = 8;
    static constexpr int kOutputBands = 16;
    static constexpr int kDeqBands = 3;
    static constexpr int kFirTaps = 1024;

    // Copying and assignment follow the objects' own rules: assignment keeps
    // the target's reference levels and filter response buffers.
    CSelvaSettings() = default;
    CSelvaSettings(const CSelvaSettings&) = default;
    CSelvaSettings& operator=(const CSelvaSettings&) = default;
    bool operator==(const CSelvaSettings&) const = default;

    // Stores version 4. Loads versions 1 to 4 into a scratch copy kept only
    // when whole (what an older version lacks is cleared; version 1 carries
    // no trustworthy locks). Another version changes nothing. True when whole.
    bool Serialize(CXPArchive& ar);
    // The load of Serialize straight into this record, for a caller that can
    // undo a failed read itself (its own scratch copy, or what it kept): no
    // 50 KB copy each way. On false the record may be part read, except for
    // another version, which changes nothing.
    bool ReadInPlace(CXPArchive& ar);

    // The objects' own range tests, inputs then outputs; the matrix, the
    // meters and the FIR data are not tested. Files are refused on it.
    bool IsValid() const;

    // Any lock on an output; inputs and the matrix are not examined.
    bool HasLockedParameters() const;
    void ClearLocks();
    // What a recalled preset brings, by its header's recall flags: the
    // inputs unless 0x2, the matrix unless 0x4, the outputs with their FIR
    // coefficients and names unless 0x8. Each object by its own assignment.
    void CopyForRecall(const CSelvaSettings& source, uint32_t flags);

    static int InputBand(int input, int band) { return input * kInputBands + band; }
    static int OutputBand(int output, int band) { return output * kOutputBands + band; }
    static int DeqBand(int input, int band) { return input * kDeqBands + band; }
    static int CrossPoint(int input, int output) { return input * kOutputs + output; }
    static int FirTap(int output, int tap) { return output * kFirTaps + tap; }

    std::array<CGainObj, kChannels> gains;
    std::array<CMeterObj, kChannels> levelMeters;
    std::array<CMeterObj, kInputs> inputReductionMeters;
    std::array<CMeterObj, kOutputs> outputReductionMeters;
    std::array<CFilterObj, kInputs * kInputBands> inputBands;
    std::array<CFilterObj, kInputs> inputHighPass;
    std::array<CDEQObj, kInputs * kDeqBands> deqBands;
    std::array<CMeterObj, kInputs * kDeqBands> deqMeters;
    std::array<CFilterObj, kOutputs * kOutputBands> outputBands;
    std::array<CFilterObj, kOutputs> outputHighPass;
    std::array<CFilterObj, kOutputs> outputLowPass;
    std::array<CDelayObj, kChannels> delays;
    std::array<CLimiterObj, kOutputs> limiters;
    std::array<CCompressorObj, kInputs> compressors;
    std::array<CGainObj, kInputs * kOutputs> crossPoints;
    std::array<CGEQObj, kInputs> geqs;
    std::array<int32_t, kOutputs * kFirTaps> firCoefficients{};
    std::array<std::string, kOutputs> firNames;

private:
    // The objects in archive order, for both directions.
    bool ObjectFields(CXPArchive& ar);
};
