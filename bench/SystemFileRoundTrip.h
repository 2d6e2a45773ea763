#pragma once
// The two halves of a family's system-file bench: saving and opening a
// system through the core, and the floor beside it, a plain write and read
// of the same bytes.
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

// Saves the filled system and opens it into the second core, each pass.
inline void RunSaveAndOpen(benchmark::State& state, SBenchCore& system, SBenchCore& opened)
{
    const CString path = Utf8ToCString(BenchSystemPath(system).string());
    for (auto _ : state) {
        if (!system.core->SaveSystemFile(path) || !opened.core->OpenSystemFile(path))
            state.SkipWithError("save or open failed");
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(BenchSystemPath(system))));
}

// Writes and reads back the bytes the filled system saves to, each pass.
inline void RunPlainWriteAndRead(benchmark::State& state, SBenchCore& system)
{
    system.core->SaveSystemFile(Utf8ToCString(BenchSystemPath(system).string()));
    std::vector<char> bytes;
    {
        std::ifstream in(BenchSystemPath(system), std::ios::binary);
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
