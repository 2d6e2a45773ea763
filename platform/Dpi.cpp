/*
 * Rounds the primary screen's vertical DPI to the nearest whole number, so 95.6 gives 96, and
 * replaces a result that is not positive with 96.
 */
#include "platform/Dpi.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace platform {

int ReadDesktopDpi()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 96;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    const int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
    return dpi > 0 ? dpi : 96;
}

} // namespace platform
