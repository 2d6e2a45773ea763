/*
 * Refreshes a page's buttons and reads or sets their names by index. Both name methods go through
 * GetItem, whose null for a bad index turns into an empty name or no action.
 */
#include "core/RemoteFileBasicPage.h"

void CRemoteFileBasicPage::Refresh()
{
    for (const auto& item : m_items)
        item->Refresh();
}

CRemoteControlItemData* CRemoteFileBasicPage::GetItem(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_items.size())
        return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

std::string CRemoteFileBasicPage::GetItemName(int index) const
{
    const CRemoteControlItemData* item = GetItem(index);
    return item ? item->GetName() : std::string();
}

void CRemoteFileBasicPage::SetItemName(int index, const std::string& name)
{
    if (CRemoteControlItemData* item = GetItem(index))
        item->SetName(name);
}
