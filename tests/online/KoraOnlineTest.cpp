// A simulated first-generation processor in the lab's peer namespace, found
// by the core's discovery with the Kora family registered.
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/transport/TransportEnvironment.h"
#include "devices/kora/KoraBlockCodec.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraFamily.h"
#include "platform/NetworkInterfaces.h"
#include "tests/netns/NetnsLab.h"
#include "tests/online/LabPeer.h"
#include "tests/peer/SimulatedBridge.h"
#include "tests/peer/SimulatedKora.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeSidebar.h"
#include "tests/support/OfflineNetwork.h"

using namespace std::chrono_literals;

// Runs a real CCore on the lab's network against simulated devices and checks what crosses the
// wire in both directions. A peer's model is prepared first, then the core goes online in get mode
// and the fake main window is pumped until a condition on the device or the peer holds. The first
// test builds its surroundings by hand. The later ones share a fixture that seeds each peer from a
// CKoraDevice and finds the joined device by MAC. Settings and headers are compared in the peer's
// own types, and the core is torn down before the simulated devices.
TEST(KoraOnline, ADiscovered201JoinsAsAKoraDevice)
{
    // GTEST_SKIP returns from the test body, so the lab is not constructed where namespaces cannot
    // be used.
    if (!CNetnsLab::UnavailableReason().empty())
        GTEST_SKIP() << CNetnsLab::UnavailableReason();
    CNetnsLab lab;
    const int peer = lab.AddPeer();
    SSimulatedDeviceConfig config = CSimulatedKora::DefaultConfig();
    // 0x02 in the first octet marks a locally administered unicast address, so it cannot clash
    // with one a manufacturer was assigned.
    const uint8_t raw[6] = {0x02, 0x4B, 0x00, 0x00, 0x00, 0x01};
    config.mac = CMacAddress(raw);
    std::unique_ptr<CSimulatedKora> simulated;
    // The helper takes config by value and fills in the peer's address on its own copy. This copy
    // keeps the MAC, which is the key for finding the device later.
    simulated = StartSimulatedInPeer<CSimulatedKora>(lab, peer, config);

    CFamilyRegistry registry;
    RegisterKoraFamily(registry);
    registry.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore&) { return std::make_unique<CFakeSidebar>(); });
    CTempDir dataFolder;
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
    environment.interfaceReader = [] { return platform::ReadNetworkInterfaces(); };
    environment.usbBridge = std::make_shared<CSimulatedBridge>();
    environment.timings = ShortTransportTimings();
    AddTransport(environment);
    CFakeMainWindow window;
    {
        // The inner scope destroys the core while the window, the registry and the simulated
        // device are still alive. The environment is moved from here and must not be read
        // afterwards.
        CCore core(registry, std::move(environment));
        core.SetMainWindow(&window);
        window.SetCore(&core);
        core.GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
        ASSERT_TRUE(core.SetOnline(true));
        const bool joined = window.PumpUntil(
            [&] {
                // Looked up afresh on each poll, because the device does not exist in the core
                // until discovery has created it.
                CDevice* device = core.FindDeviceByMac(config.mac);
                return device && device->IsConnected();
            },
            5s);
        EXPECT_TRUE(joined);
        // The cast gives null both when no device was found and when the one found belongs to
        // another family, so the assertion covers both.
        auto* kora = dynamic_cast<CKoraDevice*>(core.FindDeviceByMac(config.mac));
        ASSERT_NE(kora, nullptr);
        EXPECT_EQ(kora->GetModelCode(), 201);
        EXPECT_EQ(kora->GetNumOutputs(), 8);
        EXPECT_EQ(kora->GetIpAddress(), simulated->DeviceEndpoint().address().to_string());
        // Going offline comes first, then the window and the core let go of each other, so neither
        // holds a pointer to the other when the core is destroyed at the end of the scope.
        core.SetOnline(false);
        window.SetCore(nullptr);
        core.SetMainWindow(nullptr);
    }
    simulated.reset();
}

