// Saving and loading a system of 10 Quenta processors with all 30 preset
// slots used, beside writing and reading the same bytes with plain file I/O
// in the same run.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"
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
    const CString path = Utf8ToCString(SystemPath(system).string());
    for (auto _ : state) {
        if (!system.core->SaveSystemFile(path) || !opened.core->OpenSystemFile(path))
            state.SkipWithError("save or open failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(SystemPath(system))));
}
BENCHMARK(BM_SaveAndOpenQuentaSystem)->Unit(benchmark::kMillisecond);

void BM_PlainWriteAndReadOfTheSameQuentaBytes(benchmark::State& state)
{
    SBenchCore system(RegisterQuentaFamily);
    Fill(system);
    system.core->SaveSystemFile(Utf8ToCString(SystemPath(system).string()));
    std::vector<char> bytes;
    {
        std::ifstream in(SystemPath(system), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const auto plain = system.folder / "plain.bin";
    for (auto _ : state) {
        {
            std::ofstream out(plain, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        std::ifstream in(plain, std::ios::binary);
        std::vector<char> back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainWriteAndReadOfTheSameQuentaBytes)->Unit(benchmark::kMillisecond);

} // namespace
