#pragma once
// The value records that a Quenta device's frames stand for: a current block
// (command 140), a channel's block frame and a whole output (104 on a
// channel). Pure: the device applies them through the core.
#include <cstdint>
#include <vector>

#include "core/codec/ParameterValue.h"

namespace QuentaReceivedValues {

// The 400-byte output frame, and how far into a single block frame its
// fields reach: a frame shorter than that is not read.
constexpr uint32_t kOutputFrameSize = 400;
constexpr uint32_t kGainFrameSize = 13;
constexpr uint32_t kDelayFrameSize = 4;
constexpr uint32_t kFilterFrameSize = 21;
constexpr uint32_t kCrossoverFrameSize = 13;
constexpr uint32_t kLimiterFrameSize = 24;

// Block 0-9 in the layout of the settings blocks, `length` bytes of data;
// empty for another block or data short of the block.
std::vector<CParameterValue> FromCurrentBlock(int32_t deviceId, uint32_t block, const uint8_t* data,
                                              uint32_t length);

// A channel frame of output `channel` (0-15): index 0 gain, 2 delay, 3 one
// filter, 4 limiter; index -1 with command 104 the whole output. Empty for
// anything else, a filter band outside 0-17 or a payload short of its layout.
std::vector<CParameterValue> FromChannelFrame(int32_t deviceId, int32_t channel, int32_t index, int32_t command,
                                              const uint8_t* payload, uint32_t length);

} // namespace QuentaReceivedValues
