// Loading and writing a Selva preset file and a full library (100 used
// slots), each beside a plain read or write of the same bytes in the same
// run: what reading once into scratch records, testing and taking them adds.
#include <filesystem>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/SelvaBenchCore.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/WholeFile.h"
#include "devices/selva/SelvaDevice.h"

namespace {

constexpr std::size_t kMaxSize = 64u * 1024u * 1024u;

struct SBench : SSelvaBenchCore {
    SBench()
    {
        auto made = core->CreateDevice(301, 0, "");
        device = static_cast<CSelvaDevice*>(core->AddDevice(std::move(made), 0, false));
        device->GetInfo().firmwareVersion = 100170;
        for (int slot = 0; slot < CProcessor4x8Device::kPresetCount; ++slot) {
            device->SetPresetUsed(slot, true);
            device->GetPresetSettings(slot).firCoefficients.fill(slot);
        }
        preset = Path("bench.selvapre");
        library = Path("bench.selvalib");
        device->SavePresetFile(preset);
        device->SaveLibraryFile(library);
    }
    CString Path(const char* name) const { return Utf8ToCString((folder / name).string()); }

    CSelvaDevice* device = nullptr;
    CString preset;
    CString library;
};

SBench& Bench()
{
    static SBench bench;
    return bench;
}

void BM_LoadPresetFile(benchmark::State& state)
{
    SBench& b = Bench();
    for (auto _ : state) {
        b.device->LoadPresetFile(b.preset);
        state.PauseTiming();
        b.device->Disconnect(); // empties the queue the load filled
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadPresetFile)->Unit(benchmark::kMicrosecond);

void BM_ReadPresetBytes(benchmark::State& state)
{
    SBench& b = Bench();
    std::vector<uint8_t> bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWholeFile(b.preset, kMaxSize, bytes));
}
BENCHMARK(BM_ReadPresetBytes)->Unit(benchmark::kMicrosecond);

void BM_SavePresetFile(benchmark::State& state)
{
    SBench& b = Bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.device->SavePresetFile(b.Path("saved.selvapre")));
}
BENCHMARK(BM_SavePresetFile)->Unit(benchmark::kMicrosecond);

void BM_WritePresetBytes(benchmark::State& state)
{
    SBench& b = Bench();
    std::vector<uint8_t> bytes;
    ReadWholeFile(b.preset, kMaxSize, bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceFileContents(b.Path("plain.selvapre"), bytes.data(), bytes.size()));
}
BENCHMARK(BM_WritePresetBytes)->Unit(benchmark::kMicrosecond);

void BM_LoadLibraryFile(benchmark::State& state)
{
    SBench& b = Bench();
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.device->LoadLibraryFile(b.library));
        state.PauseTiming();
        b.device->Disconnect();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLibraryFile)->Unit(benchmark::kMillisecond);

void BM_ReadLibraryBytes(benchmark::State& state)
{
    SBench& b = Bench();
    std::vector<uint8_t> bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWholeFile(b.library, kMaxSize, bytes));
}
BENCHMARK(BM_ReadLibraryBytes)->Unit(benchmark::kMillisecond);

void BM_SaveLibraryFile(benchmark::State& state)
{
    SBench& b = Bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.device->SaveLibraryFile(b.Path("saved.selvalib")));
}
BENCHMARK(BM_SaveLibraryFile)->Unit(benchmark::kMillisecond);

void BM_WriteLibraryBytes(benchmark::State& state)
{
    SBench& b = Bench();
    std::vector<uint8_t> bytes;
    ReadWholeFile(b.library, kMaxSize, bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceFileContents(b.Path("plain.selvalib"), bytes.data(), bytes.size()));
}
BENCHMARK(BM_WriteLibraryBytes)->Unit(benchmark::kMillisecond);

} // namespace
