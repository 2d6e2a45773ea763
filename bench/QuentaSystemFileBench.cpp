// Saving and loading a system of 10 Quenta processors with all 30 preset
// slots used, beside writing and reading the same bytes with plain file I/O
// in the same run.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "bench/FamilySystemFileBench.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaFamily.h"

namespace {

constexpr int kDevices = 10;

void Fill(SBenchCore& bench)
{
    for (int d = 0; d < kDevices; ++d) {
        auto device = bench.core->CreateDevice(502, 0, "");
        auto* quenta = static_cast<CQuentaDevice*>(device.get());
        for (int slot = 0; slot < CQuentaDevice::kUsedPresets; ++slot)
            quenta->SetPresetUsed(slot, true);
        bench.core->AddDevice(std::move(device), 0, false);
    }
}

std::filesystem::path SystemPath(const SBenchCore& bench)
{
    return bench.folder / "quenta.qsy";
}

void BM_SaveAndOpenQuentaSystem(benchmark::State& state)
{
    SBenchCore system(RegisterQuentaFamily);
    Fill(system);
    SBenchCore opened(RegisterQuentaFamily);
    RunSaveAndOpen(state, system, opened, SystemPath(system));
}
BENCHMARK(BM_SaveAndOpenQuentaSystem)->Unit(benchmark::kMillisecond);

void BM_PlainWriteAndReadOfTheSameQuentaBytes(benchmark::State& state)
{
    SBenchCore system(RegisterQuentaFamily);
    Fill(system);
    system.core->SaveSystemFile(Utf8ToCString(SystemPath(system).string()));
    RunPlainWriteAndRead(state, SystemPath(system), system.folder / "plain.bin");
}
BENCHMARK(BM_PlainWriteAndReadOfTheSameQuentaBytes)->Unit(benchmark::kMillisecond);

} // namespace
