#pragma once
// Which record of a Quenta preset a channel address names, and the access
// bit that disables editing it. A channel is an output 0-15; for object 14
// a network input. Tables, over the device's IsAccessRestricted.
#include <cstdint>

#include "core/codec/ParameterAddress.h"

class CFilterObj;
class CProcObj;
class CQuentaSettings;

namespace QuentaObjectMap {

// The objects of a Quenta channel beside the common numbers.
constexpr int32_t kCrossPoint = 12;
constexpr int32_t kOffsetGain = 13;
constexpr int32_t kInputGain = 14;
// Per-output EQ actions on object -1: Bypass All EQ and force flat.
constexpr int32_t kEqActions = -1;
constexpr int32_t kBypassAllEq = 32;
constexpr int32_t kForceFlat = 33;

inline bool IsOutput(int32_t value)
{
    return value >= 0 && value < 16;
}

// Null for a channel outside 0-15, an object of no record (1, 5, 6, 9-11,
// above 14, and -1), a filter band outside 0-17 or a cross-point whose
// extra field (the network input) is outside 0-15.
CProcObj* Find(CQuentaSettings& settings, const CParameterAddress& address);

// Bands 0-15 the EQ, 16 the high-pass, 17 the low-pass; null otherwise.
CFilterObj* Filter(CQuentaSettings& settings, int output, int band);

// The access bit that disables editing the address's object (for the
// output gain, its parameter); 0 where none does.
uint32_t EditAccessBit(const CParameterAddress& address);
// The edit and the view bit whose either one refuses a user change of the
// address; 0 where none does.
uint32_t RefusingAccessBits(const CParameterAddress& address);

} // namespace QuentaObjectMap
