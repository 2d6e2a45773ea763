// A full push of a first-generation 4x8 processor (the current preset and
// the 30 stored ones, every one used) over loopback to the simulated Kora,
// beside the same frames through a bare UDP echo, one at a time as the
// transport sends them, and beside the sum of the frames' wait periods: what
// the push would take if every frame waited out its tick.
#include <chrono>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench/SelvaLoopbackBench.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "devices/kora/KoraDevice.h"
#include "tests/peer/SimulatedKora.h"

namespace {

using namespace std::chrono_literals;
using namespace SelvaLoopbackBench;

class CBenchKora : public CKoraDevice
{
public:
    using CKoraDevice::CKoraDevice;

    void OnAcknowledged(int32_t command) override
    {
        CKoraDevice::OnAcknowledged(command);
        m_acks.Add();
    }
    uint64_t Acks() { return m_acks.Count(); }
    bool WaitForAcks(uint64_t count, std::chrono::milliseconds timeout) { return m_acks.WaitFor(count, timeout); }
    void Push()
    {
        CScopedLock lock(*this);
        SyncToDevice(1);
    }
    // The push's frames as the queue holds them.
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

// The family's real settings: every stored slot used, each a little apart.
void FillForPush(CKoraDevice& device)
{
    device.GetInfo().firmwareVersion = CSimulatedKora::kDefaultFirmware;
    for (int slot = 0; slot < CKoraDevice::kStoredPresets; ++slot) {
        device.SetPresetUsed(slot, true);
        CKoraSettings& settings = device.GetPresetSettings(slot);
        for (int c = 0; c < CKoraSettings::kChannels; ++c) {
            auto gain = settings.gains[c].GetSettings();
            gain.gain = -10 * slot - c;
            settings.gains[c].SetSettings(gain);
        }
    }
}

} // namespace

// Each iteration: one full push to the device's last acknowledgement, then
// the same frames through the echo. Counters: milliseconds of each, the sum
// of the wait periods, and the push's ratios to the echo and to that floor.
static void BM_FullKoraPushBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    CFamilyRegistry registry;
    std::vector<CMessage> frames;
    {
        CCore offline(registry, CCoreEnvironment());
        CBenchKora copy(&offline, 201, 2, "Copy", CMacAddress());
        FillForPush(copy);
        frames = copy.PushFrames();
    }
    // Every frame is acknowledged but the information request, which the
    // information reply answers.
    std::size_t acknowledged = 0;
    for (const CMessage& frame : frames)
        acknowledged += frame.GetCommand() != 104;
    std::string error;
    std::unique_ptr<CSimulatedKora> peer =
        CSimulatedKora::StartOnLoopback("bench-kora-push", CSimulatedKora::kDefaultFirmware, &error);
    if (!peer) {
        state.SkipWithError(error.c_str());
        return;
    }
    CCore core(registry, LoopbackEnvironment());
    CBenchKora device(&core, 201, 1, "Bench", CMacAddress());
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
BENCHMARK(BM_FullKoraPushBesideUdpEchoAndTickFloor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
