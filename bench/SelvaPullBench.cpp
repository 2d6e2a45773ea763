// A full pull of a second-generation 4x8 processor (100 used presets, ten of
// them with FIR sets) over loopback from the simulated device of its family
// row (Selva, Paxo), beside the same
// requests and reply sizes through a bare UDP echo, and beside the sum of the
// requests' wait periods (the transport's tick floor). Then one meters frame
// decoded into its value batch by each row's meter column beside a plain copy
// of its bytes.
#include <chrono>
#include <cstring>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench/LoopbackBench.h"
#include "core/codec/ByteOrder.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "core/system/QueueOnlyConnection.h"
#include "devices/proc4x8/Meters4x8.h"
#include "devices/proc4x8/SelvaBlockCodec.h"
#include "bench/Processor4x8BenchRows.h"

namespace {

using namespace std::chrono_literals;
using namespace LoopbackBench;

constexpr int kFirPresets = 10;

// The row's device class, counting completed loads.
template <class Device>
class TPull4x8 : public Device
{
public:
    using Device::Device;

    void CountReply() override
    {
        Device::CountReply();
        if (!this->IsLoading())
            m_loads.Add();
    }
    uint64_t Loads() { return m_loads.Count(); }
    bool WaitForLoads(uint64_t count, std::chrono::milliseconds timeout) { return m_loads.WaitFor(count, timeout); }
    void Pull()
    {
        CDevice::CScopedLock lock(*this);
        this->SyncToDevice(0);
    }
    // The requests of a pull as this device's own handlers make them, with
    // the length of the answer each awaits.
    // A device of an offline core only: its queue is emptied between steps.
    std::vector<std::pair<CMessage, uint32_t>> PullRequests()
    {
        auto connection = std::make_unique<CQueueOnlyConnection>();
        CQueueOnlyConnection* queue = connection.get();
        this->SetConnection(std::move(connection));
        CDevice::CScopedLock lock(*this);
        std::vector<std::pair<CMessage, uint32_t>> out;
        auto take = [&] {
            for (const CMessage* m : this->GetQueuedMessages())
                out.emplace_back(*m, ReplyLength(*m));
            queue->Disconnect();
        };
        std::vector<uint8_t> info(92, 0);
        PutU32LE(info.data() + 8 + 60, CSimulatedSelva::kFirmwareWithFir);
        this->OnDeviceMessage(104, 92, info.data());
        this->SyncToDevice(0);
        take();
        std::vector<uint8_t> directory(4 + 100, 1);
        PutU32LE(directory.data(), 100);
        this->OnDeviceMessage(118, static_cast<uint32_t>(directory.size()), directory.data());
        take();
        for (uint32_t n = 1; n <= 100; ++n) {
            std::vector<uint8_t> header(264, 0);
            PutU32LE(header.data(), n);
            PutU32LE(header.data() + 4, 256);
            header[8 + 226] = n <= kFirPresets ? 1 : 0;
            header[8 + 227] = n <= kFirPresets ? 0xFF : 0;
            this->OnDeviceMessage(119, static_cast<uint32_t>(header.size()), header.data());
            take();
        }
        return out;
    }

private:
    static uint32_t ReplyLength(const CMessage& m)
    {
        switch (m.GetCommand()) {
        case 104:
            return 16 + (m.GetTarget() == -1 ? 92 : 464);
        case 118:
            return 16 + 104;
        case 119:
            return 16 + 264;
        case 120:
            return 16 + 12 + CSelvaBlockCodec::kBlockDataSize[GetU32LE(m.GetPayload() + 4)];
        case 149:
            return 16 + 1036;
        case 151:
            return 16 + 516;
        default:
            return 20;
        }
    }
    CEventCount m_loads;
};

void FillPeer(CSimulatedSelva& peer)
{
    peer.EditModel([](SelvaPeer::CModel& model) {
        for (int n = 1; n <= 100; ++n) {
            SelvaPeer::SPreset& preset = model.presets[n];
            preset.headerSeen = true;
            preset.settings.inputs[0].gain.gain = -n;
            if (n > kFirPresets)
                continue;
            preset.header.firMode = 1;
            preset.header.firMask = 0xFF;
            for (uint32_t k = 0; k < 8; ++k)
                for (int t = 0; t < 256; ++t)
                    preset.fir.chunks[k][t] = static_cast<int32_t>(k * 256 + t + n);
        }
    });
}

} // namespace

