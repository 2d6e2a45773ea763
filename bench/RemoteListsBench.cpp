// The available gains of a wall-panel page refilled from 100 Selva
// processors (4,400 targets against a page of 50 entries) beside a plain
// copy of the same entries; and a full redraw of the remote file panel
// beside the same kind of primitives drawn by QPainter directly.
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "bench/BenchCore.h"
#include "bench/OffscreenApplication.h"
#include "core/codec/DpiScale.h"
#include "core/codec/RemoteFileBasicPage.h"
#include "core/codec/RemotePresetRecallItemData.h"
#include "devices/remotes/DeviceGainListControl.h"
#include "devices/remotes/RemoteFileConfigPanel.h"
#include "devices/selva/SelvaDevice.h"
#include "platform/Surface.h"

namespace {

constexpr int kProcessors = 100;
// More than the 44 targets of one processor (4,400 over 100), so filling the page takes entries
// from two of them.
constexpr int kPageEntries = 50;
constexpr int kWidth = 840;
constexpr int kHeight = 700;

// The system the list and panel benches share in form, each building its own before its timed
// loop: the processors, a filled page, an empty list of available gains, and a remote file with
// users and pages for the panel to show.
struct SWallSystem : SBenchCore {
    SWallSystem()
        : SBenchCore([](CFamilyRegistry& registry) {
              // The application and a fixed screen scale come before the panel's registration, so
              // that what the panel draws does not depend on the screen of the machine.
              OffscreenApplication();
              SetScreenDpi(96);
              RegisterRemoteFilePanel(registry);
          })
    {
        for (int d = 1; d <= kProcessors; ++d) {
            // The number goes into the last two bytes, which gives each processor an address of
            // its own: number 100 ends in 00 64.
            const uint8_t bytes[6] = {2, 0, 0, 0, static_cast<uint8_t>(d >> 8), static_cast<uint8_t>(d)};
            auto device = std::make_unique<CSelvaDevice>(core.get(), 301, d, "Processor " + std::to_string(d),
                                                         CMacAddress(bytes));
            for (int slot = 0; slot < 10; ++slot)
                device->SetPresetUsed(slot, true);
            core->AppendDevice(std::move(device));
        }
        panel = dynamic_cast<CRemoteFileConfigPanel*>(core->GetRemoteFileConfigPanel());
        // Both calls add to the same vector. At 44 entries each it holds 88, and the page takes
        // the first 50: 44 of the first processor and 6 of the second. With fewer than 50 offered,
        // the indexing below would run past the end.
        std::vector<CRemoteItemEntry> offered;
        core->GetDevices()[0]->GetGainItems(offered, 0);
        core->GetDevices()[1]->GetGainItems(offered, 0);
        page = std::make_unique<CDeviceGainListControl>(panel, nullptr, 0, 0, 0, 300, 100);
        available = std::make_unique<CDeviceGainListControl>(panel, nullptr, 0, 0, 0, 300, 100);
        for (int i = 0; i < kPageEntries; ++i)
            page->AppendEntry(offered[static_cast<size_t>(i)]);

        for (int u = 0; u < 5; ++u)
            core->GetRemoteFile().AppendUser(std::make_unique<CRemoteUser>("User " + std::to_string(u + 1)));
        for (int p = 0; p < 5; ++p) {
            auto remotePage = std::make_unique<CRemoteFileBasicPage>();
            remotePage->SetName("Page " + std::to_string(p + 1));
            // The five lowest bits, as many as the users appended above.
            remotePage->SetUserMask(0x1F);
            for (int i = 0; i < 6; ++i) {
                auto item = std::make_unique<CRemotePresetRecallItemData>();
                item->SetName("Recall " + std::to_string(i + 1));
                remotePage->AppendItem(std::move(item));
            }
            core->GetRemoteFile().AppendPage(std::move(remotePage));
        }
        // Comes last, so that the surface is built with the users and pages in place.
        panel->RebuildSurface(kWidth, kHeight);
    }
    // The panel's lists go before the core's panels.
    ~SWallSystem()
    {
        page.reset();
        available.reset();
    }

