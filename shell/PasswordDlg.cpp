#include "shell/PasswordDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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

CPasswordDlg::~CPasswordDlg() = default;

void CPasswordDlg::OnOK()
{
    AssignUtf8FromCString(m_password, m_edit->text().toStdWString());
    m_dialog->done(QDialog::Accepted);
}

void CPasswordDlg::OnCancel()
{
    m_dialog->done(QDialog::Rejected);
}
