/*
 * Times one intersection of two fixed, overlapping rectangles, whose common part runs from 50, 50
 * to 100, 100.
 */
#include "core/codec/Rectangle.h"

#include <benchmark/benchmark.h>

static void BM_RectangleIntersect(benchmark::State& state)
{
    CRectangle a(0, 0, 100, 100);
    CRectangle b(50, 50, 150, 150);
    for (auto _ : state) {
        CRectangle out;
        benchmark::DoNotOptimize(out.IntersectRect(a, b));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_RectangleIntersect);
