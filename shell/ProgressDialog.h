#pragma once
#include <memory>

#include "platform/CString.h"
#include "shell/DeviceProgressWindow.h"
#include "shell/ModalDialogHook.h"

class CDevice;
class CGuardedDialog;
class QProgressBar;

// The progress of a longer transfer that a device reports in percent. With a
// device it is that device's progress window while it exists.
class CProgressDialog
{
public:
    CProgressDialog(const CString& title, CDevice* device = nullptr);
    ~CProgressDialog();
    CProgressDialog(const CProgressDialog&) = delete;
    CProgressDialog& operator=(const CProgressDialog&) = delete;

    // IDOK once the transfer reached 100 %, IDCANCEL when the device stopped
    // reporting.
    int DoModal();

    QDialog* GetDialog() const;
    CDeviceProgressWindow& GetWindow() { return *m_window; }
    int GetProgress() const;

    void OnInitDialog();
    intptr_t OnProgress(uintptr_t percent);

private:
    void OnStalled();

    std::unique_ptr<CGuardedDialog> m_dialog;
    std::unique_ptr<CDeviceProgressWindow> m_window;
    QProgressBar* m_bar = nullptr;
    CString m_title;
    CDevice* m_device;
};
