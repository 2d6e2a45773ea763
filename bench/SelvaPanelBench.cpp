// The Selva panel's full repaints of the strip and EQ views at 1000 x 700, a
// meter-rate repaint of one strip meter, one meter frame (every meter of the
// strip view) and a full redraw of the rack tile's meter section, each beside
// a bare fill of the same surface or rectangles in the same run, so the
// ratios show what the panel and the tile add; the panel's fills are also
// made with QPainter straight, the painter's own cost. Every redraw reads the
// surface back, so that it is rasterized and not only recorded; CPU is the
// process's (the pool threads' included) beside wall time. The Paxo row
// repaints its panel at its own 840 x 700 the same way.
#include <memory>
#include <vector>

#include <QPainter>
#include <benchmark/benchmark.h>

#include "bench/OffscreenApplication.h"
#include "bench/SelvaBenchCore.h"
#include "controls/MeterControl.h"
#include "core/codec/DrawingHelpers.h"
#include "devices/paxo/PaxoControlPanel.h"
#include "devices/paxo/PaxoDevice.h"
#include "devices/paxo/PaxoFamily.h"
#include "devices/selva/SelvaControlPanel.h"
#include "devices/selva/SelvaDevice.h"
#include "platform/Graphics.h"
#include "platform/QtDrawing.h"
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

// Reading a pixel plays what the redraw queued.
void ReadBack(CSurface& surface, const CRectangle& r)
{
    benchmark::DoNotOptimize(surface.GetPixel(r.left, r.top));
}

const CRectangle kAll(0, 0, kWidth, kHeight);

// The strip view's meters that a meter frame redraws.
std::vector<CRectangle> MeterRects(CSelvaControlPanel& panel)
{
    std::vector<CRectangle> rects;
    for (CBaseControl* meter : panel.GetMeterList())
        if (meter->IsVisible())
            rects.push_back(meter->GetBoundingRect());
    return rects;
}

// The bodies both rows run, over a bench with a device and its panel.
template <class PanelBench>
void FullRepaint(benchmark::State& state, PanelBench& b, const CRectangle& all)
{
    b.panel->SetView(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        b.panel->RedrawRect(all, false, true);
        ReadBack(*b.panel->GetSurface(), all);
    }
}

template <class PanelBench>
void StripMeterRepaint(benchmark::State& state, PanelBench& b)
{
    b.panel->SetView(0);
    const CRectangle meter = b.panel->Controls().strips[5].stripMeter->GetBoundingRect();
    int32_t level = -600;
    for (auto _ : state) {
        level = level <= -4000 ? -600 : level - 50;
        b.device->GetCurrentSettings().levelMeters[5].SetSettings({.level = level});
        b.panel->RedrawRect(meter, false, true);
        ReadBack(*b.panel->GetSurface(), meter);
    }
}

template <class PanelBench>
void BareFillOfTheMeter(benchmark::State& state, PanelBench& b)
{
    const CRectangle meter = b.panel->Controls().strips[5].stripMeter->GetBoundingRect();
    for (auto _ : state) {
        FillSurface(*b.panel->GetGraphics(), meter);
        ReadBack(*b.panel->GetSurface(), meter);
    }
}

void BM_FullRepaint(benchmark::State& state)
{
    FullRepaint(state, Bench(), kAll);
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
    StripMeterRepaint(state, Bench());
}
BENCHMARK(BM_StripMeterRepaint)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BareFillOfTheMeter(benchmark::State& state)
{
    BareFillOfTheMeter(state, Bench());
}
BENCHMARK(BM_BareFillOfTheMeter)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// One meter frame: every level and reduction of the strip view changed and
// its meters redrawn as the control window does.
void BM_MeterFrameRedraw(benchmark::State& state)
{
    SBench& b = Bench();
    b.panel->SetView(0);
    b.panel->RedrawRect(kAll, false, true);
    const std::vector<CRectangle> rects = MeterRects(*b.panel);
    CSelvaSettings& settings = b.device->GetCurrentSettings();
    int32_t level = -600;
    for (auto _ : state) {
        level = level <= -4000 ? -600 : level - 50;
        for (int c = 0; c < 12; ++c)
            settings.levelMeters[c].SetSettings({.level = level - 100 * c});
        for (const CRectangle& r : rects)
            b.panel->RedrawMeterRect(r, true, true);
        ReadBack(*b.panel->GetSurface(), rects.front());
    }
    state.counters["meters"] = static_cast<double>(rects.size());
}
BENCHMARK(BM_MeterFrameRedraw)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// The floor: bare fills of the same rectangles.
void BM_BareFillsOfTheMeters(benchmark::State& state)
{
    SBench& b = Bench();
    b.panel->SetView(0);
    const std::vector<CRectangle> rects = MeterRects(*b.panel);
    for (auto _ : state) {
        for (const CRectangle& r : rects)
            FillSurface(*b.panel->GetGraphics(), r);
        ReadBack(*b.panel->GetSurface(), rects.front());
    }
}
BENCHMARK(BM_BareFillsOfTheMeters)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// The painter's own cost: the same fills made with QPainter straight onto a
// surface of the panel's size and format (the panel's graphics keep theirs
// busy).
void QPainterFills(CSurface& surface, const std::vector<CRectangle>& rects)
{
    QPainter p(&surface.GetImpl().image);
    for (const CRectangle& r : rects)
        p.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), QColor(0x60, 0x60, 0x60));
}

