#pragma once
// The channel frames of the matrix processors (target 0-15): one object of a
// channel (index = its object), or a whole channel (index -1, command 104),
// turned into value records in the order they are applied.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/codec/ParameterValue.h"

struct SMirtaChannelFrame {
    std::vector<CParameterValue> values;
    bool block = false;
    // The output block's matrix rows: values [matrixBegin, matrixEnd).
    std::size_t matrixBegin = 0;
    std::size_t matrixEnd = 0;
};

namespace MirtaChannelFrames {

constexpr uint32_t kInputBlock = 304;
constexpr uint32_t kOutputBlock = 520;

// Nothing for a target outside 0-15, an index the channel does not take, a
// band outside its ranges or a payload shorter than its layout.
// limiterReference: the channel's; compressor and dynamic EQ thresholds
// travel against 2200 always.
std::optional<SMirtaChannelFrame> Decode(int32_t deviceId, int32_t target, int32_t index, int32_t command,
                                         const uint8_t* payload, uint32_t length, int32_t limiterReference);

} // namespace MirtaChannelFrames
