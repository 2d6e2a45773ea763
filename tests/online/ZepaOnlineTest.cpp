// A simulated first wall panel and a simulated Selva in the lab's peer
// namespaces, found by the core's discovery with both families registered:
// the panel pulled and a page pushed, a press on the panel mirrored into the
// processor's model without messaging the processor, and a processor's gain
// edit reported to the panel, and the panel's own commands reaching it.
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/transport/TransportEnvironment.h"
#include "devices/selva/SelvaDevice.h"
#include "devices/selva/SelvaFamily.h"
#include "devices/zepa/ZepaDevice.h"
#include "devices/zepa/ZepaFamily.h"
#include "platform/FileDialog.h"
#include "platform/NetworkInterfaces.h"
#include "shell/ProgressDialog.h"
#include "tests/netns/NetnsLab.h"
#include "tests/online/LabPeer.h"
#include "tests/peer/SimulatedSelva.h"
#include "tests/peer/SimulatedZepa.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeSidebar.h"
#include "tests/support/OfflineNetwork.h"

using namespace std::chrono_literals;

namespace {

// The 0x02 in the first byte marks both addresses as locally administered, so they can't clash
// with a vendor's. The tests look the devices up by them, and the panel's page entries name the
// Selva by its own.
const uint8_t kZepaMac[6] = {0x02, 0x40, 0x01, 0x00, 0x00, 0x11};
const uint8_t kSelvaMac[6] = {0x02, 0x51, 0x00, 0x00, 0x00, 0x22};

// Discovery runs over the interfaces the platform really reports, not a fixed list, since the
// peers answer from real network namespaces. Only the timings and the data folder are the test's
// own.
CCoreEnvironment LabEnvironment(const CTempDir& dataFolder)
{
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
    environment.interfaceReader = [] { return platform::ReadNetworkInterfaces(); };
    environment.timings = ShortTransportTimings();
    AddTransport(environment);
    return environment;
}

class ZepaOnlineLab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here leaves SetUp at once, so everything below stays null. GoogleTest still calls
        // TearDown, which is why that checks the core first.
        if (!CNetnsLab::UnavailableReason().empty())
            GTEST_SKIP() << CNetnsLab::UnavailableReason();
        lab = std::make_unique<CNetnsLab>();
        RegisterZepaFamily(registry);
        RegisterSelvaFamily(registry);
        registry.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore&) { return std::make_unique<CFakeSidebar>(); });
        core = std::make_unique<CCore>(registry, LabEnvironment(dataFolder));
        // Core and window point at each other from here on; TearDown undoes both links before the
        // core goes.
        core->SetMainWindow(&window);
        window.SetCore(core.get());

        const int zepaPeer = lab->AddPeer();
        SSimulatedDeviceConfig zepaConfig = CSimulatedZepa::DefaultConfig();
        zepaConfig.mac = CMacAddress(kZepaMac);
        const int selvaPeer = lab->AddPeer();
        SSimulatedDeviceConfig selvaConfig = CSimulatedSelva::DefaultConfig();
        selvaConfig.mac = CMacAddress(kSelvaMac);
        zepa = StartSimulatedInPeer<CSimulatedZepa>(*lab, zepaPeer, zepaConfig);
        selva = StartSimulatedInPeer<CSimulatedSelva>(*lab, selvaPeer, selvaConfig);
        zepa->EditModel([](ZepaPeer::CModel& model) {
            model.name = "Lobby";
            model.pages[0] = ZepaPeer::PresetRecallEvent(0, "Scenes", {{CMacAddress(kSelvaMac), 2}});
            model.pages[1] = ZepaPeer::RoutingEvent(1, "Mutes", {{CMacAddress(kSelvaMac), 301, 0, 4, 0, 1}});
        });
        // Each channel linked to itself alone, as the family keeps a new
        // device; slot 2 holds a preset the panel can recall.
        selva->EditModel([](SelvaPeer::CModel& model) {
            // A mask counts inputs and outputs apart, each from bit 0. Channel 2 and channel 6
            // both get 0x04, and channel 11 gets 1 << 7 = 0x80, the last bit that fits the byte.
            auto& masks = model.presets[0].header.linkMasks;
            for (int c = 0; c < 12; ++c)
                masks[c] = static_cast<uint8_t>(1u << (c < 4 ? c : c - 4));
            // Slot 2 sits at entry 3, one past its slot number. Its header and settings are copied
            // from entry 0, so the gain of -700 on the first input is the one difference by which
            // a recall can be recognised.
            SelvaPeer::SPreset& preset = model.presets[3];
            preset.headerSeen = true;
            preset.header = model.presets[0].header;
            preset.settings = model.presets[0].settings;
            preset.settings.inputs[0].gain.gain = -700;
        });
    }
    void TearDown() override
    {
        // The order matters: go offline, let the window work off what that left behind, cut the
        // pointers both ways, and only then destroy the core. The simulators stop afterwards, so
        // the core never talks to a peer that has gone.
        if (core) {
            core->SetOnline(false);
            window.Pump();
            window.SetCore(nullptr);
            core->SetMainWindow(nullptr);
            core.reset();
        }
        zepa.reset();
        selva.reset();
    }

    // Looks the device up afresh on each call and gives null while it is not found or is of
    // another type. The core owns the result, so it must not be kept past the core.
    CZepaDevice* Panel() const { return dynamic_cast<CZepaDevice*>(core->FindDeviceByMac(CMacAddress(kZepaMac))); }
    CSelvaDevice* Processor() const
    {
        return dynamic_cast<CSelvaDevice*>(core->FindDeviceByMac(CMacAddress(kSelvaMac)));
    }
    // Goes online and pumps the window until both devices are connected, have finished loading and
    // show the content planted in SetUp. Returns false if the core refuses to go online or 15
    // seconds pass, so callers assert on it before using Panel() or Processor().
    bool OnlineAndPulled()
    {
        // Set before going online, because this mode decides that the devices' content is fetched.
        core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
        if (!core->SetOnline(true))
            return false;
        return window.PumpUntil(
            [&] {
                // Both are null until discovery has found them, so they are looked up again on
                // each turn and tested before use.
                CZepaDevice* panel = Panel();
                CSelvaDevice* processor = Processor();
                return panel && processor && panel->IsConnected() && !panel->IsLoading() &&
                       panel->GetPageCount() == 2 && processor->IsConnected() && !processor->IsLoading() &&
                       processor->IsPresetUsed(2);
            },
            15s);
    }

    // Members are destroyed in reverse order: the lab outlives the simulators running in its
    // peers, and the registry, folder and window outlive the core that uses them.
    std::unique_ptr<CNetnsLab> lab;
    CFamilyRegistry registry;
    CTempDir dataFolder;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    std::unique_ptr<CSimulatedZepa> zepa;
    std::unique_ptr<CSimulatedSelva> selva;
};

} // namespace

