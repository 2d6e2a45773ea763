// The touch panel's drawn panel: a full repaint of the Panes view on a
// source-select pane at 840 x 700 beside the same primitives drawn with
// QPainter straight; and one refresh (layout and refills) over 100
// processors' targets beside the refills alone.
#include <memory>
#include <string>
#include <vector>

#include <QPainter>
#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"
#include "bench/OffscreenApplication.h"
#include "controls/BaseControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/FamilyIds.h"
#include "devices/ivra/IvraControlPanel.h"
#include "devices/ivra/IvraDevice.h"
#include "devices/selva/SelvaDevice.h"
#include "platform/QtDrawing.h"
#include "platform/Surface.h"

namespace {

constexpr int kProcessors = 100;
constexpr int kWidth = 840;
constexpr int kHeight = 700;
const CRectangle kWholePanel(0, 0, kWidth, kHeight);

// A touch panel on a source-select pane with two outputs and four states,
// among 100 processors whose targets its lists offer.
struct SIvraPanelBench : SBenchCore {
    // The application and the 96 DPI setting are made in the base's callback, ahead of the devices
    // and the panel that this body builds.
    SIvraPanelBench()
        : SBenchCore([](CFamilyRegistry&) {
              OffscreenApplication();
              SetScreenDpi(96);
          })
    {
        for (int d = 1; d <= kProcessors; ++d) {
            // The processor's number fills the last two bytes, so each address differs: 100 gives
            // 02:00:00:00:00:64.
            const uint8_t bytes[6] = {2, 0, 0, 0, static_cast<uint8_t>(d >> 8), static_cast<uint8_t>(d)};
            core->AppendDevice(std::make_unique<CSelvaDevice>(core.get(), 301, d, "Processor " + std::to_string(d),
                                                              CMacAddress(bytes)));
        }
        // 500 stays clear of the 1 to 100 the processors took.
        auto owned = std::make_unique<CIvraDevice>(core.get(), ModelCode::Ivra, 500, "Bench", CMacAddress());
        // Taken before the move, which leaves the owning pointer empty.
        device = owned.get();
        core->AppendDevice(std::move(owned));
        device->AddPage(35);
        // The cast checks nothing, so page 35 must leave a source-select pane selected.
        auto* pane = static_cast<CIvraSourceSelectItemData*>(device->GetSelectedPane());
        std::vector<CRemoteItemEntry> outputs;
        core->GetDevices()[0]->GetGainItems(outputs, 1);
        // The first processor must offer at least two gain items, or the range runs past the end.
        pane->outputs.assign(outputs.begin(), outputs.begin() + 2);
        for (int s = 0; s < 4; ++s) {
            CSourceSelectGroup state;
            state.name = "State " + std::to_string(s + 1);
            pane->states.push_back(state);
        }
        panel = std::make_unique<CIvraControlPanel>(*device, core.get());
        panel->RebuildSurface(kWidth, kHeight);
        panel->UpdateLockButton();
        // The log is attached for this one repaint, so each caption is kept once and the timed
        // repaints add none.
        panel->SetCaptionLog(&captions);
        panel->RedrawRect(kWholePanel, false, true);
        panel->SetCaptionLog(nullptr);
        // Read after the refresh has laid the controls out, so the boxes match what was painted.
        for (CBaseControl* control : *panel->GetControls())
            if (control->IsVisible())
                controls.push_back(control->GetBoundingRect());
    }
    // The panel was built on the device and the core, so it goes while the base still holds them.
    ~SIvraPanelBench() { panel.reset(); }

    CIvraDevice* device = nullptr;
    std::unique_ptr<CIvraControlPanel> panel;
    std::vector<std::pair<CRectangle, std::string>> captions;
    std::vector<CRectangle> controls;
};

SIvraPanelBench& Bench()
{
    // Built on the first call, ahead of the timed loops, and then shared by the benchmarks here.
    static SIvraPanelBench bench;
    return bench;
}

} // namespace

static void BM_IvraSourceSelectFullRepaint(benchmark::State& state)
{
    SIvraPanelBench& b = Bench();
    for (auto _ : state) {
        b.panel->RedrawRect(kWholePanel, false, true);
        // Reading a pixel makes the queued drawing happen inside the timed loop.
        benchmark::DoNotOptimize(b.panel->GetSurface()->GetPixel(0, 0));
    }
}
BENCHMARK(BM_IvraSourceSelectFullRepaint)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// The ground, a box per visible control and every caption the repaint drew.
static void BM_IvraSourceSelectPrimitivesByQPainter(benchmark::State& state)
{
    SIvraPanelBench& b = Bench();
    CSurface surface(kWidth, kHeight);
    QFont font("Oxygen");
    for (auto _ : state) {
        QPainter p(&surface.GetImpl().image);
        p.fillRect(QRect(0, 0, kWidth, kHeight), QColor(0x60, 0x60, 0x60));
        p.setRenderHint(QPainter::Antialiasing);
        // An alpha of 0xB0, 176 of 255, is about 69% opaque, so each box is blended with the
        // ground and not just copied.
        for (const CRectangle& r : b.controls)
            p.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), QColor(0, 0, 0, 0xB0));
        p.setPen(Qt::white);
        for (const auto& [r, text] : b.captions) {
            font.setPointSizeF(10);
            p.setFont(font);
            p.drawText(QRect(r.left, r.top, r.Width(), r.Height()), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromStdString(text));
        }
        // The painter must let go of the image before the surface is read.
        p.end();
        benchmark::DoNotOptimize(surface.GetPixel(0, 0));
    }
}
BENCHMARK(BM_IvraSourceSelectPrimitivesByQPainter)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// UpdateLockButton is called here as the whole refresh, layout and refills, and nothing is
// painted.
static void BM_IvraRefresh(benchmark::State& state)
{
    SIvraPanelBench& b = Bench();
    for (auto _ : state)
        b.panel->UpdateLockButton();
}
BENCHMARK(BM_IvraRefresh)->Unit(benchmark::kMicrosecond);

// The refresh's time less this one is roughly the layout's share, as both use the same panel and
// lists.
static void BM_IvraRefillsAlone(benchmark::State& state)
{
    SIvraPanelBench& b = Bench();
    for (auto _ : state)
        b.panel->RefillSourceSelectLists();
}
BENCHMARK(BM_IvraRefillsAlone)->Unit(benchmark::kMicrosecond);
