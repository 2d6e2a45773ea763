// A full push and a full pull of a Quenta processor (the current settings
// and 30 used presets) over loopback with the simulated Quenta, each beside
// the same frames through a bare UDP echo and beside the sum of the frames'
// wait periods; and one meters frame decoded beside a copy of its bytes.
#include <chrono>
#include <cstring>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench/EventCount.h"
#include "bench/LoopbackBench.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "devices/quenta/QuentaBlockCodec.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaMeters.h"
#include "tests/peer/SimulatedQuenta.h"

namespace {

using namespace std::chrono_literals;
using namespace LoopbackBench;

// The device under test, with two counters that let the bench's thread wait for the end of a
// transfer. They are raised from the device's own callbacks; a bench reads a count before it
// starts a sync and waits until it has grown by the number it expects. The push waits on
// acknowledgements, the pull on preset settings blocks.
class CBenchQuenta : public CQuentaDevice
{
public:
    using CQuentaDevice::CQuentaDevice;

    void OnAcknowledged(int32_t command) override
    {
        // The base class handles the acknowledgement before it is counted, so a waiter woken by
        // the last one finds that handling done.
        CQuentaDevice::OnAcknowledged(command);
        m_acks.Add();
    }
    void OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload) override
    {
        CQuentaDevice::OnDeviceMessage(command, length, payload);
        // The headers, channel blocks and names of a pull do not move this count, so the pull can
        // wait for an exact number of preset blocks.
        if (command == Command::PresetSettingsBlock)
            m_blocks.Add();
    }
    CEventCount& Acks() { return m_acks; }
    CEventCount& Blocks() { return m_blocks; }
    void Sync(int direction)
    {
        // The lock covers the queueing alone and is released on return, so the caller waits for
        // the replies without holding it.
        CScopedLock lock(*this);
        SyncToDevice(direction);
    }
    std::vector<CMessage> SyncFrames(int direction)
    {
        // Queueing and copying share one lock, so that the queue is read as the sync left it. The
        // caller uses the frames after this device is gone, hence values and not the queue's
        // pointers.
        CScopedLock lock(*this);
        SyncToDevice(direction);
        std::vector<CMessage> frames;
        for (const CMessage* message : GetQueuedMessages())
            frames.push_back(*message);
        return frames;
    }

private:
    CEventCount m_acks;
    CEventCount m_blocks;
};

void UseEverySlot(CQuentaDevice& device)
{
    // The push bench applies this to the offline copy and to the connected device. The two must
    // agree in firmware version and used slots, or the acknowledgements counted from the one would
    // not fit the push of the other.
    device.Info().firmwareVersion = CSimulatedQuenta::kFirmwareWithNames;
    for (int slot = 0; slot < CQuentaDevice::kUsedPresets; ++slot)
        device.SetPresetUsed(slot, true);
}

std::unique_ptr<CSimulatedQuenta> StartPeer(benchmark::State& state, const char* seed)
{
    std::string error;
    std::unique_ptr<CSimulatedQuenta> peer = CSimulatedQuenta::StartOnLoopback(seed, &error);
    // On failure the bench is marked as skipped and null comes back, so a caller has only to
    // return.
    if (!peer)
        state.SkipWithError(error.c_str());
    return peer;
}

} // namespace

