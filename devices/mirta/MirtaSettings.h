#pragma once
// One matrix preset's DSP state: every processing object of the 8 inputs,
// the 8 outputs and the local and network 8 x 8 matrices. Models with 4
// inputs use the first four input slots; the record always holds eight.
// Meters hold the last level shown and are never archived.
#include <array>
#include <cstdint>

#include "core/codec/CompressorObj.h"
#include "core/codec/DEQObj.h"
#include "core/codec/DelayObj.h"
#include "core/codec/FilterObj.h"
#include "core/codec/GainObj.h"
#include "core/codec/LimiterObj.h"
#include "core/codec/MeterObj.h"

class CXPArchive;

// The objects only this family's addresses name.
namespace MirtaObject {
constexpr int32_t kNetworkMatrix = 12;
constexpr int32_t kOffsetGain = 13;
} // namespace MirtaObject

class CMirtaSettings
{
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kInputs = 8;
    static constexpr int kOutputs = 8;
    static constexpr int kChannels = 16; // inputs 0-7, outputs 8-15
    static constexpr int kInputBands = 8;
    static constexpr int kOutputBands = 16;
    static constexpr int kDeqBands = 2;

    // Assignment follows the objects' own rules: it keeps the target's
    // reference levels.
    CMirtaSettings() = default;
    CMirtaSettings(const CMirtaSettings&) = default;
    CMirtaSettings& operator=(const CMirtaSettings&) = default;
    bool operator==(const CMirtaSettings&) const = default;

    // Stores version 1. Loads into a scratch copy kept only when whole;
    // another version or a short record changes nothing. True when whole.
    bool Serialize(CXPArchive& ar);

    // The objects' own range tests, inputs then outputs; the matrices and
    // meters are not tested. Files are refused on it.
    bool IsValid() const;

    // What a recall takes from a preset, as the recall flags say: the inputs
    // unless 0x2, both matrices unless 0x4, the outputs unless 0x8. Meters
    // stay; each object keeps its own reference level.
    void CopyForRecall(const CMirtaSettings& from, uint32_t flags);

    // Any lock on an output; the inputs and the matrices are not examined.
    bool HasLockedParameters() const;
    // Every lock but the network matrix's, which the device keeps.
    void ClearLocks();

    static int InputBand(int input, int band) { return input * kInputBands + band; }
    static int OutputBand(int output, int band) { return output * kOutputBands + band; }
    static int DeqBand(int input, int band) { return input * kDeqBands + band; }
    static int CrossPoint(int input, int output) { return input * kOutputs + output; }

    std::array<CGainObj, kChannels> gains;
    std::array<CGainObj, kOutputs> offsetGains;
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
    std::array<CGainObj, kInputs * kOutputs> localMatrix;
    std::array<CGainObj, kInputs * kOutputs> networkMatrix;

private:
    // The objects in archive order, for both directions.
    bool ObjectFields(CXPArchive& ar);
};
