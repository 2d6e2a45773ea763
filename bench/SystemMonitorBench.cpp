// A meter update of the first and of the last Selva tile on system monitors
// of 10, 100 and 200 devices in 4 racks, beside the tile's own meter drawing
// at its rectangle (the floor: nothing found, nothing walked) in the same
// run, and a full redraw of the 100-device monitor.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"
#include "bench/OffscreenApplication.h"
#include "core/codec/DpiScale.h"
#include "core/system/Core.h"
#include "core/system/Device.h"
#include "core/system/Rack.h"
#include "devices/selva/SelvaFamily.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"
#include "shell/SysMonPanel.h"

namespace {

constexpr int kRacks = 4;
constexpr int kWidth = 1920;

struct SMonitoredSystem : SBenchCore {
    explicit SMonitoredSystem(int devices)
        : SBenchCore([](CFamilyRegistry& registry) {
              OffscreenApplication();
              SetScreenDpi(96);
              RegisterSelvaFamily(registry);
              RegisterSystemMonitor(registry);
          })
    {
        for (int r = 1; r < kRacks; ++r)
            core->AppendRack(std::make_unique<CRack>(core.get()));
        for (int d = 0; d < devices; ++d) {
            CDevice* device = core->AddDevice(core->CreateDevice(301, 0, ""), 0, false);
            const auto& racks = core->GetRacks();
            racks[0]->RemoveDevice(device);
            racks[static_cast<size_t>(d * kRacks / devices)]->AddDevice(device);
        }
        monitor = dynamic_cast<CSysMonPanel*>(core->GetSystemPanel(ESystemPanel::SystemMonitor));
        // Tall enough that the last tile is drawn too, not clipped away.
        monitor->RebuildSurface(kWidth, CSysMonPanel::kRowHeight * (devices / 6 + kRacks + 1));
        if (monitor->GetTileRect(devices - 1).bottom > monitor->GetSurface()->GetHeight())
            std::abort();
        first = core->GetRacks().front()->GetDevices().front();
        last = core->GetRacks().back()->GetDevices().back();
    }
    CSysMonPanel* monitor = nullptr;
    CDevice* first = nullptr;
    CDevice* last = nullptr;
};

// Kept to the end of the process, whose teardown their surfaces would not
// survive; their folders go all the same.
SMonitoredSystem& System(int devices)
{
    static std::map<int, SMonitoredSystem*> systems;
    static struct SFolders {
        std::vector<std::filesystem::path> paths;
        ~SFolders()
        {
            std::error_code ignored;
            for (const auto& path : paths)
                std::filesystem::remove_all(path, ignored);
        }
    } folders;
    SMonitoredSystem*& system = systems[devices];
    if (!system) {
        system = new SMonitoredSystem(devices);
        folders.paths.push_back(system->folder);
    }
    return *system;
}

void BM_MeterUpdateOfTheFirstTile(benchmark::State& state)
{
    SMonitoredSystem& system = System(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        system.monitor->UpdateDeviceTile(system.first, false);
        // Reading the surface finishes the drawing, as showing it does.
        benchmark::DoNotOptimize(system.monitor->GetSurface()->GetPixel(0, 0));
    }
}

void BM_MeterUpdateOfTheLastTile(benchmark::State& state)
{
    SMonitoredSystem& system = System(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        system.monitor->UpdateDeviceTile(system.last, false);
        benchmark::DoNotOptimize(system.monitor->GetSurface()->GetPixel(0, 0));
    }
}

// What an update must do at least: the last tile's meters at its rectangle,
// clipped to it.
void BM_TileMetersAloneFloor(benchmark::State& state)
{
    SMonitoredSystem& system = System(static_cast<int>(state.range(0)));
    const CRectangle tile = system.monitor->GetTileRect(static_cast<int>(system.core->GetDevices().size()) - 1);
    CGraphics& graphics = *system.monitor->GetGraphics();
    for (auto _ : state) {
        graphics.SetDeviceClip(tile.left, tile.top, tile.right, tile.bottom);
        benchmark::DoNotOptimize(system.last->DrawTileMeters(&graphics, tile));
        graphics.ResetDeviceClip();
        benchmark::DoNotOptimize(system.monitor->GetSurface()->GetPixel(0, 0));
    }
}

void BM_MonitorFullRedraw(benchmark::State& state)
{
    SMonitoredSystem& system = System(static_cast<int>(state.range(0)));
    const CRectangle all(0, 0, kWidth, system.monitor->GetSurface()->GetHeight());
    for (auto _ : state) {
        benchmark::DoNotOptimize(system.monitor->RedrawRect(all, true, true));
        benchmark::DoNotOptimize(system.monitor->GetSurface()->GetPixel(0, 0));
    }
}

const bool kRegistered = [] {
    for (int devices : {10, 100, 200}) {
        benchmark::RegisterBenchmark("BM_MeterUpdateOfTheFirstTile", BM_MeterUpdateOfTheFirstTile)
            ->ArgName("devices")
            ->Arg(devices)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_MeterUpdateOfTheLastTile", BM_MeterUpdateOfTheLastTile)
            ->ArgName("devices")
            ->Arg(devices)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_TileMetersAloneFloor", BM_TileMetersAloneFloor)
            ->ArgName("devices")
            ->Arg(devices)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("BM_MonitorFullRedraw", BM_MonitorFullRedraw)
        ->ArgName("devices")
        ->Arg(100)
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
