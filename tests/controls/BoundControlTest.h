#pragma once
// What the tests of buttons, boxes and meters add to the shared control
// fixture: addresses of device 1, disabled ones, the writes the device was
// asked to take, ink found in an area and colours laid over one another.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/controls/ControlTestPanel.h"
#include "tests/support/AddressKey.h"

inline void PrintTo(const CParameterValue& v, std::ostream* os)
{
    const CParameterAddress& a = v.address;
    *os << "{(" << a.deviceId << "," << a.channel << "," << a.object << "," << a.parameter << "," << a.index << ","
        << a.sub << ") kind " << v.kind << " value " << v.value << " level " << v.level << " text \"" << v.text
        << "\"}";
}

constexpr uint32_t kPanelBackground = 0xFF141464u; // the base panel's 20, 20, 100

// The straight colour of top laid over bottom with top's alpha.
inline uint32_t Over(uint32_t bottom, uint32_t top)
{
    const double a = Alpha(top) / 255.0;
    auto mix = [a](int under, int over) { return static_cast<uint32_t>(std::lround(over * a + under * (1.0 - a))); };
    return 0xFF000000u | mix(Red(bottom), Red(top)) << 16 | mix(Green(bottom), Green(top)) << 8 |
           mix(Blue(bottom), Blue(top));
}

// Opaque colours equal within a step of rounding per channel.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 2)
{
    return Alpha(a) == Alpha(b) && std::abs(Red(a) - Red(b)) <= tolerance &&
           std::abs(Green(a) - Green(b)) <= tolerance && std::abs(Blue(a) - Blue(b)) <= tolerance;
}

class BoundControlTest : public ControlTest
{
protected:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 200;
    static constexpr uint32_t kLists = CBaseControlPanel::kAllList | CBaseControlPanel::kMeterList;
    static constexpr uint32_t kFocusLists = CBaseControlPanel::kAllList | CBaseControlPanel::kTabList;

    void SetUp() override
    {
        SetScreenDpi(96);
        RedrawAll();
    }

    CParameterAddress Address(int32_t channel, int32_t object, int32_t parameter, int32_t index = 0,
                              int32_t sub = 0) const
    {
        return CParameterAddress(device.GetId(), channel, object, parameter, index, sub);
    }
    void Disable(const CParameterAddress& address) { device.disabled.insert(KeyOf(address)); }
    void Click(CPointValue point)
    {
        Mouse(MouseLeftDown, point);
        Mouse(MouseLeftUp, point);
    }
    void RedrawAll() { Render(kWidth, kHeight); }
    // The box of every pixel in the area that is not the background colour.
    InkBox InkIn(const CRectangle& area, uint32_t background = kPanelBackground) const
    {
        InkBox box{area.right, area.bottom, area.left - 1, area.top - 1};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (Pixel(x, y) != background) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x);
                    box.bottom = std::max(box.bottom, y);
                }
        if (box.right < box.left)
            return {};
        return box;
    }
    // Values the device was asked to take, in order.
    std::vector<CParameterValue> Writes() const
    {
        std::vector<CParameterValue> values;
        for (const auto& call : device.setCalls)
            values.push_back(call.value);
        return values;
    }
};
