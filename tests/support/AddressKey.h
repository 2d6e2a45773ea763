#pragma once
// Addresses as map keys for the test doubles.
#include <array>
#include <cstdint>

#include "core/codec/ParameterAddress.h"

using AddressKey = std::array<int32_t, 6>;

inline AddressKey KeyOf(const CParameterAddress& a)
{
    return {a.deviceId, a.channel, a.object, a.parameter, a.index, a.sub};
}
