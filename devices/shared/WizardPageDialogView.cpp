/*
 * Wraps one page model in a modal dialog. The constructor creates widgets from the page's
 * controls, lays them out above the buttons, then initialises and activates the page and copies
 * its state to the widgets. Clicks reach the model through the widgets, which call back into
 * Refresh.
 */
#include "devices/shared/WizardPageDialogView.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "devices/shared/WizardPage.h"
#include "devices/shared/WizardPageWidgets.h"
#include "shell/DialogControls.h"
#include "shell/ModalDialogHook.h"

CWizardPageDialogView::CWizardPageDialogView(CWizardPage& page)
    : m_page(page),
      m_dialog(std::make_unique<QDialog>()),
      m_widgets(std::make_unique<CWizardPageWidgets>(page, [this] { Refresh(); }))
{
    m_dialog->setWindowTitle(QString::fromStdString(page.GetTitle()));
    auto* layout = new QVBoxLayout(m_dialog.get());
    layout->addWidget(m_widgets->GetWidget());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = AddButton(buttons, IDOK, "OK");
    ok->setDefault(true);
    QPushButton* cancel = AddButton(buttons, IDCANCEL, "Cancel");
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, m_dialog.get(), [this] { m_dialog->done(QDialog::Accepted); });
    QObject::connect(cancel, &QPushButton::clicked, m_dialog.get(), [this] { m_dialog->done(QDialog::Rejected); });
    // The widgets already exist by now, so controls must have been added before the view is made;
    // these hooks may change their state, which Refresh then shows.
    m_page.Initialise();
    m_page.OnSetActive();
    Refresh();
}

CWizardPageDialogView::~CWizardPageDialogView() = default;

int CWizardPageDialogView::DoModal()
{
    return CModalDialogHook<CWizardPageDialogView>::Run(*this, *m_dialog);
}

void CWizardPageDialogView::Refresh()
{
    m_widgets->Show();
}
