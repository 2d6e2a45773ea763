#pragma once
#include <chrono>
#include <functional>

#include <QPointer>
#include <QTimer>

#include "core/system/MessageWindowInterface.h"

class CDevice;
class QDialog;

// A dialog's side of a device's progress messages. Posts from the I/O thread
// reach the handler on the user-interface thread through the dialog's event
// queue, so a post that is still queued when the dialog goes is dropped with
// it. The watchdog ends a wait on a device that stopped reporting.
class CDeviceProgressWindow : public CMessageWindowInterface
{
public:
    using Handler = std::function<intptr_t(uint32_t message, uintptr_t wParam)>;
    // A device that reported nothing for this long is taken as gone.
    static constexpr std::chrono::seconds kStallLimit{30};

    CDeviceProgressWindow(QDialog& dialog, Handler handler, std::function<void()> onStalled);

    bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    intptr_t SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Watches the device from now on, or stops (null).
    void Watch(CDevice* device);
    // What the watchdog's timer runs each second; true when it gave up.
    bool CheckReporting(std::chrono::steady_clock::time_point now);

private:
    QPointer<QDialog> m_dialog;
    Handler m_handler;
    std::function<void()> m_onStalled;
    CDevice* m_watched = nullptr;
    std::chrono::steady_clock::time_point m_lastReport;
    QTimer m_timer;
};
