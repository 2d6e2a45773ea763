// The program online with 20 and 50 simulated Selvas streaming meters at
// 10 Hz (readings that stay, and at 50 also readings that move every frame)
// while the system monitor shows: the CPU of all the program's threads
// per meter frame, beside decoding one frame and beside a bare receiver of
// the same traffic (the floors), and as a share of one core, with how often
// its user-interface thread is woken. The program runs offscreen in this
// bench's own network, the devices in peer namespaces of a lab, so nothing
// leaves on the machine's interfaces.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "core/codec/ByteOrder.h"
#include "devices/proc4x8/Meters4x8.h"
#include "tests/netns/NetnsIsolation.h"
#include "tests/netns/NetnsLab.h"
#include "tests/online/LabPeer.h"
#include "tests/peer/SimulatedSelva.h"
#include "tests/support/ProgramUnderTest.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kGoOnline = "command 32772";
constexpr const char* kExit = "command 57665";
constexpr auto kMeterPeriod = 100ms;
constexpr auto kWindow = 10s;

std::vector<uint32_t> MeterWords()
{
    std::vector<uint32_t> words(37);
    for (uint32_t n = 0; n < words.size(); ++n)
        words[n] = (n + 1) << 19;
    return words;
}

// Seconds of CPU the process and all its threads have used so far, to the
// nanosecond the scheduler counts (the clock ticks of /proc/<pid>/stat would
// be 2 µs a frame at 50 devices).
double ProcessCpuSeconds(pid_t pid)
{
    uint64_t nanoseconds = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        uint64_t onCpu = 0;
        if (in >> onCpu)
            nanoseconds += onCpu;
    }
    return 1e-9 * static_cast<double>(nanoseconds);
}

// How often the program's main (user-interface) thread has gone to sleep and
// been woken so far: its voluntary context switches.
double UiThreadWakeUps(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, key.size(), key) == 0)
            return std::stod(line.substr(key.size()));
    return 0;
}

int ConnectedDevices(const QJsonObject& state)
{
    int connected = 0;
    for (const QJsonValue& rack : state[QStringLiteral("sidebar")].toArray())
        for (const QJsonValue& device : rack.toObject()[QStringLiteral("devices")].toArray())
            connected += device.toObject()[QStringLiteral("connected")].toBool() &&
                         !device.toObject()[QStringLiteral("loading")].toBool();
    return connected;
}

// Seconds of one meter frame decoded into its batch, every reading visible.
double DecodeSecondsPerFrame()
{
    const std::vector<uint32_t> words = MeterWords();
    std::vector<uint8_t> payload(words.size() * 4);
    for (std::size_t n = 0; n < words.size(); ++n)
        PutU32LE(payload.data() + 4 * n, words[n]);
    const Meters4x8::SVisibility all{true, true, 1};
    constexpr int kRounds = 200000;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < kRounds; ++n) {
        auto decoded = Meters4x8::Decode(1, payload.data(), static_cast<uint32_t>(payload.size()), all,
                                         Meters4x8::EInputReductionWords::Unsigned);
        benchmark::DoNotOptimize(decoded);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

bool SkippedWithoutLab(benchmark::State& state)
{
    if (CNetnsLab::UnavailableReason().empty())
        return false;
    state.SkipWithError(CNetnsLab::UnavailableReason().c_str());
    return true;
}

// 20 and 50 devices, each measured once a repetition, in CPU per frame.
void AtBothSizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(20)->Arg(50)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

} // namespace

