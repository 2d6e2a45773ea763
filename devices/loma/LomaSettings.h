#pragma once
// One Loma preset's DSP state. The arrays have room for the largest model
// (four inputs, four outputs); channels count inputs first, so a model's
// output o is channel inputCount + o.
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

class CLomaSettings
{
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kInputs = 4;
    static constexpr int kOutputs = 4;
    static constexpr int kChannels = 8;
    static constexpr int kInputBands = 6;
    static constexpr int kOutputBands = 8;
    static constexpr int kDeqBands = 2;

    bool operator==(const CLomaSettings&) const = default;

    // Stores version 1 (3,016 bytes, meters left out). Loads it into a
    // scratch copy kept only when whole; another version changes nothing.
    bool Serialize(CXPArchive& ar);

    // Every object but the meters and the cross-points passes its own test.
    bool IsValid() const;

    // A lock on an output's gain, delay, EQ band, high- or low-pass or
    // limiter; the outputs of a model with inputCount inputs.
    bool HasLockedParameters(int inputCount) const;

    // Every lock byte: the channels' gains and delays, every filter, the
    // limiters, compressors and cross-points, and both device bytes of the
    // dynamic EQ bands, which carry theirs.
    void ClearLocks();
    // The limiters', compressors' and dynamic EQ bands' thresholds within
    // their own reference levels: copies from a model of another full
    // scale keep what this one can take.
    void HoldThresholds();

    static int InputBand(int input, int band) { return input * kInputBands + band; }
    static int OutputBand(int output, int band) { return output * kOutputBands + band; }
    static int DeqBand(int channelOfSide, int band) { return channelOfSide * kDeqBands + band; }
    static int CrossPoint(int input, int output) { return input * kOutputs + output; }

    std::array<CGainObj, kChannels> gains;
    std::array<CMeterObj, kChannels> levelMeters;
    std::array<CMeterObj, kInputs> inputDynamicsMeters;
    std::array<CMeterObj, kOutputs> outputReductionMeters;
    std::array<CFilterObj, kInputs * kInputBands> inputBands;
    std::array<CFilterObj, kInputs> inputHighPass;
    std::array<CDEQObj, kInputs * kDeqBands> inputDeqBands;
    std::array<CMeterObj, kInputs * kDeqBands> inputDeqMeters;
    std::array<CFilterObj, kOutputs * kOutputBands> outputBands;
    std::array<CFilterObj, kOutputs> outputHighPass;
    std::array<CFilterObj, kOutputs> outputLowPass;
    std::array<CDEQObj, kOutputs * kDeqBands> outputDeqBands;
    std::array<CMeterObj, kOutputs * kDeqBands> outputDeqMeters;
    std::array<CDelayObj, kChannels> delays;
    std::array<CLimiterObj, kOutputs> limiters;
    std::array<CCompressorObj, kInputs> compressors;
    std::array<CGainObj, kInputs * kOutputs> crossPoints;

private:
    bool ObjectFields(CXPArchive& ar);
};
