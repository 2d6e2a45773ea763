#pragma once
#include <memory>
#include <vector>

#include "core/codec/RemoteControlItemData.h"
#include "core/codec/RemoteFileBasePage.h"

// The one kind of page there is: a list of buttons.
class CRemoteFileBasicPage : public CRemoteFileBasePage
{
public:
    static constexpr int32_t kPageType = 1;

    // After the base: version 1, the item count, and each item's type and
    // record. An item of an unknown type is passed over: nothing of it is
    // read beyond its type.
    bool Serialize(CXPArchive& ar) override;
    int32_t GetPageType() const override { return kPageType; }
    void Refresh() override;
    std::string GetItemName(int index) const override;
    void SetItemName(int index, const std::string& name) override;
    int GetItemCount() const override { return static_cast<int>(m_items.size()); }

    // Null past the end.
    CRemoteControlItemData* GetItem(int index) const;
    void AppendItem(std::unique_ptr<CRemoteControlItemData> item) { m_items.push_back(std::move(item)); }

private:
    std::vector<std::unique_ptr<CRemoteControlItemData>> m_items;
};
