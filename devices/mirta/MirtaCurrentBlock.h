#pragma once
// A current-settings block the device sends back (command 140) as the value
// records the panels show, in the order they are applied.
#include <cstdint>
#include <vector>

#include "core/codec/ParameterValue.h"

class CMirtaSettings;

namespace MirtaCurrentBlock {

// The block's data loaded into `scratch` (a copy of the current settings, so
// each object keeps its reference level), then read back object by object.
// Empty for a block outside 0-6 or data short of its size. Cross-points
// carry the device id as band and the input as sub.
std::vector<CParameterValue> Decode(int32_t deviceId, int block, const uint8_t* data, uint32_t length,
                                    CMirtaSettings& scratch);

} // namespace MirtaCurrentBlock
