#pragma once
#include <cstdint>
#include <memory>

#include "platform/CString.h"
#include "shell/ModalDialogHook.h"

class CDevice;
class QCheckBox;
class QDialog;
class QLineEdit;
class QPushButton;

// "Enter PIN": the 4-digit PIN that opens, locks or unlocks a control
// panel, with the device's front-panel and restricted-access options. The
// PIN is kept only in memory and never logged.
class CControlPanelPINDlg
{
public:
    CControlPanelPINDlg(const CString& prompt, bool showFrontPanelOption, bool showRestrictedOption,
                        bool frontPanelRecallAllowed, bool restrictedAccessAllowed, uint32_t permissionMask,
                        CDevice* device);
    ~CControlPanelPINDlg();

    int DoModal() { return CModalDialogHook<CControlPanelPINDlg>::Run(*this, *m_dialog); }

    QDialog* GetDialog() const { return m_dialog.get(); }
    int GetPin() const { return m_pin; }
    bool IsFrontPanelRecallAllowed() const { return m_frontPanelRecallAllowed; }
    bool IsRestrictedAccessAllowed() const { return m_restrictedAccessAllowed; }
    uint32_t GetPermissionMask() const { return m_permissionMask; }
    // The lock word a family sends from these results: the PIN in the low
    // 16 bits and the two options' bits.
    uint32_t GetLockWord() const;

    void OnInitDialog();
    void OnAllowFrontPanelRecall();
    void OnAllowRestrictedAccess();
    void OnEditPermissions();
    void OnOK();
    void OnCancel();

private:
    std::unique_ptr<QDialog> m_dialog;
    QLineEdit* m_pinEdit = nullptr;
    QCheckBox* m_frontPanel = nullptr;
    QCheckBox* m_restricted = nullptr;
    QPushButton* m_edit = nullptr;
    bool m_showFrontPanelOption;
    bool m_showRestrictedOption;
    bool m_frontPanelRecallAllowed;
    bool m_restrictedAccessAllowed;
    uint32_t m_permissionMask;
    CDevice* m_device;
    int m_pin = 0;
};
