#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/thread/mutex.hpp>

// The idle ticks of the device connections on one I/O context, on one timer:
// idle devices wake the I/O thread once a period between them, not once each.
// A member is ticked once, at the next point of the grid, as by a one-shot
// wait of its own; it joins again for the point after.
class CIdleTickGrid : public std::enable_shared_from_this<CIdleTickGrid>
{
public:
    // Made with std::make_shared only: the timer's handler holds it weakly.
    CIdleTickGrid(boost::asio::io_context& ioContext, uint32_t periodMs);
    CIdleTickGrid(const CIdleTickGrid&) = delete;
    CIdleTickGrid& operator=(const CIdleTickGrid&) = delete;

    // Any thread. The tick runs on the I/O thread without the grid's lock,
    // so that it may take its device's mutex; joining again before it ran
    // replaces it.
    void Join(const void* member, std::function<void()> tick);
    void Leave(const void* member);
    // Before the I/O context goes: the timer goes with it, and later joins
    // are ignored.
    void Close();

private:
    void ArmLocked();
    void OnTimer(const boost::system::error_code& error);

    const std::chrono::milliseconds m_period;
    // Over everything below; taken after a device mutex, never before one.
    boost::mutex m_mutex;
    std::unordered_map<const void*, std::function<void()>> m_members;
    // The ticks of the point being run; the timer's handler only.
    std::vector<std::function<void()>> m_due;
    std::unique_ptr<boost::asio::steady_timer> m_timer;
    bool m_armed = false;
    std::chrono::steady_clock::time_point m_next;
};
