#pragma once
// The meters frame of a Loma device (command 111): per input its level,
// dynamics and two dynamic EQ words; per output (always four) two dynamic EQ
// words; four words skipped; the four outputs' gain reductions; their levels.
#include <cstdint>
#include <memory>

#include "core/system/DeviceHandOver.h"

namespace LomaMeters {

// 28 words for the two inputs of every model.
constexpr uint32_t PayloadSize(int inputs)
{
    return 4 * (4 * static_cast<uint32_t>(inputs) + 20);
}

// Every reading in frame order as a level record of {deviceId, channel,
// object, 0, band, 0}; null for a payload shorter than the frame.
std::unique_ptr<CParameterValueBatch> Decode(int32_t deviceId, int inputs, const uint8_t* payload, uint32_t length);

} // namespace LomaMeters
