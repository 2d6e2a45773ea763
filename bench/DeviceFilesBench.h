#pragma once
// A family's preset file and full library loaded and written, each beside a
// plain read or write of the same bytes in the same run: what reading once
// into scratch records, testing and taking them adds. A family's row gives
// its device, registration, model, used slots and file extensions:
//
//     struct SRow {
//         using Device = CKoraDevice;
//         static void Register(CFamilyRegistry& registry);
//         static constexpr int32_t kModel = 201;
//         static constexpr int kUsedSlots = 30;
//         static constexpr const char* kPreset = "korapre";
//         static constexpr const char* kLibrary = "koralib";
//     };
//     DEVICE_FILES_BENCHES(SRow, benchmark::kMicrosecond, benchmark::kMillisecond);
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/WholeFile.h"

namespace DeviceFilesBench {

constexpr std::size_t kMaxSize = 64u * 1024u * 1024u;

template <class Row>
struct SBench : SBenchCore {
    SBench() : SBenchCore([](CFamilyRegistry& registry) { Row::Register(registry); })
    {
        auto made = core->CreateDevice(Row::kModel, 0, "");
        device = static_cast<typename Row::Device*>(core->AddDevice(std::move(made), 0, false));
        for (int slot = 0; slot < Row::kUsedSlots; ++slot)
            device->SetPresetUsed(slot, true);
        preset = Path("bench", Row::kPreset);
        library = Path("bench", Row::kLibrary);
        device->SavePresetFile(preset);
        device->SaveLibraryFile(library);
    }
    CString Path(const char* name, const char* extension) const
    {
        return Utf8ToCString((folder / (std::string(name) + "." + extension)).string());
    }

    typename Row::Device* device = nullptr;
    CString preset;
    CString library;
};

template <class Row>
SBench<Row>& Bench()
{
    static SBench<Row> bench;
    return bench;
}

// The loads fill the device's queue; a disconnect empties it, untimed.
template <class Row>
void LoadPresetFile(benchmark::State& state)
{
    SBench<Row>& b = Bench<Row>();
    for (auto _ : state) {
        (void)b.device->LoadPresetFile(b.preset);
        benchmark::ClobberMemory();
        state.PauseTiming();
        b.device->Disconnect();
        state.ResumeTiming();
    }
}

template <class Row>
void LoadLibraryFile(benchmark::State& state)
{
    SBench<Row>& b = Bench<Row>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.device->LoadLibraryFile(b.library));
        state.PauseTiming();
        b.device->Disconnect();
        state.ResumeTiming();
    }
}

template <class Row>
void SavePresetFile(benchmark::State& state)
{
    SBench<Row>& b = Bench<Row>();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.device->SavePresetFile(b.Path("saved", Row::kPreset)));
}

template <class Row>
void SaveLibraryFile(benchmark::State& state)
{
    SBench<Row>& b = Bench<Row>();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.device->SaveLibraryFile(b.Path("saved", Row::kLibrary)));
}

// The floors: the file's bytes read, or written through a temporary name.
template <class Row, bool library>
void ReadBytes(benchmark::State& state)
{
    SBench<Row>& b = Bench<Row>();
    std::vector<uint8_t> bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWholeFile(library ? b.library : b.preset, kMaxSize, bytes));
}

template <class Row, bool library>
void WriteBytes(benchmark::State& state)
{
    SBench<Row>& b = Bench<Row>();
    std::vector<uint8_t> bytes;
    ReadWholeFile(library ? b.library : b.preset, kMaxSize, bytes);
    const CString path = b.Path("plain", library ? Row::kLibrary : Row::kPreset);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceFileContents(path, bytes.data(), bytes.size()));
}

} // namespace DeviceFilesBench

#define DEVICE_FILES_BENCHES(Row, presetUnit, libraryUnit)                                                        \
    BENCHMARK(DeviceFilesBench::LoadPresetFile<Row>)->Unit(presetUnit);                                          \
    BENCHMARK(DeviceFilesBench::ReadBytes<Row, false>)->Unit(presetUnit);                                        \
    BENCHMARK(DeviceFilesBench::SavePresetFile<Row>)->Unit(presetUnit);                                          \
    BENCHMARK(DeviceFilesBench::WriteBytes<Row, false>)->Unit(presetUnit);                                       \
    BENCHMARK(DeviceFilesBench::LoadLibraryFile<Row>)->Unit(libraryUnit);                                        \
    BENCHMARK(DeviceFilesBench::ReadBytes<Row, true>)->Unit(libraryUnit);                                        \
    BENCHMARK(DeviceFilesBench::SaveLibraryFile<Row>)->Unit(libraryUnit);                                        \
    BENCHMARK(DeviceFilesBench::WriteBytes<Row, true>)->Unit(libraryUnit)
