/*
 * Shows devices by name as rows of a scrollable list, whose row count and texts are read straight
 * from the vector that AddDevice fills.
 */
#include "controls/DeviceListControl.h"

#include "core/system/Device.h"

CDeviceListControl::CDeviceListControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right,
                                       int32_t bottom, const CParameterAddress* address)
    : CScrollableListControl(owner, address, 0, left, top, right, bottom)
{
    UseLinkListLook();
}

void CDeviceListControl::OnMouse(int code, const CPointValue& point, unsigned keyFlags,
                                 std::vector<CRectangle>& rects, int notches)
{
    CScrollableListControl::OnMouse(code, point, keyFlags, rects, notches);
    SelectRowOnPress(code, point, rects, m_pressed);
}

CRectangle CDeviceListControl::OnParameterChanged(const CParameterValue& value)
{
    // The value's address is not looked at: while visible, the list repaints for any value of a
    // real kind.
    return value.kind != ValueKind::None && IsVisible() ? m_rect : CRectangle();
}

int CDeviceListControl::GetItemCount()
{
    return static_cast<int>(m_devices.size());
}

std::string CDeviceListControl::GetItemText(int row)
{
    // A null entry gives empty text but still counts as a row.
    if (row < 0 || static_cast<size_t>(row) >= m_devices.size() || !m_devices[row])
        return {};
    return m_devices[row]->GetName();
}

void CDeviceListControl::AddDevice(CDevice* device)
{
    m_devices.push_back(device);
}
