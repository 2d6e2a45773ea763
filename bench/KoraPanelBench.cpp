// The Kora panel's full repaints of the strip and EQ views at 840 x 700, a
// meter-rate repaint of one strip meter and a full redraw of the rack tile's
// meter block, each beside a bare fill of the same surface or rectangle in
// the same run, so the ratios show what the panel and the tile add. Every
// redraw reads the surface back, so that it is rasterized and not only
// recorded.
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/OffscreenApplication.h"
#include "bench/BenchCore.h"
#include "controls/MeterControl.h"
#include "core/codec/DrawingHelpers.h"
#include "devices/kora/KoraControlPanel.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraFamily.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"

namespace {

constexpr int kWidth = 840;
constexpr int kHeight = 700;
const CRectangle kAll(0, 0, kWidth, kHeight);
const CRectangle kTile(0, 0, 202, 140);

// The application comes before the core.
struct SBench : SOffscreenApplication, SBenchCore {
    SBench() : SBenchCore([](CFamilyRegistry& registry) { RegisterKoraFamily(registry); })
    {
        device.reset(static_cast<CKoraDevice*>(core->CreateDevice(201, 0, "Bench").release()));
        panel = static_cast<CKoraControlPanel*>(device->GetControlPanel());
        panel->RebuildSurface(kWidth, kHeight);
        for (int c = 0; c < 12; ++c)
            device->GetCurrentSettings().levelMeters[c].SetSettings({.level = -600 - 300 * c});
    }
    // The device goes before the core.
    ~SBench() { device.reset(); }

    std::unique_ptr<CKoraDevice> device;
    CKoraControlPanel* panel = nullptr;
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

// Reading a pixel plays what the redraw queued.
void ReadBack(CSurface& surface, const CRectangle& r)
{
    benchmark::DoNotOptimize(surface.GetPixel(r.left, r.top));
}

CRectangle Meter(SBench& b)
{
    return b.panel->Controls().strips[5].stripMeter->GetBoundingRect();
}

void BM_FullRepaint(benchmark::State& state)
{
    SBench& b = Bench();
    b.panel->SetView(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        b.panel->RedrawRect(kAll, false, true);
        ReadBack(*b.panel->GetSurface(), kAll);
    }
}
BENCHMARK(BM_FullRepaint)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BareFillOfThePanel(benchmark::State& state)
{
    SBench& b = Bench();
    for (auto _ : state) {
        FillSurface(*b.panel->GetGraphics(), kAll);
        ReadBack(*b.panel->GetSurface(), kAll);
    }
}
BENCHMARK(BM_BareFillOfThePanel)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_StripMeterRepaint(benchmark::State& state)
{
    SBench& b = Bench();
    b.panel->SetView(0);
    const CRectangle meter = Meter(b);
    int32_t level = -600;
    for (auto _ : state) {
        level = level <= -4000 ? -600 : level - 50;
        b.device->GetCurrentSettings().levelMeters[5].SetSettings({.level = level});
        b.panel->RedrawRect(meter, false, true);
        ReadBack(*b.panel->GetSurface(), meter);
    }
}
BENCHMARK(BM_StripMeterRepaint)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BareFillOfTheMeter(benchmark::State& state)
{
    SBench& b = Bench();
    b.panel->SetView(0);
    const CRectangle meter = Meter(b);
    for (auto _ : state) {
        FillSurface(*b.panel->GetGraphics(), meter);
        ReadBack(*b.panel->GetSurface(), meter);
    }
}
BENCHMARK(BM_BareFillOfTheMeter)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_TileRedraw(benchmark::State& state)
{
    SBench& b = Bench();
    CSurface surface(kTile.right, kTile.bottom);
    CGraphics graphics(surface);
    for (auto _ : state) {
        FillSurface(graphics, kTile);
        b.device->DrawTileChannelNames(&graphics, false, {0, 0});
        ReadBack(surface, kTile);
    }
}
BENCHMARK(BM_TileRedraw)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BareFillOfTheTile(benchmark::State& state)
{
    CSurface surface(kTile.right, kTile.bottom);
    CGraphics graphics(surface);
    for (auto _ : state) {
        FillSurface(graphics, kTile);
        ReadBack(surface, kTile);
    }
}
BENCHMARK(BM_BareFillOfTheTile)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
