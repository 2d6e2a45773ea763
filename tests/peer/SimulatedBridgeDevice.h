#pragma once
#include <memory>

class CSimulatedBridge;
class CSimulatedDevice;

// Puts a simulated device behind the simulated USB bridge: every frame the
// host writes goes to the device's answer rules, and its answers are queued
// for the host's reads in 256-byte chunks; a read with nothing queued gets an
// all-zero chunk. Drop, delay and silence act as on the network; explicit
// sends of the device go to the bridge while it was the last to write.
// Destroy it before the device, once the host has stopped writing.
class CSimulatedBridgeDevice
{
public:
    CSimulatedBridgeDevice(std::shared_ptr<CSimulatedBridge> bridge, CSimulatedDevice& device);
    ~CSimulatedBridgeDevice();
    CSimulatedBridgeDevice(const CSimulatedBridgeDevice&) = delete;
    CSimulatedBridgeDevice& operator=(const CSimulatedBridgeDevice&) = delete;

private:
    std::shared_ptr<CSimulatedBridge> m_bridge;
    CSimulatedDevice& m_device;
};
