#pragma once
#include <memory>

#include "core/system/MainWindowInterface.h"
#include "shell/ModalDialogHook.h"

class QCheckBox;
class QDialog;
class QRadioButton;

// "Go Online": whether the devices' settings are fetched or the file's sent.
class CGoOnlineDlg
{
public:
    CGoOnlineDlg();
    ~CGoOnlineDlg();

    int DoModal() { return CModalDialogHook<CGoOnlineDlg>::Run(*this, *m_dialog); }
    // The main window's seam: true on Go Online, with the answer.
    static bool Run(CMainWindowInterface::SGoOnlineAnswer& answer);

    QDialog* GetDialog() const { return m_dialog.get(); }
    bool GetFromDevices() const { return m_getFromDevices; }
    bool Remember() const { return m_remember; }

    void OnInitDialog();
    void OnOK();
    void OnCancel();

private:
    std::unique_ptr<QDialog> m_dialog;
    QRadioButton* m_get = nullptr;
    QRadioButton* m_send = nullptr;
    QCheckBox* m_rememberBox = nullptr;
    bool m_getFromDevices = false;
    bool m_remember = false;
};
