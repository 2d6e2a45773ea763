// A full push of a second-generation 4x8 processor (the current preset and
// 100 used ones, ten of them with FIR sets) over loopback to the simulated
// device of its family row (Selva, Paxo), beside the same frames through a
// bare UDP echo, one at a time as the transport sends them, and beside the
// sum of the frames' wait periods: what the push would take if every frame
// waited out its tick.
#include <benchmark/benchmark.h>

#include "bench/Processor4x8BenchRows.h"
#include "bench/PushBench.h"

namespace {

using namespace LoopbackBench;

template <class Row>
std::unique_ptr<CAckCountingDevice<typename Row::Device>> MakeFilled(CCore& core, int32_t id)
{
    auto device = std::make_unique<CAckCountingDevice<typename Row::Device>>(&core, Row::kModel, id, "Bench",
                                                                             CMacAddress());
    device->GetInfo().firmwareVersion = 100170;
    for (int slot = 0; slot < CProcessor4x8Device::kPresetCount; ++slot) {
        device->SetPresetUsed(slot, true);
        CSelvaPresetHeader& header = device->GetPresetHeader(slot);
        if (slot % 10 == 0) {
            header.firMode = 1;
            header.firMask = 0xFF;
        }
        CSelvaSettings& settings = device->GetPresetSettings(slot);
        for (std::size_t t = 0; t < settings.firCoefficients.size(); ++t)
            settings.firCoefficients[t] = static_cast<int32_t>(t * 31 + slot);
    }
    return device;
}

} // namespace

// Each iteration: one full push to the device's last acknowledgement, then
// the same frames through the echo. Counters: milliseconds of each, the sum
// of the wait periods, and the push's ratios to the echo and to that floor.
template <class Row>
static void BM_FullPushBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    std::string error;
    const auto peer = Row::Peer::StartOnLoopback("bench-4x8-push-" + std::to_string(Row::kModel), 100170, &error);
    RunFullPush<typename Row::Device>(state, MakeFilled<Row>,
                                      peer ? peer->DeviceEndpoint().address().to_string() : "", error);
}
BENCHMARK_TEMPLATE(BM_FullPushBesideUdpEchoAndTickFloor, SSelvaRow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();
BENCHMARK_TEMPLATE(BM_FullPushBesideUdpEchoAndTickFloor, SPaxoRow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();
