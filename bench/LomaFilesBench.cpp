// Loading and writing a Loma preset file and a full library (25 used
// slots), each beside a plain read or write of the same bytes in the same
// run: what reading once into scratch records, testing and taking them adds.
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/WholeFile.h"
#include "devices/loma/LomaDevice.h"
#include "devices/loma/LomaFamily.h"

namespace {

constexpr std::size_t kMaxSize = 4u * 1024u * 1024u;

struct SBench : SBenchCore {
    SBench() : SBenchCore([](CFamilyRegistry& registry) { RegisterLomaFamily(registry); })
    {
        auto made = core->CreateDevice(226, 0, "");
        device = static_cast<CLomaDevice*>(core->AddDevice(std::move(made), 0, false));
        for (int slot = 0; slot < CLomaPresetStore::kUsedSlots; ++slot)
            device->SetPresetUsed(slot, true);
        preset = Path("bench.fennpre");
        library = Path("bench.lomalib");
        device->SavePresetFile(preset);
        device->SaveLibraryFile(library);
    }
    CString Path(const char* name) const { return Utf8ToCString((folder / name).string()); }

    CLomaDevice* device = nullptr;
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
        benchmark::DoNotOptimize(b.device->LoadPresetFile(b.preset));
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
        benchmark::DoNotOptimize(b.device->SavePresetFile(b.Path("saved.fennpre")));
}
BENCHMARK(BM_SavePresetFile)->Unit(benchmark::kMicrosecond);

void BM_WritePresetBytes(benchmark::State& state)
{
    SBench& b = Bench();
    std::vector<uint8_t> bytes;
    ReadWholeFile(b.preset, kMaxSize, bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceFileContents(b.Path("plain.fennpre"), bytes.data(), bytes.size()));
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
BENCHMARK(BM_LoadLibraryFile)->Unit(benchmark::kMicrosecond);

void BM_ReadLibraryBytes(benchmark::State& state)
{
    SBench& b = Bench();
    std::vector<uint8_t> bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWholeFile(b.library, kMaxSize, bytes));
}
BENCHMARK(BM_ReadLibraryBytes)->Unit(benchmark::kMicrosecond);

void BM_SaveLibraryFile(benchmark::State& state)
{
    SBench& b = Bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.device->SaveLibraryFile(b.Path("saved.lomalib")));
}
BENCHMARK(BM_SaveLibraryFile)->Unit(benchmark::kMicrosecond);

void BM_WriteLibraryBytes(benchmark::State& state)
{
    SBench& b = Bench();
    std::vector<uint8_t> bytes;
    ReadWholeFile(b.library, kMaxSize, bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceFileContents(b.Path("plain.lomalib"), bytes.data(), bytes.size()));
}
BENCHMARK(BM_WriteLibraryBytes)->Unit(benchmark::kMicrosecond);

} // namespace