namespace {

// The program's records as the peer's own decoder reads them.
KoraPeer::SSettings PeerView(const CKoraSettings& settings)
{
    // The program's codec writes each block and the peer's decoder reads it back, with `out`
    // filling up block by block. Two results compare equal when the wire carries the same values,
    // whatever the program's own objects hold besides.
    KoraPeer::SSettings out;
    for (int block = 0; block < CKoraBlockCodec::kBlockCount; ++block) {
        std::vector<uint8_t> data(CKoraBlockCodec::kBlockDataSize[block]);
        CKoraBlockCodec::SaveBlock(settings, block, data.data());
        KoraPeer::DecodeBlock(block, data.data(), static_cast<uint32_t>(data.size()), out);
    }
    return out;
}

KoraPeer::SHeader PeerView(const CKoraPresetHeader& header)
{
    // Zeroed first, so a byte that SaveToImage leaves alone decodes the same on each call and
    // cannot make two equal headers differ.
    uint8_t image[256] = {};
    header.SaveToImage(image);
    KoraPeer::SHeader out;
    KoraPeer::DecodeHeader(image, out);
    return out;
}

void SetGain(CGainObj& gain, int32_t level)
{
    // Reads the whole record, changes one field and writes it back, so the gain object's other
    // settings survive.
    auto g = gain.GetSettings();
    g.gain = level;
    gain.SetSettings(g);
}

// Tests call StartPeer for each device they need and then GoOnlineAndWait, so a peer's model is
// complete before the core can ask for it. The order of the StartPeer calls gives the index that
// Device() takes.
class KoraOnlineLab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp leaves `core` and `lab` null. GoogleTest then leaves out the test body
        // but still calls TearDown.
        if (!CNetnsLab::UnavailableReason().empty())
            GTEST_SKIP() << CNetnsLab::UnavailableReason();
        lab = std::make_unique<CNetnsLab>();
        RegisterKoraFamily(registry);
        registry.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore&) { return std::make_unique<CFakeSidebar>(); });
        registry.RegisterSystemPanel(ESystemPanel::SystemMonitor,
                                     [](CCore&) { return std::make_unique<CFakeControlPanel>(); });
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        environment.interfaceReader = [] { return platform::ReadNetworkInterfaces(); };
        environment.usbBridge = std::make_shared<CSimulatedBridge>();
        environment.timings = ShortTransportTimings();
        AddTransport(environment);
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
        window.SetCore(core.get());
    }
    void TearDown() override
    {
        // Null when SetUp skipped.
        if (core) {
            core->SetOnline(false);
            // Handles what going offline left in the queue while the window still has its core.
            window.Pump();
            window.SetCore(nullptr);
            core->SetMainWindow(nullptr);
            core.reset();
        }
        // The simulated devices go after the core that talked to them and before the lab, which is
        // destroyed later with the fixture's members.
        peers.clear();
    }

    // A simulated Kora in a peer of its own, its current settings and
    // stored presets built by the family (so that what the channel records
    // do not carry holds the family's defaults), changed by `edit`.
    CSimulatedKora& StartPeer(uint8_t macTail, const std::string& name,
                              const std::function<void(KoraPeer::CModel&, CKoraDevice&)>& edit)
    {
        const int peer = lab->AddPeer();
        SSimulatedDeviceConfig config = CSimulatedKora::DefaultConfig();
        // The tail must differ between the peers of one test, since devices are told apart by MAC.
        // It also offsets the seed's id: 0x21 gives 9033.
        const uint8_t raw[6] = {0x02, 0x4B, 0x00, 0x00, 0x00, macTail};
        config.mac = CMacAddress(raw);
        std::unique_ptr<CSimulatedKora> kora;
        kora = StartSimulatedInPeer<CSimulatedKora>(*lab, peer, config);
        // Serves as a source of the family's default records. The device under test is a different
        // object, the one discovery creates under the peer's MAC.
        CKoraDevice seed(core.get(), 201, 9000 + macTail, "Seed", CMacAddress());
        KoraPeer::CModel model;
        model.deviceName = name;
        // Has to run before the conversions below, which copy the seed's records as they stand at
        // that moment.
        edit(model, seed);
        // Entry 0 of the peer's presets is the current state, so stored slot n sits at n + 1.
        model.presets[0].settings = PeerView(seed.GetCurrentSettings());
        model.presets[0].header = PeerView(seed.GetCurrentHeader());
        for (int slot = 0; slot < CKoraDevice::kStoredPresets; ++slot) {
            KoraPeer::SPreset& p = model.presets[slot + 1];
            // `edit` sets headerSeen to ask for a stored preset. Slots it did not mark keep the
            // model's defaults and count as unused.
            if (!p.headerSeen)
                continue;
            p.settings = PeerView(seed.GetPresetSettings(slot));
            p.header = PeerView(seed.GetPresetHeader(slot));
            p.blocksSeen = {true, true, true, true};
        }
        kora->SetModel(model);
        // Both lists grow together, so macs[i] and peers[i] describe the same device.
        macs.push_back(config.mac);
        peers.push_back(std::move(kora));
        // The reference points at the heap object, so it stays valid when a later StartPeer makes
        // the vector reallocate.
        return *peers.back();
    }

    CKoraDevice* Device(std::size_t peer) const
    {
        // Null until discovery has added the device, so wait conditions have to test the result
        // before using it.
        return dynamic_cast<CKoraDevice*>(core->FindDeviceByMac(macs[peer]));
    }

    bool GoOnlineAndWait(const std::function<bool()>& done)
    {
        core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
        // A false result means either that the core would not go online or that the condition was
        // not met within 15 seconds.
        if (!core->SetOnline(true))
            return false;
        return window.PumpUntil(done, 15s);
    }

    std::unique_ptr<CNetnsLab> lab;
    CFamilyRegistry registry;
    CTempDir dataFolder;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    std::vector<std::unique_ptr<CSimulatedKora>> peers;
    std::vector<CMacAddress> macs;
};

} // namespace

