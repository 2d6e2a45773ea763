#pragma once
// A panel whose controls are just rectangles bound to addresses; it records
// what the core told it.
#include <map>
#include <vector>

#include "core/system/ControlPanelInterface.h"
#include "tests/support/AddressKey.h"

class CFakeControlPanel : public CControlPanelInterface
{
public:
    // A control at rect shows the address; meter controls also answer device
    // reports.
    void Bind(const CParameterAddress& address, const CRectangle& rect, bool meter = false);

    void OnParameterChanged(const CParameterValue& value, std::vector<CRectangle>& rects) override;
    void OnMeterParameterChanged(const CParameterValue& value, std::vector<CRectangle>& rects) override;

    void CloseWindow() override { ++closeWindowCalls; }
    void UpdateView() override { ++updateViewCalls; }
    void UpdateLockButton() override { ++updateLockButtonCalls; }

    std::vector<CParameterValue> changed;
    std::vector<CParameterValue> meterChanged;
    int closeWindowCalls = 0;
    int updateViewCalls = 0;
    int updateLockButtonCalls = 0;

private:
    std::multimap<AddressKey, CRectangle> m_controls;
    std::multimap<AddressKey, CRectangle> m_meters;
};
