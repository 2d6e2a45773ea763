// A simulated touch wall panel and a simulated Selva in the lab's peer
// namespaces, found by the core's discovery with both families registered:
// the panel pulled whole (its clock two minutes behind), a change pushed
// back, a press on the panel mirrored into the processor's model without
// messaging the processor, and uploads that reach the panel whole.
#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include "core/codec/GainObj.h"
#include "core/codec/ProtocolCommands.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/transport/TransportEnvironment.h"
#include "devices/ivra/IvraDevice.h"
#include "devices/ivra/IvraFamily.h"
#include "devices/selva/SelvaDevice.h"
#include "devices/selva/SelvaFamily.h"
#include "platform/FileDialog.h"
#include "platform/NetworkInterfaces.h"
#include "shell/ProgressDialog.h"
#include "tests/ivra/IvraUploadBytes.h"
#include "tests/netns/NetnsLab.h"
#include "tests/online/LabPeer.h"
#include "tests/peer/SimulatedIvra.h"
#include "tests/peer/SimulatedSelva.h"
#include "tests/peer/ZepaPeerModel.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeSidebar.h"
#include "tests/support/GuiTest.h"
#include "tests/support/OfflineNetwork.h"

using namespace std::chrono_literals;

namespace {

// The first byte 0x02 marks both addresses as locally administered. The tests find the devices by
// them, and the panel's panes name the processor by kSelvaMac.
const uint8_t kIvraMac[6] = {0x02, 0x40, 0x05, 0x00, 0x00, 0x11};
const uint8_t kSelvaMac[6] = {0x02, 0x51, 0x00, 0x00, 0x00, 0x22};

CCoreEnvironment LabEnvironment(const CTempDir& dataFolder)
{
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
    // The adapters are read from the kernel, not faked; in the lab's network that leaves the
    // bridge as the one to go online on.
    environment.interfaceReader = [] { return platform::ReadNetworkInterfaces(); };
    environment.timings = ShortTransportTimings();
    AddTransport(environment);
    return environment;
}

// Packs the slot from bit 24 and the users from bit 8, with bit 0 set: Word(3, 3) is 0x03000301.
// Because of bit 0, even slot 0 gives a word other than zero.
uint32_t Word(uint32_t slot, uint32_t users)
{
    return slot << 24 | users << 8 | 1;
}

// On a widget application: an upload runs its progress dialog.
class IvraOnlineLab : public GuiTest
{
protected:
    // A skip returns before anything is built. TearDown still runs then, which is why it checks
    // core.
    void SetUp() override
    {
        if (!CNetnsLab::UnavailableReason().empty())
            GTEST_SKIP() << CNetnsLab::UnavailableReason();
        lab = std::make_unique<CNetnsLab>();
        RegisterIvraFamily(registry);
        RegisterSelvaFamily(registry);
        registry.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore&) { return std::make_unique<CFakeSidebar>(); });
        core = std::make_unique<CCore>(registry, LabEnvironment(dataFolder));
        core->SetMainWindow(&window);
        window.SetCore(core.get());

