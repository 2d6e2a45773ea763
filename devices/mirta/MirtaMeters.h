#pragma once
// The meters frame of the matrix processors (command 111): 48 words of
// levels and gain reductions, then optionally the message error count and
// the fire-alarm-mute state.
#include <cstdint>
#include <memory>
#include <optional>

#include "core/system/DeviceHandOver.h"

namespace MirtaMeters {

constexpr uint32_t kMinPayload = 48 * 4;
constexpr uint32_t kErrorCountPayload = 49 * 4;
constexpr uint32_t kFireAlarmPayload = 50 * 4;

// Which readings someone can see; the others are not decoded.
struct SVisibility {
    bool inputLevels = false;
    bool inputReductions = false;
    bool outputs = false; // levels and limiter reductions
    int deqInput = -1;    // the input whose dynamic EQ meters show, or -1
};

struct SDecoded {
    std::unique_ptr<CParameterValueBatch> batch;
    std::optional<uint32_t> errorCount;
    std::optional<uint32_t> fireAlarmMute;
};

// Nothing for a payload shorter than 48 words.
std::optional<SDecoded> Decode(int32_t deviceId, const uint8_t* payload, uint32_t length, const SVisibility& visible);

} // namespace MirtaMeters
