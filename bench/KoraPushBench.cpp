// A full push of a first-generation 4x8 processor (the current preset and
// the 30 stored ones, every one used: 158 frames) over loopback to the
// simulated Kora, beside the same frames through a bare UDP echo, one at a
// time as the transport sends them, and beside the sum of the frames' wait
// periods: what the push would take if every frame waited out its tick.
#include <benchmark/benchmark.h>

#include "bench/PushBench.h"
#include "devices/kora/KoraDevice.h"
#include "tests/peer/SimulatedKora.h"

namespace {

using namespace LoopbackBench;
using CBenchKora = CAckCountingDevice<CKoraDevice>;

// The family's real settings: every stored slot used, each a little apart.
std::unique_ptr<CBenchKora> MakeFilled(CCore& core, int32_t id)
{
    auto device = std::make_unique<CBenchKora>(&core, 201, id, "Bench", CMacAddress());
    device->GetInfo().firmwareVersion = CSimulatedKora::kDefaultFirmware;
    for (int slot = 0; slot < CKoraDevice::kStoredPresets; ++slot) {
        device->SetPresetUsed(slot, true);
        CKoraSettings& settings = device->GetPresetSettings(slot);
        for (int c = 0; c < CKoraSettings::kChannels; ++c) {
            auto gain = settings.gains[c].GetSettings();
            gain.gain = -10 * slot - c;
            settings.gains[c].SetSettings(gain);
        }
    }
    return device;
}

} // namespace

// Counters: milliseconds of the push and of the echo, the sum of the wait
// periods, and the push's ratios to the echo and to that floor.
static void BM_FullKoraPushBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    std::string error;
    const std::unique_ptr<CSimulatedKora> peer =
        CSimulatedKora::StartOnLoopback("bench-kora-push", CSimulatedKora::kDefaultFirmware, &error);
    RunFullPush<CKoraDevice>(state, MakeFilled, peer ? peer->DeviceEndpoint().address().to_string() : "", error);
}
BENCHMARK(BM_FullKoraPushBesideUdpEchoAndTickFloor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
