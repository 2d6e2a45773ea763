#pragma once
// The real transport on the lab's interfaces, at the short pace, with the
// simulated bridge behind USB, for the online tests of a family.
#include <memory>

#include "core/codec/TextHelpers.h"
#include "core/system/CoreEnvironment.h"
#include "core/transport/TransportEnvironment.h"
#include "platform/NetworkInterfaces.h"
#include "tests/peer/SimulatedBridge.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/OfflineNetwork.h"

inline CCoreEnvironment LabEnvironment(const CTempDir& dataFolder)
{
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
    environment.interfaceReader = [] { return platform::ReadNetworkInterfaces(); };
    environment.usbBridge = std::make_shared<CSimulatedBridge>();
    environment.timings = ShortTransportTimings();
    AddTransport(environment);
    return environment;
}
