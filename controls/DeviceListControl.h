#pragma once
#include <cstdint>
#include <vector>

#include "controls/ScrollableListControl.h"

class CDevice;

// The linking manager's list of devices, one row per device, by name.
class CDeviceListControl : public CScrollableListControl
{
public:
    CDeviceListControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       const CParameterAddress* address);

    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    int GetItemCount() override;
    std::string GetItemText(int row) override;

    // The device is the system's and outlives the row.
    void AddDevice(CDevice* device);
    void ClearDevices() { m_devices.clear(); }
    // Null outside the rows.
    CDevice* GetDeviceAt(int row) const
    {
        return row >= 0 && static_cast<size_t>(row) < m_devices.size() ? m_devices[row] : nullptr;
    }

    bool IsPressed() const { return m_pressed; }

private:
    bool m_pressed = false;
    std::vector<CDevice*> m_devices;
};
