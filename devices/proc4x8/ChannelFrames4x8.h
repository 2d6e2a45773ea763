#pragma once
// The channel frames of the second-generation 4x8 processors (target 0-11):
// one block of a channel (index = its object), or a whole channel dump
// (index -1, command 104), turned into value records in the order they are
// applied.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/codec/ParameterValue.h"

struct SChannelFrame4x8 {
    std::vector<CParameterValue> values;
    bool dump = false;
    // The output dump's matrix cross-points: values [matrixBegin, matrixEnd).
    std::size_t matrixBegin = 0;
    std::size_t matrixEnd = 0;
};

namespace ChannelFrames4x8 {

constexpr uint32_t kDumpPayload = 464;
// Limiter thresholds travel relative to this level whatever the model.
constexpr int32_t kLimiterReference = 2200;

// Nothing for a target outside 0-11, an index the channel does not take, a
// band outside its ranges or a payload shorter than what its table reads.
// fullScale: the reference of compressor and dynamic EQ thresholds.
std::optional<SChannelFrame4x8> Decode(int32_t deviceId, int32_t target, int32_t index, int32_t command,
                                      const uint8_t* payload, uint32_t length, int32_t fullScale);

} // namespace ChannelFrames4x8
