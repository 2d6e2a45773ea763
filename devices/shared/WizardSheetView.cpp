/*
 * Joins a sheet model to a property sheet window: OK, Cancel and tab changes go to the model, and
 * the model's page list decides which tabs exist. The constructor fills the tabs, registers for
 * list changes and settles the first page before the widgets are refreshed. The model is borrowed
 * and must outlive the view, whose destructor still calls it.
 */
#include "devices/shared/WizardSheetView.h"

#include <memory>
#include <vector>

#include <QTabWidget>

#include "devices/shared/WizardPage.h"
#include "devices/shared/WizardPageWidgets.h"
#include "devices/shared/WizardSheet.h"
#include "shell/ModalDialogHook.h"
#include "shell/PropertySheet.h"

namespace {

QString Text(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

// The widgets of every page, made once per page model and kept while the
// page is out of the sheet.
class CWizardSheetView::CPages
{
public:
    CPages(CWizardSheetView& view, CWizardSheet& sheet)
        : view(view), sheet(sheet), window(std::make_unique<CPropertySheet>(Text(sheet.GetCaption())))
    {
        window->SetKeyFilter([](int key) {
            return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
        });
        window->SetOkHandler([this] { return this->sheet.OnOK(); });
        window->SetCancelHandler([this] { this->sheet.OnCancel(); });
        window->SetPageChangedHandler([this](int index) {
            this->sheet.SetActivePage(index);
            this->view.Refresh();
        });
    }

    ~CPages()
    {
        // The sheet's tab widget must not delete the pages this keeps.
        while (window->GetPageCount() > 0)
            window->RemovePage(0);
    }

    CWizardPageWidgets& PageFor(CWizardPage* model)
    {
        for (const std::unique_ptr<CWizardPageWidgets>& page : pages)
            if (&page->GetModel() == model)
                return *page;
        // The widgets sit behind unique_ptrs, so a reference returned earlier stays valid when the
        // vector grows.
        return *pages.emplace_back(std::make_unique<CWizardPageWidgets>(*model, [this] { view.Refresh(); }));
    }

    // The sheet's tabs follow the model's page list.
    void SyncTabs()
    {
        // Runs backwards so that removing tab i does not shift the tabs still to be visited.
        for (int i = window->GetPageCount() - 1; i >= 0; --i) {
            QWidget* widget = window->GetPage(i);
            bool kept = false;
            for (int p = 0; p < sheet.GetPageCount(); ++p)
                kept = kept || PageFor(sheet.GetPage(p)).GetWidget() == widget;
            if (!kept)
                window->RemovePage(i);
        }
        for (int p = 0; p < sheet.GetPageCount(); ++p) {
            CWizardPageWidgets& page = PageFor(sheet.GetPage(p));
            // A widget already among the tabs is left alone, so repeated calls do not add a page
            // twice.
            if (window->GetTabs()->indexOf(page.GetWidget()) < 0)
                window->AddPage(page.GetWidget(), Text(page.GetModel().GetTitle()));
        }
    }

    CWizardSheetView& view;
    CWizardSheet& sheet;
    std::unique_ptr<CPropertySheet> window;
    // Declared after the window and so destroyed before it; by then the destructor has emptied the
    // tabs.
    std::vector<std::unique_ptr<CWizardPageWidgets>> pages;
};

CWizardSheetView::CWizardSheetView(CWizardSheet& sheet) : m_sheet(sheet), m_pages(std::make_unique<CPages>(*this, sheet))
{
    m_pages->SyncTabs();
    m_sheet.SetPagesChanged([this] {
        m_pages->SyncTabs();
        Refresh();
    });
    // A sheet that already has an active page keeps it. On a sheet without pages this call does
    // nothing and the index stays -1.
    if (m_sheet.GetActiveIndex() < 0)
        m_sheet.SetActivePage(0);
    m_pages->window->SetActivePage(m_sheet.GetActiveIndex());
    Refresh();
}

CWizardSheetView::~CWizardSheetView()
{
    // The listener captures this view, and the model lives on after it.
    m_sheet.SetPagesChanged(nullptr);
}

int CWizardSheetView::DoModal()
{
    return CModalDialogHook<CWizardSheetView>::Run(*this, *m_pages->window);
}

CPropertySheet* CWizardSheetView::GetSheetWindow() const
{
    return m_pages->window.get();
}

QDialog* CWizardSheetView::GetDialog() const
{
    return m_pages->window.get();
}

void CWizardSheetView::Refresh()
{
    for (const std::unique_ptr<CWizardPageWidgets>& page : m_pages->pages)
        page->Show();
}
