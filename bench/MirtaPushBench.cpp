// A full push of a matrix processor (the current preset and 100 used ones,
// about 810 frames) over loopback to the simulated Mirta, beside the same
// frames through a bare UDP echo, one at a time as the transport sends them,
// and beside the sum of the frames' wait periods: what the push would take
// if every frame waited out its tick.
#include <benchmark/benchmark.h>

#include "bench/PushBench.h"
#include "devices/mirta/MirtaDevice.h"
#include "tests/peer/SimulatedMirta.h"

namespace {

using namespace LoopbackBench;
using CBenchMirta = CAckCountingDevice<CMirtaDevice>;

std::unique_ptr<CBenchMirta> MakeFilled(CCore& core, int32_t id)
{
    auto device = std::make_unique<CBenchMirta>(&core, 501, id, "Bench", CMacAddress());
    for (int slot = 0; slot < CMirtaDevice::kPresetSlots; ++slot)
        device->SetPresetUsed(slot, true);
    return device;
}

} // namespace

// Counters: milliseconds of the push and of the echo, the sum of the wait
// periods, and the push's ratios to the echo and to that floor.
static void BM_FullMirtaPushBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    std::string error;
    const std::unique_ptr<CSimulatedMirta> peer = CSimulatedMirta::StartOnLoopback("bench-mirta-push", &error);
    RunFullPush<CMirtaDevice>(state, MakeFilled, peer ? peer->DeviceEndpoint().address().to_string() : "", error);
}
BENCHMARK(BM_FullMirtaPushBesideUdpEchoAndTickFloor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
