// The Mirta panel's full repaints at 1000 x 700 (a 501's Inputs and Matrix
// views, a 511's Mixer and Monitor views), a meter-rate repaint of one strip
// meter and a full redraw of the rack tile's meter section, each beside a
// bare fill of the same surface or rectangle in the same run, so the ratios
// show what the panel and the tile add. Every redraw reads the surface back,
// so that it is rasterized and not only recorded.
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"
#include "bench/OffscreenApplication.h"
#include "controls/MeterControl.h"
#include "core/codec/DrawingHelpers.h"
#include "devices/mirta/MirtaControlPanel.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaFamily.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
const CRectangle kAll(0, 0, kWidth, kHeight);

struct SMirtaPanel {
    SMirtaPanel(CCore& core, int32_t model)
    {
        device.reset(static_cast<CMirtaDevice*>(core.CreateDevice(model, 0, "Bench").release()));
        panel = static_cast<CMirtaControlPanel*>(device->GetControlPanel());
        panel->RebuildSurface(kWidth, kHeight);
        for (int c = 0; c < CMirtaDevice::kChannels; ++c)
            device->CurrentSettings().levelMeters[c].SetSettings({.level = -600 - 200 * c});
    }
    std::unique_ptr<CMirtaDevice> device;
    CMirtaControlPanel* panel = nullptr;
};

// The application comes before the core, the devices go before it.
struct SBench : SOffscreenApplication, SBenchCore {
    SBench() : SBenchCore(RegisterMirtaFamily), matrix(*core, 501), amplifier(*core, 511) {}
    ~SBench()
    {
        matrix.device.reset();
        amplifier.device.reset();
    }
    SMirtaPanel matrix;
    SMirtaPanel amplifier;
};

SBench& Bench()
{
    static SBench bench;
    return bench;
}

void FillSurface(CGraphics& graphics, const CRectangle& r)
{
    graphics.FillRectangle(CBrush(0xFF606060u), ToRectF(r));
}

void ReadBack(CSurface& surface, const CRectangle& r)
{
    benchmark::DoNotOptimize(surface.GetPixel(r.left, r.top));
}

// Arg: the view; the Mixer and Monitor views on the amplifier.
void BM_FullRepaint(benchmark::State& state)
{
    const int view = static_cast<int>(state.range(0));
    SMirtaPanel& p = view == CMirtaControlPanel::kMixerView || view == CMirtaControlPanel::kMonitorView
                         ? Bench().amplifier
                         : Bench().matrix;
    p.panel->SetView(view);
    for (auto _ : state) {
        p.panel->RedrawRect(kAll, false, true);
        ReadBack(*p.panel->GetSurface(), kAll);
    }
}
BENCHMARK(BM_FullRepaint)
    ->Arg(CMirtaControlPanel::kInputsView)
    ->Arg(CMirtaControlPanel::kMatrixView)
    ->Arg(CMirtaControlPanel::kMixerView)
    ->Arg(CMirtaControlPanel::kMonitorView)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_BareFillOfThePanel(benchmark::State& state)
{
    SMirtaPanel& p = Bench().matrix;
    for (auto _ : state) {
        FillSurface(*p.panel->GetGraphics(), kAll);
        ReadBack(*p.panel->GetSurface(), kAll);
    }
}
BENCHMARK(BM_BareFillOfThePanel)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_StripMeterRepaint(benchmark::State& state)
{
    SMirtaPanel& p = Bench().matrix;
    p.panel->SetView(CMirtaControlPanel::kInputsView);
    const CRectangle meter = p.panel->Controls().strips[5].stripMeter->GetBoundingRect();
    int32_t level = -600;
    for (auto _ : state) {
        level = level <= -4000 ? -600 : level - 50;
        p.device->CurrentSettings().levelMeters[5].SetSettings({.level = level});
        p.panel->RedrawRect(meter, false, true);
        ReadBack(*p.panel->GetSurface(), meter);
    }
}
BENCHMARK(BM_StripMeterRepaint)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BareFillOfTheMeter(benchmark::State& state)
{
    SMirtaPanel& p = Bench().matrix;
    const CRectangle meter = p.panel->Controls().strips[5].stripMeter->GetBoundingRect();
    for (auto _ : state) {
        FillSurface(*p.panel->GetGraphics(), meter);
        ReadBack(*p.panel->GetSurface(), meter);
    }
}
BENCHMARK(BM_BareFillOfTheMeter)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_TileRedraw(benchmark::State& state)
{
    SMirtaPanel& p = Bench().matrix;
    CSurface surface(250, 140);
    CGraphics graphics(surface);
    for (auto _ : state) {
        FillSurface(graphics, CRectangle(0, 0, 250, 140));
        p.device->DrawTileChannelNames(&graphics, false, {0, 0});
        ReadBack(surface, CRectangle(0, 0, 250, 140));
    }
}
BENCHMARK(BM_TileRedraw)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BareFillOfTheTile(benchmark::State& state)
{
    CSurface surface(250, 140);
    CGraphics graphics(surface);
    for (auto _ : state) {
        FillSurface(graphics, CRectangle(0, 0, 250, 140));
        ReadBack(surface, CRectangle(0, 0, 250, 140));
    }
}
BENCHMARK(BM_BareFillOfTheTile)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
