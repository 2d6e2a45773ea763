// The Selva panel's full repaints of the strip and EQ views at 1000 x 700, a
// meter-rate repaint of one strip meter and a full redraw of the rack tile's
// meter section, each beside a bare fill of the same surface or rectangle in
// the same run, so the ratios show what the panel and the tile add.
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/OffscreenApplication.h"
#include "bench/SelvaBenchCore.h"
#include "controls/MeterControl.h"
#include "core/codec/DrawingHelpers.h"
#include "devices/selva/SelvaControlPanel.h"
#include "devices/selva/SelvaDevice.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;

// The application comes before the core.
struct SBench : SOffscreenApplication, SSelvaBenchCore {
    SBench()
    {
        device.reset(static_cast<CSelvaDevice*>(core->CreateDevice(301, 0, "Bench").release()));
        panel = static_cast<CSelvaControlPanel*>(device->GetControlPanel());
        panel->RebuildSurface(kWidth, kHeight);
        for (int c = 0; c < 12; ++c)
            device->GetCurrentSettings().levelMeters[c].SetSettings({.level = -600 - 300 * c});
    }
    // The device goes before the core.
    ~SBench() { device.reset(); }

    std::unique_ptr<CSelvaDevice> device;
    CSelvaControlPanel* panel = nullptr;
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

void BM_FullRepaint(benchmark::State& state)
{
    SBench& b = Bench();
    b.panel->SetView(static_cast<int>(state.range(0)));
    const CRectangle all(0, 0, kWidth, kHeight);
    for (auto _ : state)
        b.panel->RedrawRect(all, false, true);
}
BENCHMARK(BM_FullRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BareFillOfThePanel(benchmark::State& state)
{
    SBench& b = Bench();
    for (auto _ : state)
        FillSurface(*b.panel->GetGraphics(), CRectangle(0, 0, kWidth, kHeight));
}
BENCHMARK(BM_BareFillOfThePanel)->Unit(benchmark::kMicrosecond);

void BM_StripMeterRepaint(benchmark::State& state)
{
    SBench& b = Bench();
    b.panel->SetView(0);
    const CRectangle meter = b.panel->Controls().strips[5].stripMeter->GetBoundingRect();
    int32_t level = -600;
    for (auto _ : state) {
        level = level <= -4000 ? -600 : level - 50;
        b.device->GetCurrentSettings().levelMeters[5].SetSettings({.level = level});
        b.panel->RedrawRect(meter, false, true);
    }
}
BENCHMARK(BM_StripMeterRepaint)->Unit(benchmark::kMicrosecond);

void BM_BareFillOfTheMeter(benchmark::State& state)
{
    SBench& b = Bench();
    const CRectangle meter = b.panel->Controls().strips[5].stripMeter->GetBoundingRect();
    for (auto _ : state)
        FillSurface(*b.panel->GetGraphics(), meter);
}
BENCHMARK(BM_BareFillOfTheMeter)->Unit(benchmark::kMicrosecond);

void BM_TileRedraw(benchmark::State& state)
{
    SBench& b = Bench();
    CSurface surface(202, 140);
    CGraphics graphics(surface);
    for (auto _ : state) {
        FillSurface(graphics, CRectangle(0, 0, 202, 140));
        b.device->DrawTileChannelNames(&graphics, false, {0, 0});
    }
}
BENCHMARK(BM_TileRedraw)->Unit(benchmark::kMicrosecond);

void BM_BareFillOfTheTile(benchmark::State& state)
{
    CSurface surface(202, 140);
    CGraphics graphics(surface);
    for (auto _ : state)
        FillSurface(graphics, CRectangle(0, 0, 202, 140));
}
BENCHMARK(BM_BareFillOfTheTile)->Unit(benchmark::kMicrosecond);

} // namespace
