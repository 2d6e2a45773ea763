/*
 * Counts events under a mutex and wakes one waiter, which tests a running total, so events that
 * came before the wait still count.
 */
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Events counted on the I/O thread, waited for on the bench's.
class CEventCount
{
public:
    void Add()
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_count;
        }
        m_arrived.notify_one();
    }
    uint64_t Count()
    {
        std::lock_guard lock(m_mutex);
        return m_count;
    }
    bool WaitFor(uint64_t count, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        // The total is tested before sleeping and after each wake; a timeout short of it gives
        // false.
        return m_arrived.wait_for(lock, timeout, [&] { return m_count >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    uint64_t m_count = 0;
};
