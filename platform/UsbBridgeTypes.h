#pragma once
// Values shared by the USB-to-SPI bridge calls, their backends and the
// simulated bridge of the tests.
#include <cstdint>

// An open bridge; 0 is never a handle, so 0 can mean "closed".
using CP213xHandle = uint32_t;

// Every bridge call answers one of these; success is 0.
enum CP213xStatus : int {
    CP213X_SUCCESS = 0,
    CP213X_INVALID_HANDLE = 1,    // 0, never opened, or closed
    CP213X_INVALID_PARAMETER = 2, // null pointer, channel or mode out of range
    CP213X_DEVICE_NOT_FOUND = 3,  // no bridge at that index
    CP213X_DEVICE_BUSY = 4,       // already open (here or by another program)
    CP213X_ACCESS_DENIED = 5,     // no permission on the USB device
    CP213X_TIMEOUT = 6,           // the transfer did not finish in time
    CP213X_USB_ERROR = 7,         // any other failure of the USB stack or the device
    CP213X_SYSTEM_ERROR = 8,      // out of memory or an unexpected failure
};

// The bridge has channels 0 to 10, one per chip-select pin.
inline constexpr uint8_t kBridgeChannelCount = 11;
// Chip-select modes: 0 disabled, 1 enabled, 2 enabled with all others disabled.
inline constexpr uint8_t kBridgeChipSelectModeLimit = 2;
// Delay mode bits: 1 inter-byte, 2 post-assert, 4 pre-deassert, 8 toggle
// chip select between bytes.
inline constexpr uint8_t kBridgeDelayModeMask = 0x0F;

// The SPI delays of one channel, in units of 10 microseconds.
struct SSpiDelay {
    uint8_t mode = 0;
    uint16_t interByte = 0;
    uint16_t postAssert = 0;
    uint16_t preDeassert = 0;
    bool operator==(const SSpiDelay&) const = default;
};
