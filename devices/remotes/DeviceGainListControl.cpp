/*
 * Shows gain targets as numbered rows and turns a drag into move commands for the device. The
 * entries are supplied from outside and hold only identifiers; the words of a row are fetched from
 * its device whenever the text is asked for. The selection is kept by index, separately from the
 * entries, so it can outlive a refill of the list. Mouse input passes through the base list and
 * the shared press handling before the drag is looked at.
 */
#include "devices/remotes/DeviceGainListControl.h"

#include <boost/format.hpp>

#include "controls/BaseControlPanel.h"
#include "core/codec/ParameterValue.h"
#include "core/system/Device.h"
#include "core/system/ParameterRouter.h"
#include "devices/remotes/RemoteListRename.h"
#include "platform/InputCodes.h"

namespace {

constexpr int32_t kMoveEntry = 50;

} // namespace

CDeviceGainListControl::CDeviceGainListControl(CBaseControlPanel* owner, const CParameterAddress* address,
                                               uint32_t flags, int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CScrollableListControl(owner, address, flags, left, top, right, bottom)
{
    UseLinkListLook();
}

CDeviceGainListControl::~CDeviceGainListControl() = default;

std::string CDeviceGainListControl::GetItemText(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_entries.size())
        return {};
    const CRemoteItemEntry& entry = m_entries[static_cast<size_t>(row)];
    std::string text = boost::str(boost::format("%d. ") % (row + 1));
    // When the device is not found the row still shows its number, such as "3. " for row 2, so
    // rows and entries stay in step.
    if (CDevice* device = FindEntryDevice(m_owner ? m_owner->GetCore() : nullptr, entry.mac, entry.deviceId))
        text += GetTargetText(*device, entry);
    return text;
}

std::string CDeviceGainListControl::GetTargetText(CDevice& device, const CRemoteItemEntry& entry)
{
    return device.GetGainItemText(entry.channel, entry.source, entry.kind);
}

bool CDeviceGainListControl::ContainsEntry(const CRemoteItemEntry& entry) const
{
    // The entry asked about decides how devices are compared, for the whole search. If it has a
    // MAC, stored entries with the same device id but another MAC do not match; if it has none,
    // only the ids count.
    const bool byMac = !entry.mac.IsZero();
    for (const CRemoteItemEntry& e : m_entries) {
        const bool sameDevice = byMac ? e.IsSameMac(entry.mac) : e.deviceId == entry.deviceId;
        if (sameDevice && e.kind == entry.kind && e.channel == entry.channel && e.source == entry.source)
            return true;
    }
    return false;
}

CRemoteItemEntry CDeviceGainListControl::GetSelectedEntry() const
{
    if (m_entries.empty())
        return {};
    // The selection may lie past the end once the list has become shorter: with selection 5 and 3
    // entries the first entry is returned.
    return m_selection < m_entries.size() ? m_entries[m_selection] : m_entries.front();
}

int CDeviceGainListControl::RowAt(const CPointValue& point)
{
    const int n = GetItemCount();
    for (int row = 0; row < n; ++row)
        if (GetRowRect(row).PtInRect(point))
            return row;
    return -1;
}

void CDeviceGainListControl::OnMouse(int code, const CPointValue& point, unsigned keyFlags,
                                     std::vector<CRectangle>& rects, int notches)
{
    CScrollableListControl::OnMouse(code, point, keyFlags, rects, notches);
    // Must come before the drag test below, which reads m_pressed.
    SelectRowOnPress(code, point, rects, m_pressed);
    if (code != MouseMove || !m_pressed || !(m_flags & kReorderable) || !m_rect.PtInRect(point))
        return;
    const int row = RowAt(point);
    // Moves within the selected row send nothing, so the command goes out once per row entered and
    // not once per mouse event. Points on the scroll bar are left out because a row's rectangle
    // may hold them too.
    if (row < 0 || static_cast<uint32_t>(row) == m_selection ||
        (NeedsScrollBar() && GetScrollBarRect().PtInRect(point)))
        return;
    if (CParameterRouter* router = GetRouter()) {
        // The command carries only the destination row, as its value. The list's own parameter
        // travels in the address to tell the device which list is meant.
        const CParameterAddress move(m_address.deviceId, m_address.channel, m_address.object, kMoveEntry,
                                     m_address.parameter, 0);
        router->SetParameterValue(CParameterValue(move, row, ValueKind::Enumeration), rects, m_owner, true, false,
                                  true);
    }
    // The selection follows the entry being dragged, which is what stops the next move in this row
    // from sending again: dragging from row 2 to row 3 sends 3 once. m_entries is not reordered
    // here.
    m_selection = static_cast<uint32_t>(row);
    rects.push_back(m_rect);
}
