/*
 * Saves and loads a page's list of items and gives access to them by index. The base's part comes
 * first in the record, then this class's own version, the item count and the items. A type word
 * precedes each item, and on loading it decides which object Create makes before that object reads
 * its own record. The name accessors go through GetItem, so its bounds check covers them too.
 */
#include "core/codec/RemoteFileBasicPage.h"

#include "core/codec/RemoteItemRecords.h"
#include "core/codec/VersionedRecord.h"

namespace {

// Its type word: the least an item takes.
constexpr uint32_t kMinimalItemSize = 4;

} // namespace

bool CRemoteFileBasicPage::Serialize(CXPArchive& ar)
{
    if (!CRemoteFileBasePage::Serialize(ar) || !SerializeRecordVersion(ar))
        return false;
    if (ar.IsStoring()) {
        ar.WriteInt(static_cast<uint32_t>(m_items.size()));
        for (const auto& item : m_items) {
            ar.WriteInt(item->GetType());
            item->Serialize(ar);
        }
        return ar.IsGood();
    }
    uint32_t count = 0;
    // The count is checked before the loop: with 20 bytes left, 5 items of at least 4 bytes can
    // still fit, while a count of 6 is refused.
    if (!ar.ReadInt(count) || !CountFits(ar, count, kMinimalItemSize))
        return false;
    std::vector<std::unique_ptr<CRemoteControlItemData>> items;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t type = 0;
        if (!ar.ReadInt(type))
            return false;
        auto item = CRemoteControlItemData::Create(type);
        if (!item)
            continue;
        if (!item->Serialize(ar))
            return false;
        items.push_back(std::move(item));
    }
    // The old items go only now. A read that fails in the list keeps them, although the base has
    // by then already taken over the new name and identifier.
    m_items = std::move(items);
    return true;
}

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
