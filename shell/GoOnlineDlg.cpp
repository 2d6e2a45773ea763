/*
 * Asks whether to get the settings from the devices or send the file's, and whether to remember
 * the choice. The constructor builds the controls and ties the buttons to OnOK and OnCancel; OnOK
 * copies the controls' state into plain fields before it closes the dialog, and Run reads those
 * fields after an IDOK.
 */
#include "shell/GoOnlineDlg.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/DialogControls.h"

CGoOnlineDlg::CGoOnlineDlg() : m_dialog(std::make_unique<QDialog>())
{
    m_dialog->setObjectName(ControlName(327));
    m_dialog->setWindowTitle(QStringLiteral("Go Online"));
    auto* layout = new QVBoxLayout(m_dialog.get());
    m_get = new QRadioButton(QStringLiteral("Get device settings from the devices"));
    m_get->setObjectName(ControlName(1023));
    m_send = new QRadioButton(QStringLiteral("Send device settings from this file to the devices"));
    m_send->setObjectName(ControlName(1024));
    // Both radio buttons get the dialog as parent through this layout, which makes them exclude
    // each other, so OnOK needs to read just one.
    layout->addWidget(m_get);
    layout->addWidget(m_send);
    m_rememberBox = AddCheckBox(layout, 1025, "Remember my choice and never annoy me with this dialog box ever again");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = AddButton(buttons, IDOK, "Go Online");
    // AddButton turned auto-default off, so this is what lets Enter go online.
    ok->setDefault(true);
    QPushButton* cancel = AddButton(buttons, IDCANCEL, "Cancel");
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, m_dialog.get(), [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, m_dialog.get(), [this] { OnCancel(); });
    OnInitDialog();
}

CGoOnlineDlg::~CGoOnlineDlg() = default;

// A cancelled dialog leaves the caller's answer untouched.
bool CGoOnlineDlg::Run(CMainWindowInterface::SGoOnlineAnswer& answer)
{
    CGoOnlineDlg dialog;
    if (dialog.DoModal() != IDOK)
        return false;
    answer.getFromDevices = dialog.GetFromDevices();
    answer.remember = dialog.Remember();
    return true;
}

void CGoOnlineDlg::OnInitDialog()
{
    m_get->setChecked(true);
}

void CGoOnlineDlg::OnOK()
{
    m_getFromDevices = m_get->isChecked();
    m_remember = m_rememberBox->isChecked();
    m_dialog->done(QDialog::Accepted);
}

void CGoOnlineDlg::OnCancel()
{
    m_dialog->done(QDialog::Rejected);
}
