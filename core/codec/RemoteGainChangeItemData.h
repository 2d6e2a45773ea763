#pragma once
#include <vector>

#include "core/codec/RemoteControlItemData.h"
#include "core/codec/RemoteItemEntry.h"

// A button pair that steps the gains of its entries between two limits.
// Limits and step are in hundredths of a dB.
class CRemoteGainChangeItemData : public CRemoteControlItemData
{
public:
    int32_t GetType() const override { return kGainChange; }
    bool IsValid() const override;
    void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) override;
    // After the base: version 1, maximum, minimum, step, the two option words
    // and the entries.
    bool Serialize(CXPArchive& ar) override;

    std::vector<CRemoteItemEntry>& GetEntries() { return m_entries; }
    const std::vector<CRemoteItemEntry>& GetEntries() const { return m_entries; }

    int32_t maximum = 1000;
    int32_t minimum = -1000;
    int32_t step = 50;
    int32_t option1 = 0;
    int32_t option2 = 0;

private:
    std::vector<CRemoteItemEntry> m_entries;
};
