#pragma once
// One first-generation preset's DSP state: fewer EQ bands than the second
// generation, dynamic EQ on inputs and outputs, no graphic EQ and no FIR.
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

class CKoraSettings
{
public:
    static constexpr uint32_t kVersion = 2;
    static constexpr int kInputs = 4;
    static constexpr int kOutputs = 8;
    static constexpr int kChannels = 12;
    static constexpr int kInputBands = 6;
    static constexpr int kOutputBands = 8;
    static constexpr int kDeqBands = 2;
    // The EQ bands' default frequencies (1/100 Hz), octaves from 63.5 Hz;
    // the inputs take the first six.
    static constexpr std::array<uint32_t, kOutputBands> kBandFrequencies = {6350,   12500,  25000,  50000,
                                                                            100000, 200000, 400000, 800000};

    bool operator==(const CKoraSettings&) const = default;

    // Stores version 2. Loads versions 1 and 2 into a scratch copy kept only
    // when whole; version 1 loses its locks. Another version changes nothing.
    bool Serialize(CXPArchive& ar);

    // Every object but the meters and the cross-points passes its own test.
    bool IsValid() const;
    bool HasLockedParameters() const;
    void ClearLocks();
    // What a recall takes of another preset: each side and the matrix unless
    // the recall flags leave it out, every object with its lock bytes.
    void CopyForRecall(const CKoraSettings& from, uint32_t flags);

    static int InputBand(int input, int band) { return input * kInputBands + band; }
    static int OutputBand(int output, int band) { return output * kOutputBands + band; }
    static int DeqBand(int channelOfSide, int band) { return channelOfSide * kDeqBands + band; }
    static int CrossPoint(int input, int output) { return input * kOutputs + output; }

    std::array<CGainObj, kChannels> gains;
    std::array<CMeterObj, kChannels> levelMeters;
    std::array<CMeterObj, kInputs> inputReductionMeters;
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