// Follows one device through discovery, the full pull, metering and a fetch caused by a change on
// the device itself.
TEST_F(KoraOnlineLab, FoundPulledMeteredAndRefetched)
{
    CSimulatedKora& kora = StartPeer(0x21, "Stage Kora", [](KoraPeer::CModel& model, CKoraDevice& seed) {
        CKoraSettings& s = seed.GetCurrentSettings();
        // Indexes 0 to 3 are inputs and 4 upwards are outputs, so these two lines cover one of
        // each. Each value differs from the others, so a record landing at a wrong index shows up.
        SetGain(s.gains[1], -650);
        SetGain(s.gains[9], -120);
        SetGain(s.crossPoints[CKoraSettings::CrossPoint(2, 5)], -900);
        auto d = s.delays[6].GetSettings();
        d.delay = 1500;
        s.delays[6].SetSettings(d);
        auto band = s.outputBands[CKoraSettings::OutputBand(3, 4)].GetSettings();
        band.gain = -450;
        s.outputBands[CKoraSettings::OutputBand(3, 4)].SetSettings(band);
        seed.GetCurrentHeader().SetName("Festival");
        // Stored presets 1 and 3.
        for (int slot : {0, 2}) {
            // Makes StartPeer fill this slot: slot 0 goes to presets[1] and slot 2 to presets[3].
            model.presets[slot + 1].headerSeen = true;
            seed.GetPresetHeader(slot).SetName(slot == 0 ? "Morning" : "Night");
            // Slot 0 gets -300 on gains[4] and slot 2 gets -500 on gains[6], so swapped presets
            // cannot pass for each other.
            SetGain(seed.GetPresetSettings(slot).gains[4 + slot], -100 * (slot + 3));
            auto hp = seed.GetPresetSettings(slot).outputHighPass[slot].GetSettings();
            hp.frequency = 12000 + static_cast<uint32_t>(slot);
            seed.GetPresetSettings(slot).outputHighPass[slot].SetSettings(hp);
        }
    });
    // A copy taken before going online, so the expectations rest on what the peer was given and
    // not on anything received since.
    const KoraPeer::CModel peer = kora.Model();
    ASSERT_TRUE(GoOnlineAndWait([&] {
        CKoraDevice* device = Device(0);
        // A block's reply is counted on arrival and taken on this thread
        // later, and a retried request may be answered twice: wait for what
        // was pulled, not for the count alone.
        return device && device->IsConnected() && !device->IsLoading() && device->IsPresetUsed(0) &&
               device->IsPresetUsed(2) && PeerView(device->GetPresetSettings(0)) == peer.presets[1].settings &&
               PeerView(device->GetPresetSettings(2)) == peer.presets[3].settings &&
               device->GetCurrentSettings().delays[6].GetSettings().delay == 1500;
    }));
    CKoraDevice& device = *Device(0);
    EXPECT_EQ(device.GetName(), "Stage Kora");
    EXPECT_EQ(device.GetCurrentHeader().GetName(), "Festival");
    const CKoraSettings& current = device.GetCurrentSettings();
    EXPECT_EQ(current.gains[1].GetSettings().gain, -650);
    EXPECT_EQ(current.gains[9].GetSettings().gain, -120);
    EXPECT_EQ(current.crossPoints[CKoraSettings::CrossPoint(2, 5)].GetSettings().gain, -900);
    EXPECT_EQ(current.outputBands[CKoraSettings::OutputBand(3, 4)].GetSettings().gain, -450);
    for (int slot = 0; slot < CKoraDevice::kStoredPresets; ++slot) {
        SCOPED_TRACE(slot);
        // Checks the unused slots as well: a slot the peer did not hold must not turn up as used.
        EXPECT_EQ(device.IsPresetUsed(slot), slot == 0 || slot == 2);
        if (!device.IsPresetUsed(slot))
            continue;
        EXPECT_EQ(PeerView(device.GetPresetSettings(slot)), peer.presets[slot + 1].settings);
        EXPECT_EQ(PeerView(device.GetPresetHeader(slot)), peer.presets[slot + 1].header);
    }

    // Meters, while the system monitor shows: input A at full scale, output
    // 1's limiter at half of its reference, and the error count.
    core->SetCurrentPanel(core->GetSystemPanel(ESystemPanel::SystemMonitor));
    // 228 bytes are 57 little-endian words. The test fills word 0, word 24 and the last one, word
    // 56, which starts at byte 224.
    std::vector<uint8_t> meters(228, 0);
    PutU32LE(meters.data(), 1u << 23);
    PutU32LE(meters.data() + 4 * 24, 1u << 23);
    PutU32LE(meters.data() + 4 * 56, 5);
    kora.SetMeterPayload(meters);
    kora.SetMeterPeriod(20ms);
    // The three values travel in one payload, so seeing the input's level is taken as enough for
    // the two checks that follow.
    ASSERT_TRUE(window.PumpUntil(
        [&] { return device.GetParameterValue({device.GetId(), 0, 7, 0, 0, 0}).level == 76; }, 3s));
    EXPECT_EQ(device.GetMessageErrorCount(), 5);
    // Half of the reference is 20·log10(0.5) = -6.02 dB, held in hundredths as -602. Channel 4 is
    // the first output, after the four inputs.
    EXPECT_EQ(device.GetParameterValue({device.GetId(), 4, 8, 0, 0, 0}).level, -602);
    kora.SetMeterPeriod(0ms);

    // A change made on the device's own panel is fetched again.
    KoraPeer::CModel changed = kora.Model();
    changed.presets[0].settings.inputs[3].gain.gain = -2000;
    kora.SetModel(changed);
    // The frame carries only a zero and not the new gain, so -2000 can reach the program only by
    // its asking the device again.
    ASSERT_TRUE(kora.SendFrames({CMessage(-1, 0, 132, 0u, false)}));
    EXPECT_TRUE(window.PumpUntil(
        [&] { return device.GetCurrentSettings().gains[3].GetSettings().gain == -2000; }, 3s));
}