        // The first peer has index 0 and host number 10, the second index 1 and 11. Both start
        // from their default configuration, with only the address replaced.
        const int ivraPeer = lab->AddPeer();
        SSimulatedDeviceConfig ivraConfig = CSimulatedIvra::DefaultConfig();
        ivraConfig.mac = CMacAddress(kIvraMac);
        const int selvaPeer = lab->AddPeer();
        SSimulatedDeviceConfig selvaConfig = CSimulatedSelva::DefaultConfig();
        selvaConfig.mac = CMacAddress(kSelvaMac);
        ivra = StartSimulatedInPeer<CSimulatedIvra>(*lab, ivraPeer, ivraConfig);
        selva = StartSimulatedInPeer<CSimulatedSelva>(*lab, selvaPeer, selvaConfig);
        // Each channel linked to itself alone, as the family keeps a new device.
        selva->EditModel([](SelvaPeer::CModel& model) {
            // The bits count within a group, the first four channels and then the other eight:
            // channel 3 gets 0x08, channel 4 starts again at 0x01 and channel 11 gets 0x80.
            auto& masks = model.presets[0].header.linkMasks;
            for (int c = 0; c < 12; ++c)
                masks[c] = static_cast<uint8_t>(1u << (c < 4 ? c : c - 4));
        });
        // Fills the panel before any test goes online, so that a pull has distinct values to bring
        // back. Slots 0, 3 and 7 are used and the others left empty, which shows whether panes
        // land in their own slots.
        ivra->EditModel([](IvraPeer::CModel& model) {
            model.name = "Foyer";
            // In seconds. The core reports the same gap with the opposite sign, as about +120.
            model.clockOffset = -120;
            model.users = {{"Ann", 111111}, {"Ben", 222222}};
            model.panes[3] = IvraPeer::PresetRecallPane(3, "Scenes", 0xFF009CBE, {{CMacAddress(kSelvaMac), 2}});
            model.panes[0] = IvraPeer::RoutingPane(0, "Mutes", 0xFF00FF00, {{CMacAddress(kSelvaMac), 301, 0, 9, 0, 1}});
            model.panes[7] = IvraPeer::IPCommandPane(7, "Lights", 0xFF202020, {0xA5, 0x5A});
            // Positions 0, 1 and 2 show slots 3, 0 and 7, so a mix-up of position and slot would
            // be noticed.
            model.table[0] = Word(3, 3);
            model.table[1] = Word(0, 1);
            model.table[2] = Word(7, 2);
            // OnlineAndPulled waits for this name, so a change here has to be made there too.
            IvraPeer::STimedPreset& dawn = model.timedPresets[4];
            dawn.schedule = {0x0F, 6, 45, 0};
            dawn.name = "Dawn";
            dawn.entries = {{CMacAddress(kSelvaMac), 2}};
        });
    }
    void TearDown() override
    {
        // Goes offline while the window is still attached and pumps once for what that leaves
        // pending. Then the window and core let go of each other before the core is destroyed, and
        // the simulated devices go after it.
        if (core) {
            core->SetOnline(false);
            window.Pump();
            window.SetCore(nullptr);
            core->SetMainWindow(nullptr);
            core.reset();
        }
        ivra.reset();
        selva.reset();
    }

    // Looks the device up afresh on each call. It is null while the core has no device with this
    // address, or if that device is of another type.
    CIvraDevice* Panel() const { return dynamic_cast<CIvraDevice*>(core->FindDeviceByMac(CMacAddress(kIvraMac))); }
    CSelvaDevice* Processor() const
    {
        return dynamic_cast<CSelvaDevice*>(core->FindDeviceByMac(CMacAddress(kSelvaMac)));
    }
    // True once both devices are connected and loaded, so the tests may then dereference Panel()
    // and Processor(). It gives up at once if going online fails, else after 15 s.
    bool OnlineAndPulled()
    {
        // Set before going online, so that the devices' contents are fetched.
        core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
        if (!core->SetOnline(true))
            return false;
        return window.PumpUntil(
            [&] {
                // Looked up on every round, since discovery adds the devices while the window
                // pumps. The flags are not enough by themselves: pane 7 and the timed preset's
                // name must have arrived as well.
                CIvraDevice* panel = Panel();
                CSelvaDevice* processor = Processor();
                return panel && processor && panel->IsConnected() && !panel->IsLoading() &&
                       panel->GetItem(7) != nullptr && panel->TimedPreset(4).name == "Dawn" &&
                       processor->IsConnected() && !processor->IsLoading();
            },
            15s);
    }

    // Members are destroyed in reverse order, so the lab outlives everything that uses its
    // network, and the registry, data folder and window outlive the core.
    std::unique_ptr<CNetnsLab> lab;
    CFamilyRegistry registry;
    CTempDir dataFolder;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    std::unique_ptr<CSimulatedIvra> ivra;
    std::unique_ptr<CSimulatedSelva> selva;
};

} // namespace

