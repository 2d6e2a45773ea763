/*
 * Shows preset recalls as numbered rows, each worded by the device that owns the preset. The
 * entries are supplied from outside, and a press changes only the selection here, without a
 * command to a device.
 */
#include "devices/remotes/DevicePresetListControl.h"

#include <boost/format.hpp>

#include "controls/BaseControlPanel.h"
#include "core/system/Device.h"
#include "devices/remotes/RemoteListRename.h"

CDevicePresetListControl::CDevicePresetListControl(CBaseControlPanel* owner, const CParameterAddress* address,
                                                   uint32_t, int32_t left, int32_t top, int32_t right,
                                                   int32_t bottom)
    : CScrollableListControl(owner, address, 0, left, top, right, bottom)
{
    UseLinkListLook();
}

CDevicePresetListControl::~CDevicePresetListControl() = default;

std::string CDevicePresetListControl::GetItemText(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_entries.size())
        return {};
    const CRemotePresetEntry& entry = m_entries[static_cast<size_t>(row)];
    std::string text = boost::str(boost::format("%d. ") % (row + 1));
    // A row whose device is not found keeps its number alone.
    if (CDevice* device = FindEntryDevice(m_owner ? m_owner->GetCore() : nullptr, entry.mac, entry.deviceId))
        text += device->GetPresetItemText(entry.presetSlot);
    return text;
}

bool CDevicePresetListControl::ContainsDevice(const CMacAddress& mac, int32_t deviceId) const
{
    // The MAC given decides the comparison for all entries: when it is not zero the device id is
    // ignored, even for entries whose ids agree.
    const bool byMac = !mac.IsZero();
    for (const CRemotePresetEntry& e : m_entries)
        if (byMac ? e.mac == mac : e.deviceId == deviceId)
            return true;
    return false;
}

CRemotePresetEntry CDevicePresetListControl::GetSelectedEntry() const
{
    if (m_entries.empty())
        return {};
    // A selection left past the end by a shorter list falls back to the first entry, so the result
    // is all zero only for an empty list.
    return m_selection < m_entries.size() ? m_entries[m_selection] : m_entries.front();
}

void CDevicePresetListControl::OnMouse(int code, const CPointValue& point, unsigned keyFlags,
                                       std::vector<CRectangle>& rects, int notches)
{
    CScrollableListControl::OnMouse(code, point, keyFlags, rects, notches);
    // Runs after the base list has handled the same event, and shares m_pressed with it from one
    // event to the next.
    SelectRowOnPress(code, point, rects, m_pressed);
}
