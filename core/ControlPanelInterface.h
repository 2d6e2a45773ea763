#pragma once
// What the core asks of a panel: a device's control panel or a system panel.
// The drawn panel surface implements it; the core never sees the controls.
#include <vector>

#include "core/ParameterValue.h"
#include "core/Rectangle.h"

class CControlPanelInterface
{
public:
    virtual ~CControlPanelInterface() = default;

    // Appends the rectangles of the controls bound to the value's address
    // (nothing while the core defers redraws: the panel keeps them itself).
    virtual void OnParameterChanged(const CParameterValue& value, std::vector<CRectangle>& rects) = 0;
    // The same over the controls that show values reported by the device.
    virtual void OnMeterParameterChanged(const CParameterValue& value, std::vector<CRectangle>& rects) = 0;
};
