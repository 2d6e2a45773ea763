#include "tests/peer/SimulatedBridgeDevice.h"

#include "tests/peer/SimulatedBridge.h"
#include "tests/peer/SimulatedDevice.h"

#include <utility>

CSimulatedBridgeDevice::CSimulatedBridgeDevice(std::shared_ptr<CSimulatedBridge> bridge, CSimulatedDevice& device)
    : m_bridge(std::move(bridge)),
      m_device(device)
{
    // Weak: the bridge holds the handler, and the handler must not keep the
    // bridge alive.
    std::weak_ptr<CSimulatedBridge> weak = m_bridge;
    m_device.SetBridgeSink([weak](const std::vector<uint8_t>& reply) {
        if (std::shared_ptr<CSimulatedBridge> bridge = weak.lock())
            bridge->QueueReply(reply); // a full queue loses the reply, as a real one would
    });
    CSimulatedDevice* target = &m_device;
    m_bridge->SetDeviceHandler([target](const std::vector<uint8_t>& frame) { target->TakeBridgeWrite(frame); });
}

CSimulatedBridgeDevice::~CSimulatedBridgeDevice()
{
    m_bridge->SetDeviceHandler(nullptr);
    m_device.SetBridgeSink(nullptr);
}
