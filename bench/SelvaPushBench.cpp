// A full push of a second-generation 4x8 processor (the current preset and
// 100 used ones, ten of them with FIR sets) over loopback to the simulated
// Selva, beside the same frames through a bare UDP echo, one at a time as
// the transport sends them, and beside the sum of the frames' wait periods:
// what the push would take if every frame waited out its tick.
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "core/transport/TransportEnvironment.h"
#include "devices/selva/SelvaDevice.h"
#include "tests/peer/SimulatedSelva.h"

#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using boost::asio::ip::udp;
using Clock = std::chrono::steady_clock;

class CBenchSelva : public CSelvaDevice
{
public:
    using CSelvaDevice::CSelvaDevice;

    void OnAcknowledged(int32_t command) override
    {
        CSelvaDevice::OnAcknowledged(command);
        {
            std::lock_guard lock(m_ackMutex);
            ++m_acks;
        }
        m_ackArrived.notify_one();
    }
    uint64_t Acks()
    {
        std::lock_guard lock(m_ackMutex);
        return m_acks;
    }
    bool WaitForAcks(uint64_t count, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_ackMutex);
        return m_ackArrived.wait_for(lock, timeout, [&] { return m_acks >= count; });
    }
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
    std::mutex m_ackMutex;
    std::condition_variable m_ackArrived;
    uint64_t m_acks = 0;
};

void FillForPush(CSelvaDevice& device)
{
    device.GetInfo().firmwareVersion = 100170;
    for (int slot = 0; slot < CProcessor4x8Device::kPresetCount; ++slot) {
        device.SetPresetUsed(slot, true);
        CSelvaPresetHeader& header = device.GetPresetHeader(slot);
        if (slot % 10 == 0) {
            header.firMode = 1;
            header.firMask = 0xFF;
        }
        CSelvaSettings& settings = device.GetPresetSettings(slot);
        for (std::size_t t = 0; t < settings.firCoefficients.size(); ++t)
            settings.firCoefficients[t] = static_cast<int32_t>(t * 31 + slot);
    }
}

// Answers every datagram with itself, from a thread of its own; an empty
// datagram ends it.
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
        m_client.send(boost::asio::buffer(m_reply.data(), 0), 0, ec);
        m_thread.join();
    }
    void RoundTrip(const CMessage& frame)
    {
        m_client.send(boost::asio::buffer(frame.GetFrame(), frame.GetTotalLength()));
        benchmark::DoNotOptimize(m_client.receive(boost::asio::buffer(m_reply)));
    }

private:
    boost::asio::io_context m_io;
    udp::socket m_echo;
    udp::socket m_client;
    std::thread m_thread;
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

// Each iteration: one full push to the device's last acknowledgement, then
// the same frames through the echo. Counters: milliseconds of each, the sum
// of the wait periods, and the push's ratios to the echo and to that floor.
static void BM_FullPushBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    CFamilyRegistry registry;
    std::vector<CMessage> frames;
    {
        CCore offline(registry, CCoreEnvironment());
        CBenchSelva copy(&offline, 301, 2, "Copy", CMacAddress());
        FillForPush(copy);
        frames = copy.PushFrames();
    }
    // Every frame is acknowledged but the information request, which the
    // information reply answers.
    std::size_t acknowledged = 0;
    for (const CMessage& frame : frames)
        acknowledged += frame.GetCommand() != 104;
    std::string error;
    std::unique_ptr<CSimulatedSelva> peer = CSimulatedSelva::StartOnLoopback("bench-selva-push", 100170, &error);
    if (!peer) {
        state.SkipWithError(error.c_str());
        return;
    }
    CCore core(registry, LoopbackEnvironment());
    CBenchSelva device(&core, 301, 1, "Bench", CMacAddress());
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
    double pushTotal = 0, echoTotal = 0;
    for (auto _ : state) {
        acks = device.Acks();
        const Clock::time_point start = Clock::now();
        device.Push();
        if (!device.WaitForAcks(acks + acknowledged, 30s)) {
            state.SkipWithError("a push did not finish");
            break;
        }
        const Clock::time_point pushed = Clock::now();
        for (const CMessage& frame : frames)
            echo.RoundTrip(frame);
        const Clock::time_point echoed = Clock::now();
        const double push = std::chrono::duration<double>(pushed - start).count();
        state.SetIterationTime(push);
        pushTotal += push * 1e3;
        echoTotal += std::chrono::duration<double>(echoed - pushed).count() * 1e3;
    }
    const double n = static_cast<double>(state.iterations());
    const double pushMs = n > 0 ? pushTotal / n : 0;
    const double echoMs = n > 0 ? echoTotal / n : 0;
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["push_ms"] = pushMs;
    state.counters["echo_ms"] = echoMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["push_per_echo"] = echoMs > 0 ? pushMs / echoMs : 0;
    state.counters["push_per_floor"] = floorMs > 0 ? pushMs / floorMs : 0;
    device.Disconnect();
}
BENCHMARK(BM_FullPushBesideUdpEchoAndTickFloor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
