#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "controls/ScrollableListControl.h"
#include "core/codec/RemotePresetEntry.h"

class CMacAddress;

// A list of preset recalls: a page's own, or the presets the processors
// still offer. A press selects locally.
class CDevicePresetListControl : public CScrollableListControl
{
public:
    // The word is not read.
    CDevicePresetListControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t unused,
                             int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~CDevicePresetListControl() override;

    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue&) override { return {}; }
    int GetItemCount() override { return static_cast<int>(m_entries.size()); }
    std::string GetItemText(int row) override;

    void ClearEntries() { m_entries.clear(); }
    void AppendEntry(const CRemotePresetEntry& entry) { m_entries.push_back(entry); }
    const std::vector<CRemotePresetEntry>& GetEntries() const { return m_entries; }
    // Any preset of the device: by MAC when one is given, else by device id.
    // A recall holds one preset per device.
    bool ContainsDevice(const CMacAddress& mac, int32_t deviceId) const;
    // All zero when the list is empty.
    CRemotePresetEntry GetSelectedEntry() const;

private:
    std::vector<CRemotePresetEntry> m_entries;
    bool m_pressed = false;
};
