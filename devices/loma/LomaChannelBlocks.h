#pragma once
// The block a Loma device sends back for one channel, turned into value
// records in the order they are applied. The dynamic EQ bytes are left
// undecoded: the model keeps its own bands.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/codec/ParameterValue.h"

struct SLomaModel;

namespace LomaChannelBlocks {

constexpr uint32_t kInputBlock = 264;
// 328 bytes and one 16-byte cross-point per input.
constexpr uint32_t OutputBlock(int inputs)
{
    return 328 + 16 * static_cast<uint32_t>(inputs);
}

// Nothing for a channel the model lacks or a payload shorter than its block:
// a short frame is dropped whole.
std::optional<std::vector<CParameterValue>> Decode(int32_t deviceId, int32_t channel, const SLomaModel& model,
                                                   const uint8_t* payload, uint32_t length);

} // namespace LomaChannelBlocks
