#pragma once
// The Qt side of the logind power events; platform sources only.
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include "platform/PowerEvents.h"

namespace platform {

class LogindSleepWatcher : public QObject
{
    Q_OBJECT

public:
    explicit LogindSleepWatcher(CLogindPowerEvents::SImpl& impl) : m_impl(impl) {}

public slots:
    void OnPrepareForSleep(bool sleeping);

private:
    CLogindPowerEvents::SImpl& m_impl;
};

} // namespace platform

struct CLogindPowerEvents::SImpl {
    QString connectionName;
    QDBusConnection bus{QString()};
    bool connected = false;
    CPowerEventSource::Handler handler;
    QDBusUnixFileDescriptor inhibitor; // invalid while none is held
    std::unique_ptr<platform::LogindSleepWatcher> watcher;

    void TakeInhibitor();
};
