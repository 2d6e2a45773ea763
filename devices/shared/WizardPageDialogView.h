#pragma once
// One page model shown as a dialog of its own, under the page's title with
// OK and Cancel: the widgets are the sheet view's, the model is read after
// OK. The page is initialised and activated when the view is made.
#include <memory>

class CWizardPage;
class CWizardPageWidgets;
class QDialog;

class CWizardPageDialogView
{
public:
    explicit CWizardPageDialogView(CWizardPage& page);
    ~CWizardPageDialogView();

    // Through CModalDialogHook<CWizardPageDialogView>, which tests set.
    int DoModal();

    CWizardPage& GetPage() { return m_page; }
    QDialog* GetDialog() const { return m_dialog.get(); }
    // Every widget again from its model.
    void Refresh();

private:
    CWizardPage& m_page;
    std::unique_ptr<QDialog> m_dialog;
    // After the dialog, so that it goes first and leaves the dialog whole.
    std::unique_ptr<CWizardPageWidgets> m_widgets;
};
