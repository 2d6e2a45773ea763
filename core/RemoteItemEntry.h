#pragma once
#include <cstdint>

#include "core/MacAddress.h"

// A wall-panel button's gain, mute or source target. The three target fields
// mean what the family that made the entry says.
class CRemoteItemEntry
{
public:
    bool IsSameMac(const CMacAddress& other) const { return mac == other; }

    bool operator==(const CRemoteItemEntry&) const = default;

    CMacAddress mac;
    int32_t modelCode = 0;
    int32_t kind = 0;
    int32_t channel = 0;
    int32_t source = 0;
    int32_t value = 0;
    int32_t deviceId = 0;
};
