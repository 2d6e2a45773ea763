#pragma once
// The USB-to-SPI bridge calls. Each answers a status (CP213X_SUCCESS is 0),
// sets its out-values before anything can fail, and never throws. A handle
// stays valid until it is closed; handles are not reused. Calls on one handle
// run one at a time, from any thread; closing waits for a call in progress.
#include "platform/UsbBridgeTypes.h"

#include <string>
#include <vector>

class CUsbBridgeBackend;

namespace platform {
// Where a program run from this folder looks for the module that reaches the
// bridges through libusb, in turn: beside an installed program, then, only
// for a program run from the build itself, where the build made it.
std::vector<std::string> UsbBridgeModulePaths(const std::string& executableFolder);
} // namespace platform

// Number of bridges attached to the backend (0 on any failure); null: libusb.
CP213xStatus CP213x_GetNumDevices(uint32_t* numDevices, CUsbBridgeBackend* backend = nullptr);
// Opens the bridge at index on the backend (null: libusb); handle is 0 unless
// it succeeds. The handle holds the link the backend made, not the backend.
CP213xStatus CP213x_OpenByIndex(uint32_t index, CP213xHandle* handle, CUsbBridgeBackend* backend = nullptr);
CP213xStatus CP213x_Close(CP213xHandle handle);

// The SPI control byte of a channel: clock phase and polarity, chip-select pin
// mode and clock rate.
CP213xStatus CP213x_SetSpiControlByte(CP213xHandle handle, uint8_t channel, uint8_t controlByte);
// Chip-select mode of a channel (0 to kBridgeChipSelectModeLimit).
CP213xStatus CP213x_SetChipSelect(CP213xHandle handle, uint8_t channel, uint8_t mode);
// Delays in units of 10 microseconds; mode selects which apply.
CP213xStatus CP213x_SetSpiDelay(CP213xHandle handle, uint8_t channel, uint8_t delayMode,
                                uint16_t interByteDelay, uint16_t postAssertDelay,
                                uint16_t preDeassertDelay);

// Writes length bytes; bytesWritten tells how many went out.
CP213xStatus CP213x_TransferWrite(CP213xHandle handle, const uint8_t* data, uint32_t length,
                                  bool releaseBusAfterTransfer, uint32_t timeoutMs,
                                  uint32_t* bytesWritten);
// Reads up to length bytes into buffer; bytesRead never exceeds length.
CP213xStatus CP213x_TransferReadSync(CP213xHandle handle, uint8_t* buffer, uint32_t length,
                                     bool releaseBusAfterTransfer, uint32_t timeoutMs,
                                     uint32_t* bytesRead);
