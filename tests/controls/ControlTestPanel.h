#pragma once
// The real controls on a panel over the test family: one device (id 1), a
// surface to draw on, and the mouse as the host would hand it over.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "controls/BaseControlPanel.h"
#include "core/codec/DpiScale.h"
#include "platform/InputCodes.h"
#include "tests/controls/ProbePanel.h"
#include "tests/support/GuiTest.h"

class CControlTestPanel : public CProbePanel
{
public:
    using CProbePanel::CProbePanel;

    template <class T, class... Args>
    T& Make(Args&&... args)
    {
        return MakeIn<T>(kAllList, std::forward<Args>(args)...);
    }
    // Filed in more lists: the meters', the tab order.
    template <class T, class... Args>
    T& MakeIn(uint32_t lists, Args&&... args)
    {
        T* control = AddControl<T>(lists, std::forward<Args>(args)...);
        made.push_back(control);
        return *control;
    }
    // Removes what Make made, so the next case of a table starts afresh.
    void Clear()
    {
        for (CBaseControl* control : made)
            RemoveControl(control);
        made.clear();
    }

    std::vector<CBaseControl*> made;
};

class ControlTest : public GuiTest
{
protected:
    static constexpr uint32_t kBackground = 0xFF141464u; // the base panel's

    ~ControlTest() override { SetScreenDpi(96); }

    // A surface of the size, drawn whole over the panel's background.
    const CSurface& Render(int width = 200, int height = 200)
    {
        if (!panel.GetSurface() || panel.GetSurface()->GetWidth() != width ||
            panel.GetSurface()->GetHeight() != height)
            panel.RebuildSurface(width, height);
        panel.RedrawRect(CRectangle(0, 0, width, height), false, true);
        return *panel.GetSurface();
    }
    uint32_t Pixel(int x, int y) const { return panel.GetSurface()->GetPixel(x, y); }
    // The pixels of the area that differ between the panel's surface and a
    // picture of its size over the panel's background drawn by `draw` alone.
    int DifferingPixels(const CRectangle& area, const std::function<void(CSurface&, CGraphics&)>& draw) const
    {
        const CSurface& drawn = *panel.GetSurface();
        CSurface expected(drawn.GetWidth(), drawn.GetHeight());
        CGraphics graphics(expected);
        graphics.FillRectangle(CBrush(kBackground), CRectF(-1.0f, -1.0f, drawn.GetWidth() + 2.0f,
                                                             drawn.GetHeight() + 2.0f));
        graphics.SetSmoothingMode(SmoothingMode::HighQuality); // as the panel draws its controls
        draw(expected, graphics);
        int differing = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                differing += drawn.GetPixel(x, y) != expected.GetPixel(x, y);
        return differing;
    }

    std::vector<CRectangle> Mouse(int code, CPointValue point, int notches = 0)
    {
        std::vector<CRectangle> rects;
        panel.OnMouseEvent(code, point, 0, rects, notches);
        return rects;
    }
    void Store(const CParameterValue& value) { probe.Store(value); }
    CParameterValue Value(const CParameterAddress& address) { return probe.core->GetParameterValue(address); }
    size_t UndoSteps() const { return probe.core->GetUndoEntries().size(); }

    CProbeCore probe;
    CTestDevice& device = probe.AddDevice();
    CControlTestPanel panel{probe.core.get()};
};
