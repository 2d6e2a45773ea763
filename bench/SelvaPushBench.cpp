// A full push of a second-generation 4x8 processor (the current preset and
// 100 used ones, ten of them with FIR sets) over loopback to the simulated
// Selva, beside the same frames through a bare UDP echo, one at a time as
// the transport sends them, and beside the sum of the frames' wait periods:
// what the push would take if every frame waited out its tick.
#include <benchmark/benchmark.h>

#include "bench/PushBench.h"
#include "devices/selva/SelvaDevice.h"
#include "tests/peer/SimulatedSelva.h"

namespace {

using namespace LoopbackBench;
using CBenchSelva = CAckCountingDevice<CSelvaDevice>;

std::unique_ptr<CBenchSelva> MakeFilled(CCore& core, int32_t id)
{
    auto device = std::make_unique<CBenchSelva>(&core, 301, id, "Bench", CMacAddress());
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
static void BM_FullPushBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    std::string error;
    const std::unique_ptr<CSimulatedSelva> peer = CSimulatedSelva::StartOnLoopback("bench-selva-push", 100170, &error);
    RunFullPush<CSelvaDevice>(state, MakeFilled, peer ? peer->DeviceEndpoint().address().to_string() : "", error);
}
BENCHMARK(BM_FullPushBesideUdpEchoAndTickFloor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
