#pragma once
#include <string>
#include <vector>

#include "core/codec/RemoteControlItemData.h"
#include "core/codec/RemoteItemEntry.h"

// A button that steps its outputs through named source states.
class CRemoteSourceSelectItemData : public CRemoteControlItemData
{
public:
    struct SState {
        // Name length and entry count: the least a state takes.
        static constexpr uint32_t kRecordSize = 4 + 4;

        // Name, then the entries; reading assigns only a state read whole.
        bool Serialize(CXPArchive& ar);

        std::string name;
        std::vector<CRemoteItemEntry> entries;
    };

    int32_t GetType() const override { return kSourceSelect; }
    // Only the outputs need MACs; a state's entries may still lack theirs.
    bool IsValid() const override;
    void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) override;
    // After the base: version 1, the outputs, the states.
    bool Serialize(CXPArchive& ar) override;

    std::vector<CRemoteItemEntry>& GetOutputs() { return m_outputs; }
    const std::vector<CRemoteItemEntry>& GetOutputs() const { return m_outputs; }
    std::vector<SState>& GetStates() { return m_states; }
    const std::vector<SState>& GetStates() const { return m_states; }

private:
    std::vector<CRemoteItemEntry> m_outputs;
    std::vector<SState> m_states;
};
