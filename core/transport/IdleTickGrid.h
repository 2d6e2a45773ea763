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
// wait of its own; it joins again for the point after. A member ticked stays
// known with its tick until it leaves, so that joining again with the same
// tick allocates nothing. A member that has nothing to do before a time is
// ticked at the first point from then on, and points where nobody is due
// wake nobody.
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
    using TimePoint = std::chrono::steady_clock::time_point;
    void Join(const void* member, std::function<void()> tick, TimePoint notBefore = {});
    // Due again with the tick it last joined with; false when the grid holds
    // no tick for it (it left, or the grid closed).
    bool Rejoin(const void* member, TimePoint notBefore = {});
    void Leave(const void* member);
    // Before the I/O context goes: the timer goes with it, and later joins
    // are ignored.
    void Close();

private:
    using Tick = std::shared_ptr<const std::function<void()>>;
    struct SMember {
        Tick tick;
        bool due = false;
        TimePoint notBefore;
    };

    void MarkDueLocked(SMember& member, TimePoint notBefore);
    void ArmLocked();
    void OnTimer(const boost::system::error_code& error);

    const std::chrono::milliseconds m_period;
    // Over everything below; taken after a device mutex, never before one.
    boost::mutex m_mutex;
    std::unordered_map<const void*, SMember> m_members;
    std::size_t m_dueCount = 0;
    // No member due is due before this.
    TimePoint m_earliest = TimePoint::max();
    // The timer's handler is running the ticks of a point.
    bool m_running = false;
    // The ticks of the point being run, held so that a member leaving from
    // its tick frees none of them; the timer's handler only.
    std::vector<Tick> m_due;
    std::unique_ptr<boost::asio::steady_timer> m_timer;
    bool m_armed = false;
    std::chrono::steady_clock::time_point m_next;
};
