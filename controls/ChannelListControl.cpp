/*
 * Supplies the rows of a scrollable list from two parallel vectors, where one index in both names
 * a row's device and channel. The count and text overrides hand those rows to the base list, and
 * mouse events pass through the base list before a press is turned into a row selection.
 */
#include "controls/ChannelListControl.h"

#include "core/system/Device.h"

CChannelListControl::CChannelListControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom, const CParameterAddress* address)
    : CScrollableListControl(owner, address, 0, left, top, right, bottom)
{
    UseLinkListLook();
}

void CChannelListControl::OnMouse(int code, const CPointValue& point, unsigned keyFlags,
                                  std::vector<CRectangle>& rects, int notches)
{
    CScrollableListControl::OnMouse(code, point, keyFlags, rects, notches);
    SelectRowOnPress(code, point, rects, m_pressed);
}

CRectangle CChannelListControl::OnParameterChanged(const CParameterValue& value)
{
    return value.kind != ValueKind::None && IsVisible() ? m_rect : CRectangle();
}

int CChannelListControl::GetItemCount()
{
    return static_cast<int>(m_devices.size());
}

std::string CChannelListControl::GetItemText(int row)
{
    // An index outside the rows or a null device gives an empty text instead of being
    // dereferenced.
    if (row < 0 || static_cast<size_t>(row) >= m_devices.size() || !m_devices[row])
        return {};
    CDevice* device = m_devices[row];
    return device->GetName() + " - " + device->GetChannelName(m_channels[row]);
}

void CChannelListControl::AddChannel(CDevice* device, int32_t channel)
{
    // Both vectors must grow together, since the text lookup checks the row against the devices
    // alone.
    m_devices.push_back(device);
    m_channels.push_back(channel);
}