TEST_F(ZepaOnlineLab, FoundPulledAndAPagePushed)
{
    ASSERT_TRUE(OnlineAndPulled());
    CZepaDevice& panel = *Panel();
    EXPECT_EQ(panel.GetName(), "Lobby");
    EXPECT_EQ(panel.GetFirmwareVersion(), CSimulatedZepa::kFirmware);
    auto* recall = dynamic_cast<CZepaPresetRecallItemData*>(panel.GetPage(0));
    ASSERT_NE(recall, nullptr);
    EXPECT_EQ(recall->GetName(), "Scenes");
    ASSERT_EQ(recall->entries.size(), 1u);
    EXPECT_EQ(recall->entries[0].mac, CMacAddress(kSelvaMac));
    EXPECT_EQ(recall->entries[0].presetSlot, 2);
    EXPECT_NE(dynamic_cast<CZepaRoutingChangeItemData*>(panel.GetPage(1)), nullptr);

    // A page edited here reaches the panel as its record.
    recall->entries[0].presetSlot = 5;
    // Taken before the send, so that the wait below accepts only a frame recorded after this
    // point.
    const uint64_t before = zepa->LastSequence();
    {
        // The lock covers the send alone and is released before the waits, which need the device's
        // own work to go on.
        CDevice::CScopedLock lock(panel);
        panel.SendPage(0);
    }
    ASSERT_TRUE(zepa->WaitForFrame(Command::StorePreset, 3s, before));
    // The simulator records a frame before its model takes it, and the pulled
    // record has the same size: wait for the record itself.
    const auto expected = ZepaPeer::PresetRecallEvent(0, "Scenes", {{CMacAddress(kSelvaMac), 5}});
    window.PumpUntil([&] { return zepa->Model().pages[0] == expected; }, 3s);
    // If the wait above ran out of time, this fresh copy still holds the old record and the
    // comparison below fails, so the wait's own result need not be checked.
    const ZepaPeer::CModel model = zepa->Model();
    EXPECT_EQ(model.pages[0], expected);
    EXPECT_EQ(zepa->RefusedCount(), 0u);
}

