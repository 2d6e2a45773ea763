// A full pull of a first-generation 4x8 processor (30 used presets) over
// loopback from the simulated Kora, beside the same requests and reply sizes
// through a bare UDP echo, and beside the sum of the requests' wait periods
// (the transport's tick floor). Then one meters frame decoded into its value
// batch beside a plain copy of its bytes.
#include <chrono>
#include <cstring>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench/LoopbackBench.h"
#include "core/codec/ByteOrder.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "core/system/QueueOnlyConnection.h"
#include "devices/kora/KoraBlockCodec.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraMeters.h"
#include "tests/peer/SimulatedKora.h"

namespace {

using namespace std::chrono_literals;
using namespace LoopbackBench;

class CPullKora : public CKoraDevice
{
public:
    using CKoraDevice::CKoraDevice;

    void CountReply() override
    {
        CKoraDevice::CountReply();
        if (!IsLoading())
            m_loads.Add();
    }
    uint64_t Loads() { return m_loads.Count(); }
    bool WaitForLoads(uint64_t count, std::chrono::milliseconds timeout) { return m_loads.WaitFor(count, timeout); }
    void Pull()
    {
        CScopedLock lock(*this);
        SyncToDevice(0);
    }
    // The requests of a pull as this device's own handlers make them, with
    // the length of the answer each awaits. A device of an offline core only.
    std::vector<std::pair<CMessage, uint32_t>> PullRequests()
    {
        auto connection = std::make_unique<CQueueOnlyConnection>();
        CQueueOnlyConnection* queue = connection.get();
        SetConnection(std::move(connection));
        CScopedLock lock(*this);
        std::vector<std::pair<CMessage, uint32_t>> out;
        auto take = [&] {
            for (const CMessage* m : GetQueuedMessages())
                out.emplace_back(*m, ReplyLength(*m));
            queue->Disconnect();
        };
        SyncToDevice(0);
        take();
        std::vector<uint8_t> directory(4 + 100, 0);
        PutU32LE(directory.data(), 100);
        std::fill(directory.begin() + 4, directory.begin() + 4 + kStoredPresets, 1);
        OnDeviceMessage(118, static_cast<uint32_t>(directory.size()), directory.data());
        take();
        for (uint32_t n = 1; n <= kStoredPresets; ++n) {
            std::vector<uint8_t> header(264, 0);
            PutU32LE(header.data(), n);
            PutU32LE(header.data() + 4, 256);
            OnDeviceMessage(119, static_cast<uint32_t>(header.size()), header.data());
            take();
        }
        return out;
    }

private:
    static uint32_t ReplyLength(const CMessage& m)
    {
        switch (m.GetCommand()) {
        case 104:
            return 16 + (m.GetTarget() == -1 ? 92 : m.GetTarget() < 4 ? 248 : 354);
        case 118:
            return 16 + 104;
        case 119:
            return 16 + 264;
        case 120:
            return 16 + 12 + CKoraBlockCodec::kBlockDataSize[GetU32LE(m.GetPayload() + 4)];
        default:
            return 20;
        }
    }
    CEventCount m_loads;
};

void FillPeer(CSimulatedKora& peer)
{
    KoraPeer::CModel model = peer.Model();
    for (int n = 1; n <= KoraPeer::kStoredPresets; ++n) {
        KoraPeer::SPreset& preset = model.presets[n];
        preset.headerSeen = true;
        preset.blocksSeen = {true, true, true, true};
        preset.settings.inputs[0].gain.gain = -n;
    }
    peer.SetModel(model);
}

} // namespace

// Each iteration: one full pull until the last awaited reply is counted,
// then the same requests through the echo. Counters: milliseconds of each,
// the wait-period sum, and the pull's ratios to the echo and to that floor.
static void BM_FullKoraPullBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    CFamilyRegistry registry;
    std::vector<std::pair<CMessage, uint32_t>> requests;
    {
        CCore offline(registry, CCoreEnvironment());
        CPullKora copy(&offline, 201, 2, "Copy", CMacAddress());
        requests = copy.PullRequests();
    }
    std::string error;
    std::unique_ptr<CSimulatedKora> peer =
        CSimulatedKora::StartOnLoopback("bench-kora-pull", CSimulatedKora::kDefaultFirmware, &error);
    if (!peer) {
        state.SkipWithError(error.c_str());
        return;
    }
    FillPeer(*peer);
    CCore core(registry, LoopbackEnvironment());
    CPullKora device(&core, 201, 1, "Bench", CMacAddress());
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
    std::size_t blocks = 0;
    for (const auto& frame : peer->Received())
        blocks += frame.sequence > lastStart && frame.frame.GetCommand() == 120;
    state.counters["blocks"] = static_cast<double>(blocks);
    state.counters["bytes"] = static_cast<double>(bytes);
    SetRatioCounters(state, "pull", means, floorMs);
    device.Disconnect();
}
BENCHMARK(BM_FullKoraPullBesideUdpEchoAndTickFloor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

namespace {

std::vector<uint8_t> MetersPayload()
{
    std::vector<uint8_t> payload(KoraMeters::kErrorCountPayload);
    for (uint32_t n = 0; n < 57; ++n)
        PutU32LE(payload.data() + 4 * n, (n + 1) << 18);
    return payload;
}

} // namespace

// Every reading visible: the largest batch a frame makes.
static void BM_KoraMetersFrameIntoItsBatch(benchmark::State& state)
{
    const std::vector<uint8_t> payload = MetersPayload();
    const KoraMeters::SVisibility all{true, true, 1};
    for (auto _ : state) {
        auto decoded = KoraMeters::Decode(1, payload.data(), static_cast<uint32_t>(payload.size()), all);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_KoraMetersFrameIntoItsBatch);

static void BM_MemcpyOfTheKoraMetersFrame(benchmark::State& state)
{
    const std::vector<uint8_t> payload = MetersPayload();
    std::vector<uint8_t> copy(payload.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), payload.data(), payload.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyOfTheKoraMetersFrame);
