#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "controls/ScrollableListControl.h"
#include "core/codec/RemoteItemEntry.h"

class CDevice;

// A list of gain targets of a wall-panel page: the page's own, or those the
// processors still offer. Rows name the target through its device; a press
// selects locally. With flag bit 0 a drag moves the list's selected entry
// along to the row under the pointer, one row at a time, through the
// device's move command.
class CDeviceGainListControl : public CScrollableListControl
{
public:
    static constexpr uint32_t kReorderable = 0x1;

    CDeviceGainListControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t flags, int32_t left,
                           int32_t top, int32_t right, int32_t bottom);
    ~CDeviceGainListControl() override;

    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue&) override { return {}; }
    int GetItemCount() override { return static_cast<int>(m_entries.size()); }
    std::string GetItemText(int row) override;

    void ClearEntries() { m_entries.clear(); }
    void AppendEntry(const CRemoteItemEntry& entry) { m_entries.push_back(entry); }
    const std::vector<CRemoteItemEntry>& GetEntries() const { return m_entries; }
    // Same kind, channel and input of the same device: by MAC when the
    // given entry has one, else by device id.
    bool ContainsEntry(const CRemoteItemEntry& entry) const;
    // All zero when the list is empty.
    CRemoteItemEntry GetSelectedEntry() const;

protected:
    // The target's own words after the row number.
    virtual std::string GetTargetText(CDevice& device, const CRemoteItemEntry& entry);
    // The row whose rectangle holds the point, -1 for none.
    int RowAt(const CPointValue& point);

    std::vector<CRemoteItemEntry> m_entries;
    bool m_pressed = false;
};
