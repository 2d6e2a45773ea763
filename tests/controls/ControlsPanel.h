/*
 * Gives control tests a small offscreen panel, one test device and helpers to send mouse events,
 * read pixels and collect writes. A test stores values on the device and adds controls to the
 * panel. Mouse events go through the panel and return the rectangles it wants repainted, but do
 * not draw, so RedrawAll comes before any look at pixels. What the controls write is read back
 * from the device's list of calls.
 */
#pragma once
// The drawn controls on a panel of their own over the test family's device 1,
// drawn offscreen at 96 DPI.
#include <cmath>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "controls/BaseControlPanel.h"
#include "core/codec/DpiScale.h"
#include "core/codec/Rectangle.h"
#include "core/system/Core.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"
#include "tests/controls/ProbePanel.h"
#include "tests/support/AddressKey.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TestDevice.h"

// GoogleTest finds this by argument type and prints the fields of a value when a comparison fails.
inline void PrintTo(const CParameterValue& v, std::ostream* os)
{
    const CParameterAddress& a = v.address;
    *os << "{(" << a.deviceId << "," << a.channel << "," << a.object << "," << a.parameter << "," << a.index << ","
        << a.sub << ") kind " << v.kind << " value " << v.value << " level " << v.level << " text \"" << v.text
        << "\"}";
}

constexpr uint32_t kPanelBackground = 0xFF141464u; // the base panel's 20, 20, 100

class CControlsPanel : public CBaseControlPanel
{
public:
    using CBaseControlPanel::CBaseControlPanel;

    template <class T, class... Args>
    T& Add(Args&&... args)
    {
        // Filed with the meters too, but not in the tab order; AddFocusable does the reverse.
        return *AddControl<T>(kAllList | kMeterList, std::forward<Args>(args)...);
    }
    template <class T, class... Args>
    T& AddFocusable(Args&&... args)
    {
        return *AddControl<T>(kAllList | kTabList, std::forward<Args>(args)...);
    }
    std::string GetPanelName() override { return "Controls"; }
};

// The straight colour of top laid over bottom with top's alpha.
inline uint32_t Over(uint32_t bottom, uint32_t top)
{
    // White of alpha 128 over 20, 20, 100 gives 138, 138, 178. The mix stays between its two
    // inputs, so no channel spills into its neighbour, and the result is opaque whatever bottom's
    // alpha.
    const double a = Alpha(top) / 255.0;
    auto mix = [a](int under, int over) { return static_cast<uint32_t>(std::lround(over * a + under * (1.0 - a))); };
    return 0xFF000000u | mix(Red(bottom), Red(top)) << 16 | mix(Green(bottom), Green(top)) << 8 |
           mix(Blue(bottom), Blue(top));
}

// Opaque colours equal within a step of rounding per channel.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 2)
{
    // The tolerance does not extend to alpha, which must match exactly.
    return Alpha(a) == Alpha(b) && std::abs(Red(a) - Red(b)) <= tolerance &&
           std::abs(Green(a) - Green(b)) <= tolerance && std::abs(Blue(a) - Blue(b)) <= tolerance;
}

class ControlsTest : public GuiTest
{
protected:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 200;

    // RedrawAll and Pixel need the surface made here, so a fixture that overrides this has to call
    // it.
    void SetUp() override
    {
        SetScreenDpi(96);
        panel.RebuildSurface(kWidth, kHeight);
    }

    CParameterAddress Address(int32_t channel, int32_t object, int32_t parameter, int32_t index = 0,
                              int32_t sub = 0) const
    {
        return CParameterAddress(device.GetId(), channel, object, parameter, index, sub);
    }
    void Store(const CParameterValue& value) { device.Store(value); }
    // Nothing here takes the mark off again, so it lasts for the rest of the test.
    void Disable(const CParameterAddress& address) { device.disabled.insert(KeyOf(address)); }

    std::vector<CRectangle> Mouse(int code, CPointValue point)
    {
        std::vector<CRectangle> rects;
        panel.OnMouseEvent(code, point, 0, rects, 0);
        return rects;
    }
    void Click(CPointValue point)
    {
        Mouse(MouseLeftDown, point);
        Mouse(MouseLeftUp, point);
    }
    void RedrawAll() { panel.RedrawRect(CRectangle(0, 0, kWidth, kHeight), false, true); }
    uint32_t Pixel(int x, int y) const { return panel.GetSurface()->GetPixel(x, y); }
    // The box of every pixel in the area that is not the background colour.
    InkBox InkIn(const CRectangle& area, uint32_t background = kPanelBackground) const
    {
        // Starts inside out, so the first inked pixel sets all four sides. The sides are
        // inclusive: a single pixel at 5, 7 gives 5, 7, 5, 7.
        InkBox box{area.right, area.bottom, area.left - 1, area.top - 1};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (Pixel(x, y) != background) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x);
                    box.bottom = std::max(box.bottom, y);
                }
        // Still inside out means no ink was found, and the default box stands for that.
        if (box.right < box.left)
            return {};
        return box;
    }
    // Values the device was asked to take, in order.
    std::vector<CParameterValue> Writes() const
    {
        // Covers every call since the list was last cleared.
        std::vector<CParameterValue> values;
        for (const auto& call : device.setCalls)
            values.push_back(call.value);
        return values;
    }
    size_t UndoCount() const { return probe.core->GetUndoEntries().size(); }

    // The order of these members matters: the device and the panel are made from probe, and the
    // panel is destroyed before the core it points to.
    CProbeCore probe;
    CTestDevice& device = probe.AddDevice();
    CControlsPanel panel{probe.core.get()};
};
