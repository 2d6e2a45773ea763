// One fader gesture through the core on a system of 100 devices with 10 open
// control panels: each step runs from the control's call to the message that
// waits in the device's queue, beside a loop of plain calls.
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "tests/support/TestDevice.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kDevices = 100;
constexpr int kPanels = 10;
constexpr int kSteps = 100; // one gesture: -60 dB to 0 dB

// Takes every post and frees its rectangle, as the real handler does.
class CDiscardingWindow : public CMainWindowInterface
{
public:
    bool PostMessage(uint32_t message, uintptr_t, intptr_t lParam) override
    {
        if (message == UWM_INVALIDATE_PANEL_RECT)
            delete reinterpret_cast<CRectangle*>(lParam);
        return true;
    }
    intptr_t SendMessage(uint32_t, uintptr_t, intptr_t) override { return 0; }
    bool ShowMessageBox(const std::string&, bool) override { return true; }
    void RedrawRects(const std::vector<CRectangle>&) override {}
};

// A panel with a strip of controls, one of them the fader.
class CStripPanel : public CControlPanelInterface
{
public:
    explicit CStripPanel(const CParameterAddress& fader) : m_fader(fader) {}
    void OnParameterChanged(const CParameterValue& value, std::vector<CRectangle>& rects) override
    {
        if (value.address == m_fader)
            rects.emplace_back(10, 40, 40, 240);
    }
    void OnMeterParameterChanged(const CParameterValue&, std::vector<CRectangle>&) override {}

private:
    CParameterAddress m_fader;
};

__attribute__((noinline)) int32_t StoreLevel(int32_t* slot, int32_t level)
{
    *slot = level;
    return level;
}

} // namespace

static void BM_FaderGestureThroughTheCore(benchmark::State& state)
{
    CFamilyRegistry registry;
    registry.RegisterSystemPanel(ESystemPanel::SystemMonitor,
                                 [](CCore&) { return std::make_unique<CStripPanel>(CParameterAddress()); });
    // Online without a network (the default environment has none): no socket
    // on the machine's interfaces.
    CCore core(registry);
    core.GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
    CDiscardingWindow window;
    core.SetMainWindow(&window);
    for (int id = 1; id <= kDevices; ++id) {
        auto device = std::make_unique<CTestDevice>(&core, 301, id);
        device->recording = false;
        core.AppendDevice(std::move(device));
    }
    // The last device of the list: the lookup walks them all.
    const CParameterAddress fader(kDevices, 5, ObjectNumber::Gain, 0, 0, 0);
    std::vector<std::unique_ptr<CStripPanel>> panels;
    for (int i = 0; i < kPanels; ++i) {
        panels.push_back(std::make_unique<CStripPanel>(fader));
        core.AddOpenPanel(panels.back().get());
    }
    core.SetOnline(true);

    std::vector<CRectangle> rects;
    for (auto _ : state) {
        for (int step = 0; step < kSteps; ++step)
            core.SetParameterValue(CParameterValue(fader, -6000 + step * 60), rects, nullptr, true, false, true);
        // Back to the start, so that every gesture changes the value again.
        core.SetParameterValue(CParameterValue(fader, -7000), rects, nullptr, true, false, true);
    }
    state.SetItemsProcessed(state.iterations() * (kSteps + 1));
    core.SetOnline(false);
    core.SetMainWindow(nullptr);
    // The panels go before the core: their windows close first.
    for (const auto& panel : panels)
        core.RemoveOpenPanel(panel.get());
}
BENCHMARK(BM_FaderGestureThroughTheCore);

static void BM_FaderGesturePlainCalls(benchmark::State& state)
{
    int32_t slot = 0;
    for (auto _ : state) {
        for (int step = 0; step < kSteps; ++step)
            benchmark::DoNotOptimize(StoreLevel(&slot, -6000 + step * 60));
        benchmark::DoNotOptimize(StoreLevel(&slot, -7000));
    }
    state.SetItemsProcessed(state.iterations() * (kSteps + 1));
}
BENCHMARK(BM_FaderGesturePlainCalls);
