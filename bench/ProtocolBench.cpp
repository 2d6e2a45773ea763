// Frames and archive records, each beside a plain copy of the same bytes so
// that the cost of the encoding shows as a ratio within one run.
#include "core/codec/FrameParsing.h"
#include "core/codec/GainObj.h"
#include "core/codec/Message.h"
#include "core/codec/Rectangle.h"
#include "core/codec/XPArchive.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// A datagram of `count` frames with `payload` bytes each, as a device sends meters and replies.
std::vector<uint8_t> MakeDatagram(int count, uint32_t payload)
{
    std::vector<uint8_t> datagram;
    for (int i = 0; i < count; ++i) {
        const std::vector<uint8_t> bytes(payload, static_cast<uint8_t>(i));
        const CMessage m(i % 8, 3, 0, payload, bytes.data());
        datagram.insert(datagram.end(), m.GetFrame(), m.GetFrame() + m.GetTotalLength());
    }
    return datagram;
}

void SetFrameArgs(benchmark::internal::Benchmark* b)
{
    b->Args({1, 4})->Args({8, 20})->Args({3, 1300});
}

} // namespace

static void BM_GainChangeMessage(benchmark::State& state)
{
    CGainObj gain;
    int32_t level = -1000;
    for (auto _ : state) {
        level = level >= 1500 ? -1000 : level + 1;
        auto m = gain.ApplyChange(CParameterValue(CParameterAddress(1, 4, 0, 0, 0, 0), level), true);
        benchmark::DoNotOptimize(m->GetFrame());
    }
    state.SetBytesProcessed(state.iterations() * 30);
}
BENCHMARK(BM_GainChangeMessage);

static void BM_GainChangeMessage_MemcpyBaseline(benchmark::State& state)
{
    uint8_t source[30] = {};
    for (auto _ : state) {
        auto frame = std::make_unique<uint8_t[]>(30); // the message owns its frame too
        std::memcpy(frame.get(), source, sizeof source);
        benchmark::DoNotOptimize(frame.get());
    }
    state.SetBytesProcessed(state.iterations() * 30);
}
BENCHMARK(BM_GainChangeMessage_MemcpyBaseline);

static void BM_CutAndBuildFrames(benchmark::State& state)
{
    const auto datagram = MakeDatagram(static_cast<int>(state.range(0)), static_cast<uint32_t>(state.range(1)));
    for (auto _ : state) {
        for (const CFrameView& frame : CutDatagram(datagram.data(), datagram.size(), 12)) {
            const CMessage m = CMessage::FromFrame(frame);
            benchmark::DoNotOptimize(ClassifyFrame(m.GetView()));
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(datagram.size()));
}
BENCHMARK(BM_CutAndBuildFrames)->Apply(SetFrameArgs);

static void BM_CutAndBuildFrames_MemcpyBaseline(benchmark::State& state)
{
    const auto datagram = MakeDatagram(static_cast<int>(state.range(0)), static_cast<uint32_t>(state.range(1)));
    std::vector<uint8_t> copy(datagram.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), datagram.data(), datagram.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(datagram.size()));
}
BENCHMARK(BM_CutAndBuildFrames_MemcpyBaseline)->Apply(SetFrameArgs);

// Pairs of a gain record and a rectangle record through a memory store archive
// and back: one pair shows the cost of the archive itself, many the cost per record.
static void BM_ArchiveRoundTrip(benchmark::State& state)
{
    const auto pairs = static_cast<int>(state.range(0));
    CGainObj gain;
    gain.SetSettings({.gain = -600, .flags = CGainObj::kMute});
    CRectangle rect(1, 2, 300, 400);
    int64_t bytes = 0;
    for (auto _ : state) {
        CXPArchive store;
        for (int i = 0; i < pairs; ++i) {
            gain.Serialize(store);
            rect.Serialize(store);
        }
        const auto length = static_cast<uint32_t>(store.GetPosition());
        auto image = store.GetBytes(length, 0);
        CXPArchive load(image.get(), length);
        CGainObj gainBack;
        CRectangle rectBack;
        for (int i = 0; i < pairs; ++i) {
            gainBack.Serialize(load);
            rectBack.Serialize(load);
        }
        benchmark::DoNotOptimize(gainBack.GetSettings().gain);
        benchmark::DoNotOptimize(rectBack.right);
        bytes = length;
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ArchiveRoundTrip)->Arg(1)->Arg(100);

static void BM_ArchiveRoundTrip_MemcpyBaseline(benchmark::State& state)
{
    // The same bytes (version word, then 22 + 20 per pair), copied out and back in.
    const std::size_t size = 4 + 42 * static_cast<std::size_t>(state.range(0));
    const std::vector<uint8_t> fields(size, 1);
    std::vector<uint8_t> image(size);
    std::vector<uint8_t> back(size);
    for (auto _ : state) {
        std::memcpy(image.data(), fields.data(), size);
        benchmark::DoNotOptimize(image.data());
        std::memcpy(back.data(), image.data(), size);
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_ArchiveRoundTrip_MemcpyBaseline)->Arg(1)->Arg(100);
