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
