// Saving and opening a system of 20 Loma processors with all 25 preset slots
// used, beside writing and reading the same bytes with plain file I/O in the
// same run.
#include <benchmark/benchmark.h>

#include "bench/SystemFileRoundTrip.h"
#include "devices/loma/LomaDevice.h"
#include "devices/loma/LomaFamily.h"

namespace {

constexpr int kDevices = 20;

void Fill(SBenchCore& bench)
{
    for (int d = 0; d < kDevices; ++d) {
        auto device = bench.core->CreateDevice(d % 2 ? 226 : 203, 0, "");
        auto* loma = static_cast<CLomaDevice*>(device.get());
        for (int slot = 0; slot < CLomaPresetStore::kUsedSlots; ++slot)
            loma->SetPresetUsed(slot, true);
        bench.core->AddDevice(std::move(device), 0, false);
    }
}

void BM_SaveAndOpenLomaSystem(benchmark::State& state)
{
    SBenchCore system(RegisterLomaFamily);
    Fill(system);
    SBenchCore opened(RegisterLomaFamily);
    RunSaveAndOpen(state, system, opened);
}
BENCHMARK(BM_SaveAndOpenLomaSystem)->Unit(benchmark::kMillisecond);

void BM_PlainWriteAndReadOfTheSameLomaBytes(benchmark::State& state)
{
    SBenchCore system(RegisterLomaFamily);
    Fill(system);
    RunPlainWriteAndRead(state, system);
}
BENCHMARK(BM_PlainWriteAndReadOfTheSameLomaBytes)->Unit(benchmark::kMillisecond);

} // namespace