TEST_F(IvraOnlineLab, FoundPulledWholeAndAChangePushedBack)
{
    ASSERT_TRUE(OnlineAndPulled());
    CIvraDevice& panel = *Panel();
    EXPECT_EQ(panel.GetModelCode(), 405);
    EXPECT_EQ(panel.GetName(), "Foyer");
    EXPECT_EQ(panel.GetFirmwareVersion(), CSimulatedIvra::kFirmware);
    EXPECT_EQ(panel.GetFailedLoads(), 0u);
    // A copy from before the changes; the pushed page table is compared with it at the end.
    const IvraPeer::CModel model = ivra->Model();
    // Goes over every position, so the ones the setup left alone must match too.
    for (uint32_t i = 0; i < IvraPeer::kPositions; ++i)
        EXPECT_EQ(panel.PageTable()[i], model.table[i]) << i;
    EXPECT_EQ(panel.GetSelectedPosition(), 0);
    ASSERT_EQ(panel.GetUserCount(), 2u);
    EXPECT_EQ(panel.GetUserName(1), "Ben");
    EXPECT_EQ(panel.GetUser(0)->GetUserCode(), 111111u);
    // Each pane as the panel holds it: the record it would send back.
    for (uint32_t slot : {0u, 3u, 7u}) {
        ASSERT_NE(panel.GetItem(slot), nullptr) << slot;
        const std::vector<uint8_t> record = BuildPaneRecord(*panel.GetItem(slot), slot);
        // The built record ends in four bytes that the model does not keep, so they are cut off
        // before comparing.
        EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.end() - 4), model.panes[slot]) << slot;
    }
    // Slot 1 was never filled, and an empty slot has no item.
    EXPECT_EQ(panel.GetItem(1), nullptr);
    const CIvraTimedPresetRecallItemData& dawn = panel.TimedPreset(4);
    EXPECT_EQ(dawn.schedule, (std::array<uint8_t, 4>{0x0F, 6, 45, 0}));
    ASSERT_EQ(dawn.entries.size(), 1u);
    EXPECT_EQ(dawn.entries[0].mac, CMacAddress(kSelvaMac));
    EXPECT_EQ(dawn.entries[0].presetSlot, 2);
    // Two minutes behind: the lamp's warning.
    EXPECT_NEAR(panel.GetClockOffset(), 120, 2);
    EXPECT_TRUE(panel.IsClockOffsetLarge());

    // A change here reaches the panel with the whole push.
    static_cast<CIvraPresetRecallItemData*>(panel.GetItem(3))->entries[0].presetSlot = 5;
    panel.TimedPreset(4).name = "Sunrise";
    panel.GetUser(1)->SetName("Bea");
    // Taken just before the push, so that a 166 received during the pull does not satisfy the wait
    // below.
    const uint64_t before = ivra->LastSequence();
    {
        // The device is locked for the push alone; the braces release it before the waits.
        CDevice::CScopedLock lock(panel);
        panel.SyncToDevice(1);
    }
    ASSERT_TRUE(ivra->WaitForFrame(166, 5s, before)) << "the push ends asking the time";
    // Keeps the window pumping until the new name shows in the simulator, and only then takes the
    // snapshot.
    ASSERT_TRUE(window.PumpUntil([&] { return ivra->Model().timedPresets[4].name == "Sunrise"; }, 3s));
    const IvraPeer::CModel pushed = ivra->Model();
    // The pane is the one from the setup with the preset slot changed from 2 to 5 and nothing
    // else.
    EXPECT_EQ(pushed.panes[3],
              IvraPeer::PresetRecallPane(3, "Scenes", 0xFF009CBE, {{CMacAddress(kSelvaMac), 5}}));
    // Only the second name differs: Ann and both codes must survive a push that sends the users
    // back.
    EXPECT_EQ(pushed.users, (std::vector<IvraPeer::SUser>{{"Ann", 111111}, {"Bea", 222222}}));
    EXPECT_EQ(pushed.table, model.table);
    // The whole push makes the panel take its settings once, not once per change.
    EXPECT_EQ(pushed.settingsTaken, 1u);
    EXPECT_EQ(ivra->RefusedCount(), 0u);
}

TEST_F(IvraOnlineLab, APressOnThePanelMutesTheProcessorsChannelInTheModelOnly)
{
    ASSERT_TRUE(OnlineAndPulled());
    CSelvaDevice& processor = *Processor();
    // The channel must start unmuted, or the wait below would succeed without the press.
    ASSERT_FALSE(processor.GetCurrentSettings().gains[9].GetSettings().flags & CGainObj::kMute);
    // The condition is never true, so this pumps for the full 200 ms.
    window.PumpUntil([] { return false; }, 200ms); // the pull's own frames settle
    const uint64_t before = selva->LastSequence();
    // Carries the same target values as the routing pane the setup put in slot 0.
    ASSERT_TRUE(ivra->SendPanelEvent(ZepaPeer::RoutingEvent(0, "Mutes", {{CMacAddress(kSelvaMac), 301, 0, 9, 0, 1}})));
    ASSERT_TRUE(window.PumpUntil(
        [&] { return (processor.GetCurrentSettings().gains[9].GetSettings().flags & CGainObj::kMute) != 0; }, 3s));
    // Allows time for a frame the core might wrongly send, which would otherwise arrive after the
    // check.
    window.PumpUntil([] { return false; }, 200ms);
    for (const auto& received : selva->Received()) {
        // Looks only at frames on the device link that came after the press. Keep-alives may
        // continue; any other command fails the test.
        if (received.sequence > before && received.link == CSimulatedDevice::ELink::Device) {
            EXPECT_EQ(received.frame.GetCommand(), Command::KeepAlive) << "the processor is sent nothing for it";
        }
    }
}

