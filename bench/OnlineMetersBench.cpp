// The program online with 20 and 50 simulated Selvas streaming meters at
// 10 Hz (readings that stay, and at 50 also readings that move every frame)
// while the system monitor shows: the CPU of all the program's threads
// per meter frame, beside decoding one frame (the floor), and as a share of
// one core, with how often its user-interface thread is woken. The program
// runs offscreen in this bench's own network, the devices in peer
// namespaces of a lab, so nothing leaves on the machine's interfaces.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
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

// Seconds of CPU the process and all its threads have used so far.
double ProcessCpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the name: state is field 3, utime 14, stime 15.
    unsigned long long utime = 0, stime = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n == 14)
            utime = std::stoull(field);
        else if (n == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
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

} // namespace

// The same, each device's readings changing every frame (moving) or never.
static void MeasureOnlineMeters(benchmark::State& state, bool moving)
{
    const int devices = static_cast<int>(state.range(0));
    if (!CNetnsLab::UnavailableReason().empty()) {
        state.SkipWithError(CNetnsLab::UnavailableReason().c_str());
        return;
    }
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
BENCHMARK(BM_OnlineMetersCpuPerFrame)
    ->Arg(20)
    ->Arg(50)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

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
