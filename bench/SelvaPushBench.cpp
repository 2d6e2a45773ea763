// A full push of a second-generation 4x8 processor (the current preset and
// 100 used ones, ten of them with FIR sets) over loopback to the simulated
// device of its family row (Selva, Paxo), beside the same frames through a bare UDP echo, one at a time as
// the transport sends them, and beside the sum of the frames' wait periods:
// what the push would take if every frame waited out its tick.
#include <chrono>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench/Processor4x8BenchRows.h"
#include "bench/SelvaLoopbackBench.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"

namespace {

using namespace std::chrono_literals;
using namespace SelvaLoopbackBench;

// The row's device class, counting acknowledgements.
template <class Device>
class TBench4x8 : public Device
{
public:
    using Device::Device;

    void OnAcknowledged(int32_t command) override
    {
        Device::OnAcknowledged(command);
        m_acks.Add();
    }
    uint64_t Acks() { return m_acks.Count(); }
    bool WaitForAcks(uint64_t count, std::chrono::milliseconds timeout) { return m_acks.WaitFor(count, timeout); }
    void Push()
    {
        CDevice::CScopedLock lock(*this);
        this->SyncToDevice(1);
    }
    // The push's frames as the queue holds them.
    std::vector<CMessage> PushFrames()
    {
        CDevice::CScopedLock lock(*this);
        this->SyncToDevice(1);
        std::vector<CMessage> frames;
        for (const CMessage* message : this->GetQueuedMessages())
            frames.push_back(*message);
        return frames;
    }

private:
    CEventCount m_acks;
};

void FillForPush(CProcessor4x8Device& device)
{
    device.GetInfo().firmwareVersion = 100170;
    for (int slot = 0; slot < CProcessor4x8Device::kPresetCount; ++slot) {
        device.SetPresetUsed(slot, true);
        CSelvaPresetHeader& header = device.GetPresetHeader(slot);
        if (slot % 10 == 0) {
            header.firMode = 1;
            header.firMask = 0xFF;
        }
        CSelvaSettings& settings = device.GetPresetSettings(slot);
        for (std::size_t t = 0; t < settings.firCoefficients.size(); ++t)
            settings.firCoefficients[t] = static_cast<int32_t>(t * 31 + slot);
    }
}

} // namespace

// Each iteration: one full push to the device's last acknowledgement, then
// the same frames through the echo. Counters: milliseconds of each, the sum
// of the wait periods, and the push's ratios to the echo and to that floor.
template <class Row>
static void BM_FullPushBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    using CBench = TBench4x8<typename Row::Device>;
    CFamilyRegistry registry;
    std::vector<CMessage> frames;
    {
        CCore offline(registry, CCoreEnvironment());
        CBench copy(&offline, Row::kModel, 2, "Copy", CMacAddress());
        FillForPush(copy);
        frames = copy.PushFrames();
    }
    // Every frame is acknowledged but the information request, which the
    // information reply answers.
    std::size_t acknowledged = 0;
    for (const CMessage& frame : frames)
        acknowledged += frame.GetCommand() != 104;
    std::string error;
    const auto peer = Row::Peer::StartOnLoopback("bench-4x8-push-" + std::to_string(Row::kModel), 100170, &error);
    if (!peer) {
        state.SkipWithError(error.c_str());
        return;
    }
    CCore core(registry, LoopbackEnvironment());
    CBench device(&core, Row::kModel, 1, "Bench", CMacAddress());
    FillForPush(device);
    device.SetIpAddress(peer->DeviceEndpoint().address().to_string());
    // The connection's own push first, so that every iteration starts idle.
    uint64_t acks = device.Acks();
    device.Connect(1);
    if (!device.WaitForAcks(acks + acknowledged, 30s)) {
        state.SkipWithError("the first push did not finish");
        device.Disconnect();
        return;
    }
    std::this_thread::sleep_for(100ms);
    CUdpEcho echo;
    double floorMs = 0;
    std::size_t bytes = 0;
    for (const CMessage& frame : frames) {
        floorMs += frame.GetTimeout();
        bytes += frame.GetTotalLength();
    }
    const SMeans means = TimeBesideEcho(
        state, "a push did not finish", [&] { acks = device.Acks(); },
        [&] {
            device.Push();
            return device.WaitForAcks(acks + acknowledged, 30s);
        },
        [&] {
            for (const CMessage& frame : frames)
                echo.RoundTrip(frame);
        });
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["bytes"] = static_cast<double>(bytes);
    SetRatioCounters(state, "push", means, floorMs);
    device.Disconnect();
}
BENCHMARK_TEMPLATE(BM_FullPushBesideUdpEchoAndTickFloor, SSelvaRow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();
BENCHMARK_TEMPLATE(BM_FullPushBesideUdpEchoAndTickFloor, SPaxoRow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();
