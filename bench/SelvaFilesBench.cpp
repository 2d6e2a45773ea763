// Loading and writing a preset file and a full library (100 used slots) of
// each second-generation row, Selva and Paxo, each beside a plain read or
// write of the same bytes in the same run: what reading once into scratch
// records, testing and taking them adds.
#include <filesystem>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/WholeFile.h"
#include "devices/paxo/PaxoDevice.h"
#include "devices/paxo/PaxoFamily.h"
#include "devices/selva/SelvaFamily.h"

namespace {

// The size limit handed to the plain reads, 67,108,864 bytes.
constexpr std::size_t kMaxSize = 64u * 1024u * 1024u;

// A row is never instantiated: it only hands the templates below a model code and the names of its
// two files, so one set of benches serves both families.
struct SSelvaFiles {
    static constexpr int32_t kModel = 301;
    static constexpr const char* kPreset = "bench.selvapre";
    static constexpr const char* kLibrary = "bench.selvalib";
};
struct SPaxoFiles {
    static constexpr int32_t kModel = CPaxoDevice::kModelCode;
    static constexpr const char* kPreset = "bench.Paxopre";
    static constexpr const char* kLibrary = "bench.Paxolib";
};

// A core with one device of the row's model, and the preset and library file that device has
// written. The load and read benches take these files as their input, so both sides of a
// comparison work on the same bytes.
template <class Row>
struct SBench : SBenchCore {
    SBench()
        : SBenchCore([](CFamilyRegistry& registry) {
              // Both families are registered whichever row is built, so the constructor needs no
              // case for the model.
              RegisterSelvaFamily(registry);
              RegisterPaxoFamily(registry);
          })
    {
        auto made = core->CreateDevice(Row::kModel, 0, "");
        // The core takes the device over and hands back a plain pointer. The cast is unchecked: a
        // new row's model has to create a CProcessor4x8Device.
        device = static_cast<CProcessor4x8Device*>(core->AddDevice(std::move(made), 0, false));
        device->GetInfo().firmwareVersion = 100170;
        for (int slot = 0; slot < CProcessor4x8Device::kPresetCount; ++slot) {
            device->SetPresetUsed(slot, true);
            // Each slot gets its own number in its coefficients, so slot 3 holds only threes and
            // the library's presets differ from one another.
            device->GetPresetSettings(slot).firCoefficients.fill(slot);
        }
        preset = Path(Row::kPreset);
        library = Path(Row::kLibrary);
        // Saved only after the slots are filled, since the files are to hold that content.
        device->SavePresetFile(preset);
        device->SaveLibraryFile(library);
    }
    CString Path(const char* name) const { return Utf8ToCString((folder / name).string()); }

    // Owned by the core, and valid as long as it stays in the system.
    CProcessor4x8Device* device = nullptr;
    CString preset;
    CString library;
};

template <class Row>
SBench<Row>& Bench()
{
    // One static for each row, built at the first call and shared by the benches of that row. They
    // call this before their loops, so creating the device and writing its files is not timed.
    static SBench<Row> bench;
    return bench;
}

template <class Row>
void BM_LoadPresetFile(benchmark::State& state)
{
    SBench<Row>& b = Bench<Row>();
    for (auto _ : state) {
        // Loading also queues messages on the device. They are dropped with the timer stopped, or
        // the queue would carry over into the next iteration.
        b.device->LoadPresetFile(b.preset);
        state.PauseTiming();
        b.device->Disconnect(); // empties the queue the load filled
        state.ResumeTiming();
    }
}
BENCHMARK_TEMPLATE(BM_LoadPresetFile, SSelvaFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_LoadPresetFile, SPaxoFiles)->Unit(benchmark::kMicrosecond);

template <class Row>
void BM_ReadPresetBytes(benchmark::State& state)
{
    SBench<Row>& b = Bench<Row>();
    // The same vector serves all the reads of this bench.
    std::vector<uint8_t> bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWholeFile(b.preset, kMaxSize, bytes));
}
BENCHMARK_TEMPLATE(BM_ReadPresetBytes, SSelvaFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ReadPresetBytes, SPaxoFiles)->Unit(benchmark::kMicrosecond);

template <class Row>
void BM_SavePresetFile(benchmark::State& state)
{
    SBench<Row>& b = Bench<Row>();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.device->SavePresetFile(b.Path("saved.pre")));
}
BENCHMARK_TEMPLATE(BM_SavePresetFile, SSelvaFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SavePresetFile, SPaxoFiles)->Unit(benchmark::kMicrosecond);

template <class Row>
void BM_WritePresetBytes(benchmark::State& state)
{
    SBench<Row>& b = Bench<Row>();
    std::vector<uint8_t> bytes;
    // Read once before the loop, so the bench times the writing alone.
    ReadWholeFile(b.preset, kMaxSize, bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceFileContents(b.Path("plain.pre"), bytes.data(), bytes.size()));
}
BENCHMARK_TEMPLATE(BM_WritePresetBytes, SSelvaFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_WritePresetBytes, SPaxoFiles)->Unit(benchmark::kMicrosecond);

template <class Row>
void BM_LoadLibraryFile(benchmark::State& state)
{
    SBench<Row>& b = Bench<Row>();
    for (auto _ : state) {
        // As with the preset, the load is timed and the emptying of the queue is not.
        benchmark::DoNotOptimize(b.device->LoadLibraryFile(b.library));
        state.PauseTiming();
        b.device->Disconnect();
        state.ResumeTiming();
    }
}
BENCHMARK_TEMPLATE(BM_LoadLibraryFile, SSelvaFiles)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LoadLibraryFile, SPaxoFiles)->Unit(benchmark::kMillisecond);

template <class Row>
void BM_ReadLibraryBytes(benchmark::State& state)
{
    SBench<Row>& b = Bench<Row>();
    std::vector<uint8_t> bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWholeFile(b.library, kMaxSize, bytes));
}
BENCHMARK_TEMPLATE(BM_ReadLibraryBytes, SSelvaFiles)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReadLibraryBytes, SPaxoFiles)->Unit(benchmark::kMillisecond);

template <class Row>
void BM_SaveLibraryFile(benchmark::State& state)
{
    // The library comes from the shared device, which may have loaded its own files by now; those
    // were written from the same slots.
    SBench<Row>& b = Bench<Row>();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.device->SaveLibraryFile(b.Path("saved.lib")));
}
BENCHMARK_TEMPLATE(BM_SaveLibraryFile, SSelvaFiles)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SaveLibraryFile, SPaxoFiles)->Unit(benchmark::kMillisecond);

template <class Row>
void BM_WriteLibraryBytes(benchmark::State& state)
{
    SBench<Row>& b = Bench<Row>();
    std::vector<uint8_t> bytes;
    // The bytes of the library saved at construction, so this write has the size of a real library
    // with its used slots.
    ReadWholeFile(b.library, kMaxSize, bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceFileContents(b.Path("plain.lib"), bytes.data(), bytes.size()));
}
BENCHMARK_TEMPLATE(BM_WriteLibraryBytes, SSelvaFiles)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_WriteLibraryBytes, SPaxoFiles)->Unit(benchmark::kMillisecond);

} // namespace
