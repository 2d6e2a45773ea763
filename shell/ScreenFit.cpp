/*
 * Shrinks a wanted rectangle to a screen's available area less the window's frame, then shifts it
 * inside.
 */
#include "shell/ScreenFit.h"

#include <algorithm>

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

QRect FitOnScreen(QWidget& window, const QRect& wanted)
{
    const QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    // The frame's margins are known once the window exists.
    window.winId();
    const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    const QRect area = screen->availableGeometry().marginsRemoved(frame);
    const int width = std::min(wanted.width(), area.width());
    const int height = std::min(wanted.height(), area.height());
    // The size was limited first, so the upper bound is not below the lower one, as std::clamp
    // requires. In an area 1920 wide from 0, a width of 800 moves a left of 1500 to 1120.
    const int left = std::clamp(wanted.left(), area.left(), area.left() + area.width() - width);
    const int top = std::clamp(wanted.top(), area.top(), area.top() + area.height() - height);
    return QRect(left, top, width, height);
}
