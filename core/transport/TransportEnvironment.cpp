#include "core/transport/TransportEnvironment.h"

#include "core/system/Core.h"
#include "core/system/CoreEnvironment.h"
#include "core/transport/CoreNetwork.h"

void AddTransport(CCoreEnvironment& environment)
{
    // The network reads the core's own copy of the environment, so the
    // reader, the bridge and the timings may be set before or after this.
    environment.createNetwork = [](CCore& core) -> std::unique_ptr<CCoreNetworkInterface> {
        return std::make_unique<CCoreNetwork>(core, core.GetEnvironment());
    };
}
