#pragma once
// The timings and sizes of the device transport (CDevice's connect, queue,
// receive and bridge steps).
#include <chrono>
#include <cstdint>

namespace Transport {

constexpr uint16_t kDevicePort = 7077;
constexpr std::chrono::microseconds kConnectRetry{3000000};
// A pending message that waits for its reply is sent again on the tick after
// this many, at most kMaxResends times; the next expiry disconnects.
constexpr uint32_t kWaitTicksBeforeResend = 10;
constexpr uint32_t kMaxResends = 4;
constexpr uint32_t kIdleTickMs = 100;
// Silence longer than (keep-alives sent + 1) times this sends a keep-alive;
// more than kMaxResends keep-alives unanswered disconnects.
constexpr uint32_t kKeepAliveStepMs = 1000;

constexpr uint32_t kUsbTickMs = 5;
constexpr uint32_t kUsbQuietTickMs = 50; // after a read of an all-zero header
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