    // Borrowed from the core and not deleted here, unlike the two lists below.
    CRemoteFileConfigPanel* panel = nullptr;
    std::unique_ptr<CDeviceGainListControl> page;
    std::unique_ptr<CDeviceGainListControl> available;
};

void BM_AvailableGainsRefill(benchmark::State& state)
{
    SWallSystem system;
    std::vector<CRemoteItemEntry> offered;
    for (auto _ : state) {
        // Each iteration starts from an empty list; otherwise it would grow by a whole refill
        // every time.
        system.available->ClearEntries();
        for (const auto& device : system.core->GetDevices()) {
            // The gain items are added to what the vector holds, so without this the entries of
            // earlier processors would be offered again with each later one.
            offered.clear();
            device->GetGainItems(offered, 0);
            // Each target is looked up in the page, which is the work the plain copy lacks. If
            // each page entry matches one target, 4,350 of 4,400 remain.
            for (const CRemoteItemEntry& entry : offered)
                if (!system.page->ContainsEntry(entry))
                    system.available->AppendEntry(entry);
        }
        system.available->ClampScroll();
    }
    state.counters["available"] = system.available->GetItemCount();
}
BENCHMARK(BM_AvailableGainsRefill)->Unit(benchmark::kMicrosecond);

void BM_AvailableGainsPlainCopy(benchmark::State& state)
{
    SWallSystem system;
    std::vector<CRemoteItemEntry> all;
    for (const auto& device : system.core->GetDevices())
        device->GetGainItems(all, 0);
    // Declared outside the loop, so its storage is allocated in the first iteration and reused by
    // the later ones.
    std::vector<CRemoteItemEntry> copy;
    for (auto _ : state) {
        copy.assign(all.begin(), all.end());
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["entries"] = static_cast<double>(all.size());
}
BENCHMARK(BM_AvailableGainsPlainCopy)->Unit(benchmark::kMicrosecond);

void BM_RemoteFilePanelFullRedraw(benchmark::State& state)
{
    SWallSystem system;
    // Covers the whole panel, at the size its surface got in the constructor, so no iteration pays
    // for building the surface.
    const CRectangle all(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        benchmark::DoNotOptimize(system.panel->RedrawRect(all, true, true));
        // Reading the surface finishes the drawing, as showing it does.
        benchmark::DoNotOptimize(system.panel->GetSurface()->GetPixel(0, 0));
    }
}
BENCHMARK(BM_RemoteFilePanelFullRedraw)->Unit(benchmark::kMicrosecond);

// The backdrop, three framed lists of rows with their texts, the captions
// and the buttons' faces.
void BM_RemoteFilePanelPrimitivesByQPainter(benchmark::State& state)
{
    // Qt needs the application object before fonts are used and text is drawn.
    OffscreenApplication();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QFont font(QStringLiteral("Oxygen"));
    // Gives 9.35 points.
    font.setPointSizeF(11 * 0.85);
    for (auto _ : state) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient shade(0, -2, 0, kHeight + 2);
        shade.setColorAt(0.0, QColor(40, 40, 40));
        shade.setColorAt(0.5, QColor(80, 80, 80));
        shade.setColorAt(1.0, QColor(40, 40, 40));
        // The shade is opaque and covers the whole image, so nothing of the previous iteration, or
        // of the image's uninitialised start, shows through.
        p.fillRect(image.rect(), shade);
        p.setFont(font);
        for (int list = 0; list < 3; ++list) {
            // The lists start at 100, 250 and 400. Each is 100 high, which leaves 50 between them
            // for the caption and buttons drawn above a box.
            const QRect box(50, 100 + list * 150, 300, 100);
            p.fillRect(box, QColor(0, 0, 0, 176));
            p.setPen(Qt::white);
            p.drawRect(box);
            for (int row = 0; row < 6; ++row) {
                // Six rows of 14 after a margin of 2 end at 86, inside the box of 100.
                const QRect line(52, box.top() + 2 + row * 14, 296, 14);
                p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1. Row").arg(row + 1));
            }
            p.drawText(QRect(50, box.top() - 40, 150, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Users"));
            for (int b = 0; b < 2; ++b)
                p.drawRoundedRect(QRect(120 + b * 25, box.top() - 35, 20, 20), 5, 5);
        }
        p.drawRoundedRect(QRect(690, 50, 100, 30), 5, 5);
        // Ends the painting before the image's bits are read.
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RemoteFilePanelPrimitivesByQPainter)->Unit(benchmark::kMicrosecond);

} // namespace
