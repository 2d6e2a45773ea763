#pragma once
#include "platform/UsbBridgeLink.h"

#include <memory>

// A bridge reached through libusb: its vendor requests on the control pipe,
// its transfer commands on the bulk pipes.
class CLibUsbBridgeLink final : public CUsbBridgeLink
{
public:
    // The attached devices with the bridge's vendor and product id.
    static CP213xStatus CountAttached(uint32_t& count);
    // Opens the index-th of them and claims its interface.
    static CP213xStatus OpenAttached(uint32_t index, std::unique_ptr<CUsbBridgeLink>& link);

    ~CLibUsbBridgeLink() override;

    CP213xStatus SetSpiControlByte(uint8_t channel, uint8_t controlByte) override;
    CP213xStatus SetChipSelect(uint8_t channel, uint8_t mode) override;
    CP213xStatus SetSpiDelay(uint8_t channel, const SSpiDelay& delay) override;
    CP213xStatus Write(const uint8_t* data, uint32_t length, bool releaseBus, uint32_t timeoutMs,
                       uint32_t& bytesWritten) override;
    CP213xStatus Read(uint8_t* buffer, uint32_t length, bool releaseBus, uint32_t timeoutMs,
                      uint32_t& bytesRead) override;

private:
    struct SDevice; // the libusb session, the claimed handle and its endpoints
    explicit CLibUsbBridgeLink(std::unique_ptr<SDevice> device);

    std::unique_ptr<SDevice> m_device;
};
