#pragma once
#include <functional>
#include <memory>
#include <string>

// The power events the main window hears, by the numbers it handles them
// under.
namespace PowerEvent {
constexpr int QuerySuspend = 0;
constexpr int QuerySuspendFailed = 2;
constexpr int Suspend = 4;
constexpr int ResumeCritical = 6;
constexpr int ResumeSuspend = 7;
constexpr int BatteryLow = 9;
constexpr int PowerStatusChange = 10;
constexpr int OemEvent = 11;
constexpr int ResumeAutomatic = 18;
} // namespace PowerEvent

// Where power events come from. The handler runs on the user-interface
// thread; a suspend waits for it to return before the machine sleeps.
class CPowerEventSource
{
public:
    using Handler = std::function<void(int event)>;
    virtual ~CPowerEventSource() = default;
    virtual void SetHandler(Handler handler) = 0;
};

// logind's PrepareForSleep on the system bus: Suspend before the machine
// sleeps and ResumeAutomatic when it wakes. While awake a delay inhibitor is
// held, and let go only once the handler has seen the suspend, so that the
// system goes offline first. Without a system bus or logind nothing is ever
// raised and the program runs on.
class CLogindPowerEvents : public CPowerEventSource
{
public:
    // Made on the user-interface thread, after the application object. An
    // empty address means the system bus.
    explicit CLogindPowerEvents(const std::string& busAddress = {});
    ~CLogindPowerEvents() override;
    CLogindPowerEvents(const CLogindPowerEvents&) = delete;
    CLogindPowerEvents& operator=(const CLogindPowerEvents&) = delete;

    void SetHandler(Handler handler) override;
    // Whether logind's signal reaches us.
    bool IsConnected() const;

    struct SImpl;

private:
    std::unique_ptr<SImpl> m_impl;
};
