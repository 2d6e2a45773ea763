#pragma once
#include <functional>
#include <memory>

#include "shell/MainFrameInterface.h"

class CCore;
class QDialog;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

// "Match Offline/Online Devices": the first device found online that matched
// none of the system is given to an offline placeholder of its model, or
// added as a new device. Modeless; the window is made on the first show and
// only hidden when it closes.
class CMatchDeviceOnlineDlg : public CMatchDialogInterface
{
public:
    // The window is owner's, and closes with it.
    CMatchDeviceOnlineDlg(CCore& core, QWidget* owner);
    ~CMatchDeviceOnlineDlg() override;
    CMatchDeviceOnlineDlg(const CMatchDeviceOnlineDlg&) = delete;
    CMatchDeviceOnlineDlg& operator=(const CMatchDeviceOnlineDlg&) = delete;

    bool IsShown() const override { return m_shown; }
    void Show(CDevice& found) override;

    // What puts the window on the screen; a test keeps it off.
    using WindowShower = std::function<void(QDialog&)>;
    static WindowShower SetWindowShower(WindowShower shower);

    // Null until the first show.
    QDialog* GetDialog() const { return m_dialog.get(); }

    void FillFromFoundDevice();
    void OnSendSettings();
    void OnCreateNewDevice();
    void OnFlashId();
    void OnOK();
    void OnCancel();

private:
    void CreateWindow();

    CCore& m_core;
    QWidget* m_owner;
    std::unique_ptr<QDialog> m_dialog;
    QLabel* m_name = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_sendSettings = nullptr;
    QPushButton* m_createNew = nullptr;
    bool m_shown = false;
};
