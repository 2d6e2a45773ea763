#pragma once
// The two halves of a family's system-file bench: saving a system with one
// core and opening it with another, and the floor beside it, a plain write
// and read of the same bytes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"

inline std::filesystem::path BenchSystemPath(const SBenchCore& bench)
{
    return bench.folder / "system.qsy";
}

inline void RunSaveAndOpen(benchmark::State& state, SBenchCore& system, SBenchCore& opened,
                           const std::filesystem::path& file)
{
    const CString path = Utf8ToCString(file.string());
    for (auto _ : state) {
        if (!system.core->SaveSystemFile(path) || !opened.core->OpenSystemFile(path))
            state.SkipWithError("save or open failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(file)));
}

inline void RunSaveAndOpen(benchmark::State& state, SBenchCore& system, SBenchCore& opened)
{
    RunSaveAndOpen(state, system, opened, BenchSystemPath(system));
}

// Writes the bytes of an already saved file to another file and reads them
// back, each pass.
inline void RunPlainWriteAndRead(benchmark::State& state, const std::filesystem::path& saved,
                                 const std::filesystem::path& plain)
{
    std::vector<char> bytes;
    {
        std::ifstream in(saved, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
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

inline void RunPlainWriteAndRead(benchmark::State& state, SBenchCore& system)
{
    system.core->SaveSystemFile(Utf8ToCString(BenchSystemPath(system).string()));
    RunPlainWriteAndRead(state, BenchSystemPath(system), system.folder / "plain.bin");
}
