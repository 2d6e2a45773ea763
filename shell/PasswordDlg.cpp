/*
 * Asks for a password in a modal dialog and keeps it as UTF-8 until the object is destroyed. OnOK
 * converts the edit's text into the member before it ends the dialog, so the caller can fetch it
 * once DoModal has returned IDOK; OnCancel stores nothing.
 */
#include "shell/PasswordDlg.h"

#include <QLineEdit>
#include <string>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/codec/SecureBytes.h"
#include "core/codec/TextHelpers.h"
#include "shell/DialogControls.h"

CPasswordDlg::CPasswordDlg(const CString& prompt) : m_dialog(std::make_unique<QDialog>())
{
    m_dialog->setObjectName(ControlName(344));
    m_dialog->setWindowTitle(QStringLiteral("Enter Password"));
    auto* layout = new QVBoxLayout(m_dialog.get());
    AddPrompt(layout, 1339, QString::fromStdWString(prompt));
    m_edit = new QLineEdit;
    m_edit->setObjectName(ControlName(1338));
    m_edit->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = AddButton(buttons, IDOK, "OK");
    ok->setDefault(true);
    QPushButton* cancel = AddButton(buttons, IDCANCEL, "Cancel");
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, m_dialog.get(), [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, m_dialog.get(), [this] { OnCancel(); });
}

// What was typed does not outlive the dialog: the caller takes its copy and
// wipes that itself.
CPasswordDlg::~CPasswordDlg()
{
    SecureWipe(m_password.data(), m_password.size());
    // The edit belongs to the dialog, which is destroyed after this body, so it can still be
    // cleared here.
    if (m_edit)
        m_edit->clear();
}

void CPasswordDlg::OnOK()
{
    std::wstring typed = m_edit->text().toStdWString();
    AssignUtf8FromCString(m_password, typed);
    // The size is in bytes: 8 characters of 4 bytes each, as on Linux, are 32.
    SecureWipe(typed.data(), typed.size() * sizeof(wchar_t));
    m_dialog->done(QDialog::Accepted);
}

void CPasswordDlg::OnCancel()
{
    m_dialog->done(QDialog::Rejected);
}
