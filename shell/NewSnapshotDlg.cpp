/*
 * Puts a question with three buttons to the user and turns the outcome into one answer for the
 * caller. Ask builds the dialog, runs it modally and reads the two flags afterwards; a button's
 * handler sets its flag first and then ends the dialog, so the flags count only after an accepted
 * run.
 */
#include "shell/NewSnapshotDlg.h"

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/DialogControls.h"

CNewSnapshotDlg::CNewSnapshotDlg(const std::string& question) : m_dialog(std::make_unique<QDialog>())
{
    m_dialog->setObjectName(ControlName(337));
    m_dialog->setWindowTitle(QStringLiteral("New Snapshot"));
    auto* layout = new QVBoxLayout(m_dialog.get());
    AddPrompt(layout, 1199, QString::fromStdString(question));
    auto* buttons = new QHBoxLayout;
    QPushButton* createNew = AddButton(buttons, 1200, "Create New");
    QPushButton* overwrite = AddButton(buttons, 1201, "Overwrite");
    QPushButton* cancel = AddButton(buttons, IDCANCEL, "Cancel");
    layout->addLayout(buttons);
    // The dialog is the context of these connections and is owned by this object, so they end
    // together with it.
    QObject::connect(createNew, &QPushButton::clicked, m_dialog.get(), [this] { OnCreateNew(); });
    QObject::connect(overwrite, &QPushButton::clicked, m_dialog.get(), [this] { OnOverwrite(); });
    QObject::connect(cancel, &QPushButton::clicked, m_dialog.get(), [this] { OnCancel(); });
}

CNewSnapshotDlg::~CNewSnapshotDlg() = default;

CMainWindowInterface::ENewSnapshotAnswer CNewSnapshotDlg::Ask(const std::string& question)
{
    using EAnswer = CMainWindowInterface::ENewSnapshotAnswer;
    CNewSnapshotDlg dialog(question);
    if (dialog.DoModal() != IDOK)
        return EAnswer::Cancel;
    // IDOK with neither flag set, as a test's hook can answer, counts as Cancel.
    return dialog.CreateNew() ? EAnswer::CreateNew : dialog.Overwrite() ? EAnswer::Overwrite : EAnswer::Cancel;
}

void CNewSnapshotDlg::OnCreateNew()
{
    m_createNew = true;
    m_dialog->done(QDialog::Accepted);
}

void CNewSnapshotDlg::OnOverwrite()
{
    m_overwrite = true;
    m_dialog->done(QDialog::Accepted);
}

void CNewSnapshotDlg::OnCancel()
{
    m_dialog->done(QDialog::Rejected);
}
