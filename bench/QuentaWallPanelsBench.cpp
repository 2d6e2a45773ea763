// One user gain change of a Quenta output with two wall panels in the
// system (the gains record built and a 136 queued to each) beside the same
// change with none.
#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"
#include "core/codec/FamilyIds.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaFamily.h"
#include "tests/support/TestDevice.h"

namespace {

void BM_QuentaUserGainChange(benchmark::State& state)
{
    const bool withPanels = state.range(0) != 0;
    SBenchCore bench([](CFamilyRegistry& registry) {
        RegisterQuentaFamily(registry);
        CTestDevice::Register(registry, DeviceType::Zepa);
        CTestDevice::Register(registry, DeviceType::Ivra);
    });
    CCore& core = *bench.core;
    auto* device = static_cast<CQuentaDevice*>(core.AddDevice(core.CreateDevice(502, 0, ""), 0, false));
    if (withPanels)
        for (int32_t model : {ModelCode::Zepa, ModelCode::Ivra})
            core.AddDevice(core.CreateDevice(model, 0, ""), 0, false);
    CParameterValue gain = device->GetParameterValue({device->GetId(), 3, 0, 0, 0, 0});
    int32_t step = 0;
    for (auto _ : state) {
        gain.level = -100 - (step++ & 0xFF);
        CDevice::CScopedLock lock(*device);
        device->SetParameterValue(gain, true, false);
    }
    state.SetLabel(withPanels ? "two wall panels" : "no wall panel");
}
BENCHMARK(BM_QuentaUserGainChange)->Arg(0)->Arg(1);

} // namespace
