#pragma once
#include <cstdint>

// How often the transport ticks, resends, keeps a device alive, retries a
// connect and repeats discovery. The defaults are the devices' own pace;
// tests shorten them so that a time-out takes milliseconds, not seconds.
struct CTransportTimings {
    uint32_t idleTickMs = 100;
    // Silence longer than (keep-alives sent + 1) steps sends a keep-alive.
    uint32_t keepAliveStepMs = 1000;
    uint32_t connectRetryMs = 3000;
    // A pending message that waits for its reply is sent again on the tick
    // after this many, at most maxResends times; keep-alives unanswered past
    // maxResends disconnect.
    uint32_t waitTicksBeforeResend = 10;
    uint32_t maxResends = 4;
    uint32_t usbTickMs = 5;
    uint32_t usbQuietTickMs = 50;
    uint32_t discoveryFirstRepeatMs = 5000;
    uint32_t discoveryRepeatMs = 1000;
};
