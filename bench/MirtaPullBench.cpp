// A full pull of a matrix processor (100 used presets) over loopback from the
// simulated Mirta, beside the same requests and reply sizes through a bare UDP
// echo, and beside the sum of the requests' wait periods (the transport's tick
// floor). Then one meters frame decoded into its value batch beside a plain
// copy of its bytes.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench/LoopbackBench.h"
#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "devices/mirta/MirtaBlockCodec.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaMeters.h"
#include "tests/peer/SimulatedMirta.h"

namespace {

using namespace std::chrono_literals;
using namespace LoopbackBench;

class CPullMirta : public CMirtaDevice
{
public:
    using CMirtaDevice::CMirtaDevice;

    void CountReply() override
    {
        CMirtaDevice::CountReply();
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

private:
    CEventCount m_loads;
};

void FillPeer(CSimulatedMirta& peer)
{
    peer.EditModel([](MirtaPeer::CModel& model) {
        for (int n = 1; n <= CMirtaDevice::kPresetSlots; ++n) {
            model.used[n - 1] = true;
            model.presets[n].headerSeen = true;
            model.presets[n].settings.inputs[0].gain.gain = -n;
        }
    });
}

// The length of the answer the simulated Mirta gives a request, header
// included: what the echo sends back in its place.
uint32_t ReplyLength(const CMessage& m, uint32_t infoPayload, uint32_t headerPayload)
{
    constexpr uint32_t kFrameHeader = 16;
    auto block = [&](uint32_t word) {
        const uint32_t n = m.GetPayloadLength() >= 4 * (word + 1) ? GetU32LE(m.GetPayload() + 4 * word) : UINT32_MAX;
        return CMirtaBlockCodec::IsBlock(static_cast<int>(n)) ? CMirtaBlockCodec::kBlockDataSize[n] : 0u;
    };
    switch (m.GetCommand()) {
    case Command::DeviceInfo:
        if (m.GetTarget() >= 0 && m.GetTarget() < 16 && m.GetIndex() == -1)
            return kFrameHeader + (m.GetTarget() < 8 ? 304 : 520);
        return kFrameHeader + infoPayload;
    case Command::PresetDirectory:
        return kFrameHeader + 4 + 100;
    case Command::PresetHeader:
        return kFrameHeader + 8 + headerPayload;
    case Command::PresetSettingsBlock:
        return kFrameHeader + CMirtaBlockCodec::kBlockPrefixSize + block(1);
    case Command::ChannelBlockValues:
        return kFrameHeader + 8 + block(0);
    default: // the GPIO bytes and acknowledgements
        return kFrameHeader + 4;
    }
}

} // namespace

// Each iteration: one full pull until the last awaited reply is counted,
// then the same requests through the echo. The requests are those the
// simulated Mirta received during an untimed pull. Counters: milliseconds of
// each, the wait-period sum, and the pull's ratios to the echo and to that
// floor.
static void BM_FullMirtaPullBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    std::string error;
    const std::unique_ptr<CSimulatedMirta> peer = CSimulatedMirta::StartOnLoopback("bench-mirta-pull", &error);
    if (!peer) {
        state.SkipWithError(error.c_str());
        return;
    }
    FillPeer(*peer);
    CFamilyRegistry registry;
    CCore core(registry, LoopbackEnvironment());
    CPullMirta device(&core, CSimulatedMirta::kModelCode, 1, "Bench", CMacAddress());
    device.SetIpAddress(peer->DeviceEndpoint().address().to_string());
    uint64_t loads = device.Loads();
    device.Connect(0);
    if (!device.WaitForLoads(loads + 1, 30s)) {
        state.SkipWithError("the first pull did not finish");
        device.Disconnect();
        return;
    }
    // One more pull, untimed, to take its requests as the device sent them.
    uint64_t before = peer->LastSequence();
    loads = device.Loads();
    device.Pull();
    if (!device.WaitForLoads(loads + 1, 30s)) {
        state.SkipWithError("the untimed pull did not finish");
        device.Disconnect();
        return;
    }
    const uint32_t infoPayload = std::max<uint32_t>(peer->DeviceInfoReply().GetPayloadLength(), 8 + 132);
    const uint32_t headerPayload = static_cast<uint32_t>(MirtaPeer::EncodeHeader(MirtaPeer::SHeader()).size());
    std::vector<std::pair<CMessage, uint32_t>> requests;
    std::size_t blocks = 0;
    for (const auto& received : peer->Received()) {
        if (received.sequence <= before || received.frame.GetCommand() == Command::Meters)
            continue;
        requests.emplace_back(received.frame, ReplyLength(received.frame, infoPayload, headerPayload));
        blocks += received.frame.GetCommand() == Command::PresetSettingsBlock;
    }
    std::this_thread::sleep_for(100ms);
    CUdpEcho echo;
    double floorMs = 0;
    std::size_t bytes = 0;
    for (const auto& [request, reply] : requests) {
        floorMs += request.GetTimeout();
        bytes += request.GetTotalLength() + reply;
    }
    const SMeans means = TimeBesideEcho(
        state, "a pull did not finish", [&] { loads = device.Loads(); },
        [&] {
            device.Pull();
            return device.WaitForLoads(loads + 1, 30s);
        },
        [&] {
            for (const auto& [request, reply] : requests)
                echo.RoundTrip(request, reply);
        });
    state.counters["requests"] = static_cast<double>(requests.size());
    state.counters["blocks"] = static_cast<double>(blocks);
    state.counters["bytes"] = static_cast<double>(bytes);
    SetRatioCounters(state, "pull", means, floorMs);
    device.Disconnect();
}
BENCHMARK(BM_FullMirtaPullBesideUdpEchoAndTickFloor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

namespace {

std::vector<uint8_t> MetersPayload()
{
    std::vector<uint8_t> payload(MirtaMeters::kFireAlarmPayload);
    for (uint32_t n = 0; n < payload.size() / 4; ++n)
        PutU32LE(payload.data() + 4 * n, (n + 1) << 18);
    return payload;
}

} // namespace

// Every reading visible: the largest batch a frame makes.
static void BM_MirtaMetersFrameIntoItsBatch(benchmark::State& state)
{
    const std::vector<uint8_t> payload = MetersPayload();
    const MirtaMeters::SVisibility all{true, true, true, 0};
    for (auto _ : state) {
        auto decoded = MirtaMeters::Decode(1, payload.data(), static_cast<uint32_t>(payload.size()), all);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_MirtaMetersFrameIntoItsBatch);

static void BM_MemcpyOfTheMirtaMetersFrame(benchmark::State& state)
{
    const std::vector<uint8_t> payload = MetersPayload();
    std::vector<uint8_t> copy(payload.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), payload.data(), payload.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyOfTheMirtaMetersFrame);
