/*
 * Declares the link that OpenBridge gives the host, an implementation of the backend's link
 * interface that keeps no state beyond its bridge.
 */
#pragma once
#include "platform/UsbBridgeLink.h"

#include <memory>

class CSimulatedBridge;

// The host's open handle on a simulated bridge; everything goes to the bridge.
class CSimulatedBridgeLink final : public CUsbBridgeLink
{
public:
    explicit CSimulatedBridgeLink(std::shared_ptr<CSimulatedBridge> bridge);
    // Closing is destruction: there is no separate close call, and the bridge can be opened again
    // afterwards.
    ~CSimulatedBridgeLink() override;

    CP213xStatus SetSpiControlByte(uint8_t channel, uint8_t controlByte) override;
    CP213xStatus SetChipSelect(uint8_t channel, uint8_t mode) override;
    CP213xStatus SetSpiDelay(uint8_t channel, const SSpiDelay& delay) override;
    CP213xStatus Write(const uint8_t* data, uint32_t length, bool releaseBus, uint32_t timeoutMs,
                       uint32_t& bytesWritten) override;
    CP213xStatus Read(uint8_t* buffer, uint32_t length, bool releaseBus, uint32_t timeoutMs,
                      uint32_t& bytesRead) override;

private:
    // Shared ownership, so transfers still have a bridge to reach after its creator let go.
    std::shared_ptr<CSimulatedBridge> m_bridge;
};
