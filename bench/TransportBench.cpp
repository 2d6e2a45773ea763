// The device transport on loopback: one parameter change through the queue,
// the socket and the simulated device's acknowledgement, beside a bare UDP
// echo between two sockets in the same run; and what 100 idle devices cost
// the I/O thread.
#include "bench/UdpEcho.h"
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

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using boost::asio::ip::udp;
using Clock = std::chrono::steady_clock;

class CBenchDevice : public CDSPDevice
{
public:
    CBenchDevice(CCore* core, int32_t id) : CDSPDevice(core, 301, id, "Bench", CMacAddress()) {}
    int GetChannelCapacity() override { return 12; }
    void QueueMessage(std::unique_ptr<CMessage> message) override { QueueProcessorMessage(std::move(message)); }
    int DrawTile(CGraphics*, const CRectangle&) override { return 0; }
    int DrawTileChannelNames(CGraphics*, bool, const CPointValue&) override { return 0; }
    CRectangle DrawTileMeters(CGraphics*, const CRectangle&) override { return {}; }
    // The I/O thread, as the transport reports the device's acknowledgement.
    void OnAcknowledged(int32_t) override
    {
        {
            std::lock_guard<std::mutex> lock(m_ackMutex);
            ++m_acks;
        }
        m_ackArrived.notify_one();
    }

    void Queue(std::unique_ptr<CMessage> message)
    {
        CScopedLock lock(*this);
        QueueMessage(std::move(message));
    }
    uint64_t Acks()
    {
        std::lock_guard<std::mutex> lock(m_ackMutex);
        return m_acks;
    }
    // Woken by the acknowledgement itself, so that no polling interval is
    // measured along with it.
    bool WaitForAcks(uint64_t count, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_ackMutex);
        return m_ackArrived.wait_for(lock, timeout, [&] { return m_acks >= count; });
    }

private:
    std::mutex m_ackMutex;
    std::condition_variable m_ackArrived;
    uint64_t m_acks = 0;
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
    const auto end = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

struct SThreadUsage {
    double cpuSeconds = 0;
    double contextSwitches = 0; // each a wake-up of a thread that waited, or a preemption
};

SThreadUsage Usage(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime),
            static_cast<double>(usage.ru_nvcsw + usage.ru_nivcsw)};
}

// The I/O thread's own usage, read on that thread.
SThreadUsage IoThreadUsage(CCore& core)
{
    auto result = std::make_shared<std::promise<SThreadUsage>>();
    std::future<SThreadUsage> value = result->get_future();
    boost::asio::post(core.GetIoContext(), [result] { result->set_value(Usage(RUSAGE_THREAD)); });
    return value.wait_for(2s) == std::future_status::ready ? value.get() : SThreadUsage{};
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

} // namespace

// Each iteration: one change from the queue to the device's acknowledgement,
// then one bare echo. Counters: the medians in microseconds and their ratio.
static void BM_ParameterChangeBesideUdpEcho(benchmark::State& state)
{
    CFamilyRegistry registry;
    CCore core(registry, TransportEnvironment());
    std::string error;
    auto peer = StartLoopbackDevice({}, "bench-round-trip", 0, &error);
    if (!peer) {
        state.SkipWithError(error.c_str());
        return;
    }
    CUdpEcho echo;
    const CMessage echoFrame(2, 3, 1, 0, true); // the change's own size there and back
    CBenchDevice device(&core, 1);
    device.SetIpAddress(peer->DeviceEndpoint().address().to_string());
    device.Connect(1);
    if (!WaitFor([&] { return device.IsConnected(); }, 2s)) {
        state.SkipWithError("the device did not connect");
        device.Disconnect();
        return;
    }
    std::this_thread::sleep_for(200ms); // idle, as a connection is between gestures
    std::vector<double> changes;
    std::vector<double> echoes;
    uint32_t level = 0;
    for (auto _ : state) {
        const uint64_t acks = device.Acks();
        const Clock::time_point start = Clock::now();
        // A gain change of channel 2 as its processing object builds it.
        device.Queue(std::make_unique<CMessage>(2, 3, 1, level++ % 2000, true));
        if (!device.WaitForAcks(acks + 1, 2s)) {
            state.SkipWithError("no acknowledgement");
            break;
        }
        const Clock::time_point acknowledged = Clock::now();
        echo.RoundTrip(echoFrame);
        const Clock::time_point echoed = Clock::now();
        const double change = std::chrono::duration<double>(acknowledged - start).count();
        state.SetIterationTime(change);
        changes.push_back(change * 1e6);
        echoes.push_back(std::chrono::duration<double>(echoed - acknowledged).count() * 1e6);
    }
    const double change = Median(changes);
    const double bare = Median(echoes);
    state.counters["change_us"] = change;
    state.counters["echo_us"] = bare;
    state.counters["change_per_echo"] = bare > 0 ? change / bare : 0;
    device.Disconnect();
}
BENCHMARK(BM_ParameterChangeBesideUdpEcho)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseManualTime();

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
        constexpr auto kInterval = 5s;
        for (auto _ : state) {
            const SThreadUsage process = Usage(RUSAGE_SELF);
            const SThreadUsage ioThread = IoThreadUsage(core);
            std::this_thread::sleep_for(kInterval);
            const SThreadUsage ioThreadAfter = IoThreadUsage(core);
            const double seconds = std::chrono::duration<double>(kInterval).count();
            const double ioCpuMs = (ioThreadAfter.cpuSeconds - ioThread.cpuSeconds) * 1000 / seconds;
            state.counters["process_cpu_ms_per_s"] = (Usage(RUSAGE_SELF).cpuSeconds - process.cpuSeconds) * 1000 / seconds;
            state.counters["io_thread_cpu_ms_per_s"] = ioCpuMs;
            state.counters["io_thread_core_percent"] = ioCpuMs / 10;
            state.counters["io_thread_wakeups_per_s"] =
                (ioThreadAfter.contextSwitches - ioThread.contextSwitches) / seconds;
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
