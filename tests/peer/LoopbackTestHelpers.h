#pragma once
// What the tests that run the real transport against a simulated device on
// loopback share: a core environment that goes online there and nowhere
// else, a bounded wait for what the I/O thread brings, and a window that
// keeps the progress it is posted.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "core/system/CoreEnvironment.h"
#include "core/system/MessageWindowInterface.h"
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

// A progress window's side: keeps the wParam of every post of one message,
// which arrives on the I/O thread.
class CPostedValues : public CMessageWindowInterface
{
public:
    explicit CPostedValues(uint32_t message) : m_message(message) {}

    bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t) override
    {
        std::lock_guard guard(m_lock);
        if (message == m_message)
            m_values.push_back(static_cast<uint32_t>(wParam));
        return true;
    }
    intptr_t SendMessage(uint32_t, uintptr_t, intptr_t) override { return 0; }
    std::vector<uint32_t> Values() const
    {
        std::lock_guard guard(m_lock);
        return m_values;
    }

private:
    const uint32_t m_message;
    mutable std::mutex m_lock;
    std::vector<uint32_t> m_values;
};