// The same, each device's readings changing every frame (moving) or never.
static void MeasureOnlineMeters(benchmark::State& state, bool moving)
{
    const int devices = static_cast<int>(state.range(0));
    if (SkippedWithoutLab(state))
        return;
    for (auto _ : state) {
        QTemporaryDir home;
        CNetnsLab lab;
        std::vector<std::unique_ptr<CSimulatedSelva>> selvas;
        for (int n = 0; n < devices; ++n) {
            const int peer = lab.AddPeer();
            SSimulatedDeviceConfig config = CSimulatedSelva::DefaultConfig();
            const uint8_t mac[6] = {0x02, 0, 0, 0, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n + 1)};
            config.mac = CMacAddress(mac);
            selvas.push_back(StartSimulatedInPeer<CSimulatedSelva>(lab, peer, config));
            selvas.back()->EditModel([n](SelvaPeer::CModel& model) { model.deviceName = "Stack " + std::to_string(n); });
            selvas.back()->SetMeterWords(MeterWords(), kMeterPeriod);
        }
        CProgramUnderTest program(QV_PROGRAM, home.path().toStdString());
        if (program.Ask(kGoOnline) != "ok") {
            state.SkipWithError("the program did not go online");
            return;
        }
        bool all = false;
        for (int round = 0; round < 600 && !all; ++round) {
            all = ConnectedDevices(program.State()) == devices;
            if (!all)
                std::this_thread::sleep_for(200ms);
        }
        if (!all) {
            state.SkipWithError("not every device was pulled within two minutes");
            return;
        }
        // Past the pull's tail before measuring the steady state.
        std::this_thread::sleep_for(2s);
        auto sent = [&] {
            uint64_t total = 0;
            for (const auto& selva : selvas)
                total += selva->MetersSent();
            return total;
        };
        // Every level a few dB off the last one, so that each frame moves
        // every bar of every tile.
        std::atomic<bool> measuring{true};
        std::thread mover;
        if (moving)
            mover = std::thread([&] {
                for (uint32_t step = 1; measuring; ++step) {
                    std::vector<uint32_t> words = MeterWords();
                    for (uint32_t& word : words)
                        word *= 1 + step % 8;
                    std::vector<uint8_t> payload(words.size() * 4);
                    for (std::size_t n = 0; n < words.size(); ++n)
                        PutU32LE(payload.data() + 4 * n, words[n]);
                    for (const auto& selva : selvas)
                        selva->SetMeterPayload(payload);
                    std::this_thread::sleep_for(kMeterPeriod / 2);
                }
            });
        const uint64_t sentBefore = sent();
        const double cpuBefore = ProcessCpuSeconds(program.Pid());
        const double wakeUpsBefore = UiThreadWakeUps(program.Pid());
        const auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kWindow);
        const double cpu = ProcessCpuSeconds(program.Pid()) - cpuBefore;
        const double wakeUps = UiThreadWakeUps(program.Pid()) - wakeUpsBefore;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        measuring = false;
        if (mover.joinable())
            mover.join();
        const double frames = static_cast<double>(sent() - sentBefore);
        const double perFrame = frames > 0 ? cpu / frames : 0;
        const double floor = DecodeSecondsPerFrame();
        state.SetIterationTime(perFrame);
        state.counters["core_percent"] = 100.0 * cpu / wall;
        state.counters["frames_per_s"] = frames / wall;
        state.counters["ui_wakeups_per_s"] = wakeUps / wall;
        state.counters["us_per_frame"] = 1e6 * perFrame;
        state.counters["decode_us"] = 1e6 * floor;
        state.counters["ratio_to_decode"] = floor > 0 ? perFrame / floor : 0;
        program.Ask(kExit);
        program.WaitForExit();
    }
}
static void BM_OnlineMetersCpuPerFrame(benchmark::State& state)
{
    MeasureOnlineMeters(state, false);
}
BENCHMARK(BM_OnlineMetersCpuPerFrame)->Apply(AtBothSizes);

static void BM_OnlineMovingMetersCpuPerFrame(benchmark::State& state)
{
    MeasureOnlineMeters(state, true);
}
BENCHMARK(BM_OnlineMovingMetersCpuPerFrame)
    ->Arg(50)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The floor of the traffic itself: each peer streams datagrams of a meter
