/*
 * Turns logind's PrepareForSleep signal into Suspend and ResumeAutomatic calls on the handler,
 * holding a delay lock while the machine is awake. The constructor opens a connection, subscribes
 * and asks for the lock; from then on each signal runs the handler first and drops or retakes the
 * lock second. The lock is a file descriptor in SImpl, filled in when the reply arrives.
 */
#include "platform/PowerEvents.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <atomic>

#include "platform/QtPowerEvents.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

std::atomic<int> g_connections{0};

} // namespace

namespace platform {

void LogindSleepWatcher::OnPrepareForSleep(bool sleeping)
{
    if (m_impl.handler)
        m_impl.handler(sleeping ? PowerEvent::Suspend : PowerEvent::ResumeAutomatic);
    if (sleeping)
        m_impl.inhibitor = QDBusUnixFileDescriptor(); // the machine may sleep now
    else
        m_impl.TakeInhibitor();
}

} // namespace platform

// Asked for without waiting: a logind that is slow to answer must not hold
// up the user interface.
void CLogindPowerEvents::SImpl::TakeInhibitor()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Quorvale Control")
         << QStringLiteral("Taking the system offline") << QStringLiteral("delay");
    // The watcher is the parent of the pending call, so destroying it drops unanswered calls too,
    // and the lambda's captured this cannot outlive SImpl.
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call), watcher.get());
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, watcher.get(),
                     [this](QDBusPendingCallWatcher* done) {
                         const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *done;
                         // An error reply leaves no new lock; the signals still arrive.
                         if (reply.isValid())
                             inhibitor = reply.value();
                         // Deleted later because its own finished signal is still running here.
                         done->deleteLater();
                     });
}

CLogindPowerEvents::CLogindPowerEvents(const std::string& busAddress) : m_impl(std::make_unique<SImpl>())
{
    SImpl& impl = *m_impl;
    impl.watcher = std::make_unique<platform::LogindSleepWatcher>(impl);
    // Qt shares connections by name across the process, so each object takes its own: qv-power-0,
    // then qv-power-1.
    impl.connectionName = QStringLiteral("qv-power-%1").arg(g_connections.fetch_add(1));
    impl.bus = busAddress.empty()
                   ? QDBusConnection::connectToBus(QDBusConnection::SystemBus, impl.connectionName)
                   : QDBusConnection::connectToBus(QString::fromStdString(busAddress), impl.connectionName);
    if (!impl.bus.isConnected())
        return;
    impl.connected = impl.bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"),
                                      impl.watcher.get(), SLOT(OnPrepareForSleep(bool)));
    if (impl.connected)
        impl.TakeInhibitor();
}

CLogindPowerEvents::~CLogindPowerEvents()
{
    m_impl->watcher.reset(); // no reply or signal reaches a source that is going
    // Qt closes a connection only when the last object referring to it is gone, so this one lets
    // go before the disconnect.
    m_impl->bus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(m_impl->connectionName);
}

void CLogindPowerEvents::SetHandler(Handler handler)
{
    m_impl->handler = std::move(handler);
}

bool CLogindPowerEvents::IsConnected() const
{
    return m_impl->connected;
}
