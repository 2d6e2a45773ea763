// Saving and opening a system of 10 Kora processors with all 30 stored
// presets used, beside writing and reading the same bytes with plain file
// I/O in the same run.
#include <benchmark/benchmark.h>

#include "bench/SystemFileRoundTrip.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraFamily.h"

namespace {

constexpr int kDevices = 10;

void Fill(SBenchCore& bench)
{
    for (int d = 0; d < kDevices; ++d) {
        auto device = bench.core->CreateDevice(201, 0, "");
        auto* kora = static_cast<CKoraDevice*>(device.get());
        for (int slot = 0; slot < CKoraDevice::kStoredPresets; ++slot)
            kora->SetPresetUsed(slot, true);
        bench.core->AddDevice(std::move(device), 0, false);
    }
}

void BM_SaveAndOpenKoraSystem(benchmark::State& state)
{
    SBenchCore system(RegisterKoraFamily);
    Fill(system);
    SBenchCore opened(RegisterKoraFamily);
    RunSaveAndOpen(state, system, opened);
}
BENCHMARK(BM_SaveAndOpenKoraSystem)->Unit(benchmark::kMillisecond);

void BM_PlainWriteAndReadOfTheSameKoraBytes(benchmark::State& state)
{
    SBenchCore system(RegisterKoraFamily);
    Fill(system);
    RunPlainWriteAndRead(state, system);
}
BENCHMARK(BM_PlainWriteAndReadOfTheSameKoraBytes)->Unit(benchmark::kMillisecond);

} // namespace
