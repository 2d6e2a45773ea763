#pragma once
// The meters frame of a Quenta device (command 111): 32 words, per group of
// four outputs four second-meter words and four output-meter words; then,
// where the frame holds them, the message error count and the fire-alarm
// mute state.
#include <cstdint>
#include <optional>

#include "core/system/DeviceHandOver.h"

namespace QuentaMeters {

constexpr uint32_t kMinPayload = 32 * 4;
constexpr uint32_t kErrorCountPayload = 132;
constexpr uint32_t kFireAlarmPayload = 136;

struct SDecoded {
    std::unique_ptr<CParameterValueBatch> batch;
    std::optional<uint32_t> errorCount;
    std::optional<uint32_t> fireAlarmMute;
};

// Nothing for a payload shorter than 32 words. The levels are converted
// only when someone can see them; the two extra words are read either way.
std::optional<SDecoded> Decode(int32_t deviceId, const uint8_t* payload, uint32_t length, bool levelsVisible);

} // namespace QuentaMeters