// Each iteration: one full pull until the last awaited reply is counted,
// then the same requests through the echo. Counters: milliseconds of each,
// the wait-period sum, and the pull's ratios to the echo and to that floor.
template <class Row>
static void BM_FullPullBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    using CPull = TPull4x8<typename Row::Device>;
    CFamilyRegistry registry;
    std::vector<std::pair<CMessage, uint32_t>> requests;
    {
        CCore offline(registry, CCoreEnvironment());
        CPull copy(&offline, Row::kModel, 2, "Copy", CMacAddress());
        requests = copy.PullRequests();
    }
    std::string error;
    const auto peer = Row::Peer::StartOnLoopback("bench-4x8-pull-" + std::to_string(Row::kModel), 100170, &error);
    if (!peer) {
        state.SkipWithError(error.c_str());
        return;
    }
    FillPeer(*peer);
    CCore core(registry, LoopbackEnvironment());
    CPull device(&core, Row::kModel, 1, "Bench", CMacAddress());
    device.SetIpAddress(peer->DeviceEndpoint().address().to_string());
    uint64_t loads = device.Loads();
    device.Connect(0);
    if (!device.WaitForLoads(loads + 1, 30s)) {
        state.SkipWithError("the first pull did not finish");
        device.Disconnect();
        return;
    }
    std::this_thread::sleep_for(100ms);
    CUdpEcho echo;
    double floorMs = 0;
    std::size_t bytes = 0;
    for (const auto& [request, reply] : requests) {
        floorMs += request.GetTimeout();
        bytes += request.GetTotalLength() + reply;
    }
    uint64_t lastStart = 0;
    const SMeans means = TimeBesideEcho(
        state, "a pull did not finish",
        [&] {
            loads = device.Loads();
            lastStart = peer->LastSequence();
        },
        [&] {
            device.Pull();
            return device.WaitForLoads(loads + 1, 30s);
        },
        [&] {
            for (const auto& [request, reply] : requests)
                echo.RoundTrip(request, reply);
        });
    state.counters["requests"] = static_cast<double>(requests.size());
    // What the simulated device saw of the last pull, as a check on the count.
    std::size_t seen = 0;
    for (const auto& frame : peer->Received())
        seen += frame.sequence > lastStart && (frame.frame.GetCommand() == 120 || frame.frame.GetCommand() == 149);
    state.counters["blocks_and_chunks"] = static_cast<double>(seen);
    state.counters["bytes"] = static_cast<double>(bytes);
    SetRatioCounters(state, "pull", means, floorMs);
    device.Disconnect();
}
BENCHMARK_TEMPLATE(BM_FullPullBesideUdpEchoAndTickFloor, SSelvaRow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();
BENCHMARK_TEMPLATE(BM_FullPullBesideUdpEchoAndTickFloor, SPaxoRow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();

namespace {

std::vector<uint8_t> MetersPayload()
{
    std::vector<uint8_t> payload(148);
    for (uint32_t n = 0; n < 37; ++n)
        PutU32LE(payload.data() + 4 * n, (n + 1) << 19);
    return payload;
}

} // namespace

// Every reading visible: the largest batch a frame makes, by the row's column.
static void BM_MetersFrameIntoItsBatch(benchmark::State& state, Meters4x8::EInputReductionWords column)
{
    const std::vector<uint8_t> payload = MetersPayload();
    const Meters4x8::SVisibility all{true, true, 1};
    for (auto _ : state) {
        auto decoded = Meters4x8::Decode(1, payload.data(), static_cast<uint32_t>(payload.size()), all, column);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK_CAPTURE(BM_MetersFrameIntoItsBatch, Selva, Meters4x8::EInputReductionWords::Unsigned);
BENCHMARK_CAPTURE(BM_MetersFrameIntoItsBatch, Paxo, Meters4x8::EInputReductionWords::Signed);

static void BM_MemcpyOfTheMetersFrame(benchmark::State& state)
{
    const std::vector<uint8_t> payload = MetersPayload();
    std::vector<uint8_t> copy(payload.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), payload.data(), payload.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyOfTheMetersFrame);
