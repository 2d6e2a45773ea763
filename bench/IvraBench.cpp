// The touch wall panel at full size: a push of 100 panes near 1400 bytes and
// ten timed presets over loopback to the simulated panel, beside the same
// frames through a bare UDP echo and beside the sum of their wait periods;
// and a system of 10 such panels saved and opened, beside a plain write and
// read of the same bytes.
#include <memory>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/PushBench.h"
#include "bench/SystemFileRoundTrip.h"
#include "core/codec/FamilyIds.h"
#include "core/codec/ProtocolCommands.h"
#include "devices/ivra/IvraDevice.h"
#include "devices/ivra/IvraFamily.h"
#include "tests/peer/SimulatedIvra.h"
#include "tests/peer/SimulatedSelva.h"

namespace {

using namespace LoopbackBench;
using CBenchIvra = CAckCountingDevice<CIvraDevice>;

// 132 presets: a 1400-byte record, the most a pane is edited to.
constexpr int kPresetsPerPane = 132;
constexpr int kPresetsPerTimedPreset = 20;
constexpr int kPanels = 10;
// The push's clock request is answered by the panel's time.
constexpr int32_t kClockRequest = 166;

CRemotePresetEntry Entry(int p)
{
    CRemotePresetEntry entry;
    entry.mac.bytes = {0x02, 0x51, 0, 0, static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
    entry.presetSlot = p % 100;
    return entry;
}

void FillPanel(CIvraDevice& device)
{
    for (uint32_t slot = 0; slot < kIvraPaneSlots; ++slot) {
        auto pane = std::make_unique<CIvraPresetRecallItemData>("Pane " + std::to_string(slot + 1), 0xFF009CBE);
        for (int p = 0; p < kPresetsPerPane; ++p)
            pane->entries.push_back(Entry(p));
        device.SetItem(slot, std::move(pane));
        device.PageTable()[slot] = slot << 24 | 0x3FF01;
    }
    for (uint32_t i = 0; i < kIvraTimedPresets; ++i) {
        CIvraTimedPresetRecallItemData& preset = device.TimedPreset(i);
        preset.schedule = {0xFF, 7, 30, 0};
        for (int p = 0; p < kPresetsPerTimedPreset; ++p)
            preset.entries.push_back(Entry(p));
    }
    for (uint32_t u = 0; u < kIvraUserSlots; ++u)
        device.SetUser(u, std::make_unique<CRemoteUser>("User " + std::to_string(u + 1)));
}

std::unique_ptr<CBenchIvra> MakeFilled(CCore& core, int32_t id)
{
    auto device = std::make_unique<CBenchIvra>(&core, ModelCode::Ivra, id, "Bench", CMacAddress());
    FillPanel(*device);
    return device;
}

// The simulated panel on a loopback address of its own.
std::unique_ptr<CSimulatedIvra> StartPeer(std::string& error)
{
    std::optional<SSimulatedDeviceConfig> config = CSimulatedSelva::LoopbackConfig("bench-ivra-push", &error);
    if (!config)
        return nullptr;
    config->modelCode = CSimulatedIvra::DefaultConfig().modelCode;
    config->infoLength = CSimulatedIvra::DefaultConfig().infoLength;
    auto peer = std::make_unique<CSimulatedIvra>(*config);
    if (!peer->Start(&error))
        return nullptr;
    return peer;
}

void FillSystem(SBenchCore& bench)
{
    for (int d = 0; d < kPanels; ++d) {
        auto device = bench.core->CreateDevice(ModelCode::Ivra, 0, "");
        FillPanel(*static_cast<CIvraDevice*>(device.get()));
        bench.core->AddDevice(std::move(device), 0, false);
    }
}

} // namespace

// Counters: milliseconds of the push and of the echo, the sum of the wait
// periods, and the push's ratios to the echo and to that floor.
static void BM_IvraPushBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    std::string error;
    const std::unique_ptr<CSimulatedIvra> peer = StartPeer(error);
    RunFullPush<CIvraDevice>(state, MakeFilled, peer ? peer->DeviceEndpoint().address().to_string() : "", error,
                             {Command::DeviceInfo, kClockRequest});
}
BENCHMARK(BM_IvraPushBesideUdpEchoAndTickFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

static void BM_SaveAndOpenIvraSystem(benchmark::State& state)
{
    SBenchCore system(RegisterIvraFamily);
    FillSystem(system);
    SBenchCore opened(RegisterIvraFamily);
    RunSaveAndOpen(state, system, opened);
}
BENCHMARK(BM_SaveAndOpenIvraSystem)->Unit(benchmark::kMillisecond);

static void BM_PlainWriteAndReadOfTheSameIvraBytes(benchmark::State& state)
{
    SBenchCore system(RegisterIvraFamily);
    FillSystem(system);
    RunPlainWriteAndRead(state, system);
}
BENCHMARK(BM_PlainWriteAndReadOfTheSameIvraBytes)->Unit(benchmark::kMillisecond);
