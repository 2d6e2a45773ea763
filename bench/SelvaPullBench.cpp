// A full pull of a second-generation 4x8 processor (100 used presets, ten of
// them with FIR sets) over loopback from the simulated Selva, beside the same
// requests and reply sizes through a bare UDP echo, and beside the sum of the
// requests' wait periods (the transport's tick floor). Then one meters frame
// decoded into its value batch beside a plain copy of its bytes.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "core/codec/ByteOrder.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "core/system/QueueOnlyConnection.h"
#include "core/transport/TransportEnvironment.h"
#include "devices/proc4x8/Meters4x8.h"
#include "devices/proc4x8/SelvaBlockCodec.h"
#include "devices/selva/SelvaDevice.h"
#include "tests/peer/SimulatedSelva.h"

namespace {

using namespace std::chrono_literals;
using boost::asio::ip::udp;
using Clock = std::chrono::steady_clock;

constexpr int kFirPresets = 10;

class CPullSelva : public CSelvaDevice
{
public:
    using CSelvaDevice::CSelvaDevice;

    void CountReply() override
    {
        CSelvaDevice::CountReply();
        if (!IsLoading()) {
            {
                std::lock_guard lock(m_doneMutex);
                ++m_loads;
            }
            m_done.notify_one();
        }
    }
    uint64_t Loads()
    {
        std::lock_guard lock(m_doneMutex);
        return m_loads;
    }
    bool WaitForLoads(uint64_t count, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_doneMutex);
        return m_done.wait_for(lock, timeout, [&] { return m_loads >= count; });
    }
    void Pull()
    {
        CScopedLock lock(*this);
        SyncToDevice(0);
    }
    // The requests of a pull as this device's own handlers make them, with
    // the length of the answer each awaits.
    // A device of an offline core only: its queue is emptied between steps.
    std::vector<std::pair<CMessage, uint32_t>> PullRequests()
    {
        auto connection = std::make_unique<CQueueOnlyConnection>();
        CQueueOnlyConnection* queue = connection.get();
        SetConnection(std::move(connection));
        CScopedLock lock(*this);
        std::vector<std::pair<CMessage, uint32_t>> out;
        auto take = [&] {
            for (const CMessage* m : GetQueuedMessages())
                out.emplace_back(*m, ReplyLength(*m));
            queue->Disconnect();
        };
        std::vector<uint8_t> info(92, 0);
        PutU32LE(info.data() + 8 + 60, CSimulatedSelva::kFirmwareWithFir);
        OnDeviceMessage(104, 92, info.data());
        SyncToDevice(0);
        take();
        std::vector<uint8_t> directory(4 + 100, 1);
        PutU32LE(directory.data(), 100);
        OnDeviceMessage(118, static_cast<uint32_t>(directory.size()), directory.data());
        take();
        for (uint32_t n = 1; n <= 100; ++n) {
            std::vector<uint8_t> header(264, 0);
            PutU32LE(header.data(), n);
            PutU32LE(header.data() + 4, 256);
            header[8 + 226] = n <= kFirPresets ? 1 : 0;
            header[8 + 227] = n <= kFirPresets ? 0xFF : 0;
            OnDeviceMessage(119, static_cast<uint32_t>(header.size()), header.data());
            take();
        }
        return out;
    }

private:
    static uint32_t ReplyLength(const CMessage& m)
    {
        switch (m.GetCommand()) {
        case 104:
            return 16 + (m.GetTarget() == -1 ? 92 : 464);
        case 118:
            return 16 + 104;
        case 119:
            return 16 + 264;
        case 120:
            return 16 + 12 + CSelvaBlockCodec::kBlockDataSize[GetU32LE(m.GetPayload() + 4)];
        case 149:
            return 16 + 1036;
        case 151:
            return 16 + 516;
        default:
            return 20;
        }
    }
    std::mutex m_doneMutex;
    std::condition_variable m_done;
    uint64_t m_loads = 0;
};

void FillPeer(CSimulatedSelva& peer)
{
    peer.EditModel([](SelvaPeer::CModel& model) {
        for (int n = 1; n <= 100; ++n) {
            SelvaPeer::SPreset& preset = model.presets[n];
            preset.headerSeen = true;
            preset.settings.inputs[0].gain.gain = -n;
            if (n > kFirPresets)
                continue;
            preset.header.firMode = 1;
            preset.header.firMask = 0xFF;
            for (uint32_t k = 0; k < 8; ++k)
                for (int t = 0; t < 256; ++t)
                    preset.fir.chunks[k][t] = static_cast<int32_t>(k * 256 + t + n);
        }
    });
}

