// What a Selva device costs before and when its panel is first opened. The
// memory of 1 and of 100 devices added to a system as the program adds them
// (subtracted, per device) beside the same for bare device models, built
// without the family's panel: the floor of a device that holds only its
// settings. The first opening of a panel at 1000 x 700 (asked for, laid out,
// drawn and read back) beside a full redraw of a panel already open and
// beside the first opening of an empty panel, the floor of any opening; also
// the first opening after a pause in which the drawing threads sat idle.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

#include <QThreadPool>
#include <benchmark/benchmark.h>

#include "bench/OffscreenApplication.h"
#include "bench/SelvaBenchCore.h"
#include "controls/BaseControlPanel.h"
#include "core/codec/DrawingHelpers.h"
#include "devices/selva/SelvaDevice.h"
#include "platform/Surface.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kModel = 301;
constexpr int kMany = 100;

// The application comes before the core.
struct SBench : SOffscreenApplication, SSelvaBenchCore {
};

SBench& Bench()
{
    static SBench bench;
    return bench;
}

double ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

std::unique_ptr<CDevice> ModelOnly(CCore& core)
{
    static int32_t lastId = 1000;
    return std::make_unique<CSelvaDevice>(&core, kModel, ++lastId, "Bench", CMacAddress());
}

// Adds devices to the system until it holds count of them.
void AddUpTo(CCore& core, bool withFamily, int count)
{
    while (static_cast<int>(core.GetDevices().size()) < count)
        core.AddDevice(withFamily ? core.CreateDevice(kModel, 0, "") : ModelOnly(core), 0, false);
}

// Per device: memory of kMany devices less that of one, over kMany - 1.
void MeasureDevices(benchmark::State& state, bool withFamily)
{
    SBench& b = Bench();
    double rss = 0;
    double heap = 0;
    for (auto _ : state) {
        b.core->NewSystem(false);
        malloc_trim(0);
        AddUpTo(*b.core, withFamily, 1);
        const double rss1 = ResidentBytes();
        const double heap1 = HeapBytes();
        AddUpTo(*b.core, withFamily, kMany);
        rss = (ResidentBytes() - rss1) / (kMany - 1);
        heap = (HeapBytes() - heap1) / (kMany - 1);
        state.PauseTiming();
        b.core->NewSystem(false);
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["rss_per_device"] = rss;
    state.counters["heap_per_device"] = heap;
}

void BM_DevicesAsTheProgramAddsThem(benchmark::State& state)
{
    MeasureDevices(state, true);
}

// The floor: the device models alone.
void BM_DeviceModelsOnly(benchmark::State& state)
{
    MeasureDevices(state, false);
}

// A panel without controls: what giving any panel its surface costs.
class CEmptyPanel : public CBaseControlPanel
{
public:
    CEmptyPanel() : CBaseControlPanel(nullptr) {}
    std::string GetPanelName() override { return "Empty"; }
};

void OpenEmptyPanel()
{
    CEmptyPanel panel;
    panel.RebuildSurface(kWidth, kHeight);
    benchmark::DoNotOptimize(panel.GetSurface()->GetPixel(kWidth / 2, kHeight / 2));
}

// What the program's own window has drawn before any panel opens: a
// caption in the panels' face, so that finding the installed fonts is not
// counted to the first panel.
class CCaptionPanel : public CEmptyPanel
{
public:
    void DrawBackground(const CRectangle& clip) override
    {
        CEmptyPanel::DrawBackground(clip);
        DrawTextInRect(*m_graphics, CRectangle(10, 10, 200, 30), "Oxygen", 8, "System", kTextAlignLeft,
                       CColour(0xFFFFFFFFu));
    }
};

void WarmDrawing()
{
    CCaptionPanel panel;
    panel.RebuildSurface(kWidth, kHeight);
    benchmark::DoNotOptimize(panel.GetSurface()->GetPixel(kWidth / 2, kHeight / 2));
}

// The floor: an empty panel opened.
void BM_EmptyPanelFirstOpen(benchmark::State& state)
{
    Bench();
    for (auto _ : state)
        OpenEmptyPanel();
}

CDevice* AddSelva(CCore& core)
{
    return core.AddDevice(core.CreateDevice(kModel, 0, ""), 0, false);
}

// The device's panel asked for, given its surface (laid out and drawn whole)
// and read.
void OpenPanel(CDevice& device)
{
    auto* panel = dynamic_cast<CBaseControlPanel*>(device.GetControlPanel());
    panel->RebuildSurface(kWidth, kHeight);
    benchmark::DoNotOptimize(panel->GetSurface()->GetPixel(kWidth / 2, kHeight / 2));
}

// The first panel the process ever opens, when none of the pictures were
// asked for before: one iteration, as the first bench of its run (run the
// program several times for a median, filtered to this bench and its floor).
void BM_PanelFirstOpenOfProcess(benchmark::State& state)
{
    SBench& b = Bench();
    for (auto _ : state) {
        state.PauseTiming();
        b.core->NewSystem(false);
        CDevice* device = AddSelva(*b.core);
        // Drawing itself warmed, as by the program's own window.
        WarmDrawing();
        state.ResumeTiming();
        OpenPanel(*device);
    }
    b.core->NewSystem(false);
}
// Registered first so that it runs first.
BENCHMARK(BM_PanelFirstOpenOfProcess)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_DeviceModelsOnly)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DevicesAsTheProgramAddsThem)->Iterations(1)->Unit(benchmark::kMillisecond);

