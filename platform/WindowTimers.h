#pragma once
#include <cstdint>
#include <functional>
#include <memory>

// A window's timers, keyed by the ids the window chooses (77, 78, ...).
// Each tick calls the handler with the timer's id; a timer keeps ticking
// until it is killed. User-interface thread only, after the application
// object exists; the handler may set or kill any timer, its own included.
class CWindowTimers
{
public:
    using Handler = std::function<void(uint32_t id)>;

    explicit CWindowTimers(Handler handler);
    ~CWindowTimers();
    CWindowTimers(const CWindowTimers&) = delete;
    CWindowTimers& operator=(const CWindowTimers&) = delete;

    // Arms the timer, or re-arms a running one: the next tick comes
    // `milliseconds` from now.
    void SetTimer(uint32_t id, uint32_t milliseconds);
    void KillTimer(uint32_t id);
    bool IsTimerSet(uint32_t id) const;
    // The period of a set timer, 0 for one that is not.
    uint32_t GetTimerInterval(uint32_t id) const;

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
};