void BM_QPainterFillOfThePanel(benchmark::State& state)
{
    CSurface surface(kWidth, kHeight);
    for (auto _ : state) {
        QPainterFills(surface, {kAll});
        ReadBack(surface, kAll);
    }
}
BENCHMARK(BM_QPainterFillOfThePanel)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_QPainterFillsOfTheMeters(benchmark::State& state)
{
    SBench& b = Bench();
    b.panel->SetView(0);
    const std::vector<CRectangle> rects = MeterRects(*b.panel);
    CSurface surface(kWidth, kHeight);
    for (auto _ : state) {
        QPainterFills(surface, rects);
        ReadBack(surface, rects.front());
    }
}
BENCHMARK(BM_QPainterFillsOfTheMeters)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_TileRedraw(benchmark::State& state)
{
    SBench& b = Bench();
    CSurface surface(202, 140);
    CGraphics graphics(surface);
    for (auto _ : state) {
        FillSurface(graphics, CRectangle(0, 0, 202, 140));
        b.device->DrawTileChannelNames(&graphics, false, {0, 0});
        ReadBack(surface, CRectangle(0, 0, 202, 140));
    }
}
BENCHMARK(BM_TileRedraw)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BareFillOfTheTile(benchmark::State& state)
{
    CSurface surface(202, 140);
    CGraphics graphics(surface);
    for (auto _ : state) {
        FillSurface(graphics, CRectangle(0, 0, 202, 140));
        ReadBack(surface, CRectangle(0, 0, 202, 140));
    }
}
BENCHMARK(BM_BareFillOfTheTile)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// --- The Paxo row ----------------------------------------------------------------

constexpr int kPaxoWidth = 840;
const CRectangle kPaxoAll(0, 0, kPaxoWidth, kHeight);

struct SPaxoBench : SOffscreenApplication, SBenchCore {
    SPaxoBench() : SBenchCore([](CFamilyRegistry& registry) { RegisterPaxoFamily(registry); })
    {
        device.reset(static_cast<CPaxoDevice*>(core->CreateDevice(CPaxoDevice::kModelCode, 0, "Bench").release()));
        panel = static_cast<CPaxoControlPanel*>(device->GetControlPanel());
        panel->RebuildSurface(kPaxoWidth, kHeight);
        for (int c = 0; c < 12; ++c)
            device->GetCurrentSettings().levelMeters[c].SetSettings({.level = -600 - 300 * c});
    }
    ~SPaxoBench() { device.reset(); }

    std::unique_ptr<CPaxoDevice> device;
    CPaxoControlPanel* panel = nullptr;
};

SPaxoBench& PaxoBench()
{
    static SPaxoBench bench;
    return bench;
}

void BM_PaxoFullRepaint(benchmark::State& state)
{
    FullRepaint(state, PaxoBench(), kPaxoAll);
}
BENCHMARK(BM_PaxoFullRepaint)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same surface filled by QPainter straight.
void BM_QPainterFillOfThePaxoPanel(benchmark::State& state)
{
    SPaxoBench& b = PaxoBench();
    for (auto _ : state) {
        QPainterFills(*b.panel->GetSurface(), {kPaxoAll});
        ReadBack(*b.panel->GetSurface(), kPaxoAll);
    }
}
BENCHMARK(BM_QPainterFillOfThePaxoPanel)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_PaxoStripMeterRepaint(benchmark::State& state)
{
    StripMeterRepaint(state, PaxoBench());
}
BENCHMARK(BM_PaxoStripMeterRepaint)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BareFillOfThePaxoMeter(benchmark::State& state)
{
    BareFillOfTheMeter(state, PaxoBench());
}
BENCHMARK(BM_BareFillOfThePaxoMeter)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
