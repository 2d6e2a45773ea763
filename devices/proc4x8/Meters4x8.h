#pragma once
// The meters frame of the second-generation 4x8 processors (command 111): 36
// words of levels and gain reductions, and the message error count as a 37th
// word in frames longer than 147 bytes.
#include <cstdint>
#include <optional>

#include "core/system/DeviceHandOver.h"

namespace Meters4x8 {

constexpr uint32_t kMinPayload = 36 * 4;
constexpr uint32_t kErrorCountPayload = 148;

// How a family reads its input compressor and dynamic EQ words: unsigned,
// or signed, where a word of 0 or below is the floor.
enum class EInputReductionWords { Unsigned, Signed };

// Which readings someone can see; the others are not decoded.
struct SVisibility {
    bool levels = false;         // channel levels and output gain reductions
    bool inputReductions = false; // input compressors
    int deqInput = -1;           // the input whose dynamic EQ meters show, or -1
};

struct SDecoded {
    std::unique_ptr<CParameterValueBatch> batch;
    std::optional<int32_t> errorCount;
};

// Nothing for a payload shorter than 36 words.
std::optional<SDecoded> Decode(int32_t deviceId, const uint8_t* payload, uint32_t length, const SVisibility& visible,
                               EInputReductionWords inputWords = EInputReductionWords::Unsigned);

} // namespace Meters4x8
