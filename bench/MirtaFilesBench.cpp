// Loading and writing a Mirta preset file and a full library (100 used
// slots), each beside a plain read or write of the same bytes in the same
// run: what reading once into scratch records, testing and taking them adds.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/WholeFile.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaFamily.h"

namespace {

constexpr std::size_t kMaxSize = 4u * 1024u * 1024u;

struct SBench : SBenchCore {
    SBench() : SBenchCore([](CFamilyRegistry& registry) { RegisterMirtaFamily(registry); })
    {
        auto made = core->CreateDevice(501, 0, "");
        device = static_cast<CMirtaDevice*>(core->AddDevice(std::move(made), 0, false));
        for (int slot = 0; slot < CMirtaDevice::kPresetSlots; ++slot)
            device->SetPresetUsed(slot, true);
        preset = Path("bench.tessapre");
        library = Path("bench.tessalib");
        device->SavePresetFile(preset);
        device->SaveLibraryFile(library);
    }
    CString Path(const char* name) const { return Utf8ToCString((folder / name).string()); }

    CMirtaDevice* device = nullptr;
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
        benchmark::DoNotOptimize(b.device->SavePresetFile(b.Path("saved.tessapre")));
}
BENCHMARK(BM_SavePresetFile)->Unit(benchmark::kMicrosecond);

void BM_WritePresetBytes(benchmark::State& state)
{
    SBench& b = Bench();
    std::vector<uint8_t> bytes;
    ReadWholeFile(b.preset, kMaxSize, bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceFileContents(b.Path("plain.tessapre"), bytes.data(), bytes.size()));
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
        benchmark::DoNotOptimize(b.device->SaveLibraryFile(b.Path("saved.tessalib")));
}
BENCHMARK(BM_SaveLibraryFile)->Unit(benchmark::kMillisecond);

void BM_WriteLibraryBytes(benchmark::State& state)
{
    SBench& b = Bench();
    std::vector<uint8_t> bytes;
    ReadWholeFile(b.library, kMaxSize, bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceFileContents(b.Path("plain.tessalib"), bytes.data(), bytes.size()));
}
BENCHMARK(BM_WriteLibraryBytes)->Unit(benchmark::kMillisecond);

} // namespace
