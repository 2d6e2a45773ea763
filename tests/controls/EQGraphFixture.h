/*
 * Supplies the panel, test device and helpers that the EQ graph tests share. A test adds graphs to
 * the panel, sends input through Mouse or Click, calls DrawAll and then reads the surface with
 * Pixel or WhitePixels. The core has this panel as its current one from the fixture's constructor
 * to its destructor.
 */
#pragma once
// EQ graphs on a panel over a core with one test device, whose processing
// objects behind the graphs are real: what the graph reads from the object
// and what the core reads back agree.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/BaseControlPanel.h"
#include "controls/EQGraphControl.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"
#include "tests/controls/ProbePanel.h"
#include "tests/support/GuiTest.h"

class CGraphPanel : public CBaseControlPanel
{
public:
    using CBaseControlPanel::CBaseControlPanel;

    // The control joins the meter list as well, so that readings sent by the panel's meter route
    // reach it.
    template <class T, class... Args>
    T* Add(Args&&... args)
    {
        return AddControl<T>(kAllList | kMeterList, std::forward<Args>(args)...);
    }
    std::string GetPanelName() override { return "Graphs"; }
    int32_t GetSecondaryColour() override { return static_cast<int32_t>(kSecondary); }

    static constexpr uint32_t kSecondary = 0xFF203040u;
};

class EQGraphTest : public GuiTest
{
protected:
    static constexpr int32_t kChannel = 1;
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    static constexpr uint32_t kCurve = 0xFFAFFFCDu;

    EQGraphTest() : device(probe.AddDevice()), panel(probe.core.get())
    {
        panel.RebuildSurface(520, 480);
        probe.core->SetCurrentPanel(&panel); // so that changes reach the graphs
    }
    // The panel is destroyed before the core, so the core must let go of it first.
    ~EQGraphTest() override { probe.core->SetCurrentPanel(nullptr); }

    CParameterAddress GraphAddress() const { return CParameterAddress(device.GetId(), kChannel, 0, 0, 0, 0); }
    // Mind the order: the parameter comes before the band.
    CParameterAddress Band(int32_t object, int32_t parameter, int32_t band) const
    {
        return CParameterAddress(device.GetId(), kChannel, object, parameter, band, 0);
    }

    std::vector<CRectangle> Mouse(int code, CPointValue point, int notches = 0)
    {
        std::vector<CRectangle> rects;
        panel.OnMouseEvent(code, point, 0, rects, notches);
        return rects;
    }
    // A press and release on a point: selects what is there.
    void Click(CPointValue point)
    {
        Mouse(MouseLeftDown, point);
        Mouse(MouseLeftUp, point);
    }
    void DrawAll() { panel.RedrawRect(CRectangle(0, 0, 520, 480), false, true); }
    uint32_t Pixel(float x, float y) const
    {
        return panel.GetSurface()->GetPixel(static_cast<int>(x), static_cast<int>(y));
    }
    // All four channels must be within the tolerance; an average would let a wrong hue through.
    static bool Near(uint32_t a, uint32_t b, int tolerance = 12)
    {
        return std::abs(Alpha(a) - Alpha(b)) <= tolerance && std::abs(Red(a) - Red(b)) <= tolerance &&
               std::abs(Green(a) - Green(b)) <= tolerance && std::abs(Blue(a) - Blue(b)) <= tolerance;
    }
    // Near-white pixels inside the rectangle: text.
    int WhitePixels(const CRectangle& r) const
    {
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                count += Near(panel.GetSurface()->GetPixel(x, y), kWhite, 40);
        return count;
    }
    static CPointValue Centre(const CRectangle& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // The first grid column above a frequency.
    static std::size_t ColumnAbove(const CEQGraphControl& graph, double hz)
    {
        const double l0 = std::log10(graph.GetAxes().lowestFrequency / 100.0);
        const double l1 = std::log10(graph.GetAxes().highestFrequency / 100.0);
        const int n = graph.GetPlotRect().right - graph.GetPlotRect().left;
        std::size_t i = 0;
        // Columns are spaced evenly in the logarithm of the frequency. With 360 columns from 20 Hz
        // to 20 kHz, 1000 Hz falls at 203.9 and the result is 204. A frequency at or above the top
        // gives n, one past the last column.
        while (static_cast<int>(i) < n && std::pow(10.0, l0 + i * (l1 - l0) / n) <= hz)
            ++i;
        return i;
    }

    // The order matters: the device and the panel are made from the probe, and the panel has to go
    // before it.
    CProbeCore probe;
    CTestDevice& device;
    CGraphPanel panel;
};
