// A level update of 24 compressor graphs, each repainted from its grid
// picture with its fill and curve, beside a bare fill of the same rectangles;
// the last bench times both in one run and reports their ratio.
#include "controls/BaseControlPanel.h"
#include "controls/CompGraphControl.h"
#include "core/codec/DrawingHelpers.h"
#include "core/system/ParameterRouter.h"
#include "platform/Graphics.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

// Six columns and four rows of 140-pixel cells, a 120-pixel graph with a 10-pixel margin round it,
// give a surface of 840 x 560.
constexpr int kColumns = 6;
constexpr int kRows = 4;
constexpr int kSize = 120;
constexpr int kWidth = kColumns * (kSize + 20);
constexpr int kHeight = kRows * (kSize + 20);
// The router's threshold of -1000 lies between the two levels, so a step from one to the other
// crosses it.
constexpr int32_t kQuietLevel = -2400;
constexpr int32_t kLouderLevel = -900;

class CCompressorRouter : public CParameterRouter
{
public:
    // Update flips this before it tells the graphs, so a read through the router agrees with the
    // value they are handed.
    int32_t level = kQuietLevel;

private:
    void RouteSetValue(const CParameterValue&, std::vector<CRectangle>&, CControlPanelInterface*, bool, bool,
                       bool) override
    {
    }
    // The object is tested before the parameter: a meter read gets the moving level whatever its
    // parameter number, and the other reads get fixed settings, so only the level changes between
    // updates.
    CParameterValue RouteGetValue(const CParameterAddress& address) override
    {
        if (address.object == ObjectNumber::ThirdMeter)
            return CParameterValue(address, level);
        switch (address.parameter) {
        case 0:
            return CParameterValue(address, -1000); // threshold
        case 1:
            return CParameterValue(address, 4, ValueKind::Ratio);
        default:
            return CParameterValue(address, 600); // knee
        }
    }
    bool RouteIsEnabled(const CParameterAddress&) override { return true; }
    bool RouteIsHidden(const CParameterAddress&) override { return false; }
    bool RouteIsLocked(const CParameterAddress&) override { return false; }
};

class CCompressorPanel : public CBaseControlPanel
{
public:
    // The base takes the router's address before the router is constructed, so the pointer can be
    // stored there but not used until the base constructor has ended.
    CCompressorPanel() : CBaseControlPanel(nullptr, &m_router)
    {
        for (int i = 0; i < kColumns * kRows; ++i) {
            // Graph 7 stands in column 1 and row 1, so its corner is at 1 * 140 + 10 = 150 both
            // ways.
            const int x = (i % kColumns) * (kSize + 20) + 10;
            const int y = (i / kColumns) * (kSize + 20) + 10;
            // The index serves as the channel, which gives each graph an address of its own for
            // Update to aim at.
            const CParameterAddress address(1, i, ObjectNumber::Compressor, 0, 0, 0);
            m_graphs.push_back(AddControl<CCompGraphControl>(kAllList | kMeterList, x, y, x + kSize, y + kSize,
                                                             &address, 0, 2200, -3000, 0xFFCCCCCCu, 0xFF304050u));
        }
        RebuildSurface(kWidth, kHeight);
    }
    std::string GetPanelName() override { return "Compressors"; }

    // Every channel reads the other of two levels, as a meter reply brings
    // them, and each graph repaints what it returns.
    void Update()
    {
        // The flip comes once per update, before the loop: the 24 graphs get the same level, and
        // it differs from the one they got last time.
        m_router.level = m_router.level == kQuietLevel ? kLouderLevel : kQuietLevel;
        for (CCompGraphControl* graph : m_graphs) {
            const CParameterAddress& a = graph->GetAddress();
            // Emptied for each graph, or the rectangles of earlier graphs would be painted again.
            // The vector keeps its capacity, so later rounds need not allocate.
            m_rects.clear();
            // The message keeps the graph's device and channel but names the meter object, since
            // the graph's own address is that of the compressor.
            OnMeterParameterChanged(CParameterValue(CParameterAddress(a.deviceId, a.channel, ObjectNumber::ThirdMeter,
                                                                      0, 0, 0),
                                                    m_router.level),
                                    m_rects);
            for (const CRectangle& r : m_rects)
                RedrawMeterRect(r, false, false);
        }
    }
    // Fills the graphs' bounding rectangles straight through the panel's graphics, with no control
    // or redraw code in between.
    void BareFill()
    {
        CGraphics& graphics = *GetGraphics();
        const CBrush brush(0xFF202020u);
        for (CCompGraphControl* graph : m_graphs)
            graphics.FillRectangle(brush, ToRectF(graph->GetBoundingRect()));
    }

private:
    CCompressorRouter m_router;
    std::vector<CCompGraphControl*> m_graphs;
    std::vector<CRectangle> m_rects;
};

void BM_CompGraphsLevelUpdate(benchmark::State& state)
{
    // The panel is built outside the loop, so making the controls and the surface is not timed.
    CCompressorPanel panel;
    for (auto _ : state) {
        panel.Update();
        // Graph 0 spans 10 to 130 both ways, so this pixel lies inside it.
        benchmark::DoNotOptimize(panel.GetSurface()->GetPixel(60, 100));
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
// CPU time is taken for the whole process, worker threads included, while wall time decides the
// iteration count and the rates.
BENCHMARK(BM_CompGraphsLevelUpdate)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_CompGraphsBareFill(benchmark::State& state)
{
    CCompressorPanel panel;
    for (auto _ : state) {
        panel.BareFill();
        benchmark::DoNotOptimize(panel.GetSurface()->GetPixel(60, 100));
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_CompGraphsBareFill)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// Both in each iteration, timed apart: the update's time over the fill's.
void BM_CompGraphsUpdateOverFill(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    CCompressorPanel panel;
    // The braces set the sums to zero; a plain declaration would leave them indeterminate.
    Clock::duration update{};
    Clock::duration fill{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        panel.Update();
        // One reading ends the update and starts the fill, so no time falls between the two sums.
        // The pixel is read after the last reading and counts in neither.
        const auto t1 = Clock::now();
        panel.BareFill();
        const auto t2 = Clock::now();
        update += t1 - t0;
        fill += t2 - t1;
        benchmark::DoNotOptimize(panel.GetSurface()->GetPixel(60, 100));
    }
    const double updateUs = std::chrono::duration<double, std::micro>(update).count();
    const double fillUs = std::chrono::duration<double, std::micro>(fill).count();
    // The counters are plain values without an averaging flag, so the division by the iteration
    // count is done here.
    const double n = static_cast<double>(state.iterations());
    state.counters["update_us"] = updateUs / n;
    state.counters["fill_us"] = fillUs / n;
    // A ratio of totals, not a mean of ratios: 3000 us of updates over 1000 us of fills gives 3. A
    // fill time of zero gives 0 instead of a division by zero.
    state.counters["ratio"] = fillUs > 0.0 ? updateUs / fillUs : 0.0;
}
BENCHMARK(BM_CompGraphsUpdateOverFill)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
