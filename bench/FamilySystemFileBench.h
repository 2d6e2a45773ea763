#pragma once
// A family's system file saved by one core and opened by another, and the
// floor beside it: the saved file's bytes written to another file and read
// back with plain streams.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"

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
