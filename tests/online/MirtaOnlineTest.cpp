// Simulated matrix processors in the lab's peer namespaces, found by the
// core's discovery with the Mirta family registered: pulled, edited, presets
// stored and recalled, meters, a change on the device, a second device
// pushed, and a remote control file round trip.
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/RemoteFile.h"
#include "core/codec/RemoteUser.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/XPArchive.h"
#include "core/system/Core.h"
#include "core/transport/TransportEnvironment.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaFamily.h"
#include "platform/NetworkInterfaces.h"
#include "tests/mirta/MirtaPeerMapping.h"
#include "tests/netns/NetnsLab.h"
#include "tests/online/LabPeer.h"
#include "tests/peer/SimulatedBridge.h"
#include "tests/peer/SimulatedMirta.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeSidebar.h"
#include "tests/support/OfflineNetwork.h"

using namespace std::chrono_literals;

namespace {

// Reads the whole settings value, changes the level in that copy and writes it back, so the
// channel's other settings stay as they were. The level goes in exactly as given, with no range
// check here.
void SetGain(CGainObj& gain, int32_t level)
{
    auto g = gain.GetSettings();
    g.gain = level;
    gain.SetSettings(g);
}

// Builds the environment from this process's real interfaces and a simulated USB bridge. The
// timings go in before AddTransport, which is handed the environment already filled. The data
// folder is held by path, so the caller's temporary folder has to outlive the core.
CCoreEnvironment LabEnvironment(const CTempDir& dataFolder)
{
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
    environment.interfaceReader = [] { return platform::ReadNetworkInterfaces(); };
    environment.usbBridge = std::make_shared<CSimulatedBridge>();
    environment.timings = ShortTransportTimings();
    AddTransport(environment);
    return environment;
}

// Fixture that joins one core, a fake main window and the simulated devices. A test first calls
// StartPeer for each device, then GoOnlineAndWait, and from then on reaches the core's side
// through Device and the peer's side through the reference StartPeer returned.
class MirtaOnlineLab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, but gtest still runs TearDown, which is why
        // TearDown has to cope with a null core.
        if (!CNetnsLab::UnavailableReason().empty())
            GTEST_SKIP() << CNetnsLab::UnavailableReason();
        lab = std::make_unique<CNetnsLab>();
        // The family and the panels are registered before the core is constructed from the
        // registry.
        RegisterMirtaFamily(registry);
        registry.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore&) { return std::make_unique<CFakeSidebar>(); });
        registry.RegisterSystemPanel(ESystemPanel::SystemMonitor,
                                     [](CCore&) { return std::make_unique<CFakeControlPanel>(); });
        core = std::make_unique<CCore>(registry, LabEnvironment(dataFolder));
        // Core and window point at each other. TearDown has to undo both links before the core is
        // destroyed.
        core->SetMainWindow(&window);
        window.SetCore(core.get());
    }
    void TearDown() override
    {
        if (core) {
            // The order matters: going offline posts messages, and they are pumped while the
            // window still has its core. Then both links are cut, and the core goes last.
            core->SetOnline(false);
            window.Pump();
            window.SetCore(nullptr);
            core->SetMainWindow(nullptr);
            core.reset();
        }
        // The peers run in the lab's namespaces, so they are destroyed here, ahead of the lab,
        // which goes with the fixture's members.
        peers.clear();
    }

    // A simulated 501 in a peer of its own, its model filled from the
    // family's defaults changed by `edit`, with stored presets 1 and 8.
    CSimulatedMirta& StartPeer(uint8_t macTail, const std::string& name,
                               const std::function<void(CMirtaSettings&)>& edit)
    {
        const int peer = lab->AddPeer();
        SSimulatedDeviceConfig config = CSimulatedMirta::DefaultConfig();
        // The last byte tells the peers of one test apart, so each call needs its own macTail;
        // Device finds a device by this address alone.
        const uint8_t raw[6] = {0x02, 0x52, 0x00, 0x00, 0x00, macTail};
        config.mac = CMacAddress(raw);
        std::unique_ptr<CSimulatedMirta> mirta;
        mirta = StartSimulatedInPeer<CSimulatedMirta>(*lab, peer, config);
        // This device serves as a source of the family's defaults and is never added to the core.
        // Its id follows the tail: 0x31 gives 9049.
        CMirtaDevice seed(core.get(), 501, 9000 + macTail, "Seed", CMacAddress());
        CMirtaSettings current = seed.CurrentSettings();
        CMirtaPresetHeader header = seed.CurrentHeader();
        edit(current);
        header.SetName("Festival");
        mirta->EditModel([&](MirtaPeer::CModel& model) {
            model.deviceName = name;
            // In the peer's model, index 0 holds the current settings and index n the stored
            // preset n, whose used flag is at n - 1. The core's slots count from 0, so preset 8 is
            // used[7] here and slot 7 on the device.
            model.presets[0].settings = MirtaPeerMapping::Settings(current);
            model.presets[0].header = MirtaPeerMapping::Header(header);
            for (int n : {1, 8}) {
                MirtaPeer::SPreset& p = model.presets[n];
                p.headerSeen = true;
                model.used[n - 1] = true;
                p.header = model.presets[0].header;
                // The name copied from the current header is cleared first, because the copy below
                // writes just the new letters: "Scene 1" over "Festival" would otherwise read
                // "Scene 1l".
                p.header.name = {};
                const std::string scene = "Scene " + std::to_string(n);
                std::copy(scene.begin(), scene.end(), p.header.name.begin());
                p.settings = model.presets[0].settings;
                // Gives each stored preset a first gain of its own, -100 for preset 1 and -800 for
                // preset 8, so that a recall can be recognised by its value.
                p.settings.inputs[0].gain.gain = -100 * n;
            }
        });
        // macs and peers grow together, so one index names the same device in both.
        macs.push_back(config.mac);
        peers.push_back(std::move(mirta));
        // The reference stays good when later peers are added, since the vector moves the pointers
        // and not the devices.
        return *peers.back();
    }

    // Null until the core holds a device with that peer's MAC, so wait conditions must test the
    // result before using it. The index follows the order of the StartPeer calls.
    CMirtaDevice* Device(std::size_t peer) const
    {
        return dynamic_cast<CMirtaDevice*>(core->FindDeviceByMac(macs[peer]));
    }

    bool GoOnlineAndWait(uint32_t mode, const std::function<bool()>& done)
    {
        // The mode is set before going online, because it decides which way the settings travel.
        core->GetPreferences().goOnlineMode = mode;
        if (!core->SetOnline(true))
            return false;
        // False means either that going online was refused or that the condition did not hold
        // within 15 seconds. The messages are handled inside this wait, on the test's own thread.
        return window.PumpUntil(done, 15s);
    }

    // Members are destroyed in reverse order, so the lab, declared first, outlasts the rest, and
    // the registry, data folder and window outlast the core.
    std::unique_ptr<CNetnsLab> lab;
    CFamilyRegistry registry;
    CTempDir dataFolder;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    std::vector<std::unique_ptr<CSimulatedMirta>> peers;
    std::vector<CMacAddress> macs;
};

