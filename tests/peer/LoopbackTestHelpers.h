#pragma once
// What the tests that run the real transport against a simulated device on
// loopback share: a core environment that goes online there and nowhere
// else, and a bounded wait for what the I/O thread brings.
#include <chrono>
#include <thread>

#include "core/system/CoreEnvironment.h"
#include "core/transport/TransportEnvironment.h"
#include "tests/support/OfflineNetwork.h"

// The real transport at the short pace, with no interface to broadcast on.
inline CCoreEnvironment LoopbackTransportEnvironment()
{
    CCoreEnvironment environment = OfflineNetworkEnvironment(ShortTransportTimings());
    AddTransport(environment);
    return environment;
}

// Polls until the condition holds or the timeout has passed.
template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
