#pragma once
// What the core asks of a panel: a device's control panel or a system panel.
// The drawn panel surface implements it; the core never sees the controls.
#include <vector>

#include "core/codec/ParameterValue.h"
#include "core/codec/Rectangle.h"

class CControlPanelInterface
{
public:
    virtual ~CControlPanelInterface() = default;

    // Appends the rectangles of the controls bound to the value's address
    // (nothing while the core defers redraws: the panel keeps them itself).
    virtual void OnParameterChanged(const CParameterValue& value, std::vector<CRectangle>& rects) = 0;
    // The same over the controls that show values reported by the device.
    virtual void OnMeterParameterChanged(const CParameterValue& value, std::vector<CRectangle>& rects) = 0;

    // A device's panel whose device leaves the system or whose system is
    // emptied: when its window is still open, the panel is marked closed and
    // the window destroyed.
    virtual void CloseWindow() {}
    // The wall panels' refresh when devices or their state change: the
    // first-generation panel refills the editor of its selected page, the
    // touch panel its lock button and current tab. Other panels ignore them.
    virtual void UpdateView() {}
    virtual void UpdateLockButton() {}
};