TEST_F(MirtaOnlineLab, FoundPulledEditedStoredRecalledMeteredAndRefetched)
{
    // The levels all differ, so a value that landed on the wrong channel would show up in the
    // comparisons below.
    CSimulatedMirta& mirta = StartPeer(0x31, "Stage Left", [](CMirtaSettings& s) {
        SetGain(s.gains[1], -650);
        SetGain(s.gains[9], -120);
        SetGain(s.localMatrix[CMirtaSettings::CrossPoint(2, 5)], -900);
        auto d = s.delays[6].GetSettings();
        d.delay = 1500;
        s.delays[6].SetSettings(d);
    });
    // A copy taken before going online, so the pulled settings are compared with what the peer
    // started with.
    const MirtaPeer::CModel model = mirta.WithModel([](const MirtaPeer::CModel& m) { return m; });
    auto pulled = [&] {
        CMirtaDevice* d = Device(0);
        // Being connected is not enough: the pull must have ended and both stored presets must be
        // marked used before their contents are compared.
        if (!d || !d->IsConnected() || d->IsLoading() || !d->IsPresetUsed(0) || !d->IsPresetUsed(7))
            return false;
        return MirtaPeerMapping::Settings(d->PresetSettings(7)) == model.presets[8].settings &&
               MirtaPeerMapping::Settings(d->PresetSettings(0)) == model.presets[1].settings &&
               d->CurrentSettings().gains[1].GetSettings().gain == -650 &&
               d->CurrentSettings().localMatrix[CMirtaSettings::CrossPoint(2, 5)].GetSettings().gain == -900;
    };
    ASSERT_TRUE(GoOnlineAndWait(CAppPreferences::kGoOnlineGet, pulled));
    CMirtaDevice& device = *Device(0);
    EXPECT_EQ(device.GetName(), "Stage Left");
    EXPECT_EQ(MirtaPeerMapping::Header(device.CurrentHeader()), model.presets[0].header);
    EXPECT_EQ(MirtaPeerMapping::Header(device.PresetHeader(7)), model.presets[8].header);
    EXPECT_EQ(device.CurrentSettings().delays[6].GetSettings().delay, 1500u);
    // StartPeer marks presets 1 and 8 alone, so slot 1, which is preset 2, must come back free.
    EXPECT_FALSE(device.IsPresetUsed(1));

    // A gain edit goes out as the channel's gain frame.
    const uint64_t before = mirta.LastSequence();
    std::vector<CRectangle> rects;
    core->SetParameterValue(CParameterValue({device.GetId(), 2, 0, 0, 0, 0}, -1500), rects, nullptr, true, false,
                            false);
    // Waits for a frame of command 0 later than the sequence number noted before the edit, so an
    // earlier frame cannot satisfy it.
    const auto gain = mirta.WaitForFrame(0, 3s, before);
    ASSERT_TRUE(gain);
    // The channel travels as the frame's target and the level as a little-endian 32-bit payload.
    EXPECT_EQ(gain->frame.GetTarget(), 2);
    EXPECT_EQ(GetI32LE(gain->frame.GetPayload()), -1500);

    // Stored in slot 4 with the device's confirmation, then slot 7 recalled.
    device.StorePreset(4);
    // currentPreset counts from 1 while slots count from 0, so slot 4 is reported as 5.
    ASSERT_TRUE(window.PumpUntil([&] { return device.Info().currentPreset == 5 && device.IsPresetUsed(4); }, 3s));
    {
        // The device is locked while its queue is touched; the block ends the lock before the wait
        // below starts pumping.
        CDevice::CScopedLock lock(device);
        device.QueueMessage(std::make_unique<CMessage>(0, 115, 7u));
    }
    ASSERT_TRUE(window.PumpUntil([&] { return device.Info().currentPreset == 8; }, 3s));
    // Slot 7 is preset 8, which StartPeer gave -100 * 8.
    EXPECT_EQ(device.CurrentSettings().gains[0].GetSettings().gain, -800);

    // Meters, while the system monitor shows.
    core->SetCurrentPanel(core->GetSystemPanel(ESystemPanel::SystemMonitor));
    std::vector<uint32_t> words(50, 1u << 22);
    // Word 0 gets a larger value than its neighbours, so its reading, 76, stands apart from the
    // -1204 read further down.
    words[0] = 0x7FFFFF;
    // This word comes back as the device's message error count, checked below.
    words[48] = 5;
    words[49] = 0;
    mirta.SetMeterWords(words, 20ms);
    ASSERT_TRUE(window.PumpUntil(
        [&] { return device.GetParameterValue({device.GetId(), 0, 7, 0, 0, 0}).level == 76; }, 3s));
    EXPECT_EQ(device.GetMessageErrorCount(), 5u);
    EXPECT_EQ(device.GetParameterValue({device.GetId(), 8, 8, 0, 0, 0}).level, -1204);
    mirta.SetMeterPeriod(0ms);

    // A change made on the device's own panel is fetched again.
    mirta.EditModel([](MirtaPeer::CModel& m) { m.presets[0].settings.inputs[3].gain.gain = -2000; });
    // Changing the peer's model tells the core nothing; this notice is what makes it fetch the
    // settings again.
    ASSERT_TRUE(mirta.SendChangedOnDevice());
    EXPECT_TRUE(window.PumpUntil([&] { return device.CurrentSettings().gains[3].GetSettings().gain == -2000; }, 3s));
}

