#pragma once
// The fixed sizes and waits of the device transport, which the devices' own
// protocol sets; the pace (ticks, retries, resends) is CTransportTimings'.
#include <cstdint>

namespace Transport {

constexpr uint16_t kDevicePort = 7077;

constexpr uint32_t kUsbChunk = 256;
constexpr uint32_t kUsbWriteTimeoutMs = 50;
constexpr uint32_t kUsbReadTimeoutMs = 100;
constexpr uint32_t kUsbSlowTimeoutMs = 250;
constexpr uint32_t kUsbBufferSize = 4096; // a frame over USB, header included

} // namespace Transport

// How long the bridge settles between writing a frame and reading the answer:
// a tenth of the pending message's timeout below 250 ms, else half of it.
constexpr uint32_t UsbSettleMilliseconds(uint32_t timeoutMs)
{
    return timeoutMs < Transport::kUsbSlowTimeoutMs ? timeoutMs / 10 : timeoutMs / 2;
}
