#pragma once
#include <cstdint>
#include <vector>

#include "controls/ScrollableListControl.h"

class CDevice;

// The linking manager's list of channels, one row per device and channel,
// shown as "device - channel".
class CChannelListControl : public CScrollableListControl
{
public:
    CChannelListControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        const CParameterAddress* address);

    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    int GetItemCount() override;
    std::string GetItemText(int row) override;

    // The device is the system's and outlives the row.
    void AddChannel(CDevice* device, int32_t channel);
    void ClearChannels()
    {
        m_devices.clear();
        m_channels.clear();
    }
    // Null and -1 outside the rows.
    CDevice* GetDeviceAt(int row) const
    {
        return row >= 0 && static_cast<size_t>(row) < m_devices.size() ? m_devices[row] : nullptr;
    }
    int32_t GetChannelAt(int row) const
    {
        return row >= 0 && static_cast<size_t>(row) < m_channels.size() ? m_channels[row] : -1;
    }

    bool IsPressed() const { return m_pressed; }

private:
    bool m_pressed = false;
    std::vector<CDevice*> m_devices;
    std::vector<int32_t> m_channels;
};