TEST_F(MirtaOnlineLab, TheDeviceCommandsStoreRenameAndRecallOnThePeer)
{
    CSimulatedMirta& mirta = StartPeer(0x35, "Stage Right", [](CMirtaSettings& s) { SetGain(s.gains[4], -420); });
    ASSERT_TRUE(GoOnlineAndWait(CAppPreferences::kGoOnlineGet, [&] {
        CMirtaDevice* d = Device(0);
        return d && d->IsConnected() && !d->IsLoading() && d->IsPresetUsed(7) &&
               d->CurrentSettings().gains[4].GetSettings().gain == -420;
    }));
    CMirtaDevice& device = *Device(0);
    // As the panel's controls write them: through the core on channel -1.
    auto command = [&](int32_t number, int32_t index, int32_t value, const std::string& text = {}) {
        const CParameterAddress address(device.GetId(), -1, 0, number, index, 0);
        // An empty text selects the numeric form, so this helper cannot send an empty name.
        const CParameterValue v = text.empty() ? CParameterValue(address, value, ValueKind::Enumeration)
                                               : CParameterValue(address, text);
        std::vector<CRectangle> rects;
        core->SetParameterValue(v, rects, nullptr, true, false, true);
        window.Pump();
    };
    // Command 18 picks the slot that the next command acts on, so it must come first. Command 13
    // then stores the current settings there, and 17 names slot 3 by its index.
    command(18, 100, 3);
    command(13, 0, 1); // a free slot: no question
    command(17, 3, 0, "Encore");
    ASSERT_TRUE(window.PumpUntil(
        [&] {
            return mirta.WithModel([](const MirtaPeer::CModel& m) {
                // Slot 3 is used[3] but presets[4]. The gain of -420 shows that the current
                // settings were stored, and the name that the rename arrived as well.
                return m.used[3] && m.presets[4].settings.inputs[4].gain.gain == -420 &&
                       std::string(reinterpret_cast<const char*>(m.presets[4].header.name.data())) == "Encore";
            });
        },
        5s));
    EXPECT_EQ(device.Info().currentPreset, 4);

    // Slot 7 recalled: the peer's current settings are the slot's.
    const MirtaPeer::SSettings slot7 =
        mirta.WithModel([](const MirtaPeer::CModel& m) { return m.presets[8].settings; });
    // Slot 7 is picked again before command 14 recalls it; without this the choice would still be
    // slot 3.
    command(18, 100, 7);
    command(14, 0, 1);
    ASSERT_TRUE(window.PumpUntil(
        [&] { return mirta.WithModel([&](const MirtaPeer::CModel& m) { return m.presets[0].settings == slot7; }); },
        5s));
    EXPECT_EQ(device.Info().currentPreset, 8);
    EXPECT_EQ(device.CurrentSettings().gains[0].GetSettings().gain, -800);
}

