// Saving and opening a system of 5 Mirta matrix processors with every preset
// slot used (about 4.7 MB), beside writing and reading the same bytes with
// plain file I/O in the same run.
#include <benchmark/benchmark.h>

#include "bench/SystemFileRoundTrip.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaFamily.h"

namespace {

constexpr int kDevices = 5;

void Fill(SBenchCore& bench)
{
    for (int d = 0; d < kDevices; ++d) {
        auto device = bench.core->CreateDevice(501, 0, "");
        auto* mirta = static_cast<CMirtaDevice*>(device.get());
        for (int slot = 0; slot < CMirtaDevice::kPresetSlots; ++slot)
            mirta->SetPresetUsed(slot, true);
        bench.core->AddDevice(std::move(device), 0, false);
    }
}

void BM_SaveAndOpenMirtaSystem(benchmark::State& state)
{
    SBenchCore system(RegisterMirtaFamily);
    Fill(system);
    SBenchCore opened(RegisterMirtaFamily);
    RunSaveAndOpen(state, system, opened);
}
BENCHMARK(BM_SaveAndOpenMirtaSystem)->Unit(benchmark::kMillisecond);

void BM_PlainWriteAndReadOfTheSameMirtaBytes(benchmark::State& state)
{
    SBenchCore system(RegisterMirtaFamily);
    Fill(system);
    RunPlainWriteAndRead(state, system);
}
BENCHMARK(BM_PlainWriteAndReadOfTheSameMirtaBytes)->Unit(benchmark::kMillisecond);

} // namespace
