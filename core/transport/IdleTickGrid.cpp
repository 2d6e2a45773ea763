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

void CIdleTickGrid::Join(const void* member, std::function<void()> tick, TimePoint notBefore)
{
    boost::lock_guard<boost::mutex> lock(m_mutex);
    if (!m_timer)
        return;
    SMember& entry = m_members[member];
    entry.tick = std::make_shared<const std::function<void()>>(std::move(tick));
    MarkDueLocked(entry, notBefore);
}

bool CIdleTickGrid::Rejoin(const void* member, TimePoint notBefore)
{
    boost::lock_guard<boost::mutex> lock(m_mutex);
    if (!m_timer)
        return false;
    const auto found = m_members.find(member);
    if (found == m_members.end())
        return false;
    MarkDueLocked(found->second, notBefore);
    return true;
}

void CIdleTickGrid::MarkDueLocked(SMember& member, TimePoint notBefore)
{
    if (!member.due) {
        member.due = true;
        ++m_dueCount;
    }
    member.notBefore = notBefore;
    m_earliest = std::min(m_earliest, notBefore);
    const TimePoint now = std::chrono::steady_clock::now();
    if (!m_armed) {
        // A grid that had no members due starts afresh: one idle device is
        // ticked a whole period after it went idle, as by a timer of its own.
        m_next = now + m_period;
        if (notBefore > m_next)
            m_next += (notBefore - m_next + m_period - std::chrono::nanoseconds(1)) / m_period * m_period;
        ArmLocked();
        return;
    }
    // A grid waiting past points for members that are due later comes back
    // to the first point this one is due at.
    const TimePoint from = std::max(now, notBefore);
    if (m_running || from >= m_next)
        return;
    const auto back = (m_next - from) / m_period;
    if (back > 0) {
        m_next -= back * m_period;
        ArmLocked();
    }
}

void CIdleTickGrid::Leave(const void* member)
{
    boost::lock_guard<boost::mutex> lock(m_mutex);
    const auto found = m_members.find(member);
    if (found == m_members.end())
        return;
    if (found->second.due)
        --m_dueCount;
    m_members.erase(found);
    // The last member due gone, a wait for a later point wakes nobody.
    if (m_dueCount == 0 && m_armed && !m_running && m_timer) {
        m_timer->cancel();
        m_armed = false;
        m_earliest = TimePoint::max();
    }
}

void CIdleTickGrid::Close()
{
    boost::lock_guard<boost::mutex> lock(m_mutex);
    m_members.clear();
    m_dueCount = 0;
    m_earliest = TimePoint::max();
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
        const TimePoint point = std::max(m_next, std::chrono::steady_clock::now());
        m_earliest = TimePoint::max();
        for (auto& entry : m_members) {
            SMember& member = entry.second;
            if (!member.due)
                continue;
            if (member.notBefore <= point) {
                member.due = false;
                --m_dueCount;
                m_due.push_back(member.tick);
            } else {
                m_earliest = std::min(m_earliest, member.notBefore);
            }
        }
        m_next += m_period;
        m_running = true;
    }
    for (const Tick& tick : m_due) {
        try {
            (*tick)();
        } catch (...) {
            LogCaughtException("an idle tick");
        }
    }
    m_due.clear();
    boost::lock_guard<boost::mutex> lock(m_mutex);
    m_running = false;
    if (!m_timer)
        return;
    if (m_dueCount == 0) {
        m_armed = false; // nothing idle: no wake-ups until a device joins
        m_earliest = TimePoint::max();
        return;
    }
    // A late wake-up skips the points it missed and keeps the grid's phase;
    // so do points before any member is due.
    const auto now = std::chrono::steady_clock::now();
    if (m_next <= now)
        m_next += ((now - m_next) / m_period + 1) * m_period;
    if (m_earliest > m_next && m_earliest != TimePoint::max())
        m_next += (m_earliest - m_next + m_period - std::chrono::nanoseconds(1)) / m_period * m_period;
    ArmLocked();
}
