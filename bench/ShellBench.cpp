// A device batch of 1000 meter values for ten devices whose panels are open
// in ten control dialogs, from the post to the last repaint, beside the same
// batch applied with no dialog open (nothing to redraw).
#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchCore.h"
#include "bench/OffscreenApplication.h"
#include "controls/BaseControl.h"
#include "controls/BaseControlPanel.h"
#include "controls/MainView.h"
#include "core/codec/Colour.h"
#include "core/codec/DrawingHelpers.h"
#include "core/system/Core.h"
#include "platform/Graphics.h"
#include "shell/MainFrameInterface.h"
#include "shell/MainMessageDispatcher.h"
#include "tests/support/TestDevice.h"

namespace {

constexpr int kDevices = 10;
constexpr int kMetersPerPanel = 100; // 10 x 10 bars of 20 x 30 pixels
// The bars' addresses and the batch's addresses both use this number, so a change here keeps the
// two matched.
constexpr int kMeterObject = 7;

// Keeps no value of its own: a change only yields the rectangle to redraw, and Draw then fetches
// whatever value the router holds at that moment.
class CBarControl : public CBaseControl
{
public:
    CBarControl(CBaseControlPanel* owner, const CRectangle& r, const CParameterAddress& address)
        : CBaseControl(owner, r.left, r.top, r.right, r.bottom, &address, 0)
    {
    }
    void Draw(CSurface&, CGraphics& graphics, const CRectangle&) override
    {
        const CParameterValue v = GetRouter()->GetParameterValue(GetAddress());
        CRectangle bar = m_rect;
        // The mask keeps the level within 0 to 255, so the bar cannot rise above its rectangle.
        // With a height of 28, a value of 128 gives 28 * 128 / 255 = 14 pixels, 0 gives an empty
        // bar and 255 a full one.
        bar.top = m_rect.bottom - (m_rect.Height() * (v.value & 0xFF)) / 255;
        FillRoundRect(graphics, m_rect, 2, CColour(0xFF202020u));
        FillRoundRect(graphics, bar, 2, CColour(0xFF20C040u));
    }
    void OnMouse(int, const CPointValue&, unsigned, std::vector<CRectangle>&, int) override {}
    // Answers with the whole rectangle without comparing values, so an unchanged value asks for as
    // much drawing as a new one.
    CRectangle OnParameterChanged(const CParameterValue&) override { return GetRect(); }
};

class CMeterPanel : public CBaseControlPanel
{
public:
    CMeterPanel(CCore* core, int32_t deviceId) : CBaseControlPanel(core)
    {
        m_preferredSize = CSizeValue(220, 330);
        for (int i = 0; i < kMetersPerPanel; ++i) {
            // The column is i % 10 and the row i / 10, with a gap of 2 pixels between bars. Bar 37
            // spans 150 to 168 across and 100 to 128 down; the last one ends at 208, 308, inside
            // the preferred size.
            const CRectangle r(10 + (i % 10) * 20, 10 + (i / 10) * 30, 28 + (i % 10) * 20, 38 + (i / 10) * 30);
            AddControl<CBarControl>(kAllList | kMeterList, r, CParameterAddress(deviceId, i, kMeterObject, 0, 0, 0));
        }
    }
    std::string GetPanelName() override { return "Meters"; }
    CRectangle RedrawMeterRect(const CRectangle& rect, bool returnRect, bool drawBackground) override
    {
        // Counts calls, not pixels or bars, and leaves the drawing to the base class.
        ++meterRedraws;
        return CBaseControlPanel::RedrawMeterRect(rect, returnRect, drawBackground);
    }
    long meterRedraws = 0;
};

class CBenchFrame : public CMainFrameInterface
{
public:
    CMainView* GetLeftPane() override { return nullptr; }
    CMainView* GetRightPane() override { return nullptr; }
    CMainView* GetToolbarView() override { return nullptr; }
    void SetWindowTitle(const CString&) override {}
    void UpdateTitle() override {}
    bool QuerySaveModified() override { return true; }
    void EndDialog() override {}
    CMatchDialogInterface* GetMatchDialog() override { return nullptr; }
    void OwnWindow(CHostWindow&) override {}
    void ShowGlobalMuteButton(bool) override {}
};

// Joins a core, a dispatcher and ten devices with their panels, so that a batch can travel through
// the message queue to the panels. Both benchmarks build the panels; only showing them differs.
struct SSystem : SBenchCore {
    explicit SSystem(bool openDialogs)
        : SBenchCore([](CFamilyRegistry& registry) {
              // Placed in the callback because the base class is constructed before the body below
              // runs.
              OffscreenApplication();
              CTestDevice::Register(registry, DeviceType::Selva);
          })
    {
        dispatcher = std::make_unique<CMainMessageDispatcher>(*core, frame);
        core->SetMainWindow(dispatcher.get());
        for (int d = 0; d < kDevices; ++d) {
            auto* device = static_cast<CTestDevice*>(core->AddDevice(core->CreateDevice(301, 0, ""), 0, false));
            auto panel = std::make_unique<CMeterPanel>(core.get(), device->GetId());
            // The device takes ownership on the next line; this raw pointer is for reading the
            // counter and is valid only while the device keeps its panel.
            panels.push_back(panel.get());
            device->panel = std::move(panel);
            if (openDialogs)
                core->ShowPanel(device->panel.get());
        }
        // Handles the events queued by opening the dialogs before any batch is timed.
        QCoreApplication::processEvents();
    }
    ~SSystem()
    {
        // The core belongs to the base class and outlives the dispatcher, so it must let go of the
        // pointer first.
        core->SetMainWindow(nullptr);
        dispatcher.reset();
    }

