#pragma once
// One Quenta preset's DSP state: per output two gains, 16 EQ bands, the
// crossover pair, a delay, a limiter and two meters; the network matrix and
// the gain of each network input before it.
#include <array>
#include <cstdint>

#include "core/codec/DelayObj.h"
#include "core/codec/FilterObj.h"
#include "core/codec/GainObj.h"
#include "core/codec/LimiterObj.h"
#include "core/codec/MeterObj.h"

class CXPArchive;

class CQuentaSettings
{
public:
    static constexpr int kOutputs = 16;
    static constexpr int kInputs = 16;
    static constexpr int kBands = 16;

    bool operator==(const CQuentaSettings&) const = default;

    // Version 1, a fixed order and no lengths. Loading reads into a scratch
    // copy kept only when whole; another version changes nothing, and the
    // caller must treat it as a failure since it cannot be stepped over.
    // The meters are never stored and keep their values.
    bool Serialize(CXPArchive& ar);

    // Each output's gains, delay, limiter, crossover and bands pass their
    // own tests; the matrix, the input gains and the meters are not tested.
    bool IsValid() const;
    // The matrix and the input gains carry no locks that count here.
    bool HasLockedParameters() const;
    void ClearLocks();

    static int Band(int output, int band) { return output * kBands + band; }
    static int CrossPoint(int input, int output) { return input * kOutputs + output; }

    std::array<CGainObj, kOutputs> outputGains;
    std::array<CGainObj, kOutputs> offsetGains;
    std::array<CMeterObj, kOutputs> outputMeters;
    std::array<CMeterObj, kOutputs> secondMeters;
    std::array<CFilterObj, kOutputs * kBands> bands;
    std::array<CFilterObj, kOutputs> highPass;
    std::array<CFilterObj, kOutputs> lowPass;
    std::array<CDelayObj, kOutputs> delays;
    std::array<CLimiterObj, kOutputs> limiters;
    std::array<CGainObj, kInputs * kOutputs> crossPoints;
    std::array<CGainObj, kInputs> inputGains;

private:
    bool ObjectFields(CXPArchive& ar);
};
