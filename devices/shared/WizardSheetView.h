#pragma once
// The one window of the wizard sheets: a property sheet without an Apply
// button whose pages are built from the page models' controls, placed by
// their dialog units, named by their ids (each page by its resource id).
// Clicks, typing and selections go to the models, and every control then
// shows its model's state again. Return and Escape are kept from the sheet
// so that neither applies nor closes it.
#include <memory>

class CPropertySheet;
class QDialog;
class CWizardSheet;

class CWizardSheetView
{
public:
    explicit CWizardSheetView(CWizardSheet& sheet);
    ~CWizardSheetView();

    // Through CModalDialogHook<CWizardSheetView>, which tests set.
    int DoModal();

    CWizardSheet& GetSheet() { return m_sheet; }
    CPropertySheet* GetSheetWindow() const;
    // For the modal hook's answer.
    QDialog* GetDialog() const;
    // Every widget again from its model.
    void Refresh();

private:
    class CPages;

    CWizardSheet& m_sheet;
    std::unique_ptr<CPages> m_pages;
};
