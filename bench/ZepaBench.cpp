// The first wall panel at full size: a push of 40 pages near 1400 bytes over
// loopback to the simulated panel, beside the same frames through a bare UDP
// echo and beside the sum of their wait periods; a system of 10 such panels
// saved and opened, beside a plain write and read of the same bytes; the
// panel picture's 256 chunks beside as many bare round trips; and a full
// repaint of the drawn panel on a source-select page beside the same
// primitives drawn with QPainter straight.
#include <memory>
#include <optional>
#include <string>

#include <QPainter>
#include <benchmark/benchmark.h>

#include "bench/OffscreenApplication.h"
#include "controls/BaseControl.h"
#include "bench/PushBench.h"
#include "bench/SystemFileRoundTrip.h"
#include "core/codec/FamilyIds.h"
#include "core/codec/ProtocolCommands.h"
#include "devices/zepa/ZepaControlPanel.h"
#include "devices/zepa/ZepaDevice.h"
#include "devices/zepa/ZepaFamily.h"
#include "devices/zepa/ZepaPicture.h"
#include "platform/QtDrawing.h"
#include "platform/Surface.h"
#include "tests/peer/SimulatedSelva.h"
#include "tests/peer/SimulatedZepa.h"

namespace {

using namespace LoopbackBench;
using CBenchZepa = CAckCountingDevice<CZepaDevice>;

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

std::unique_ptr<CBenchZepa> MakeFilled(CCore& core, int32_t id)
{
    auto device = std::make_unique<CBenchZepa>(&core, ModelCode::Zepa, id, "Bench", CMacAddress());
    FillPages(*device);
    return device;
}

// The simulated panel on a loopback address of its own.
std::unique_ptr<CSimulatedZepa> StartPeer(std::string& error)
{
    std::optional<SSimulatedDeviceConfig> config = CSimulatedSelva::LoopbackConfig("bench-zepa-push", &error);
    if (!config)
        return nullptr;
    config->modelCode = CSimulatedZepa::DefaultConfig().modelCode;
    config->infoLength = CSimulatedZepa::DefaultConfig().infoLength;
    auto peer = std::make_unique<CSimulatedZepa>(*config);
    if (!peer->Start(&error))
        return nullptr;
    return peer;
}

void FillSystem(SBenchCore& bench)
{
    for (int d = 0; d < kPanels; ++d) {
        auto device = bench.core->CreateDevice(ModelCode::Zepa, 0, "");
        FillPages(*static_cast<CZepaDevice*>(device.get()));
        bench.core->AddDevice(std::move(device), 0, false);
    }
}

} // namespace

