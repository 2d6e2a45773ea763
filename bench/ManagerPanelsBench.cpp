// The linking manager's list refill for 100 devices of 12 channels and 20
// link groups, beside one full redraw of the same panel in the same run.
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"
#include "bench/OffscreenApplication.h"
#include "controls/ChannelListControl.h"
#include "core/codec/DpiScale.h"
#include "core/system/Core.h"
#include "core/system/LinkGroup.h"
#include "platform/Surface.h"
#include "shell/LinkingPanel.h"
#include "tests/support/TestDevice.h"

namespace {

constexpr int kDevices = 100;
constexpr int kDeviceGroups = 10;
constexpr int kChannelGroups = 10;

struct SLinkedSystem : SBenchCore {
    SLinkedSystem()
        : SBenchCore([](CFamilyRegistry& registry) {
              OffscreenApplication();
              SetScreenDpi(96);
              CTestDevice::Register(registry, DeviceType::Selva);
              RegisterLinkingPanel(registry);
          })
    {
        for (int d = 0; d < kDevices; ++d)
            core->AddDevice(core->CreateDevice(301, 0, ""), 0, false);
        const auto& devices = core->GetDevices();
        // Three devices to each device link; two inputs of two other devices
        // to each channel link, which keeps every channel list long.
        for (int g = 0; g < kDeviceGroups; ++g) {
            auto group = std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup);
            for (int m = 0; m < 3; ++m)
                group->AddMember(CParameterAddress(devices[g * 3 + m]->GetId(), 0, 0, 0, 0, 0));
            core->AppendLinkGroup(std::move(group));
        }
        for (int g = 0; g < kChannelGroups; ++g) {
            auto group = std::make_unique<CLinkGroup>(CLinkGroup::kChannelGroup);
            group->AddMember(CParameterAddress(devices[40 + g]->GetId(), 1, 0, 0, 0, 0));
            group->AddMember(CParameterAddress(devices[60 + g]->GetId(), 1, 0, 0, 0, 0));
            core->AppendLinkGroup(std::move(group));
        }
        core->SetSelectedLinkGroup(kDeviceGroups); // the first channel link
        panel = dynamic_cast<CLinkingPanel*>(core->GetSystemPanel(ESystemPanel::Linking));
        panel->RebuildSurface(1000, 600);
    }
    CLinkingPanel* panel = nullptr;
};

void BM_LinkingRefreshLists(benchmark::State& state)
{
    SLinkedSystem system;
    for (auto _ : state)
        system.panel->RefreshLists();
    state.counters["available channels"] = system.panel->GetAvailableChannels().GetItemCount();
}
BENCHMARK(BM_LinkingRefreshLists)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_LinkingFullRedraw(benchmark::State& state)
{
    SLinkedSystem system;
    const CRectangle all(0, 0, 1000, 600);
    for (auto _ : state) {
        benchmark::DoNotOptimize(system.panel->RedrawRect(all, true, true));
        // Reading the surface finishes the drawing, as showing it does.
        benchmark::DoNotOptimize(system.panel->GetSurface()->GetPixel(0, 0));
    }
}
BENCHMARK(BM_LinkingFullRedraw)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
