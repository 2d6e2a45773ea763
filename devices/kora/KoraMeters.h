#pragma once
// The first generation's meters frame (command 111): 56 words of levels,
// gain reductions and dynamic EQ activity for 4 inputs and 8 outputs
// whatever the model, and the message error count as a 57th word in frames
// of 228 bytes or more.
#include <cstdint>
#include <optional>

#include "core/system/DeviceHandOver.h"

namespace KoraMeters {

constexpr uint32_t kMinPayload = 56 * 4;
constexpr uint32_t kErrorCountPayload = 57 * 4;

// Which readings someone can see; the others are not decoded.
struct SVisibility {
    bool levels = false;          // channel levels and output limiter reductions
    bool inputReductions = false; // input compressors
    int deqChannel = -1;          // the channel (0-11) whose dynamic EQ meters show, or -1
};

struct SDecoded {
    std::unique_ptr<CParameterValueBatch> batch;
    std::optional<int32_t> errorCount;
};

// Nothing for a payload shorter than 56 words.
std::optional<SDecoded> Decode(int32_t deviceId, const uint8_t* payload, uint32_t length, const SVisibility& visible);

} // namespace KoraMeters