// Shows that a push goes to the device it was asked for, with a second device online at the same
// time.
TEST_F(KoraOnlineLab, ASecondDeviceIsPushedAndTheFirstIsUntouched)
{
    CSimulatedKora& first = StartPeer(0x31, "Left", [](KoraPeer::CModel&, CKoraDevice& seed) {
        SetGain(seed.GetCurrentSettings().gains[0], -300);
    });
    CSimulatedKora& second = StartPeer(0x32, "Right", [](KoraPeer::CModel&, CKoraDevice& seed) {
        SetGain(seed.GetCurrentSettings().gains[0], -600);
    });
    const KoraPeer::CModel firstModel = first.Model();
    // Waits for each device's own gain, -300 and -600, so the edits below start from pulled
    // settings and cannot be overwritten by a late reply.
    ASSERT_TRUE(GoOnlineAndWait([&] {
        return Device(0) && Device(1) && Device(0)->IsConnected() && Device(1)->IsConnected() &&
               Device(0)->GetCurrentSettings().gains[0].GetSettings().gain == -300 &&
               Device(1)->GetCurrentSettings().gains[0].GetSettings().gain == -600;
    }));
    CKoraDevice& right = *Device(1);
    // These edits go straight into the program's records, which leaves the push to carry them to
    // the peer.
    SetGain(right.GetCurrentSettings().gains[7], -1100);
    SetGain(right.GetCurrentSettings().crossPoints[CKoraSettings::CrossPoint(1, 3)], -250);
    right.GetCurrentHeader().SetName("Pushed");
    {
        // The lock covers the push alone and is released at the brace, before the pumping below
        // starts.
        CDevice::CScopedLock lock(right);
        right.SyncToDevice(1);
    }
    const KoraPeer::SSettings expected = PeerView(right.GetCurrentSettings());
    EXPECT_TRUE(window.PumpUntil(
        [&] {
            // One copy per poll, so the three checks look at the same moment. StartPeer does not
            // set blocksSeen for preset 0, so the flag tells of a block that arrived.
            const KoraPeer::CModel m = second.Model();
            return m.presets[0].blocksSeen[3] && m.presets[0].settings == expected &&
                   m.presets[0].header.Name() == "Pushed";
        },
        5s));
    // The header's name changed to \"Pushed\", but that is the preset's name and must not replace
    // the device's.
    EXPECT_EQ(second.Model().deviceName, "Right");
    EXPECT_EQ(first.Model().presets[0].settings, firstModel.presets[0].settings) << "the other device is untouched";
    EXPECT_EQ(first.RefusedCount(), 0u);
}

