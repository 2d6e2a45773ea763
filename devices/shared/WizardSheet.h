#pragma once
// The model of a property sheet without an Apply button: its caption, the
// pages it shows in order (added and removed while it runs), the current
// page, and what OK and Cancel do. A view shows it; tests drive it directly.
#include <functional>
#include <string>
#include <vector>

class CWizardPage;

class CWizardSheet
{
public:
    explicit CWizardSheet(std::string caption) : m_caption(std::move(caption)) {}
    virtual ~CWizardSheet() = default;

    const std::string& GetCaption() const { return m_caption; }

    // The sheet does not own its pages.
    void AddPage(CWizardPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CWizardPage* GetPage(int index) const;
    int GetPageIndex(const CWizardPage* page) const;

    int GetActiveIndex() const { return m_active; }
    CWizardPage* GetActivePage() const { return GetPage(m_active); }
    // Initialises the page on its first showing, then activates it.
    void SetActivePage(int index);

    // True when the sheet closes.
    virtual bool OnOK() { return true; }
    virtual void OnCancel() {}

    // The view's: told after the page list changed.
    void SetPagesChanged(std::function<void()> listener) { m_pagesChanged = std::move(listener); }

private:
    void NotifyPagesChanged();

    std::string m_caption;
    std::vector<CWizardPage*> m_pages;
    int m_active = -1;
    std::function<void()> m_pagesChanged;
};
