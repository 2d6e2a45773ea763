#pragma once
#include <vector>

#include "core/codec/RemoteControlItemData.h"
#include "core/codec/RemotePresetEntry.h"

// A button that recalls a preset on each of its devices.
class CRemotePresetRecallItemData : public CRemoteControlItemData
{
public:
    int32_t GetType() const override { return kPresetRecall; }
    // Every entry knows its device's MAC.
    bool IsValid() const override;
    void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) override;
    // After the base: version 1 and the entries.
    bool Serialize(CXPArchive& ar) override;

    std::vector<CRemotePresetEntry>& GetEntries() { return m_entries; }
    const std::vector<CRemotePresetEntry>& GetEntries() const { return m_entries; }

private:
    std::vector<CRemotePresetEntry> m_entries;
};