// Drives edit, store and recall on one gain, with -700 as the stored value and -100 as the later
// one.
TEST_F(KoraOnlineLab, AGainEditReachesThePeerAndAStoredPresetComesBackThroughARecall)
{
    CSimulatedKora& kora = StartPeer(0x41, "Edited", [](KoraPeer::CModel&, CKoraDevice& seed) {
        SetGain(seed.GetCurrentSettings().gains[2], -300);
    });
    ASSERT_TRUE(GoOnlineAndWait([&] {
        CKoraDevice* device = Device(0);
        return device && device->IsConnected() && !device->IsLoading() &&
               device->GetCurrentSettings().gains[2].GetSettings().gain == -300;
    }));
    CKoraDevice& device = *Device(0);
    // Goes through the core's parameter path instead of the records, so the edit itself must cause
    // the frame to the peer.
    auto write = [&](const CParameterValue& value) {
        std::vector<CRectangle> rects;
        core->SetParameterValue(value, rects, nullptr, true, false, true);
    };
    // Preset 0 is the current state and 4 is stored slot 3. Channel 2 is an input, so its gain is
    // found under inputs[2].
    auto peerGain = [&](int preset) { return kora.Model().presets[preset].settings.inputs[2].gain.gain; };

    write(CParameterValue({device.GetId(), 2, 0, 0, 0, 0}, -700));
    ASSERT_TRUE(window.PumpUntil([&] { return peerGain(0) == -700; }, 3s));

    // Stored into preset 4 there, then changed here.
    device.SelectPreset(3);
    // Parameter 12 on the device-level channel stores the current settings into the preset
    // selected just before, so the selection has to come first.
    write(CParameterValue({device.GetId(), kDeviceLevelChannel, 0, 12, 0, 0}, 1, ValueKind::OnOff));
    ASSERT_TRUE(window.PumpUntil([&] { return kora.Model().IsUsed(3) && peerGain(4) == -700; }, 3s));
    EXPECT_EQ(kora.Model().presets[4].header.Name(), "Preset 4");
    // Moves the current gain off -700. Otherwise the wait after the recall would be met before
    // anything had happened.
    write(CParameterValue({device.GetId(), 2, 0, 0, 0, 0}, -100));
    ASSERT_TRUE(window.PumpUntil([&] { return peerGain(0) == -100; }, 3s));

    // Recalled there: the device reports it and the program follows.
    ASSERT_TRUE(kora.SendFrames({CMessage(-1, 0, 115, 3u, false)}));
    // The frame names the preset from zero, as 3, while currentPreset counts from one and so
    // becomes 4.
    EXPECT_TRUE(window.PumpUntil(
        [&] {
            return device.GetCurrentSettings().gains[2].GetSettings().gain == -700 &&
                   device.GetInfo().currentPreset == 4;
        },
        3s));
    EXPECT_EQ(kora.RefusedCount(), 0u);
}
