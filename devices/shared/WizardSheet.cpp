/*
 * Keeps an ordered list of borrowed pages and the index of the current one. Changes to the list
 * end in the listener; activating a page is told to that page alone.
 */
#include "devices/shared/WizardSheet.h"

#include "devices/shared/WizardPage.h"

void CWizardSheet::AddPage(CWizardPage* page)
{
    if (!page || GetPageIndex(page) >= 0)
        return;
    m_pages.push_back(page);
    NotifyPagesChanged();
}

void CWizardSheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    m_pages.erase(m_pages.begin() + index);
    // Taking out the last page while it is active moves the index down: 2 of three pages becomes
    // 1, and an emptied list gives -1.
    if (m_active >= GetPageCount())
        m_active = GetPageCount() - 1;
    NotifyPagesChanged();
}

CWizardPage* CWizardSheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[index] : nullptr;
}

int CWizardSheet::GetPageIndex(const CWizardPage* page) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[i] == page)
            return i;
    return -1;
}

void CWizardSheet::SetActivePage(int index)
{
    CWizardPage* page = GetPage(index);
    if (!page)
        return;
    m_active = index;
    page->Initialise();
    page->OnSetActive();
}

void CWizardSheet::NotifyPagesChanged()
{
    if (m_pagesChanged)
        m_pagesChanged();
}
