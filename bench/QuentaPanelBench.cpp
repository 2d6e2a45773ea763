// The Quenta panel's SetView(0), which lays out its 2,300-odd controls and
// shows the view's own, beside a plain loop setting the same rectangles on
// the same controls; full repaints of views 0, 2 and 3 at 840 x 700 beside a
// fill and the same captions drawn with QPainter straight on a surface of the
// same size; one level meter's update beside a bare fill of its rectangle;
// and the rack tile's meter section, whole and bars only, beside the same 16
// block copies. Each pair runs in the same process, so the ratios show what
// the panel and the tile add. Every redraw reads the surface back, so that it
// is rasterized and not only recorded.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QPainter>
#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"
#include "bench/OffscreenApplication.h"
#include "controls/BaseControl.h"
#include "controls/MeterControl.h"
#include "core/codec/DrawingHelpers.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaFamily.h"
#include "devices/quenta/QuentaPanel.h"
#include "platform/Graphics.h"
#include "platform/QtDrawing.h"
#include "platform/Surface.h"

namespace {

constexpr int kWidth = 840;
constexpr int kHeight = 700;

// The application comes before the core.
struct SBench : SOffscreenApplication, SBenchCore {
    SBench() : SBenchCore(RegisterQuentaFamily)
    {
        device.reset(static_cast<CQuentaDevice*>(core->CreateDevice(502, 0, "Bench").release()));
        panel = static_cast<CQuentaControlPanel*>(device->GetControlPanel());
        panel->RebuildSurface(kWidth, kHeight);
        for (int o = 0; o < CQuentaDevice::kOutputs; ++o)
            device->CurrentSettings().outputMeters[o].SetSettings({.level = -600 - 300 * o});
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

const CRectangle kAll(0, 0, kWidth, kHeight);

// Reading a pixel plays what the redraw queued.
void ReadBack(CSurface& surface, const CRectangle& r)
{
    benchmark::DoNotOptimize(surface.GetPixel(r.left, r.top));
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
BENCHMARK(BM_FullRepaint)->Arg(0)->Arg(2)->Arg(3)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// The view's captions as the panel logs them, drawn with QPainter over a fill.
void BM_QPainterFillAndCaptions(benchmark::State& state)
{
    SBench& b = Bench();
    b.panel->SetView(static_cast<int>(state.range(0)));
    CQuentaControlPanel::CaptionLog log;
    b.panel->SetCaptionLog(&log);
    b.panel->RedrawRect(kAll, false, true);
    b.panel->SetCaptionLog(nullptr);
    CSurface surface(kWidth, kHeight);
    QFont font(QStringLiteral("Oxygen"));
    font.setPointSizeF(8.0 * 0.85);
    for (auto _ : state) {
        {
            QPainter p(&surface.GetImpl().image);
            p.fillRect(QRect(0, 0, kWidth, kHeight), QColor(0x20, 0x20, 0x20));
            p.setFont(font);
            p.setPen(Qt::white);
            for (const auto& [r, text] : log)
                p.drawText(QRect(r.left, r.top, r.Width(), r.Height()), Qt::AlignCenter,
                           QString::fromStdString(text));
        }
        ReadBack(surface, kAll);
    }
    state.counters["captions"] = static_cast<double>(log.size());
}
BENCHMARK(BM_QPainterFillAndCaptions)->Arg(0)->Arg(2)->Arg(3)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_LevelMeterUpdate(benchmark::State& state)
{
    SBench& b = Bench();
    b.panel->SetView(0);
    const CRectangle meter = b.panel->Controls().strips[5].stripMeter->GetBoundingRect();
    int32_t level = -600;
    for (auto _ : state) {
        level = level <= -4000 ? -600 : level - 50;
        b.device->CurrentSettings().outputMeters[5].SetSettings({.level = level});
        b.panel->RedrawRect(meter, false, true);
        ReadBack(*b.panel->GetSurface(), meter);
    }
}
BENCHMARK(BM_LevelMeterUpdate)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BareFillOfTheMeter(benchmark::State& state)
{
    SBench& b = Bench();
    const CRectangle meter = b.panel->Controls().strips[5].stripMeter->GetBoundingRect();
    for (auto _ : state) {
        b.panel->GetGraphics()->FillRectangle(CBrush(0xFF606060u), ToRectF(meter));
        ReadBack(*b.panel->GetSurface(), meter);
    }
}
BENCHMARK(BM_BareFillOfTheMeter)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

constexpr int kSectionWidth = 250;
constexpr int kSectionHeight = 140;

void BM_TileSectionRedraw(benchmark::State& state)
{
    SBench& b = Bench();
    const bool barsOnly = state.range(0) != 0;
    CSurface surface(kSectionWidth, kSectionHeight);
    CGraphics graphics(surface);
    for (auto _ : state) {
        b.device->DrawTileChannelNames(&graphics, barsOnly, {0, 0});
        ReadBack(surface, CRectangle(0, 0, kSectionWidth, kSectionHeight));
    }
}
BENCHMARK(BM_TileSectionRedraw)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// The floor: the bars' own fills and block copies from one gradient.
void BM_SixteenBarBlits(benchmark::State& state)
{
    CSurface gradient(8, 84);
    CGraphics(gradient).FillRectangle(CBrush(0xFF00C000u), CRectF(0, 0, 8, 84));
    CSurface surface(kSectionWidth, kSectionHeight);
    CGraphics graphics(surface);
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i) {
            const int left = 20 + 12 * i;
            graphics.FillRectangle(CBrush(0xFF323232u), CRectF(static_cast<float>(left), 18.0f, 8.0f, 20.0f));
            graphics.CopySurface(gradient, 0, 20, 8, 64, left, 38);
        }
        ReadBack(surface, CRectangle(0, 0, kSectionWidth, kSectionHeight));
    }
}
BENCHMARK(BM_SixteenBarBlits)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