TEST_F(MirtaOnlineLab, ASecondDeviceIsPushedAndTheFirstLeftAsItWas)
{
    CSimulatedMirta& first = StartPeer(0x41, "Left", [](CMirtaSettings& s) { SetGain(s.gains[0], -300); });
    CSimulatedMirta& second = StartPeer(0x42, "Right", [](CMirtaSettings& s) { SetGain(s.gains[0], -600); });
    // Both pulls must be complete first, or the snapshot and the edit below could be taken from
    // half-loaded devices.
    ASSERT_TRUE(GoOnlineAndWait(CAppPreferences::kGoOnlineGet, [&] {
        return Device(0) && Device(1) && Device(0)->IsConnected() && Device(1)->IsConnected() &&
               !Device(0)->IsLoading() && !Device(1)->IsLoading() &&
               Device(1)->CurrentSettings().gains[0].GetSettings().gain == -600 &&
               Device(0)->CurrentSettings().gains[0].GetSettings().gain == -300;
    }));
    const MirtaPeer::CModel firstModel = first.WithModel([](const MirtaPeer::CModel& m) { return m; });

    // The second device takes other settings by a push of its own.
    CMirtaDevice& right = *Device(1);
    // Changes the settings in place, not through the core's SetParameterValue, so the new level is
    // left for the push to carry.
    SetGain(right.CurrentSettings().gains[0], -1800);
    right.Disconnect();
    // Direction 1 sends the system's settings to the device, where 0 would fetch the device's own
    // and lose the edit.
    right.Connect(1);
    ASSERT_TRUE(window.PumpUntil(
        [&] {
            return second.WithModel([](const MirtaPeer::CModel& m) {
                // The gain alone could match while the push is still under way, so block 6 must
                // have arrived too.
                return m.presets[0].settings.inputs[0].gain.gain == -1800 && m.presets[0].blocksSeen[6];
            });
        },
        10s));
    const MirtaPeer::CModel after = first.WithModel([](const MirtaPeer::CModel& m) { return m; });
    EXPECT_EQ(after.presets[0].settings, firstModel.presets[0].settings) << "the first device is untouched";
    // Equal settings would not rule out a push of the same values; the unseen block does.
    EXPECT_FALSE(after.presets[0].blocksSeen[0]);
}