TEST_F(ZepaOnlineLab, AGainEditIsReportedToThePanelAndAPressRecallsLocally)
{
    ASSERT_TRUE(OnlineAndPulled());
    CSelvaDevice& processor = *Processor();
    // A gain edit in the processor's panel reaches the panel as the report.
    const uint64_t reportsBefore = zepa->LastSequence();
    std::vector<CRectangle> rects;
    core->SetParameterValue(CParameterValue({processor.GetId(), 6, 0, 0, 0, 0}, -1200), rects, nullptr, true, false,
                            false);
    const auto report = zepa->WaitForFrame(Command::RemoteGains, 3s, reportsBefore);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->frame.GetPayloadLength(), 192u);
    // The gains start at byte 16 as little-endian 32-bit numbers indexed by channel, so channel 6
    // is read at 16 + 24 = 40.
    EXPECT_EQ(GetI32LE(report->frame.GetPayload() + 16 + 6 * 4), -1200);
    // The model takes the frame just after recording it.
    EXPECT_TRUE(window.PumpUntil([&] { return zepa->Model().gainReports == 1; }, 3s));

    // A press on the panel: mirrored into the processor's model only.
    window.PumpUntil([] { return false; }, 200ms); // the report's own frames settle
    // Taken after the pause, so that frames caused by the gain edit are not counted against the
    // press.
    const uint64_t before = selva->LastSequence();
    ASSERT_TRUE(zepa->SendPanelEvent(ZepaPeer::PresetRecallEvent(0, "Scenes", {{CMacAddress(kSelvaMac), 2}})));
    // The current preset is held as slot number plus one: slot 2 shows as 3, and 0 is left for
    // none.
    ASSERT_TRUE(window.PumpUntil([&] { return processor.GetInfo().currentPreset == 3; }, 3s));
    // The -700 comes from the preset planted in SetUp. As the processor is sent nothing, it must
    // have been taken from the copy the core pulled.
    EXPECT_EQ(processor.GetCurrentSettings().gains[0].GetSettings().gain, -700);
    // The condition is constantly false, so this pumps for the whole 200 ms and gives an unwanted
    // frame time to arrive before the list is read.
    window.PumpUntil([] { return false; }, 200ms);
    for (const auto& received : selva->Received()) {
        if (received.sequence > before && received.link == CSimulatedDevice::ELink::Device) {
            EXPECT_EQ(received.frame.GetCommand(), Command::KeepAlive) << "the processor is sent nothing for it";
        }
    }
}

TEST_F(ZepaOnlineLab, ThePanelsCommandsReachItAndThePictureRunsToItsLastChunk)
{
    // QApplication keeps references to argc and argv for its whole life, so they are static and
    // not temporaries.
    static int argc = 1;
    static char name[] = "zepa_online_tests";
    static char* argv[] = {name, nullptr};
    // The platform plugin is chosen when the application object is built, so this must come before
    // it. A value already set from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QApplication>(argc, argv);
    ASSERT_TRUE(OnlineAndPulled());
    CZepaDevice& panel = *Panel();
    std::vector<CRectangle> rects;
    // Writes a device-level parameter (channel -1) through the core, then pumps once so that work
    // posted by it runs before the next write.
    const auto write = [&](int parameter, int32_t number) {
        core->SetParameterValue(CParameterValue({panel.GetId(), -1, 0, parameter, 0, 0}, number,
                                                ValueKind::Enumeration),
                                rects, nullptr, true, false, true);
        window.Pump();
    };

    // The timeouts, clamped, and the deletion of the last page.
    write(28, 0);
    // Values outside the range are clamped, not refused: this 500 arrives as 120 and the 0 above
    // as 1.
    write(29, 500);
    // The deletion acts on the current page, so that is selected first. Page 1 is the last of the
    // two.
    panel.SetCurrentPage(1);
    write(6, 1);
    ASSERT_TRUE(window.PumpUntil(
        [&] {
            const ZepaPeer::CModel model = zepa->Model();
            return model.screensaver == 1 && model.displayOff == 120 && model.pages[1].empty();
        },
        3s));

    // The picture: 256 chunks, each taken, the progress at 100 at the end.
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(0xFF336699u);
    const std::filesystem::path file = dataFolder.Path() / "panel.bmp";
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "BMP"));
    const auto previousFile = SetFileDialogHook([&file](const SFileDialog&) { return CString(file.wstring()); });
    int progress = -1;
    // Stands in for the dialog's modal loop. The transfer needs both the window's queue and Qt's
    // events to advance, and the progress is copied out because the dialog is gone once the write
    // returns.
    const auto previousRun = CModalDialogHook<CProgressDialog>::Set([&](CProgressDialog& dialog) {
        window.PumpUntil(
            [&] {
                QCoreApplication::processEvents();
                return dialog.GetProgress() == 100;
            },
            15s);
        progress = dialog.GetProgress();
        return IDOK;
    });
    const uint64_t before = zepa->LastSequence();
    // The whole upload happens inside this call, as the hook pumps until it is done. No assertion
    // that could leave the test stands between setting and restoring the hooks.
    write(27, 1);
    CModalDialogHook<CProgressDialog>::Set(previousRun);
    SetFileDialogHook(previousFile);
    EXPECT_EQ(progress, 100);
    EXPECT_EQ(panel.GetPictureChunk(), 256u);
    std::vector<uint32_t> chunks;
    // Each image payload begins with its chunk number, so the collected list shows a gap, a repeat
    // or a wrong order.
    for (const auto& received : zepa->Received())
        if (received.sequence > before && received.frame.GetCommand() == Command::WallPanelImage)
            chunks.push_back(GetU32LE(received.frame.GetPayload()));
    ASSERT_EQ(chunks.size(), 256u);
    for (uint32_t k = 0; k < 256; ++k)
        EXPECT_EQ(chunks[k], k);
    EXPECT_EQ(zepa->RefusedCount(), 0u);
}
