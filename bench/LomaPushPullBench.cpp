// A full Loma push and a full pull (the current preset and 25 used slots)
// over loopback with the simulated Loma, each beside the same frames and
// reply sizes through a bare UDP echo, one at a time as the transport sends
// them, and beside the sum of the frames' wait periods (the tick floor).
#include <chrono>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench/PushBench.h"
#include "core/codec/ByteOrder.h"
#include "core/system/QueueOnlyConnection.h"
#include "devices/loma/LomaBlockCodec.h"
#include "devices/loma/LomaDevice.h"
#include "tests/peer/SimulatedLoma.h"

namespace {

using namespace std::chrono_literals;
using namespace LoopbackBench;
using CBenchLoma = CAckCountingDevice<CLomaDevice>;
constexpr int kSlots = 25;
constexpr int kInputs = 2;

std::unique_ptr<CBenchLoma> MakeFilled(CCore& core, int32_t id)
{
    auto device = std::make_unique<CBenchLoma>(&core, CSimulatedLoma::kModelCode, id, "Bench", CMacAddress());
    for (int slot = 0; slot < kSlots; ++slot)
        device->SetPresetUsed(slot, true);
    return device;
}

// Counts the stored blocks that arrive: the last of them ends a pull.
class CPullLoma : public CLomaDevice
{
public:
    using CLomaDevice::CLomaDevice;

    void OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload) override
    {
        CLomaDevice::OnDeviceMessage(command, length, payload);
        if (command == 120)
            m_blocks.Add();
    }
    uint64_t Blocks() { return m_blocks.Count(); }
    bool WaitForBlocks(uint64_t count, std::chrono::milliseconds timeout) { return m_blocks.WaitFor(count, timeout); }
    void Pull()
    {
        CScopedLock lock(*this);
        SyncToDevice(0);
    }
    // The requests of a pull as this device's own handlers make them, with
    // the length of the answer each awaits. A device of an offline core
    // only: its queue is emptied between steps.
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
        std::vector<uint8_t> directory(4 + 50, 0);
        PutU32LE(directory.data(), 50);
        std::fill_n(directory.begin() + 4, kSlots, 1);
        CLomaDevice::OnDeviceMessage(118, static_cast<uint32_t>(directory.size()), directory.data());
        take();
        for (uint32_t n = 1; n <= kSlots; ++n) {
            std::vector<uint8_t> header(LomaBlockCodec::kHeaderPayloadSize, 0);
            PutU32LE(header.data(), n);
            PutU32LE(header.data() + 4, 168);
            CLomaDevice::OnDeviceMessage(119, static_cast<uint32_t>(header.size()), header.data());
            take();
        }
        return out;
    }

private:
    static uint32_t ReplyLength(const CMessage& m)
    {
        switch (m.GetCommand()) {
        case 104:
            return 16 + (m.GetTarget() == -1 ? 92 : m.GetTarget() < kInputs ? 264 : 360);
        case 118:
            return 16 + 54;
        case 119:
            return 16 + LomaBlockCodec::kHeaderPayloadSize;
        case 120:
            return 16 + LomaBlockCodec::kPrefixSize + LomaBlockCodec::DataSize(GetU32LE(m.GetPayload() + 4), kInputs);
        default:
            return 20;
        }
    }
    CEventCount m_blocks;
};

void FillPeer(CSimulatedLoma& peer)
{
    peer.EditModel([](LomaPeer::CModel& model) {
        for (int slot = 0; slot < kSlots; ++slot) {
            model.used[slot] = 1;
            model.presets[slot + 1].settings.inputs[0].gain.gain = -slot;
        }
    });
}

} // namespace

// Counters: milliseconds of the push and of the echo, the sum of the wait
// periods, and the push's ratios to the echo and to that floor.
static void BM_FullLomaPushBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    std::string error;
    const std::unique_ptr<CSimulatedLoma> peer = CSimulatedLoma::StartOnLoopback("bench-loma-push", &error);
    // The push bench counts acknowledgements: the current-header request and
    // the slot names are acknowledged here instead of answered with a header
    // and a confirmation. The information request keeps its reply.
    if (peer)
        for (int32_t command : {119, 117})
            peer->SetAnswer(command, nullptr);
    RunFullPush<CLomaDevice>(state, MakeFilled, peer ? peer->DeviceEndpoint().address().to_string() : "", error);
}
BENCHMARK(BM_FullLomaPushBesideUdpEchoAndTickFloor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// Each iteration: one full pull until the last stored block has come, then
// the same requests through the echo.
static void BM_FullLomaPullBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    CFamilyRegistry registry;
    std::vector<std::pair<CMessage, uint32_t>> requests;
    {
        CCore offline(registry, CCoreEnvironment());
        CPullLoma copy(&offline, CSimulatedLoma::kModelCode, 2, "Copy", CMacAddress());
        requests = copy.PullRequests();
    }
    std::string error;
    std::unique_ptr<CSimulatedLoma> peer = CSimulatedLoma::StartOnLoopback("bench-loma-pull", &error);
    if (!peer) {
        state.SkipWithError(error.c_str());
        return;
    }
    FillPeer(*peer);
    CCore core(registry, LoopbackEnvironment());
    CPullLoma device(&core, CSimulatedLoma::kModelCode, 1, "Bench", CMacAddress());
    device.SetIpAddress(peer->DeviceEndpoint().address().to_string());
    uint64_t blocks = device.Blocks();
    device.Connect(0);
    if (!device.WaitForBlocks(blocks + 2 * kSlots, 30s)) {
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
    const SMeans means = TimeBesideEcho(
        state, "a pull did not finish", [&] { blocks = device.Blocks(); },
        [&] {
            device.Pull();
            return device.WaitForBlocks(blocks + 2 * kSlots, 30s);
        },
        [&] {
            for (const auto& [request, reply] : requests)
                echo.RoundTrip(request, reply);
        });
    state.counters["requests"] = static_cast<double>(requests.size());
    state.counters["bytes"] = static_cast<double>(bytes);
    SetRatioCounters(state, "pull", means, floorMs);
    device.Disconnect();
}
BENCHMARK(BM_FullLomaPullBesideUdpEchoAndTickFloor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
