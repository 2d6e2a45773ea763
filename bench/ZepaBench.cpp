// The first wall panel at full size: a push of 40 pages near 1400 bytes over
// loopback to the simulated panel, beside the same frames through a bare UDP
// echo and beside the sum of their wait periods; and a system of 10 such
// panels saved and opened, beside a plain write and read of the same bytes.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"
#include "bench/SelvaLoopbackBench.h"
#include "core/codec/FamilyIds.h"
#include "devices/zepa/ZepaDevice.h"
#include "devices/zepa/ZepaFamily.h"
#include "tests/peer/SimulatedSelva.h"
#include "tests/peer/SimulatedZepa.h"

namespace {

using namespace std::chrono_literals;
using namespace SelvaLoopbackBench;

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

class CBenchZepa : public CZepaDevice
{
public:
    using CZepaDevice::CZepaDevice;

    void OnAcknowledged(int32_t command) override
    {
        CZepaDevice::OnAcknowledged(command);
        m_acks.Add();
    }
    uint64_t Acks() { return m_acks.Count(); }
    bool WaitForAcks(uint64_t count, std::chrono::milliseconds timeout) { return m_acks.WaitFor(count, timeout); }
    void Push()
    {
        CScopedLock lock(*this);
        SyncToDevice(1);
    }
    std::vector<CMessage> PushFrames()
    {
        CScopedLock lock(*this);
        SyncToDevice(1);
        std::vector<CMessage> frames;
        for (const CMessage* message : GetQueuedMessages())
            frames.push_back(*message);
        return frames;
    }

private:
    CEventCount m_acks;
};

} // namespace

// Each iteration: the whole push to its last acknowledgement, then the same
// frames through the echo; the push's ratios to the echo and to its floor.
static void BM_ZepaPushBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    CFamilyRegistry registry;
    std::vector<CMessage> frames;
    {
        CCore offline(registry, CCoreEnvironment());
        CBenchZepa copy(&offline, ModelCode::Zepa, 2, "Copy", CMacAddress());
        FillPages(copy);
        frames = copy.PushFrames();
    }
    std::string error;
    std::optional<SSimulatedDeviceConfig> config = CSimulatedSelva::LoopbackConfig("bench-zepa-push", &error);
    if (!config) {
        state.SkipWithError(error.c_str());
        return;
    }
    config->modelCode = CSimulatedZepa::DefaultConfig().modelCode;
    config->infoLength = CSimulatedZepa::DefaultConfig().infoLength;
    CSimulatedZepa peer(*config);
    if (!peer.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    CCore core(registry, LoopbackEnvironment());
    CBenchZepa device(&core, ModelCode::Zepa, 1, "Bench", CMacAddress());
    FillPages(device);
    device.SetIpAddress(peer.DeviceEndpoint().address().to_string());
    uint64_t acks = device.Acks();
    device.Connect(1);
    if (!device.WaitForAcks(acks + frames.size(), 30s)) {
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
            return device.WaitForAcks(acks + frames.size(), 30s);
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
BENCHMARK(BM_ZepaPushBesideUdpEchoAndTickFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

namespace {

void FillSystem(SBenchCore& bench)
{
    for (int d = 0; d < kPanels; ++d) {
        auto device = bench.core->CreateDevice(ModelCode::Zepa, 0, "");
        FillPages(*static_cast<CZepaDevice*>(device.get()));
        bench.core->AddDevice(std::move(device), 0, false);
    }
}

std::filesystem::path SystemPath(const SBenchCore& bench)
{
    return bench.folder / "zepa.qsy";
}

} // namespace

static void BM_OpenZepaSystem(benchmark::State& state)
{
    SBenchCore system(RegisterZepaFamily);
    FillSystem(system);
    const CString path = Utf8ToCString(SystemPath(system).string());
    if (!system.core->SaveSystemFile(path)) {
        state.SkipWithError("save failed");
        return;
    }
    SBenchCore opened(RegisterZepaFamily);
    for (auto _ : state) {
        if (!opened.core->OpenSystemFile(path))
            state.SkipWithError("open failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(SystemPath(system))));
}
BENCHMARK(BM_OpenZepaSystem)->Unit(benchmark::kMillisecond);

static void BM_PlainReadOfTheSameZepaBytes(benchmark::State& state)
{
    SBenchCore system(RegisterZepaFamily);
    FillSystem(system);
    system.core->SaveSystemFile(Utf8ToCString(SystemPath(system).string()));
    for (auto _ : state) {
        std::ifstream in(SystemPath(system), std::ios::binary);
        std::vector<char> back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(SystemPath(system))));
}
BENCHMARK(BM_PlainReadOfTheSameZepaBytes)->Unit(benchmark::kMillisecond);
