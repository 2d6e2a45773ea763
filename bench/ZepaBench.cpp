// The first wall panel at full size: a push of 40 pages near 1400 bytes over
// loopback to the simulated panel, beside the same frames through a bare UDP
// echo and beside the sum of their wait periods; and a system of 10 such
// panels saved and opened, beside a plain write and read of the same bytes.
#include <memory>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/PushBench.h"
#include "bench/SystemFileRoundTrip.h"
#include "core/codec/FamilyIds.h"
#include "devices/zepa/ZepaDevice.h"
#include "devices/zepa/ZepaFamily.h"
#include "tests/peer/SimulatedSelva.h"
#include "tests/peer/SimulatedZepa.h"

namespace {

using namespace LoopbackBench;
using CBenchZepa = CAckCountingDevice<CZepaDevice>;

// 132 presets: a 1400-byte payload, the most a page is edited to.
constexpr int kPresetsPerPage = 132;
constexpr int kPanels = 10;

void FillPages(CZepaDevice& device)
{
    for (uint32_t slot = 0; slot < kZepaPageSlots; ++slot) {
        auto page = std::make_unique<CZepaPresetRecallItemData>("Page " + std::to_string(slot + 1));
        for (int p = 0; p < kPresetsPerPage; ++p) {
            CRemotePresetEntry entry;
            entry.mac.bytes = {0x02, 0x51, 0, 0, static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
            entry.presetSlot = p % 100;
            page->entries.push_back(entry);
        }
        device.SetPage(slot, std::move(page));
    }
}

std::unique_ptr<CBenchZepa> MakeFilled(CCore& core, int32_t id)
{
    auto device = std::make_unique<CBenchZepa>(&core, ModelCode::Zepa, id, "Bench", CMacAddress());
    FillPages(*device);
    return device;
}

// The simulated panel on a loopback address of its own.
std::unique_ptr<CSimulatedZepa> StartPeer(std::string& error)
{
    std::optional<SSimulatedDeviceConfig> config = CSimulatedSelva::LoopbackConfig("bench-zepa-push", &error);
    if (!config)
        return nullptr;
    config->modelCode = CSimulatedZepa::DefaultConfig().modelCode;
    config->infoLength = CSimulatedZepa::DefaultConfig().infoLength;
    auto peer = std::make_unique<CSimulatedZepa>(*config);
    if (!peer->Start(&error))
        return nullptr;
    return peer;
}

void FillSystem(SBenchCore& bench)
{
    for (int d = 0; d < kPanels; ++d) {
        auto device = bench.core->CreateDevice(ModelCode::Zepa, 0, "");
        FillPages(*static_cast<CZepaDevice*>(device.get()));
        bench.core->AddDevice(std::move(device), 0, false);
    }
}

} // namespace

// Counters: milliseconds of the push and of the echo, the sum of the wait
// periods, and the push's ratios to the echo and to that floor.
static void BM_ZepaPushBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    std::string error;
    const std::unique_ptr<CSimulatedZepa> peer = StartPeer(error);
    RunFullPush<CZepaDevice>(state, MakeFilled, peer ? peer->DeviceEndpoint().address().to_string() : "", error);
}
BENCHMARK(BM_ZepaPushBesideUdpEchoAndTickFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

static void BM_SaveAndOpenZepaSystem(benchmark::State& state)
{
    SBenchCore system(RegisterZepaFamily);
    FillSystem(system);
    SBenchCore opened(RegisterZepaFamily);
    RunSaveAndOpen(state, system, opened);
}
BENCHMARK(BM_SaveAndOpenZepaSystem)->Unit(benchmark::kMillisecond);

static void BM_PlainWriteAndReadOfTheSameZepaBytes(benchmark::State& state)
{
    SBenchCore system(RegisterZepaFamily);
    FillSystem(system);
    RunPlainWriteAndRead(state, system);
}
BENCHMARK(BM_PlainWriteAndReadOfTheSameZepaBytes)->Unit(benchmark::kMillisecond);