// Each iteration: one full push to the device's last acknowledgement, then
// the same frames through the echo.
static void BM_QuentaFullPushBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    CFamilyRegistry registry;
    std::vector<CMessage> frames;
    {
        CCore offline(registry, CCoreEnvironment());
        CBenchQuenta copy(&offline, 502, 2, "Copy", CMacAddress());
        UseEverySlot(copy);
        frames = copy.SyncFrames(1);
    }
    // Every frame is acknowledged but the information request and the
    // network names requests, which their replies answer.
    std::size_t acknowledged = 0;
    // The condition adds 0 or 1: of ten frames with one information request and two names
    // requests, 7 are counted.
    for (const CMessage& frame : frames)
        acknowledged += frame.GetCommand() != Command::DeviceInfo && frame.GetCommand() != Command::NetworkInputNames;
    std::unique_ptr<CSimulatedQuenta> peer = StartPeer(state, "bench-quenta-push");
    if (!peer)
        return;
    CCore core(registry, LoopbackEnvironment());
    CBenchQuenta device(&core, 502, 1, "Bench", CMacAddress());
    UseEverySlot(device);
    device.SetIpAddress(peer->DeviceEndpoint().address().to_string());
    // Read before connecting, because acknowledgements can arrive at once. A later reading would
    // already include some, and the wait would then ask for more than the push brings.
    uint64_t acks = device.Acks().Count();
    device.Connect(1);
    if (!device.Acks().WaitFor(acks + acknowledged, 30s)) {
        state.SkipWithError("the first push did not finish");
        device.Disconnect();
        return;
    }
    // The wait ends at the last counted acknowledgement, while replies to the uncounted requests
    // may still be on their way.
    std::this_thread::sleep_for(100ms);
    CUdpEcho echo;
    double floorMs = 0;
    std::size_t bytes = 0;
    for (const CMessage& frame : frames) {
        floorMs += frame.GetTimeout();
        bytes += frame.GetTotalLength();
    }
    // The baseline is captured by reference: the first function stores a fresh count, the second
    // pushes and waits for that many acknowledgements more, giving false after 30 s. The third
    // sends the same frames one by one through the echo.
    const SMeans means = TimeBesideEcho(
        state, "a push did not finish", [&] { acks = device.Acks().Count(); },
        [&] {
            device.Sync(1);
            return device.Acks().WaitFor(acks + acknowledged, 30s);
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
BENCHMARK(BM_QuentaFullPushBesideUdpEchoAndTickFloor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// Each iteration: one full pull to the last stored block, then the same
// requests through the echo, each answered with as many bytes as the
// device's reply holds.
static void BM_QuentaFullPullBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    std::unique_ptr<CSimulatedQuenta> peer = StartPeer(state, "bench-quenta-pull");
    if (!peer)
        return;
    // Done before the device connects, since the waits below count on 10 blocks from each of the
    // 30 slots.
    peer->EditModel([](QuentaPeer::CModel& m) {
        m.used.fill(1);
        return 0;
    });
    // The requests a pull makes and the length of each reply frame.
    std::vector<std::pair<CMessage, uint32_t>> exchange;
    // Builds one request with its words in little-endian order, so {1} becomes the bytes 01 00 00
    // 00. The reply length is the payload plus the 16 other bytes of a frame: 140 gives 156.
    auto request = [&](int32_t command, std::initializer_list<uint32_t> words, uint32_t replyPayload) {
        std::vector<uint8_t> payload;
        for (uint32_t w : words)
            for (int i = 0; i < 4; ++i)
                payload.push_back(static_cast<uint8_t>(w >> (8 * i)));
        CMessage m(-1, 0, command, static_cast<uint32_t>(payload.size()), payload.data());
        m.SetTimeout(CMessage::kDefaultTimeout);
        exchange.emplace_back(m, 16 + replyPayload);
    };
    request(Command::DeviceInfo, {0}, 140);
    request(Command::PresetHeader, {0}, 520);
    for (uint32_t b = 0; b < 10; ++b)
        request(Command::ChannelBlockValues, {b}, 8 + CQuentaBlockCodec::kBlockDataSize[b]);
    request(Command::StateBytes, {0}, 4);
    request(Command::PresetDirectory, {0}, 34);
    request(Command::NetworkInputNames, {0}, 520);
    request(Command::NetworkInputNames, {1}, 520);
    // Header 0 was requested above, so slot 0 has header 1 and slot 29 has header 30. The settings
    // blocks take the slot number unshifted.
    for (uint32_t slot = 0; slot < 30; ++slot) {
        request(Command::PresetHeader, {slot + 1}, 520);
        for (uint32_t b = 0; b < 10; ++b)
            request(Command::PresetSettingsBlock, {slot, b}, 12 + CQuentaBlockCodec::kBlockDataSize[b]);
    }
    const uint64_t blocksPerPull = 30 * 10;

    CFamilyRegistry registry;
    CCore core(registry, LoopbackEnvironment());
    CBenchQuenta device(&core, 502, 1, "Bench", CMacAddress());
    // No slots are marked used here, unlike in the push; that is set in the peer's model.
    device.Info().firmwareVersion = CSimulatedQuenta::kFirmwareWithNames;
    device.SetIpAddress(peer->DeviceEndpoint().address().to_string());
    uint64_t blocks = device.Blocks().Count();
    device.Connect(0);
    if (!device.Blocks().WaitFor(blocks + blocksPerPull, 30s)) {
        state.SkipWithError("the first pull did not finish");
        device.Disconnect();
        return;
    }
    std::this_thread::sleep_for(100ms);
    CUdpEcho echo;
    double floorMs = 0;
    std::size_t bytes = 0;
    for (const auto& [frame, reply] : exchange) {
        floorMs += frame.GetTimeout();
        // A pull counts the bytes of both directions, a push only those it sends.
        bytes += frame.GetTotalLength() + reply;
    }
    const SMeans means = TimeBesideEcho(
        state, "a pull did not finish", [&] { blocks = device.Blocks().Count(); },
        [&] {
            device.Sync(0);
            return device.Blocks().WaitFor(blocks + blocksPerPull, 30s);
        },
        [&] {
            for (const auto& [frame, reply] : exchange)
                echo.RoundTrip(frame, reply);
        });
    state.counters["frames"] = static_cast<double>(exchange.size());
    state.counters["bytes"] = static_cast<double>(bytes);
    SetRatioCounters(state, "pull", means, floorMs);
    device.Disconnect();
}
BENCHMARK(BM_QuentaFullPullBesideUdpEchoAndTickFloor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

static void BM_QuentaMetersDecode(benchmark::State& state)
{
    // The 32 words fill 128 bytes and the last 8 stay zero. Word 1 is 0x004003D1, stored as D1 03
    // 40 00.
    std::vector<uint8_t> frame(136);
    for (std::size_t i = 0; i < 32; ++i)
        for (int k = 0; k < 4; ++k)
            frame[4 * i + k] = static_cast<uint8_t>((0x00400000u + 977u * i) >> (8 * k));
    for (auto _ : state) {
        auto decoded = QuentaMeters::Decode(7, frame.data(), static_cast<uint32_t>(frame.size()), true);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_QuentaMetersDecode);

static void BM_QuentaMetersCopyBaseline(benchmark::State& state)
{
    std::vector<uint8_t> frame(136, 0x5A);
    std::vector<uint8_t> copy(136);
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as read, so the memcpy cannot be dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QuentaMetersCopyBaseline);
