#pragma once
#include <memory>
#include <string>

#include "platform/CString.h"
#include "shell/ModalDialogHook.h"

class QDialog;
class QLineEdit;

// "Enter Password": the password of a locked preset file, as UTF-8. It is
// kept only in memory and never logged.
class CPasswordDlg
{
public:
    explicit CPasswordDlg(const CString& prompt);
    ~CPasswordDlg();

    int DoModal() { return CModalDialogHook<CPasswordDlg>::Run(*this, *m_dialog); }

    QDialog* GetDialog() const { return m_dialog.get(); }
    std::string GetPassword() const { return m_password; }

    void OnOK();
    void OnCancel();

private:
    std::unique_ptr<QDialog> m_dialog;
    QLineEdit* m_edit = nullptr;
    std::string m_password;
};