// frame's size at 10 Hz from a random phase and answers what it is sent,
// while one thread in this network receives them with the same kind of loop
// the program's I/O thread runs (one connected socket per device, a receive
// restarted per datagram) and, once a second, sends each device a small
// datagram, as the keep-alives go, and one broadcast that every device
// answers, as discovery goes. Its CPU per meter datagram is what any
// receiver of this traffic pays here.
static void BM_BareReceiveCpuPerFrame(benchmark::State& state)
{
    namespace asio = boost::asio;
    using asio::ip::udp;
    constexpr std::size_t kMeterBytes = 164; // a Selva meter frame of 37 words
    constexpr std::size_t kSmallBytes = 20;  // a keep-alive and its answer
    constexpr std::size_t kReplyBytes = 108; // a discovery reply
    constexpr uint16_t kFirstPort = 41000;
    constexpr uint16_t kAskPort = 40998;   // where the peers hear the broadcast
    constexpr uint16_t kReplyPort = 40999; // where their answers come back
    const int devices = static_cast<int>(state.range(0));
    if (SkippedWithoutLab(state))
        return;
    for (auto _ : state) {
        CNetnsLab lab;
        std::atomic<bool> running{true};
        std::vector<std::future<void>> peers;
        auto stream = [&running](const std::string& to, uint16_t port, std::chrono::microseconds phase) {
            const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            const int asked = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_port = htons(port);
            sockaddr_in remote = local;
            inet_pton(AF_INET, to.c_str(), &remote.sin_addr);
            sockaddr_in hearing{};
            hearing.sin_family = AF_INET;
            hearing.sin_port = htons(kAskPort);
            if (fd < 0 || asked < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
                connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0 ||
                bind(asked, reinterpret_cast<const sockaddr*>(&hearing), sizeof hearing) != 0) {
                for (const int open : {fd, asked})
                    if (open >= 0)
                        close(open);
                throw std::runtime_error("a peer's socket could not be made");
            }
            const std::vector<uint8_t> meters(kMeterBytes, 0x11);
            const std::vector<uint8_t> reply(kReplyBytes, 0x22);
            uint8_t small[kSmallBytes] = {};
            auto next = std::chrono::steady_clock::now() + phase;
            while (running) {
                const auto wait =
                    std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
                pollfd ready[2] = {{fd, POLLIN, 0}, {asked, POLLIN, 0}};
                if (wait.count() > 0 && poll(ready, 2, static_cast<int>(std::min<int64_t>(wait.count(), 100))) > 0) {
                    if ((ready[0].revents & POLLIN) != 0 && recv(fd, small, sizeof small, 0) > 0)
                        send(fd, small, sizeof small, 0);
                    sockaddr_in asker{};
                    socklen_t size = sizeof asker;
                    if ((ready[1].revents & POLLIN) != 0 &&
                        recvfrom(asked, small, sizeof small, 0, reinterpret_cast<sockaddr*>(&asker), &size) > 0)
                        sendto(asked, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&asker), size);
                    continue;
                }
                if (std::chrono::steady_clock::now() < next)
                    continue;
                send(fd, meters.data(), meters.size(), 0);
                next += kMeterPeriod;
            }
            close(fd);
            close(asked);
        };

        asio::io_context io;
        struct SLink {
            explicit SLink(asio::io_context& context) : socket(context) {}
            udp::socket socket;
            std::array<uint8_t, 4096> buffer{};
        };
        std::vector<std::unique_ptr<SLink>> links;
        uint64_t receivedMeters = 0;
        std::function<void(SLink&)> receive = [&](SLink& link) {
            link.socket.async_receive(asio::buffer(link.buffer),
                                      [&, to = &link](const boost::system::error_code& error, std::size_t bytes) {
                                          if (error)
                                              return;
                                          receivedMeters += bytes == kMeterBytes;
                                          receive(*to);
                                      });
        };
        udp::socket asking(io);
        std::array<uint8_t, 4096> answer{};
        udp::endpoint answerer;
        uint64_t answers = 0;
        std::function<void()> hear = [&] {
            asking.async_receive_from(asio::buffer(answer), answerer,
                                      [&](const boost::system::error_code& error, std::size_t bytes) {
                                          if (error)
                                              return;
                                          answers += bytes == kReplyBytes;
                                          hear();
                                      });
        };
        asio::steady_timer keepAlives(io);
        const uint8_t small[kSmallBytes] = {};
        const udp::endpoint everyone(asio::ip::address_v4::broadcast(), kAskPort);
        std::function<void()> tick = [&] {
            keepAlives.expires_after(1s);
            keepAlives.async_wait([&](const boost::system::error_code& error) {
                if (error)
                    return;
                boost::system::error_code ignored;
                for (const auto& link : links)
                    link->socket.send(asio::buffer(small), 0, ignored);
                asking.send_to(asio::buffer(small), everyone, 0, ignored);
                tick();
            });
        };
        // The thread's CPU and what it has received, taken on it.
        struct SSample {
            double cpu;
            uint64_t meters;
            uint64_t answers;
        };
        auto sample = [&] {
            std::promise<SSample> taken;
            asio::post(io, [&] {
                timespec now{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
                taken.set_value({static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec),
                                 receivedMeters, answers});
            });
            return taken.get_future().get();
        };
        auto work = asio::make_work_guard(io);
        std::thread receiver;
        std::string failure;
        try {
            asking.open(udp::v4());
            asking.set_option(asio::socket_base::broadcast(true));
            asking.bind(udp::endpoint(asio::ip::make_address_v4(lab.Address()), kReplyPort));
            hear();
            for (int n = 0; n < devices; ++n) {
                const int peer = lab.AddPeer();
                const auto port = static_cast<uint16_t>(kFirstPort + n);
                auto link = std::make_unique<SLink>(io);
                link->socket.open(udp::v4());
                link->socket.bind(udp::endpoint(asio::ip::make_address_v4(lab.Address()), port));
                link->socket.connect(udp::endpoint(asio::ip::make_address_v4(lab.PeerAddress(peer)), port));
                receive(*link);
                links.push_back(std::move(link));
                // Spread over the period as devices started at odd times are.
                const std::chrono::microseconds phase(static_cast<int64_t>(n) * 7919 % 100000);
                peers.push_back(
                    lab.StartInPeer(peer, [&stream, to = lab.Address(), port, phase] { stream(to, port, phase); }));
            }
            tick();
            receiver = std::thread([&] {
                pthread_setname_np(pthread_self(), "bare receiver");
                io.run();
            });
            std::this_thread::sleep_for(2s);
            const auto before = sample();
            const auto wallBefore = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(kWindow);
            const auto after = sample();
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
            const double cpu = after.cpu - before.cpu;
            const auto frames = static_cast<double>(after.meters - before.meters);
            const double perFrame = frames > 0 ? cpu / frames : 0;
            state.SetIterationTime(perFrame);
            state.counters["core_percent"] = 100.0 * cpu / wall;
            state.counters["frames_per_s"] = frames / wall;
            state.counters["answers_per_s"] = static_cast<double>(after.answers - before.answers) / wall;
            state.counters["us_per_frame"] = 1e6 * perFrame;
        } catch (const std::exception& error) {
            failure = error.what();
        }
        work.reset();
        io.stop();
        if (receiver.joinable())
            receiver.join();
        running = false;
        for (auto& peer : peers) {
            try {
                peer.get();
            } catch (const std::exception& error) {
                failure = error.what();
            }
        }
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
    }
}
BENCHMARK(BM_BareReceiveCpuPerFrame)->Apply(AtBothSizes);

int main(int argc, char** argv)
{
    // Before anything can start a thread.
    const std::string reason = netns::EnterOwnNetwork();
    if (!reason.empty())
        std::cerr << "the online bench needs a network of its own: " << reason << std::endl;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
