#pragma once
#include "devices/remotes/DeviceGainListControl.h"

// A list of mute targets, laid out as the gain targets. With state boxes a
// press in a row's box switches that entry's mute through the device and
// shows what the device then holds: red while muted.
class CDeviceMuteListControl : public CDeviceGainListControl
{
public:
    CDeviceMuteListControl(CBaseControlPanel* owner, const CParameterAddress* address, bool showStateBoxes,
                           int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~CDeviceMuteListControl() override;

    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    void DrawItem(CSurface& surface, CGraphics& graphics, int row) override;

    // The row's right end, 14 px wide.
    CRectangle GetStateBoxRect(int row);

protected:
    std::string GetTargetText(CDevice& device, const CRemoteItemEntry& entry) override;

private:
    bool m_showStateBoxes;
};
