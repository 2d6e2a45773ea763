#pragma once
#include <vector>

#include "core/codec/RemoteControlItemData.h"
#include "core/codec/RemoteItemEntry.h"

// A button that switches the routing or mutes of its entries.
class CRemoteRoutingChangeItemData : public CRemoteControlItemData
{
public:
    int32_t GetType() const override { return kRoutingChange; }
    bool IsValid() const override;
    void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) override;
    // After the base: version 1 and the entries.
    bool Serialize(CXPArchive& ar) override;

    std::vector<CRemoteItemEntry>& GetEntries() { return m_entries; }
    const std::vector<CRemoteItemEntry>& GetEntries() const { return m_entries; }

private:
    std::vector<CRemoteItemEntry> m_entries;
};
