/*
 * Keeps one QTimer per id, made by the first SetTimer and held until the owner is destroyed.
 * Timeouts call the shared handler with the id; killing only stops the timer, so a later SetTimer
 * starts the same object again.
 */
#include "platform/WindowTimers.h"

#include <QTimer>
#include <map>

// A killed timer's object stays, stopped, so that a handler that kills the
// timer it runs for never deletes the object that called it.
struct CWindowTimers::SImpl {
    Handler handler;
    std::map<uint32_t, std::unique_ptr<QTimer>> timers;
};

CWindowTimers::CWindowTimers(Handler handler) : m_impl(std::make_unique<SImpl>())
{
    m_impl->handler = std::move(handler);
}

CWindowTimers::~CWindowTimers() = default;

void CWindowTimers::SetTimer(uint32_t id, uint32_t milliseconds)
{
    std::unique_ptr<QTimer>& timer = m_impl->timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        // Connected only when the object is made; connecting on a re-arm would call the handler
        // twice per tick.
        QObject::connect(timer.get(), &QTimer::timeout, [impl = m_impl.get(), id] {
            if (impl->handler)
                impl->handler(id);
        });
    }
    // QTimer takes an int, so longer periods are held at INT32_MAX instead of turning negative.
    timer->start(static_cast<int>(std::min<uint32_t>(milliseconds, INT32_MAX)));
}

void CWindowTimers::KillTimer(uint32_t id)
{
    const auto found = m_impl->timers.find(id);
    if (found != m_impl->timers.end())
        found->second->stop();
}

bool CWindowTimers::IsTimerSet(uint32_t id) const
{
    const auto found = m_impl->timers.find(id);
    return found != m_impl->timers.end() && found->second->isActive();
}

uint32_t CWindowTimers::GetTimerInterval(uint32_t id) const
{
    return IsTimerSet(id) ? static_cast<uint32_t>(m_impl->timers.at(id)->interval()) : 0;
}