// One device added, its panel opened for the first time: asked for, given
// its surface (laid out and drawn whole) and read. Argument 1: beside another
// device whose panel is open, so that the pictures its look shares are
// loaded already.
void BM_PanelFirstOpen(benchmark::State& state)
{
    SBench& b = Bench();
    for (auto _ : state) {
        state.PauseTiming();
        b.core->NewSystem(false);
        if (state.range(0) == 1)
            AddSelva(*b.core)->GetControlPanel();
        CDevice* device = AddSelva(*b.core);
        state.ResumeTiming();
        OpenPanel(*device);
    }
    b.core->NewSystem(false);
}
BENCHMARK(BM_EmptyPanelFirstOpen)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelFirstOpen)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// A pause long enough for the pool to let its idle threads go, if it lets
// them go at all: they are made to go now rather than after its timeout.
void PauseAsLongAsThePoolKeepsIdleThreads()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int expiry = pool->expiryTimeout();
    if (expiry < 0)
        return;
    pool->setExpiryTimeout(1);
    // A waiting thread takes the new timeout up only after its next task:
    // every thread is given one.
    for (int i = 0; i < pool->maxThreadCount(); ++i)
        pool->start([] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
    pool->waitForDone();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pool->setExpiryTimeout(expiry);
}

// A panel opened, then a pause, then another device's panel opened for the
// first time: what a user meets who opens the next panel a while later.
void BM_PanelFirstOpenAfterPause(benchmark::State& state)
{
    SBench& b = Bench();
    for (auto _ : state) {
        state.PauseTiming();
        b.core->NewSystem(false);
        OpenPanel(*AddSelva(*b.core));
        PauseAsLongAsThePoolKeepsIdleThreads();
        CDevice* device = AddSelva(*b.core);
        state.ResumeTiming();
        OpenPanel(*device);
    }
    b.core->NewSystem(false);
}
BENCHMARK(BM_PanelFirstOpenAfterPause)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor: the same panel, open already, drawn whole again and read.
void BM_OpenPanelFullRedraw(benchmark::State& state)
{
    SBench& b = Bench();
    b.core->NewSystem(false);
    CDevice* device = AddSelva(*b.core);
    auto* panel = dynamic_cast<CBaseControlPanel*>(device->GetControlPanel());
    panel->RebuildSurface(kWidth, kHeight);
    const CRectangle all(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        panel->RedrawRect(all, false, true);
        benchmark::DoNotOptimize(panel->GetSurface()->GetPixel(kWidth / 2, kHeight / 2));
    }
    b.core->NewSystem(false);
}
BENCHMARK(BM_OpenPanelFullRedraw)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// Adding one device to the system as the program does, beside the bare
// model's construction.
void BM_AddDevice(benchmark::State& state)
{
    SBench& b = Bench();
    b.core->NewSystem(false);
    for (auto _ : state) {
        AddSelva(*b.core);
        state.PauseTiming();
        b.core->NewSystem(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddDevice)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_AddDeviceModelOnly(benchmark::State& state)
{
    SBench& b = Bench();
    b.core->NewSystem(false);
    for (auto _ : state) {
        b.core->AddDevice(ModelOnly(*b.core), 0, false);
        state.PauseTiming();
        b.core->NewSystem(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddDeviceModelOnly)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
