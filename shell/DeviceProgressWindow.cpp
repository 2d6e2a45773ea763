/*
 * Carries a device's messages to a dialog's handler and gives up on a device that falls silent.
 * PostMessage queues a call to SendMessage, which stamps the time before it runs the handler, and
 * a one-second timer compares that stamp with the stall limit while a device is watched.
 */
#include "shell/DeviceProgressWindow.h"

#include <QDialog>

#include "core/system/Device.h"

CDeviceProgressWindow::CDeviceProgressWindow(QDialog& dialog, Handler handler, std::function<void()> onStalled)
    : m_dialog(&dialog), m_handler(std::move(handler)), m_onStalled(std::move(onStalled))
{
    m_timer.setInterval(1000);
    QObject::connect(&m_timer, &QTimer::timeout, &dialog,
                     [this] { CheckReporting(std::chrono::steady_clock::now()); });
}

bool CDeviceProgressWindow::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    QDialog* dialog = m_dialog.data();
    if (!dialog)
        return false;
    return QMetaObject::invokeMethod(
        dialog, [this, message, wParam, lParam] { SendMessage(message, wParam, lParam); }, Qt::QueuedConnection);
}

intptr_t CDeviceProgressWindow::SendMessage(uint32_t message, uintptr_t wParam, intptr_t)
{
    m_lastReport = std::chrono::steady_clock::now();
    return m_handler(message, wParam);
}

void CDeviceProgressWindow::Watch(CDevice* device)
{
    m_watched = device;
    m_lastReport = std::chrono::steady_clock::now();
    if (device)
        m_timer.start();
    else
        m_timer.stop();
}

bool CDeviceProgressWindow::CheckReporting(std::chrono::steady_clock::time_point now)
{
    if (!m_watched)
        return false;
    // A lost connection ends the wait at once; a connected device has 30 seconds from its last
    // message.
    if (m_watched->IsConnected() && now - m_lastReport < kStallLimit)
        return false;
    // Stopped before the callback, which may run an event loop in which the timer would fire
    // again.
    Watch(nullptr);
    m_onStalled();
    return true;
}
