// A Loma meters frame decoded into its batch beside a memcpy of its bytes,
// and the rack tile's full and bars-only redraws beside a bare fill and the
// bars' own fills and blits, each pair in the same run.
#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"
#include "bench/OffscreenApplication.h"
#include "core/codec/ByteOrder.h"
#include "devices/loma/LomaDevice.h"
#include "devices/loma/LomaFamily.h"
#include "devices/loma/LomaMeters.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"

namespace {

constexpr int kWidth = 130; // the 2 x 4 section at 96 DPI
constexpr int kHeight = 140;
constexpr int kChannels = 6;

std::vector<uint8_t> MetersPayload()
{
    std::vector<uint8_t> payload(LomaMeters::PayloadSize(2));
    for (uint32_t n = 0; n < payload.size() / 4; ++n)
        PutU32LE(payload.data() + 4 * n, (n + 1) << 19);
    return payload;
}

void BM_LomaMetersFrameIntoItsBatch(benchmark::State& state)
{
    const std::vector<uint8_t> payload = MetersPayload();
    for (auto _ : state) {
        auto batch = LomaMeters::Decode(1, 2, payload.data(), static_cast<uint32_t>(payload.size()));
        benchmark::DoNotOptimize(batch);
    }
}
BENCHMARK(BM_LomaMetersFrameIntoItsBatch);

void BM_MemcpyOfTheLomaMetersFrame(benchmark::State& state)
{
    const std::vector<uint8_t> payload = MetersPayload();
    std::vector<uint8_t> copy(payload.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), payload.data(), payload.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyOfTheLomaMetersFrame);

// The application comes before the core; the device goes before the core.
struct SBench : SOffscreenApplication, SBenchCore {
    SBench() : SBenchCore(RegisterLomaFamily)
    {
        device.reset(static_cast<CLomaDevice*>(core->CreateDevice(226, 0, "Bench").release()));
        for (int c = 0; c < kChannels; ++c)
            device->CurrentSettings().levelMeters[c].SetSettings({.level = -600 - 300 * c});
    }
    ~SBench() { device.reset(); }

    std::unique_ptr<CLomaDevice> device;
};

SBench& Bench()
{
    static SBench bench;
    return bench;
}

void Fill(CGraphics& graphics)
{
    graphics.FillRectangle(CBrush(0xFF606060u), CRectF(0, 0, kWidth, kHeight));
}

void BM_LomaTileFullRedraw(benchmark::State& state)
{
    SBench& b = Bench();
    CSurface surface(kWidth, kHeight);
    CGraphics graphics(surface);
    for (auto _ : state) {
        Fill(graphics);
        b.device->DrawTileChannelNames(&graphics, false, {0, 0});
    }
}
BENCHMARK(BM_LomaTileFullRedraw)->Unit(benchmark::kMicrosecond);

void BM_LomaTileBarsRedraw(benchmark::State& state)
{
    SBench& b = Bench();
    CSurface surface(kWidth, kHeight);
    CGraphics graphics(surface);
    for (auto _ : state)
        b.device->DrawTileMeters(&graphics, CRectangle(0, 0, kWidth, kHeight));
}
BENCHMARK(BM_LomaTileBarsRedraw)->Unit(benchmark::kMicrosecond);

void BM_BareFillOfTheLomaTile(benchmark::State& state)
{
    CSurface surface(kWidth, kHeight);
    CGraphics graphics(surface);
    for (auto _ : state)
        Fill(graphics);
}
BENCHMARK(BM_BareFillOfTheLomaTile)->Unit(benchmark::kMicrosecond);

// What the bars are made of: per bar two lamp fills, the empty part's fill
// and the lit part's copy from the gradient.
void BM_TheBarsFillsAndBlits(benchmark::State& state)
{
    CSurface surface(kWidth, kHeight);
    CGraphics graphics(surface);
    CTileMeterCache cache;
    cache.Prepare(84);
    for (auto _ : state) {
        for (int c = 0; c < kChannels; ++c) {
            const float left = static_cast<float>(20 + 12 * c + (c >= 2 ? 8 : 0));
            graphics.FillRectangle(CBrush(0xFF323232u), CRectF(left, 10, 8, 4));
            graphics.FillRectangle(CBrush(0xFF323232u), CRectF(left, 18, 8, 10));
            graphics.CopySurface(*cache.GetSurface(), 0, 10, 8, 74, static_cast<int>(left), 28);
            graphics.FillRectangle(CBrush(0xFF323232u), CRectF(left, 106, 8, 4));
        }
    }
}
BENCHMARK(BM_TheBarsFillsAndBlits)->Unit(benchmark::kMicrosecond);

} // namespace
