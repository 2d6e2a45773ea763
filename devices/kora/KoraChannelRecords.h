#pragma once
// The first generation's channel frames (target 0-11): one object's reply
// (index = its object), or a channel information record (index -1, command
// 104), turned into value records in the order they are applied.
#include <cstdint>
#include <optional>

#include "devices/proc4x8/ChannelFrames4x8.h"

namespace KoraChannelRecords {

constexpr uint32_t kInputRecord = 248;
constexpr uint32_t kOutputRecord = 354;

struct SReferences {
    int32_t dynamics;   // compressor and dynamic EQ thresholds
    int32_t limiter;    // the output limiters' (KoraModels::LimiterLevel)
};

// Nothing for a channel outside 0 to channels - 1, an object or band the
// channel does not take, or a payload shorter than what its table reads.
std::optional<SChannelFrame4x8> Decode(int32_t deviceId, int channels, int32_t target, int32_t index,
                                      int32_t command, const uint8_t* payload, uint32_t length,
                                      const SReferences& references);

} // namespace KoraChannelRecords