    std::unique_ptr<CParameterValueBatch> Batch(int round) const
    {
        auto batch = std::make_unique<CParameterValueBatch>();
        batch->reserve(kDevices * kMetersPerPanel);
        for (const auto& device : core->GetDevices())
            for (int i = 0; i < kMetersPerPanel; ++i) {
                CParameterValue& value = batch->emplace_back();
                value.address = CParameterAddress(device->GetId(), i, kMeterObject, 0, 0, 0);
                // Each round moves every value by 7 modulo 256, so no bar gets the same value
                // twice running. Round 1 gives meter 20 the value (7 + 260) & 0xFF = 11.
                value.value = (round * 7 + i * 13) & 0xFF;
            }
        return batch;
    }

    // Posted as the I/O thread posts it, then the event loop runs until the
    // batch has been handled; false when it was not within seconds.
    bool PostAndRun(std::unique_ptr<CParameterValueBatch> batch)
    {
        bool handled = false;
        // Ownership leaves with the raw pointer; this side must not touch the batch again.
        dispatcher->PostMessage(UWM_APPLY_DEVICE_VALUES, reinterpret_cast<uintptr_t>(batch.release()), 0);
        // A marker queued behind the batch: once its function runs, the batch ahead of it has been
        // handled, provided messages are taken in posting order.
        auto handOver = std::make_unique<SDeviceHandOver>();
        const CDevice& first = *core->GetDevices().front();
        handOver->deviceId = first.GetId();
        handOver->deviceInstance = first.GetInstance();
        handOver->apply = [&handled](CDevice&) { handled = true; };
        dispatcher->PostMessage(UWM_DEVICE_HANDOVER, 0, reinterpret_cast<intptr_t>(handOver.release()));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // processEvents returns when nothing is pending, so this loop spins instead of sleeping,
        // and the waiting counts as CPU time.
        while (!handled && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return handled;
    }

    CBenchFrame frame;
    std::unique_ptr<CMainMessageDispatcher> dispatcher;
    std::vector<CMeterPanel*> panels;
};

void RunBatches(benchmark::State& state, bool openDialogs)
{
    SSystem system(openDialogs);
    int round = 0;
    for (auto _ : state) {
        // Building the 1000 values is kept out of the measured time.
        state.PauseTiming();
        auto batch = system.Batch(++round);
        state.ResumeTiming();
        if (!system.PostAndRun(std::move(batch))) {
            state.SkipWithError("the batch was not handled");
            // SkipWithError does not leave the loop by itself.
            break;
        }
    }
    long redraws = 0;
    for (const CMeterPanel* panel : system.panels)
        redraws += panel->meterRedraws;
    // The lower bound of 1 avoids a division by zero when no batch ran.
    state.counters["redraws/batch"] = static_cast<double>(redraws) / static_cast<double>(std::max<int>(round, 1));
    state.SetItemsProcessed(state.iterations() * kDevices * kMetersPerPanel);
}

void BM_DeviceBatchToLastRepaintIn10Dialogs(benchmark::State& state)
{
    RunBatches(state, true);
}
BENCHMARK(BM_DeviceBatchToLastRepaintIn10Dialogs)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DeviceBatchWithRedrawsOff(benchmark::State& state)
{
    RunBatches(state, false);
}
BENCHMARK(BM_DeviceBatchWithRedrawsOff)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