TEST_F(MirtaOnlineLab, ARemoteFileGoesUpAndComesBack)
{
    CSimulatedMirta& mirta = StartPeer(0x51, "Wall", [](CMirtaSettings&) {});
    ASSERT_TRUE(GoOnlineAndWait(CAppPreferences::kGoOnlineGet,
                                [&] { return Device(0) && Device(0)->IsConnected() && !Device(0)->IsLoading(); }));
    CMirtaDevice& device = *Device(0);
    CRemoteFile& file = core->GetRemoteFile();
    for (int u = 0; u < 40; ++u)
        file.AppendUser(std::make_unique<CRemoteUser>("Lab user " + std::to_string(u)));
    // The image is built from the 40 users before the upload is asked for.
    ASSERT_TRUE(file.BuildImage());
    device.UploadRemoteFile();
    ASSERT_TRUE(window.PumpUntil(
        [&] { return mirta.WithModel([](const MirtaPeer::CModel& m) { return !m.uploadHeader.empty(); }); }, 10s));
    const std::vector<uint8_t> image = mirta.WithModel([](const MirtaPeer::CModel& m) { return m.UploadedImage(); });
    ASSERT_FALSE(image.empty());

    CRemoteFileInfo info;
    info.SetFileName("Lab");
    // The size in the record is that of the very image offered, taken from what the peer received.
    info.SetImageSize(static_cast<uint32_t>(image.size()));
    CXPArchive record;
    info.Serialize(record);
    ASSERT_TRUE(mirta.OfferRemoteFile(Written(record), image));
    // The count is asked of the device, not of the core's file that was filled above.
    ASSERT_TRUE(window.PumpUntil([&] { return device.GetRemoteFile().GetUserCount() == 40; }, 10s));
    EXPECT_EQ(device.GetRemoteFile().GetUser(39)->GetName(), "Lab user 39");
    EXPECT_EQ(mirta.RefusedCount(), 0u);
}

} // namespace

// The peer starts with slots 0 and 7 used and the library uses 2 and 50. With no slot in common,
// the load has to both delete and write.
TEST_F(MirtaOnlineLab, ALibraryLoadedIntoTheDeviceIsHeldSlotForSlot)
{
    CSimulatedMirta& mirta = StartPeer(0x61, "Lib", [](CMirtaSettings&) {});
    ASSERT_TRUE(GoOnlineAndWait(CAppPreferences::kGoOnlineGet,
                                [&] { return Device(0) && Device(0)->IsConnected() && !Device(0)->IsLoading(); }));
    CMirtaDevice& device = *Device(0);
    // The library: slots 2 and 50 used, slot 0 (the peer's preset 1) empty.
    CMirtaDevice source(core.get(), 501, 9500, "Source", CMacAddress());
    // The gains come out as -80 and -2000 and the names differ too, so swapped slots would be
    // noticed.
    for (int slot : {2, 50}) {
        source.SetPresetUsed(slot, true);
        SetGain(source.PresetSettings(slot).gains[3], -40 * slot);
        source.PresetHeader(slot).SetName("Lib " + std::to_string(slot));
    }
    const CString path = (dataFolder.Path() / "lab.tessalib").wstring();
    ASSERT_TRUE(source.SaveLibraryFile(path));
    ASSERT_TRUE(device.LoadLibraryFile(path));
    ASSERT_TRUE(window.PumpUntil(
        [&] {
            // Slot 50 is preset 51. Waiting for its block 6 and for both deletions covers the two
            // kinds of work, whichever ends last.
            return mirta.WithModel([](const MirtaPeer::CModel& m) {
                return m.presets[51].blocksSeen[6] && !m.used[0] && !m.used[7];
            });
        },
        15s));
    const MirtaPeer::CModel model = mirta.WithModel([](const MirtaPeer::CModel& m) { return m; });
    // The library's free slots are deleted on the device; its used ones are
    // written there block by block.
    EXPECT_FALSE(model.used[0]);
    EXPECT_FALSE(model.used[7]);
    for (int slot : {2, 50}) {
        SCOPED_TRACE(slot);
        // The header is compared with the loaded device's and the settings with the source's, so
        // the settings are checked across the whole trip through the file.
        EXPECT_EQ(model.presets[slot + 1].header, MirtaPeerMapping::Header(device.PresetHeader(slot)));
        EXPECT_EQ(model.presets[slot + 1].settings, MirtaPeerMapping::Settings(source.PresetSettings(slot)));
    }
}