TEST_F(IvraOnlineLab, AScreensaverAndFlashDataReachThePanelWhole)
{
    ASSERT_TRUE(OnlineAndPulled());
    CIvraDevice& panel = *Panel();
    // Noise, so that the file stays large: some 300 blocks.
    QImage picture(300, 300, QImage::Format_ARGB32);
    // A fixed seed gives the same picture on every run. The unsigned arithmetic wraps at 32 bits,
    // which is well defined.
    uint32_t seed = 12345;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            // The top byte is forced to 0xFF, so every pixel is opaque and only the colours vary.
            picture.setPixel(x, y, seed | 0xFF000000u);
        }
    const std::filesystem::path png = dataFolder.Path() / "screen.png";
    ASSERT_TRUE(picture.save(QString::fromStdWString(png.wstring()), "PNG"));
    const std::filesystem::path bin = dataFolder.Path() / "flash.bin";
    const Bytes flash = FlashBytes(FixtureLayout(), Bytes(5000, 0x3C));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the upload reads it.
    std::ofstream(bin, std::ios::binary).write(reinterpret_cast<const char*>(flash.data()),
                                               static_cast<std::streamsize>(flash.size()));
    // Static because the source hands out a span, which owns nothing: the bytes must outlive each
    // call, and a lambda without captures can still reach them.
    static const Bytes layout = FixtureLayout();
    const auto previousLayout = CIvraDevice::SetFlashLayoutSource([] { return std::span<const uint8_t>(layout); });

    CString chosen;
    // Answers every file dialog with the current value of chosen, held by reference, so one hook
    // serves both uploads.
    const FileDialogHook previousDialog = SetFileDialogHook([&](const SFileDialog&) { return chosen; });
    std::vector<int> reached;
    // Stands in for the dialog's own loop: it keeps Qt and the window running until the upload
    // shows 100 or 20 s pass. It returns IDOK either way, so a stalled upload is seen only by a
    // value below 100 in reached.
    auto previousProgress = CModalDialogHook<CProgressDialog>::Set([&](CProgressDialog& dialog) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (dialog.GetProgress() < 100 && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            window.Pump();
        }
        reached.push_back(dialog.GetProgress());
        return IDOK;
    });
    // Sets a switch parameter on the panel under its lock, and pumps the window only after the
    // lock is released.
    const auto command = [&](int32_t parameter) {
        {
            CDevice::CScopedLock lock(panel);
            panel.SetParameterValue(
                CParameterValue(CParameterAddress(panel.GetId(), -1, 0, parameter, 0, 0), 0, ValueKind::OnOff), true,
                false);
        }
        window.Pump();
    };
    // The path has to be in place before the command, because the file dialog asks for it while
    // the command is handled.
    chosen = png.wstring();
    command(27);
    chosen = bin.wstring();
    command(87);
    // The hooks refer to locals of this test, so they are put back before the checks, where a
    // failed ASSERT would return early.
    CModalDialogHook<CProgressDialog>::Set(std::move(previousProgress));
    SetFileDialogHook(previousDialog);
    CIvraDevice::SetFlashLayoutSource(previousLayout);

    // One entry for each dialog: both ran, and both reached the end.
    EXPECT_EQ(reached, (std::vector<int>{100, 100}));
    EXPECT_TRUE(window.boxes.empty());
    const IvraPeer::CModel model = ivra->Model();
    // Asserted first, because at() throws when there is no such upload.
    ASSERT_EQ(model.uploads.count(137), 1u);
    EXPECT_TRUE(model.uploads.at(137).complete);
    EXPECT_EQ(model.uploads.at(137).bytes, ReadFileBytes(png));
    // The picture holds 300 x 300 x 3 = 270000 bytes of colour, so a file above 204800 bytes shows
    // that the noise hardly compressed and the upload was a long one.
    EXPECT_GT(model.uploads.at(137).bytes.size(), 200u * 1024);
    ASSERT_EQ(model.uploads.count(169), 1u);
    EXPECT_TRUE(model.uploads.at(169).complete);
    // The panel must hold the flash file byte for byte, just as it was written to disk.
    EXPECT_EQ(model.uploads.at(169).bytes, flash);
    EXPECT_EQ(ivra->RefusedCount(), 0u);
}
