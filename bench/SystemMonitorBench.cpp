// One device's meter update on a system monitor of 100 devices in 4 racks,
// beside a full redraw of the same monitor in the same run. The devices draw
// the test family's plain tile, 120 px wide.
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"
#include "bench/OffscreenApplication.h"
#include "core/codec/DpiScale.h"
#include "core/system/Core.h"
#include "core/system/Rack.h"
#include "platform/Surface.h"
#include "shell/SysMonPanel.h"
#include "tests/support/TestDevice.h"

namespace {

constexpr int kDevices = 100;
constexpr int kRacks = 4;
constexpr int kWidth = 1920;
constexpr int kHeight = 1200;

struct SMonitoredSystem : SBenchCore {
    SMonitoredSystem()
        : SBenchCore([](CFamilyRegistry& registry) {
              OffscreenApplication();
              SetScreenDpi(96);
              CTestDevice::Register(registry, DeviceType::Selva);
              RegisterSystemMonitor(registry);
          })
    {
        for (int r = 1; r < kRacks; ++r)
            core->AppendRack(std::make_unique<CRack>(core.get()));
        for (int d = 0; d < kDevices; ++d) {
            CDevice* device = core->AddDevice(core->CreateDevice(301, 0, ""), 0, false);
            const auto& racks = core->GetRacks();
            racks[0]->RemoveDevice(device);
            racks[static_cast<size_t>(d * kRacks / kDevices)]->AddDevice(device);
        }
        monitor = dynamic_cast<CSysMonPanel*>(core->GetSystemPanel(ESystemPanel::SystemMonitor));
        monitor->RebuildSurface(kWidth, kHeight);
        metered = static_cast<CTestDevice*>(core->GetDevices()[kDevices / 2].get());
    }
    CSysMonPanel* monitor = nullptr;
    CTestDevice* metered = nullptr;
};

void BM_MonitorMeterUpdate(benchmark::State& state)
{
    SMonitoredSystem system;
    int level = 0;
    for (auto _ : state) {
        system.metered->meterLevel = level;
        level = (level + 7) % 101;
        system.monitor->UpdateDeviceTile(system.metered, false);
        // Reading the surface finishes the drawing, as showing it does.
        benchmark::DoNotOptimize(system.monitor->GetSurface()->GetPixel(0, 0));
    }
}
BENCHMARK(BM_MonitorMeterUpdate)->Unit(benchmark::kMicrosecond);

void BM_MonitorFullRedraw(benchmark::State& state)
{
    SMonitoredSystem system;
    const CRectangle all(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        benchmark::DoNotOptimize(system.monitor->RedrawRect(all, true, true));
        benchmark::DoNotOptimize(system.monitor->GetSurface()->GetPixel(0, 0));
    }
}
BENCHMARK(BM_MonitorFullRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
