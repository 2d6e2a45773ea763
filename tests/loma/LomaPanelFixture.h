#pragma once
// A Loma device in the system with the panel its family's factory builds,
// at 96 DPI, and the panel's events as the host hands them on.
#include <memory>
#include <vector>

#include "controls/BaseControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/FamilyIds.h"
#include "devices/loma/LomaControlPanel.h"
#include "platform/InputCodes.h"
#include "tests/loma/LomaFixture.h"

class LomaPanelFixture : public LomaFixture
{
protected:
    LomaPanelFixture() { SetScreenDpi(96); }
    ~LomaPanelFixture() override { SetScreenDpi(96); }

    // Through the family's factory, as the program opens it.
    CLomaControlPanel& Build(int32_t model = 223, uint32_t sampleRate = 96000)
    {
        CLomaProbe& probe = AddProbe(model);
        probe.Info().sampleRate = sampleRate;
        const SFamilyDescriptor* family = registry.FindFamily(DeviceType::Loma);
        probe.SetControlPanelFactory(
            [this, family](CDevice& built) { return family->createPanel(*core, built); });
        device = &probe;
        panel = dynamic_cast<CLomaControlPanel*>(probe.GetControlPanel());
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // The host's client area: surface, layout and a full redraw.
    void Show(int width = 840, int height = 700) { panel->RebuildSurface(width, height); }
    void Layout(int width = 840, int height = 700) { panel->OnSize(CRectangle(0, 0, width, height)); }
    const CLomaControlPanel::SControls& C() const { return panel->Controls(); }
    static CRectangle Rect(const CBaseControl* control) { return control->GetBoundingRect(); }
    static CPointValue Centre(const CBaseControl* control)
    {
        const CRectangle r = control->GetBoundingRect();
        return CPointValue(r.left + r.Width() / 2, r.top + r.Height() / 2);
    }
    std::vector<CRectangle> Click(const CPointValue& point)
    {
        std::vector<CRectangle> rects;
        panel->OnMouseEvent(MouseLeftDown, point, 0, rects, 0);
        panel->OnMouseEvent(MouseLeftUp, point, 0, rects, 0);
        return rects;
    }
    std::vector<CRectangle> Click(const CBaseControl* control) { return Click(Centre(control)); }
    void RightClick(const CPointValue& point)
    {
        std::vector<CRectangle> rects;
        panel->OnMouseEvent(MouseRightDown, point, 0, rects, 0);
    }

    CLomaProbe* device = nullptr;
    CLomaControlPanel* panel = nullptr;
};
