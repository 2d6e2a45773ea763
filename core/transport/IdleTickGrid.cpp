#include "core/transport/IdleTickGrid.h"

#include <algorithm>
#include <utility>

#include <boost/asio/error.hpp>
#include <boost/thread/lock_guard.hpp>

#include "core/system/ExceptionLog.h"

CIdleTickGrid::CIdleTickGrid(boost::asio::io_context& ioContext, uint32_t periodMs)
    : m_period(std::max<uint32_t>(periodMs, 1)), m_timer(std::make_unique<boost::asio::steady_timer>(ioContext))
{
}

void CIdleTickGrid::Join(const void* member, std::function<void()> tick)
{
    boost::lock_guard<boost::mutex> lock(m_mutex);
    if (!m_timer)
        return;
    m_members[member] = std::move(tick);
    if (m_armed)
        return;
    // A grid that had no members starts afresh: one idle device is ticked a
    // whole period after it went idle, as by a timer of its own.
    m_next = std::chrono::steady_clock::now() + m_period;
    ArmLocked();
}

void CIdleTickGrid::Leave(const void* member)
{
    boost::lock_guard<boost::mutex> lock(m_mutex);
    m_members.erase(member);
}

void CIdleTickGrid::Close()
{
    boost::lock_guard<boost::mutex> lock(m_mutex);
    m_members.clear();
    if (m_timer) {
        m_timer->cancel();
        m_timer.reset();
    }
    m_armed = false;
}

void CIdleTickGrid::ArmLocked()
{
    m_armed = true;
    m_timer->expires_at(m_next);
    m_timer->async_wait([grid = weak_from_this()](const boost::system::error_code& error) {
        if (const auto self = grid.lock())
            self->OnTimer(error);
    });
}

void CIdleTickGrid::OnTimer(const boost::system::error_code& error)
{
    {
        boost::lock_guard<boost::mutex> lock(m_mutex);
        if (!m_timer || error == boost::asio::error::operation_aborted)
            return;
        // Cleared, not swapped, so that the buckets stay for the joins that
        // follow.
        for (auto& entry : m_members)
            m_due.push_back(std::move(entry.second));
        m_members.clear();
        m_next += m_period;
    }
    for (std::function<void()>& tick : m_due) {
        try {
            tick();
        } catch (...) {
            LogCaughtException("an idle tick");
        }
    }
    m_due.clear();
    boost::lock_guard<boost::mutex> lock(m_mutex);
    if (!m_timer)
        return;
    if (m_members.empty()) {
        m_armed = false; // nothing idle: no wake-ups until a device joins
        return;
    }
    // A late wake-up skips the points it missed and keeps the grid's phase.
    const auto now = std::chrono::steady_clock::now();
    if (m_next <= now)
        m_next += ((now - m_next) / m_period + 1) * m_period;
    ArmLocked();
}
