#pragma once
// Linked into a start-up bench's child program: once the first paint has
// been handled, one byte goes to the descriptor QV_BENCH_FIRST_PAINT_FD
// names and the program ends at once. Without the setting it does nothing.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdlib>
#include <unistd.h>

namespace firstpaint {

class CProbe : public QObject
{
public:
    explicit CProbe(int fd) : m_fd(fd) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // After the rest of the paint pass this event belongs to.
            QTimer::singleShot(0, [fd = m_fd] {
                const char byte = 'p';
                (void)!write(fd, &byte, 1);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_fd;
    bool m_seen = false;
};

inline void InstallFirstPaintProbe()
{
    const char* setting = std::getenv("QV_BENCH_FIRST_PAINT_FD");
    if (!setting)
        return;
    QCoreApplication::instance()->installEventFilter(new CProbe(std::atoi(setting)));
}

} // namespace firstpaint

using firstpaint::InstallFirstPaintProbe;
// Runs as the application object is made, before any window exists.
Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintProbe)
