#pragma once
// Simulated devices on loopback addresses of their own (all of 127/8 reaches
// the loopback interface), each at the device port 7077 the transport talks
// to, so that test processes running side by side do not meet.
#include "tests/peer/SimulatedDevice.h"

#include <memory>
#include <string>

// Starts a simulated device at port 7077 of a loopback address derived from
// the process, the seed (a test's name) and the slot; an address that is
// taken is passed over for another. The discovery port is any free one.
// Null, with the reason in error, when none could be had.
std::unique_ptr<CSimulatedDevice> StartLoopbackDevice(SSimulatedDeviceConfig config, const std::string& seed,
                                                      unsigned slot = 0, std::string* error = nullptr);

// A simulated device of a family's own class, started as above: the
// loopback helper finds a free address, the device takes it over.
template <class Device>
std::unique_ptr<Device> StartLoopbackDeviceAs(const std::string& seed, std::string* error = nullptr)
{
    std::unique_ptr<CSimulatedDevice> probe = StartLoopbackDevice(Device::DefaultConfig(), seed, 0, error);
    if (!probe)
        return nullptr;
    SSimulatedDeviceConfig config = Device::DefaultConfig();
    config.address = probe->DeviceEndpoint().address().to_string();
    config.devicePort = 7077;
    config.discoveryPort = 0;
    probe.reset();
    auto device = std::make_unique<Device>(config);
    std::string reason;
    if (!device->Start(&reason)) {
        if (error)
            *error = reason;
        return nullptr;
    }
    return device;
}
