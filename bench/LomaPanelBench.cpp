// The Loma panel's full repaints of its three views at 840 x 700, each beside
// the same primitives drawn with QPainter straight onto the same surface (a
// fill, one translucent rounded box per visible control and the captions the
// painting drew), and one level meter's update beside a bare fill of its
// rectangle, each pair in the same run. Every redraw reads the surface back,
// so that it is rasterized and not only recorded.
#include <memory>
#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"
#include "bench/OffscreenApplication.h"
#include "controls/MeterControl.h"
#include "core/codec/DrawingHelpers.h"
#include "devices/loma/LomaControlPanel.h"
#include "devices/loma/LomaDevice.h"
#include "devices/loma/LomaFamily.h"
#include "platform/Graphics.h"
#include "platform/QtDrawing.h"
#include "platform/Surface.h"

namespace {

constexpr int kWidth = 840;
constexpr int kHeight = 700;
const CRectangle kAll(0, 0, kWidth, kHeight);

// The application comes before the core; the device goes before the core.
struct SBench : SOffscreenApplication, SBenchCore {
    SBench() : SBenchCore(RegisterLomaFamily)
    {
        device.reset(static_cast<CLomaDevice*>(core->CreateDevice(223, 0, "Bench").release()));
        panel = static_cast<CLomaControlPanel*>(device->GetControlPanel());
        panel->RebuildSurface(kWidth, kHeight);
        for (int c = 0; c < 6; ++c)
            device->CurrentSettings().levelMeters[c].SetSettings({.level = -600 - 300 * c});
    }
    ~SBench() { device.reset(); }

    std::unique_ptr<CLomaDevice> device;
    CLomaControlPanel* panel = nullptr;
};

SBench& Bench()
{
    static SBench bench;
    return bench;
}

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
BENCHMARK(BM_FullRepaint)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// What the view's repaint draws, as QPainter primitives on the panel's own
// surface.
void BM_QPainterPrimitivesOfTheView(benchmark::State& state)
{
    SBench& b = Bench();
    b.panel->SetView(static_cast<int>(state.range(0)));
    CLomaControlPanel::CaptionLog captions;
    b.panel->SetCaptionLog(&captions);
    b.panel->RedrawRect(kAll, false, true);
    b.panel->SetCaptionLog(nullptr);
    std::vector<QRect> boxes;
    for (CBaseControl* control : *b.panel->GetControls())
        if (control->IsVisible()) {
            const CRectangle r = control->GetBoundingRect();
            boxes.emplace_back(r.left, r.top, r.Width(), r.Height());
        }
    QFont font(QStringLiteral("Oxygen"));
    font.setPointSizeF(8.0);
    for (auto _ : state) {
        QPainter p(&b.panel->GetSurface()->GetImpl().image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRect(0, 0, kWidth, kHeight), QColor(0x60, 0x60, 0x60));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x19, 0x19, 0x19, 0x7F));
        for (const QRect& r : boxes)
            p.drawRoundedRect(r, 5, 5);
        p.setFont(font);
        p.setPen(Qt::white);
        for (const auto& [r, text] : captions)
            p.drawText(QRect(r.left, r.top, r.Width(), r.Height()), Qt::AlignCenter, QString::fromStdString(text));
        p.end();
        ReadBack(*b.panel->GetSurface(), kAll);
    }
    state.counters["boxes"] = static_cast<double>(boxes.size());
    state.counters["captions"] = static_cast<double>(captions.size());
}
BENCHMARK(BM_QPainterPrimitivesOfTheView)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_LevelMeterUpdate(benchmark::State& state)
{
    SBench& b = Bench();
    b.panel->SetView(0);
    const CRectangle meter = b.panel->Controls().strips[3].stripMeter->GetBoundingRect();
    int32_t level = -600;
    for (auto _ : state) {
        level = level <= -4000 ? -600 : level - 50;
        b.device->CurrentSettings().levelMeters[3].SetSettings({.level = level});
        b.panel->RedrawMeterRect(meter, false, true);
        ReadBack(*b.panel->GetSurface(), meter);
    }
}
BENCHMARK(BM_LevelMeterUpdate)->Unit(benchmark::kMicrosecond);

void BM_BareFillOfTheMeter(benchmark::State& state)
{
    SBench& b = Bench();
    const CRectangle meter = b.panel->Controls().strips[3].stripMeter->GetBoundingRect();
    for (auto _ : state) {
        b.panel->GetGraphics()->FillRectangle(CBrush(0xFF606060u), ToRectF(meter));
        ReadBack(*b.panel->GetSurface(), meter);
    }
}
BENCHMARK(BM_BareFillOfTheMeter)->Unit(benchmark::kMicrosecond);

} // namespace