// Counters: milliseconds of the push and of the echo, the sum of the wait
// periods, and the push's ratios to the echo and to that floor.
static void BM_ZepaPushBesideUdpEchoAndTickFloor(benchmark::State& state)
{
    std::string error;
    const std::unique_ptr<CSimulatedZepa> peer = StartPeer(error);
    RunFullPush<CZepaDevice>(state, MakeFilled, peer ? peer->DeviceEndpoint().address().to_string() : "", error);
}
BENCHMARK(BM_ZepaPushBesideUdpEchoAndTickFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

static void BM_SaveAndOpenZepaSystem(benchmark::State& state)
{
    SBenchCore system(RegisterZepaFamily);
    FillSystem(system);
    SBenchCore opened(RegisterZepaFamily);
    RunSaveAndOpen(state, system, opened);
}
BENCHMARK(BM_SaveAndOpenZepaSystem)->Unit(benchmark::kMillisecond);

static void BM_PlainWriteAndReadOfTheSameZepaBytes(benchmark::State& state)
{
    SBenchCore system(RegisterZepaFamily);
    FillSystem(system);
    RunPlainWriteAndRead(state, system);
}
BENCHMARK(BM_PlainWriteAndReadOfTheSameZepaBytes)->Unit(benchmark::kMillisecond);

// --- The panel picture and the drawn panel ------------------------------------------

// Counters: milliseconds of the 256-chunk upload, of 256 bare round trips of
// the same frames through a UDP echo, and the upload's ratio to the echo.
static void BM_ZepaPictureUploadBesideUdpEcho(benchmark::State& state)
{
    using namespace std::chrono_literals;
    std::string error;
    const std::unique_ptr<CSimulatedZepa> peer = StartPeer(error);
    if (!peer) {
        state.SkipWithError(error.c_str());
        return;
    }
    CFamilyRegistry registry;
    CCore core(registry, LoopbackEnvironment());
    CBenchZepa device(&core, ModelCode::Zepa, 1, "Bench", CMacAddress());
    device.SetIpAddress(peer->DeviceEndpoint().address().to_string());
    // The connection's own push (timeouts and name) first.
    device.Connect(1);
    if (!device.WaitForAcks(2, 30s)) {
        state.SkipWithError("the connection's push did not finish");
        device.Disconnect();
        return;
    }
    const std::vector<uint32_t> words(kZepaPictureSide * kZepaPictureSide, 0xFF336699u);
    std::vector<CMessage> frames;
    for (uint32_t k = 0; k < kZepaPictureChunks; ++k) {
        const std::vector<uint8_t> chunk = BuildPictureChunk(words, k);
        frames.emplace_back(-1, 0, Command::WallPanelImage, static_cast<uint32_t>(chunk.size()), chunk.data());
    }
    CUdpEcho echo;
    uint64_t acks = 0;
    const SMeans means = TimeBesideEcho(
        state, "an upload did not finish", [&] { acks = device.Acks(); },
        [&] {
            {
                CDevice::CScopedLock lock(device);
                device.StartPictureUpload(words);
            }
            const bool done = device.WaitForAcks(acks + kZepaPictureChunks, 30s);
            CDevice::CScopedLock lock(device);
            device.EndPictureUpload();
            return done;
        },
        [&] {
            for (const CMessage& frame : frames)
                echo.RoundTrip(frame);
        });
    state.counters["chunks"] = kZepaPictureChunks;
    SetRatioCounters(state, "upload", means, 0);
    device.Disconnect();
}
BENCHMARK(BM_ZepaPictureUploadBesideUdpEcho)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

namespace {

constexpr int kPanelWidth = 840;
constexpr int kPanelHeight = 700;
const CRectangle kWholePanel(0, 0, kPanelWidth, kPanelHeight);

// A panel on a source-select page with two outputs, four states and their
// sources, laid out at its content size.
struct SPanelBench : SOffscreenApplication {
    SPanelBench() : core(registry, CCoreEnvironment()), device(&core, ModelCode::Zepa, 1, "Bench", CMacAddress())
    {
        auto page = std::make_unique<CZepaSourceSelectItemData>("Sources");
        for (int32_t channel = 0; channel < 2; ++channel) {
            CRemoteItemEntry output;
            output.channel = channel;
            page->outputs.push_back(output);
        }
        for (int s = 0; s < 4; ++s) {
            CSourceSelectGroup state;
            state.name = "State " + std::to_string(s + 1);
            state.entries = page->outputs;
            page->states.push_back(state);
        }
        device.SetPage(0, std::move(page));
        panel = std::make_unique<CZepaControlPanel>(device, &core);
        panel->RebuildSurface(kPanelWidth, kPanelHeight);
        panel->OnSize(kWholePanel);
        panel->SetCaptionLog(&captions);
        panel->RedrawRect(kWholePanel, false, true);
        panel->SetCaptionLog(nullptr);
        for (CBaseControl* control : panel->GetControlList())
            if (control->IsVisible())
                controls.push_back(control->GetBoundingRect());
    }
    ~SPanelBench() { panel.reset(); }

    CFamilyRegistry registry;
    CCore core;
    CZepaDevice device;
    std::unique_ptr<CZepaControlPanel> panel;
    std::vector<std::pair<CRectangle, std::string>> captions;
    std::vector<CRectangle> controls;
};

SPanelBench& PanelBench()
{
    static SPanelBench bench;
    return bench;
}

void ReadBack(CSurface& surface)
{
    benchmark::DoNotOptimize(surface.GetPixel(0, 0));
}

} // namespace

static void BM_ZepaSourceSelectFullRepaint(benchmark::State& state)
{
    SPanelBench& b = PanelBench();
    for (auto _ : state) {
        b.panel->RedrawRect(kWholePanel, false, true);
        ReadBack(*b.panel->GetSurface());
    }
}
BENCHMARK(BM_ZepaSourceSelectFullRepaint)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same primitives with QPainter straight: the ground, a box per visible
// control and every caption the repaint drew.
static void BM_ZepaSourceSelectPrimitivesByQPainter(benchmark::State& state)
{
    SPanelBench& b = PanelBench();
    CSurface surface(kPanelWidth, kPanelHeight);
    QFont font("Oxygen");
    for (auto _ : state) {
        QPainter p(&surface.GetImpl().image);
        p.fillRect(QRect(0, 0, kPanelWidth, kPanelHeight), QColor(0x60, 0x60, 0x60));
        p.setRenderHint(QPainter::Antialiasing);
        for (const CRectangle& r : b.controls)
            p.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), QColor(0, 0, 0, 0xB0));
        p.setPen(Qt::white);
        for (const auto& [r, text] : b.captions) {
            font.setPointSizeF(10);
            p.setFont(font);
            p.drawText(QRect(r.left, r.top, r.Width(), r.Height()), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromStdString(text));
        }
        p.end();
        ReadBack(surface);
    }
}
BENCHMARK(BM_ZepaSourceSelectPrimitivesByQPainter)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
