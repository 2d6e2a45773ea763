// The device transport on loopback: one parameter change through the queue,
// the socket and the simulated device's acknowledgement, beside a bare UDP
// echo between two sockets; and what the tick timers of 100 idle devices cost.
#include "core/system/Core.h"
#include "core/system/DSPDevice.h"
#include "core/system/FamilyRegistry.h"
#include "core/transport/TransportEnvironment.h"
#include "tests/peer/LoopbackDevice.h"

#include <benchmark/benchmark.h>

#include <boost/asio/ip/udp.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <sys/resource.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;
using boost::asio::ip::udp;

class CBenchDevice : public CDSPDevice
{
public:
    CBenchDevice(CCore* core, int32_t id) : CDSPDevice(core, 301, id, "Bench", CMacAddress()) {}
    int GetChannelCapacity() override { return 12; }
    void QueueMessage(std::unique_ptr<CMessage> message) override { QueueProcessorMessage(std::move(message)); }
    int DrawTile(CGraphics*, const CRectangle&) override { return 0; }
    int DrawTileChannelNames(CGraphics*, bool, const CPointValue&) override { return 0; }
    CRectangle DrawTileMeters(CGraphics*, const CRectangle&) override { return {}; }

    void Queue(std::unique_ptr<CMessage> message)
    {
        CScopedLock lock(*this);
        QueueMessage(std::move(message));
    }
    bool IsIdle()
    {
        CScopedLock lock(*this);
        return IsQueueIdle();
    }
};

// The real transport on the devices' own timings. The benches never go
// online, and the network would see no adapter if they did.
CCoreEnvironment TransportEnvironment()
{
    CCoreEnvironment environment;
    environment.interfaceReader = [] { return std::vector<CNetworkInterface>(); };
    AddTransport(environment);
    return environment;
}

template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(20us);
    }
    return true;
}

double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU time of the I/O thread itself, read on that thread.
double IoThreadCpuSeconds(CCore& core)
{
    auto result = std::make_shared<std::promise<double>>();
    std::future<double> value = result->get_future();
    boost::asio::post(core.GetIoContext(), [result] { result->set_value(CpuSeconds(RUSAGE_THREAD)); });
    return value.wait_for(2s) == std::future_status::ready ? value.get() : 0.0;
}

} // namespace

static void BM_ParameterChangeRoundTrip(benchmark::State& state)
{
    CFamilyRegistry registry;
    CCore core(registry, TransportEnvironment());
    std::string error;
    auto peer = StartLoopbackDevice({}, "bench-round-trip", 0, &error);
    if (!peer) {
        state.SkipWithError(error.c_str());
        return;
    }
    CBenchDevice device(&core, 1);
    device.SetIpAddress(peer->DeviceEndpoint().address().to_string());
    device.Connect(1);
    if (!WaitFor([&] { return device.IsConnected(); }, 2s)) {
        state.SkipWithError("the device did not connect");
        device.Disconnect();
        return;
    }
    uint32_t level = 0;
    for (auto _ : state) {
        // A gain change of channel 2 as its processing object builds it.
        device.Queue(std::make_unique<CMessage>(2, 3, 1, level++ % 2000, true));
        if (!WaitFor([&] { return device.IsIdle(); }, 2s)) {
            state.SkipWithError("no acknowledgement");
            break;
        }
    }
    device.Disconnect();
}
BENCHMARK(BM_ParameterChangeRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(100)->UseRealTime();

static void BM_BareUdpEcho(benchmark::State& state)
{
    boost::asio::io_context io;
    udp::socket echo(io, udp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
    udp::socket client(io, udp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
    client.connect(echo.local_endpoint());
    // Answers on a thread of its own, as the simulated device does; an empty
    // datagram ends it.
    std::thread echoer([&] {
        std::vector<uint8_t> buffer(4096);
        udp::endpoint from;
        boost::system::error_code ec;
        for (;;) {
            const std::size_t n = echo.receive_from(boost::asio::buffer(buffer), from, 0, ec);
            if (ec || n == 0)
                break;
            echo.send_to(boost::asio::buffer(buffer.data(), n), from, 0, ec);
        }
    });
    const std::vector<uint8_t> frame(20, 1);
    std::vector<uint8_t> reply(4096);
    for (auto _ : state) {
        client.send(boost::asio::buffer(frame));
        benchmark::DoNotOptimize(client.receive(boost::asio::buffer(reply)));
    }
    client.send(boost::asio::buffer(frame.data(), 0));
    echoer.join();
}
BENCHMARK(BM_BareUdpEcho)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 100 devices online and idle: the tick every 100 ms and a keep-alive after
// each second of silence. Counters: CPU milliseconds per wall second of the
// whole process (simulated devices included) and of the I/O thread alone.
static void BM_IdleTicksOf100Devices(benchmark::State& state)
{
    constexpr unsigned kDevices = 100;
    CFamilyRegistry registry;
    CCore core(registry, TransportEnvironment());
    std::vector<std::unique_ptr<CSimulatedDevice>> peers;
    std::vector<std::unique_ptr<CBenchDevice>> devices;
    for (unsigned i = 0; i < kDevices; ++i) {
        std::string error;
        peers.push_back(StartLoopbackDevice({}, "bench-idle", i, &error));
        if (!peers.back()) {
            state.SkipWithError(error.c_str());
            return;
        }
        devices.push_back(std::make_unique<CBenchDevice>(&core, static_cast<int32_t>(i + 1)));
        devices.back()->SetIpAddress(peers.back()->DeviceEndpoint().address().to_string());
        devices.back()->Connect(1);
    }
    const bool connected = WaitFor(
        [&] {
            for (auto& d : devices)
                if (!d->IsConnected())
                    return false;
            return true;
        },
        5s);
    if (!connected) {
        state.SkipWithError("not every device connected");
    } else {
        std::this_thread::sleep_for(1500ms); // past the first keep-alives
        constexpr auto kInterval = 3s;
        for (auto _ : state) {
            const double process = CpuSeconds(RUSAGE_SELF);
            const double ioThread = IoThreadCpuSeconds(core);
            std::this_thread::sleep_for(kInterval);
            const double seconds = std::chrono::duration<double>(kInterval).count();
            state.counters["process_cpu_ms_per_s"] = (CpuSeconds(RUSAGE_SELF) - process) * 1000 / seconds;
            state.counters["io_thread_cpu_ms_per_s"] = (IoThreadCpuSeconds(core) - ioThread) * 1000 / seconds;
        }
        std::size_t online = 0;
        for (auto& d : devices)
            online += d->IsConnected();
        state.counters["devices_online"] = static_cast<double>(online);
    }
    for (auto& d : devices)
        d->Disconnect();
}
BENCHMARK(BM_IdleTicksOf100Devices)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
