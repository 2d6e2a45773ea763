#pragma once
// Checks the 4x8 panels' tests share: golden rectangles, the views a control
// is listed in, and colours as anti-aliasing leaves them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include <gtest/gtest.h>

#include "devices/proc4x8/Processor4x8Panel.h"

struct SGolden {
    const char* name;
    const CBaseControl* control;
    CRectangle rect;
};

inline void ExpectGolden(std::initializer_list<SGolden> cases)
{
    for (const SGolden& k : cases) {
        SCOPED_TRACE(k.name);
        const CRectangle r = k.control->GetBoundingRect();
        EXPECT_EQ(r, k.rect) << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
    }
}

// Bit v for each view whose list holds the control.
inline uint32_t ViewsOf(const CProcessor4x8Panel& panel, const CBaseControl* control)
{
    uint32_t views = 0;
    for (int v = 0; v < CProcessor4x8Panel::kViewCount; ++v) {
        const auto& list = panel.GetViewList(v);
        if (std::find(list.begin(), list.end(), control) != list.end())
            views |= 1u << v;
    }
    return views;
}

// Each of red, green and blue within the tolerance.
inline bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int x = static_cast<int>(a >> shift & 0xFF), y = static_cast<int>(b >> shift & 0xFF);
        if (std::abs(x - y) > tolerance)
            return false;
    }
    return true;
}
