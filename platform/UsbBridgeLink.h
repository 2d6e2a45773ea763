#pragma once
#include "platform/UsbBridgeTypes.h"

// One open bridge, as a backend gives it. Destroying it closes the bridge.
// The bridge calls serialise the use of a link, so an implementation needs no
// lock of its own for calls through them. Out-counts come in as 0.
class CUsbBridgeLink
{
public:
    virtual ~CUsbBridgeLink() = default;

    virtual CP213xStatus SetSpiControlByte(uint8_t channel, uint8_t controlByte) = 0;
    virtual CP213xStatus SetChipSelect(uint8_t channel, uint8_t mode) = 0;
    virtual CP213xStatus SetSpiDelay(uint8_t channel, const SSpiDelay& delay) = 0;
    // Writes length bytes (at least 1) to the SPI bus.
    virtual CP213xStatus Write(const uint8_t* data, uint32_t length, bool releaseBus,
                               uint32_t timeoutMs, uint32_t& bytesWritten) = 0;
    // Reads length bytes (at least 1) into buffer, never more.
    virtual CP213xStatus Read(uint8_t* buffer, uint32_t length, bool releaseBus,
                              uint32_t timeoutMs, uint32_t& bytesRead) = 0;
};
