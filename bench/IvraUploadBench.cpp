// The touch panel's uploads: a 300 KB screensaver sent to the simulated panel
// over loopback, one block per acknowledgement, beside the same blocks through
// a bare UDP echo one per round trip; and the check of a 16 MB flash data
// file beside a plain read of it.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include "bench/LoopbackBench.h"
#include "bench/OffscreenApplication.h"
#include "core/codec/ByteOrder.h"
#include "core/codec/FamilyIds.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "devices/ivra/IvraDevice.h"
#include "devices/ivra/IvraUploads.h"
#include "platform/FileDialog.h"
#include "shell/ProgressDialog.h"
#include "tests/peer/SimulatedIvra.h"
#include "tests/peer/SimulatedSelva.h"

namespace {

using namespace LoopbackBench;
using namespace std::chrono_literals;

// The names are fixed, so a later run writes over its file and does not add another.
std::filesystem::path BenchFile(const char* name)
{
    return std::filesystem::temp_directory_path() / (std::string("qv-bench-") + name);
}

// Noise does not compress: 295 x 295 RGBA is some 300 KB of PNG.
std::filesystem::path WriteNoisePng()
{
    QImage picture(295, 295, QImage::Format_ARGB32);
    uint32_t seed = 7;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same picture each
            // run: 7 becomes 3429651764 first.
            seed = seed * 1103515245u + 12345u;
            // Alpha is forced to 255, so only the colour bytes carry noise.
            picture.setPixel(x, y, seed | 0xFF000000u);
        }
    const std::filesystem::path path = BenchFile("screensaver.png");
    picture.save(QString::fromStdWString(path.wstring()), "PNG");
    return path;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The empty braces make the end-of-stream iterator. A file that cannot be opened gives an
    // empty vector, not an error.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// Counters: milliseconds of the upload and of the echo, the sum of the
// blocks' wait periods, the blocks, and the upload's ratios to the echo and
// to that floor.
static void BM_IvraScreensaverUploadBesideUdpEcho(benchmark::State& state)
{
    OffscreenApplication();
    std::string error;
    std::optional<SSimulatedDeviceConfig> config = CSimulatedSelva::LoopbackConfig("bench-ivra-upload", &error);
    std::unique_ptr<CSimulatedIvra> peer;
    if (config) {
        // The loopback settings come from the other family's helper, so the model code and info
        // length are replaced with this panel's own.
        config->modelCode = CSimulatedIvra::DefaultConfig().modelCode;
        config->infoLength = CSimulatedIvra::DefaultConfig().infoLength;
        peer = std::make_unique<CSimulatedIvra>(*config);
        if (!peer->Start(&error))
            peer.reset();
    }
    // Both failures, no configuration and no start, end here with the text left in error.
    if (!peer) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::filesystem::path png = WriteNoisePng();
    const std::vector<uint8_t> file = ReadAll(png);
    // Answers the file dialog with the picture's path, so the upload runs unattended.
    const FileDialogHook previousDialog = SetFileDialogHook([&](const SFileDialog&) { return png.wstring(); });
    bool reached = false;
    auto previousProgress = CModalDialogHook<CProgressDialog>::Set([&](CProgressDialog& dialog) {
        const auto deadline = Clock::now() + 30s;
        // Events are pumped here in the modal dialog's place, so progress can move; 30 seconds
        // bounds an upload that stalls.
        while (dialog.GetProgress() < 100 && Clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The hook returns IDOK even after a timeout, so this flag alone tells the timed step
        // whether the upload finished.
        reached = dialog.GetProgress() >= 100;
        return IDOK;
    });

    CFamilyRegistry registry;
    CCore core(registry, LoopbackEnvironment());
    CIvraDevice device(&core, ModelCode::Ivra, 1, "Bench", CMacAddress());
    device.SetIpAddress(peer->DeviceEndpoint().address().to_string());
    device.Connect(1);
    // Leaves time for the traffic that connecting starts, so that it does not fall into the first
    // timed upload.
    std::this_thread::sleep_for(300ms);

    // The same file cut into the same blocks, for the echo to carry and for the sum of wait
    // periods.
    std::vector<CMessage> blocks;
    for (uint32_t i = 0; i < IvraUpload::BlockCount(file.size()); ++i) {
        const std::vector<uint8_t> payload = IvraUpload::BuildBlock(file, i);
        blocks.emplace_back(-1, 0, 137, static_cast<uint32_t>(payload.size()), payload.data());
    }
    double floorMs = 0;
    // The last block is known by its address and has its own timeout: three blocks add two
    // GetTimeout() values and one kLastBlockTimeout.
    for (const CMessage& block : blocks)
        floorMs += &block == &blocks.back() ? IvraUpload::kLastBlockTimeout : block.GetTimeout();
    CUdpEcho echo;
    // The flag is cleared before each upload, or an earlier success would hide one that never
    // reached the dialog.
    const SMeans means = TimeBesideEcho(
        state, "an upload did not finish", [&] { reached = false; },
        [&] {
            device.UploadPicture(IvraUpload::EPicture::Screensaver);
            return reached;
        },
        [&] {
            // Each block waits for its echo before the next goes, as the upload waits for its
            // acknowledgement.
            for (const CMessage& block : blocks)
                echo.RoundTrip(block);
        });
    state.counters["blocks"] = static_cast<double>(blocks.size());
    state.counters["bytes"] = static_cast<double>(file.size());
    SetRatioCounters(state, "upload", means, floorMs);
    device.Disconnect();
    // Both hooks hold references to locals of this function, so the earlier ones must be back
    // before it returns.
    CModalDialogHook<CProgressDialog>::Set(std::move(previousProgress));
    SetFileDialogHook(previousDialog);
    std::filesystem::remove(png);
}
BENCHMARK(BM_IvraScreensaverUploadBesideUdpEcho)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

namespace {

// 16 MB of flash data with a valid header over a made-up layout block.
const std::filesystem::path& FlashFile()
{
    // Written once per run of the program, on first use, and shared by both flash benchmarks.
    static const std::filesystem::path path = [] {
        std::vector<uint8_t> file(16u << 20);
        // The first 16 bytes stay zero for the header; the rest repeats every 256 bytes, starting
        // with 240 (16 * 31 = 496, less 256).
        for (std::size_t i = 16; i < file.size(); ++i)
            file[i] = static_cast<uint8_t>(i * 31);
        file[3] = 7;
        file[7] = 5;
        // Summed when all else is in place and bytes 12 to 15 are still zero, then stored high
        // byte first: 0x11223344 becomes 11 22 33 44.
        const uint32_t sum = IvraUpload::FlashChecksum(file);
        for (int k = 0; k < 4; ++k)
            file[12 + k] = static_cast<uint8_t>(sum >> (24 - 8 * k));
        const std::filesystem::path p = BenchFile("flash.bin");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed out.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        return p;
    }();
    return path;
}

} // namespace

static void BM_IvraFlashFileReadAndChecked(benchmark::State& state)
{
    const std::filesystem::path& path = FlashFile();
    const std::vector<uint8_t> first = ReadAll(path);
    // The 64 bytes after the header serve as the expected layout, so the file is checked against
    // its own block.
    const std::vector<uint8_t> layout(first.begin() + 16, first.begin() + 80);
    for (auto _ : state) {
        // The read is timed with the check, so the plain read below can be taken off to leave the
        // check's cost.
        const std::vector<uint8_t> file = ReadAll(path);
        if (IvraUpload::CheckFlashData(file, layout) != IvraUpload::EFlashCheck::Valid) {
            // SkipWithError does not leave the loop by itself.
            state.SkipWithError("the file did not check");
            break;
        }
    }
}
BENCHMARK(BM_IvraFlashFileReadAndChecked)->Unit(benchmark::kMillisecond);

static void BM_PlainReadOfTheSameFlashFile(benchmark::State& state)
{
    // Fetched before the loop, so making the file is never timed.
    const std::filesystem::path& path = FlashFile();
    for (auto _ : state) {
        std::vector<uint8_t> file = ReadAll(path);
        benchmark::DoNotOptimize(file.data());
    }
}
BENCHMARK(BM_PlainReadOfTheSameFlashFile)->Unit(benchmark::kMillisecond);
