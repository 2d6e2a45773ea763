/*
 * Builds a core environment with the real transport but nothing to reach: the interface list is
 * empty and the USB backend finds no bridges. A second function shortens the transport's waits for
 * tests.
 */
#include "tests/support/OfflineNetwork.h"

#include <algorithm>

#include "core/transport/TransportEnvironment.h"
#include "platform/UsbBridgeBackend.h"

namespace {

class CNoBridges final : public CUsbBridgeBackend
{
public:
    // Having no bridge is a successful count of zero, not an error; only opening one fails.
    CP213xStatus CountBridges(uint32_t& count) override
    {
        count = 0;
        return CP213X_SUCCESS;
    }
    CP213xStatus OpenBridge(uint32_t, std::unique_ptr<CUsbBridgeLink>&) override { return CP213X_DEVICE_NOT_FOUND; }
};

} // namespace

CCoreEnvironment OfflineNetworkEnvironment(const CTransportTimings& timings)
{
    CCoreEnvironment environment;
    environment.interfaceReader = [] { return std::vector<CNetworkInterface>(); };
    environment.usbBridge = std::make_shared<CNoBridges>();
    environment.timings = timings;
    AddTransport(environment);
    return environment;
}

CTransportTimings ShortTransportTimings()
{
    constexpr uint32_t kDivisor = 10;
    // Never falls to 0: 250 ms becomes 25, but 5 ms would divide to 0 and is raised to 1.
    const auto shorter = [](uint32_t ms) { return std::max<uint32_t>(ms / kDivisor, 1); };
    CTransportTimings timings;
    timings.idleTickMs = shorter(timings.idleTickMs);
    timings.keepAliveStepMs = shorter(timings.keepAliveStepMs);
    timings.connectRetryMs = shorter(timings.connectRetryMs);
    timings.usbQuietTickMs = shorter(timings.usbQuietTickMs);
    timings.discoveryFirstRepeatMs = shorter(timings.discoveryFirstRepeatMs);
    timings.discoveryRepeatMs = shorter(timings.discoveryRepeatMs);
    return timings;
}
