/*
 * Forwards the host's calls to the shared bridge, which holds all the state, and gives the bridge
 * back when the link is destroyed.
 */
#include "tests/peer/SimulatedBridgeLink.h"

#include "tests/peer/SimulatedBridge.h"

#include <utility>

// Marks nothing as open itself: OpenBridge sets that flag once this constructor has succeeded.
CSimulatedBridgeLink::CSimulatedBridgeLink(std::shared_ptr<CSimulatedBridge> bridge)
    : m_bridge(std::move(bridge))
{
}

CSimulatedBridgeLink::~CSimulatedBridgeLink()
{
    // Without this call the bridge would stay held and each later OpenBridge would return
    // CP213X_DEVICE_BUSY.
    m_bridge->LinkClosed();
}

CP213xStatus CSimulatedBridgeLink::SetSpiControlByte(uint8_t channel, uint8_t controlByte)
{
    return m_bridge->SetSpiControlByte(channel, controlByte);
}

CP213xStatus CSimulatedBridgeLink::SetChipSelect(uint8_t channel, uint8_t mode)
{
    return m_bridge->SetChipSelect(channel, mode);
}

CP213xStatus CSimulatedBridgeLink::SetSpiDelay(uint8_t channel, const SSpiDelay& delay)
{
    return m_bridge->SetSpiDelay(channel, delay);
}

CP213xStatus CSimulatedBridgeLink::Write(const uint8_t* data, uint32_t length, bool releaseBus,
                                         uint32_t timeoutMs, uint32_t& bytesWritten)
{
    // The device handler runs inside this call, on the caller's thread.
    return m_bridge->Write(data, length, releaseBus, timeoutMs, bytesWritten);
}

CP213xStatus CSimulatedBridgeLink::Read(uint8_t* buffer, uint32_t length, bool releaseBus,
                                        uint32_t timeoutMs, uint32_t& bytesRead)
{
    return m_bridge->Read(buffer, length, releaseBus, timeoutMs, bytesRead);
}
