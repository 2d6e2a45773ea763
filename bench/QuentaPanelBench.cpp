// The Quenta panel's SetView(0), which lays out its 2,300-odd controls and
// shows the view's own, beside a plain loop setting the same rectangles on
// the same controls in the same run, so the ratio shows what the layout's
// arithmetic and the view switch add to the bare stores.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"
#include "bench/OffscreenApplication.h"
#include "controls/BaseControl.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaFamily.h"
#include "devices/quenta/QuentaPanel.h"

namespace {

constexpr int kWidth = 840;
constexpr int kHeight = 700;

// The application comes before the core.
struct SBench : SOffscreenApplication, SBenchCore {
    SBench() : SBenchCore(RegisterQuentaFamily)
    {
        device.reset(static_cast<CQuentaDevice*>(core->CreateDevice(502, 0, "Bench").release()));
        panel = static_cast<CQuentaControlPanel*>(device->GetControlPanel());
        panel->OnSize(CRectangle(0, 0, kWidth, kHeight));
    }
    // The device goes before the core.
    ~SBench() { device.reset(); }

    std::unique_ptr<CQuentaDevice> device;
    CQuentaControlPanel* panel = nullptr;
};

SBench& Bench()
{
    static SBench bench;
    return bench;
}

void BM_SetViewLaysOutEveryControl(benchmark::State& state)
{
    SBench& b = Bench();
    for (auto _ : state)
        b.panel->SetView(CQuentaControlPanel::kOutputs1To8View);
    state.counters["controls"] = static_cast<double>(b.panel->GetControlList().size());
}
BENCHMARK(BM_SetViewLaysOutEveryControl);

void BM_PlainLoopSettingTheSameRectangles(benchmark::State& state)
{
    SBench& b = Bench();
    std::vector<CRectangle> rects;
    for (CBaseControl* control : b.panel->GetControlList())
        rects.push_back(control->GetBoundingRect());
    const std::vector<CBaseControl*>& controls = b.panel->GetControlList();
    for (auto _ : state) {
        for (std::size_t n = 0; n < controls.size(); ++n) {
            const CRectangle& r = rects[n];
            controls[n]->SetRect(r.left, r.top, r.right, r.bottom);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLoopSettingTheSameRectangles);

} // namespace
