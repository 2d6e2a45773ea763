// The summed response of a busy parametric EQ graph, 840 x 700 (760 plot
// columns): 14 EQ bands of every kind and two 48 dB crossovers, all dirty,
// beside a plain loop doing one complex evaluation and log10 per section at
// the same points.
#include "controls/FilterResponse.h"
#include "controls/PEQControl.h"
#include "core/codec/FilterObj.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <complex>
#include <vector>

namespace {

constexpr int kWidth = 840;
constexpr int kHeight = 700;
// Must match the number of plot columns the graph uses at this width, as the floor and the item
// counts are based on it.
constexpr int kColumns = kWidth - 80;

struct SBand {
    int32_t type;
    uint32_t frequency;
    uint32_t q;
    int32_t gain;
};
constexpr SBand kBands[] = {
    {0, 5000, 200, 600},     {0, 12000, 400, -900},  {0, 40000, 800, 300},   {0, 100000, 150, -300},
    {0, 250000, 1200, 900},  {0, 600000, 300, 450},  {1, 8000, 71, 600},     {2, 1000000, 71, -400},
    {3, 3000, 71, 0},        {4, 1800000, 71, 0},    {5, 60000, 600, 0}, {6, 300000, 90, 0},
    {7, 150000, 200, 0},     {8, 80000, 300, 0},     {110, 4000, 0, 0},      {211, 1500000, 0, 0},
};
// One section for each of the 14 bands and four for each crossover, 22 in total. It is not
// computed from kBands, so a change there has to be made here too.
constexpr int kSections = 14 + 4 + 4;

struct SBenchGraph {
    SBenchGraph() : graph(nullptr, nullptr, 0, 0, 0, 0, 0, kWidth, kHeight)
    {
        graph.SetRect(0, 0, kWidth, kHeight);
        for (std::size_t b = 0; b < std::size(kBands); ++b) {
            CFilterObj::SSettings s;
            s.type = kBands[b].type;
            s.frequency = kBands[b].frequency;
            s.q = kBands[b].q;
            s.gain = kBands[b].gain;
            // The settings go in before the graph is given the filter's address.
            filters[b].SetSettings(s);
            graph.AddBand(&filters[b]);
        }
    }
    // Declared before the graph, so the filters are constructed first and destroyed last and
    // outlive the graph that was given their addresses.
    CFilterObj filters[std::size(kBands)];
    CPEQControl graph;
};

void BM_PeqSixteenDirtyBands(benchmark::State& state)
{
    SBenchGraph bench;
    for (auto _ : state) {
        // Marked again in each iteration, so that an update does not find its bands already
        // computed.
        bench.graph.MarkAllBandsDirty();
        bench.graph.UpdateResponse();
        benchmark::DoNotOptimize(bench.graph.GetResponseMagnitude().data());
    }
    // 760 columns times 22 sections make 16720 items, counted the same way in the floor.
    state.SetItemsProcessed(state.iterations() * kColumns * kSections);
}
BENCHMARK(BM_PeqSixteenDirtyBands)->Unit(benchmark::kMicrosecond);

// The floor: a section's complex evaluation and one log10 per point, nothing else.
void BM_PlainComplexLog10PerSection(benchmark::State& state)
{
    CFilterResponse response(EFilterResponseVariant::Parametric);
    response.SetGrid(1000, 2000000, kColumns);
    std::vector<double> grid(kColumns);
    // The frequencies are copied out before the loop, so looking them up is not timed.
    for (int i = 0; i < kColumns; ++i)
        grid[static_cast<std::size_t>(i)] = response.GetGridFrequency(static_cast<std::size_t>(i));
    std::vector<double> sum(kColumns);
    for (auto _ : state) {
        // Without the reset, the sums would grow from one iteration to the next.
        std::fill(sum.begin(), sum.end(), 0.0);
        for (int section = 0; section < kSections; ++section) {
            // Each section has its own centre and damping, from 20 and 0.5 up to about 10900 and
            // 1.55.
            const double f0 = 20.0 * std::pow(1.35, section);
            const double d = 0.5 + 0.05 * section;
            for (int i = 0; i < kColumns; ++i) {
                const std::complex<double> s(0.0, grid[static_cast<std::size_t>(i)] / f0);
                // Since s is purely imaginary, s * s + 1 is real and the damping term imaginary.
                // They cannot both vanish, so neither the quotient nor the logarithm meets a zero.
                // At the centre h is 0.3 / d, which is 0.6 or about -4.4 dB for section 0.
                const std::complex<double> h = (s * s + 0.3 * s + 1.0) / (s * s + d * s + 1.0);
                sum[static_cast<std::size_t>(i)] += 20.0 * std::log10(std::abs(h));
            }
        }
        benchmark::DoNotOptimize(sum.data());
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kSections);
}
BENCHMARK(BM_PlainComplexLog10PerSection)->Unit(benchmark::kMicrosecond);

} // namespace
