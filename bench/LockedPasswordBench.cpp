// One locked-preset password check at the stored count, beside a single
// iteration as the baseline: what a load or a save waits for.
#include <benchmark/benchmark.h>

#include "core/codec/LockedPresetPassword.h"

namespace {

void BM_VerifyAtStoredCount(benchmark::State& state)
{
    const auto stored = CLockedPresetPassword::Create("a locked preset");
    for (auto _ : state)
        benchmark::DoNotOptimize(stored->Verify("a locked preset"));
}
BENCHMARK(BM_VerifyAtStoredCount)->Unit(benchmark::kMillisecond);

void BM_DeriveOneIteration(benchmark::State& state)
{
    const uint8_t salt[16] = {};
    for (auto _ : state)
        benchmark::DoNotOptimize(CLockedPresetPassword::Derive("a locked preset", salt, sizeof salt, 1, 32));
}
BENCHMARK(BM_DeriveOneIteration)->Unit(benchmark::kMicrosecond);

} // namespace