// Answers every datagram with itself; an empty datagram ends it.
class CUdpEcho
{
public:
    CUdpEcho()
        : m_echo(m_io, udp::endpoint(boost::asio::ip::address_v4::loopback(), 0)),
          m_client(m_io, udp::endpoint(boost::asio::ip::address_v4::loopback(), 0))
    {
        m_client.connect(m_echo.local_endpoint());
        m_thread = std::thread([this] {
            std::vector<uint8_t> buffer(65536);
            udp::endpoint from;
            boost::system::error_code ec;
            for (;;) {
                const std::size_t n = m_echo.receive_from(boost::asio::buffer(buffer), from, 0, ec);
                if (ec || n == 0)
                    break;
                m_echo.send_to(boost::asio::buffer(buffer.data(), n), from, 0, ec);
            }
        });
    }
    ~CUdpEcho()
    {
        boost::system::error_code ec;
        m_client.send(boost::asio::buffer(m_buffer.data(), 0), 0, ec);
        m_thread.join();
    }
    // The request, padded to the answer's size, there and back.
    void RoundTrip(const CMessage& request, uint32_t replyLength)
    {
        const uint32_t size = std::max(request.GetTotalLength(), replyLength);
        std::memcpy(m_buffer.data(), request.GetFrame(), request.GetTotalLength());
        m_client.send(boost::asio::buffer(m_buffer.data(), size));
        benchmark::DoNotOptimize(m_client.receive(boost::asio::buffer(m_reply)));
    }

private:
    boost::asio::io_context m_io;
    udp::socket m_echo;
    udp::socket m_client;
    std::thread m_thread;
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(65536);
    std::vector<uint8_t> m_reply = std::vector<uint8_t>(65536);
};

CCoreEnvironment LoopbackEnvironment()
{
    CCoreEnvironment environment;
    environment.interfaceReader = [] { return std::vector<CNetworkInterface>(); };
    AddTransport(environment);
    return environment;
}

} // namespace

// Each iteration: one full pull until the last awaited reply is counted,
// then the same requests through the echo. Counters: milliseconds of each,
// the wait-period sum, and the pull's ratios to the echo and to that floor.
static void BM_FullPullBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    CFamilyRegistry registry;
    std::vector<std::pair<CMessage, uint32_t>> requests;
    {
        CCore offline(registry, CCoreEnvironment());
        CPullSelva copy(&offline, 301, 2, "Copy", CMacAddress());
        requests = copy.PullRequests();
    }
    std::string error;
    std::unique_ptr<CSimulatedSelva> peer = CSimulatedSelva::StartOnLoopback("bench-selva-pull", 100170, &error);
    if (!peer) {
        state.SkipWithError(error.c_str());
        return;
    }
    FillPeer(*peer);
    CCore core(registry, LoopbackEnvironment());
    CPullSelva device(&core, 301, 1, "Bench", CMacAddress());
    device.SetIpAddress(peer->DeviceEndpoint().address().to_string());
    uint64_t loads = device.Loads();
    device.Connect(0);
    if (!device.WaitForLoads(loads + 1, 30s)) {
        state.SkipWithError("the first pull did not finish");
        device.Disconnect();
        return;
    }
    std::this_thread::sleep_for(100ms);
    CUdpEcho echo;
    double floorMs = 0;
    std::size_t bytes = 0;
    for (const auto& [request, reply] : requests) {
        floorMs += request.GetTimeout();
        bytes += request.GetTotalLength() + reply;
    }
    double pullTotal = 0, echoTotal = 0;
    uint64_t lastStart = 0;
    for (auto _ : state) {
        loads = device.Loads();
        lastStart = peer->LastSequence();
        const Clock::time_point start = Clock::now();
        device.Pull();
        if (!device.WaitForLoads(loads + 1, 30s)) {
            state.SkipWithError("a pull did not finish");
            break;
        }
        const Clock::time_point pulled = Clock::now();
        for (const auto& [request, reply] : requests)
            echo.RoundTrip(request, reply);
        const Clock::time_point echoed = Clock::now();
        const double pull = std::chrono::duration<double>(pulled - start).count();
        state.SetIterationTime(pull);
        pullTotal += pull * 1e3;
        echoTotal += std::chrono::duration<double>(echoed - pulled).count() * 1e3;
    }
    const double n = static_cast<double>(state.iterations());
    const double pullMs = n > 0 ? pullTotal / n : 0;
    const double echoMs = n > 0 ? echoTotal / n : 0;
    state.counters["requests"] = static_cast<double>(requests.size());
    // What the simulated device saw of the last pull, as a check on the count.
    std::size_t seen = 0;
    for (const auto& frame : peer->Received())
        seen += frame.sequence > lastStart && (frame.frame.GetCommand() == 120 || frame.frame.GetCommand() == 149);
    state.counters["blocks_and_chunks"] = static_cast<double>(seen);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["pull_ms"] = pullMs;
    state.counters["echo_ms"] = echoMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["pull_per_echo"] = echoMs > 0 ? pullMs / echoMs : 0;
    state.counters["pull_per_floor"] = floorMs > 0 ? pullMs / floorMs : 0;
    device.Disconnect();
}
BENCHMARK(BM_FullPullBesideUdpEchoAndTickFloor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

namespace {

std::vector<uint8_t> MetersPayload()
{
    std::vector<uint8_t> payload(148);
    for (uint32_t n = 0; n < 37; ++n)
        PutU32LE(payload.data() + 4 * n, (n + 1) << 19);
    return payload;
}

} // namespace

// Every reading visible: the largest batch a frame makes.
static void BM_MetersFrameIntoItsBatch(benchmark::State& state)
{
    const std::vector<uint8_t> payload = MetersPayload();
    const Meters4x8::SVisibility all{true, true, 1};
    for (auto _ : state) {
        auto decoded = Meters4x8::Decode(1, payload.data(), static_cast<uint32_t>(payload.size()), all);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_MetersFrameIntoItsBatch);

static void BM_MemcpyOfTheMetersFrame(benchmark::State& state)
{
    const std::vector<uint8_t> payload = MetersPayload();
    std::vector<uint8_t> copy(payload.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), payload.data(), payload.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyOfTheMetersFrame);
