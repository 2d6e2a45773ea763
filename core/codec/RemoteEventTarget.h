#pragma once
#include <cstdint>

#include "core/codec/MacAddress.h"

// One target of a button event that a wall panel relays to the processors;
// the families fill it while they decode the event.
class CRemoteEventTarget
{
public:
    CMacAddress mac;
    float value = 0.0f;
    int32_t kind = 0;
    int32_t channel = 0;
    int32_t input = 0;
    int32_t extra = 0;
};
