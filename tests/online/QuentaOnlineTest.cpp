// Simulated Quenta processors in the lab's peer namespaces, found by the
// core's discovery with the Quenta family registered: pulled, metered,
// refetched after a change on the device, and a second one pushed.
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/transport/TransportEnvironment.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaFamily.h"
#include "platform/NetworkInterfaces.h"
#include "tests/netns/NetnsLab.h"
#include "tests/online/LabPeer.h"
#include "tests/peer/SimulatedQuenta.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeSidebar.h"
#include "tests/support/OfflineNetwork.h"

using namespace std::chrono_literals;

namespace {

using M = QuentaPeer::CModel;

CCoreEnvironment LabEnvironment(const CTempDir& dataFolder)
{
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
    environment.interfaceReader = [] { return platform::ReadNetworkInterfaces(); };
    environment.timings = ShortTransportTimings();
    AddTransport(environment);
    return environment;
}

// Reads the whole settings value, changes the gain alone and writes it back, so the other fields
// of the cell keep what the pull gave them.
void SetGain(CGainObj& gain, int32_t level)
{
    auto g = gain.GetSettings();
    g.gain = level;
    gain.SetSettings(g);
}

// Each test gets its own lab, core and simulated peers. A test first starts its peers, then goes
// online, and from then on lets the core work by pumping the fake window until a condition holds
// or time runs out.
class QuentaOnlineLab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp before a core exists, and TearDown still runs after it; that
        // is why TearDown tests the core for null.
        if (!CNetnsLab::UnavailableReason().empty())
            GTEST_SKIP() << CNetnsLab::UnavailableReason();
        lab = std::make_unique<CNetnsLab>();
        RegisterQuentaFamily(registry);
        registry.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore&) { return std::make_unique<CFakeSidebar>(); });
        registry.RegisterSystemPanel(ESystemPanel::SystemMonitor,
                                     [](CCore&) { return std::make_unique<CFakeControlPanel>(); });
        core = std::make_unique<CCore>(registry, LabEnvironment(dataFolder));
        core->SetMainWindow(&window);
        window.SetCore(core.get());
    }
    void TearDown() override
    {
        // The window is pumped once more while the core still exists, so messages already queued
        // find it. Both links between window and core are then cut before the core is destroyed,
        // and the peers go only after the core that talked to them.
        if (core) {
            core->SetOnline(false);
            window.Pump();
            window.SetCore(nullptr);
            core->SetMainWindow(nullptr);
            core.reset();
        }
        peers.clear();
    }

    // The first call makes peer 0, the next peer 1: macs and peers grow together, so one index
    // serves both. Each call in a test needs its own macTail, since Device() tells peers apart by
    // address alone. The returned reference survives later calls, because the vector moves the
    // owning pointers and not the peers.
    CSimulatedQuenta& StartPeer(uint8_t macTail, const std::string& name)
    {
        const int peer = lab->AddPeer();
        SSimulatedDeviceConfig config = CSimulatedQuenta::DefaultConfig();
        const uint8_t raw[6] = {0x02, 0x52, 0x00, 0x00, 0x00, macTail};
        config.mac = CMacAddress(raw);
        std::unique_ptr<CSimulatedQuenta> quenta;
        quenta = StartSimulatedInPeer<CSimulatedQuenta>(*lab, peer, config);
        quenta->EditModel([&](M& model) {
            model.deviceName = name;
            return 0;
        });
        macs.push_back(config.mac);
        peers.push_back(std::move(quenta));
        return *peers.back();
    }

    // Null until the core has found the device, and also when the device at that address is of
    // another class. The index must come from an earlier StartPeer, as it isn't checked.
    CQuentaDevice* Device(std::size_t peer) const
    {
        return dynamic_cast<CQuentaDevice*>(core->FindDeviceByMac(macs[peer]));
    }

    // The mode is set before going online, so that connecting fetches from the devices. False
    // means either that the core refused to go online or that 15 seconds passed. The condition
    // also runs before discovery is done, so it must cope with a null Device().
    bool GoOnlineAndWait(const std::function<bool()>& done)
    {
        core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
        if (!core->SetOnline(true))
            return false;
        return window.PumpUntil(done, 15s);
    }

    // Counts the posts recorded since the window's list was last cleared; each match adds one.
    int Count(uint32_t message) const
    {
        int n = 0;
        for (uint32_t m : window.PostedNumbers())
            n += m == message;
        return n;
    }

    // Members are destroyed in reverse order, so the lab, declared first, outlives the peers and
    // the core.
    std::unique_ptr<CNetnsLab> lab;
    CFamilyRegistry registry;
    CTempDir dataFolder;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    std::vector<std::unique_ptr<CSimulatedQuenta>> peers;
    std::vector<CMacAddress> macs;
};

} // namespace

TEST_F(QuentaOnlineLab, FoundPulledMeteredAndRefetched)
{
    CSimulatedQuenta& quenta = StartPeer(0x61, "Hall North");
    quenta.EditModel([](M& m) {
        // The gain differs by slot, -401 in slot 1 and -409 in slot 9, so presets swapped or read
        // from the wrong slot show up.
        for (int slot : {1, 9}) {
            m.used[slot] = 1;
            const std::string name = "Scene " + std::to_string(slot);
            std::copy(name.begin(), name.end(), m.presets[slot].header.begin());
            m.SetOutputGain(m.presets[slot], 11, -400 - slot);
        }
        m.gpio = {0x0A, 0, 0, 0};
        return 0;
    });
    const M model = quenta.Model();
    // The null test comes first, as the device may not be found yet. The -409 is slot 9's gain
    // from above; waiting for it keeps the comparisons below from reading a half-finished pull.
    auto pulled = [&] {
        CQuentaDevice* d = Device(0);
        return d && d->IsConnected() && !d->IsLoading() && d->IsPresetUsed(9) &&
               d->PresetSettings(9).outputGains[11].GetSettings().gain == -409 && d->Info().gpio[0] == 0x0A;
    };
    ASSERT_TRUE(GoOnlineAndWait(pulled));
    CQuentaDevice& device = *Device(0);
    EXPECT_EQ(device.GetName(), "Hall North");
    EXPECT_EQ(device.GetModelCode(), 502);
    EXPECT_EQ(device.GetFirmwareVersion(), CSimulatedQuenta::kFirmwareWithNames);
    EXPECT_EQ(device.CurrentHeader().GetName(), M::HeaderName(model.current));
    // Runs over unused slots too, so a slot wrongly marked as used fails as well.
    for (int slot = 0; slot < 30; ++slot)
        EXPECT_EQ(device.IsPresetUsed(slot), model.used[slot] != 0) << slot;
    for (int slot : {1, 9}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(device.PresetHeader(slot).GetName(), M::HeaderName(model.presets[slot]));
        for (int o = 0; o < 16; ++o) {
            EXPECT_EQ(device.PresetSettings(slot).outputGains[o].GetSettings().gain,
                      M::OutputGain(model.presets[slot], o));
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(device.PresetSettings(slot).crossPoints[CQuentaSettings::CrossPoint(i, o)].GetSettings().gain,
                          M::CrossPointGain(model.presets[slot], i, o));
        }
    }

    // Meters, while the system monitor shows, with the error count behind them.
    window.ClearPosted();
    // The first 32 words carry one level, and word 32 holds the 9 that the device must report as
    // its error count.
    std::vector<uint32_t> words(34, 1u << 22);
    words[32] = 9;
    words[33] = 0;
    quenta.SetMeterWords(words, 20ms);
    ASSERT_TRUE(window.PumpUntil([&] { return device.GetMessageErrorCount() == 9; }, 3s));
    EXPECT_TRUE(window.PumpUntil([&] { return Count(UWM_APPLY_DEVICE_VALUES) > 0; }, 3s));
    quenta.SetMeterPeriod(0ms);

    // A change on the device's own panel: the header and every output again.
    const uint64_t before = quenta.LastSequence();
    // The sequence number was taken before the change, so frames of the first pull can't satisfy
    // these waits. Sixteen 104 frames match the sixteen outputs; the zero wait for 119 requires
    // that it has arrived by then.
    ASSERT_TRUE(quenta.SendChangedOnDevice());
    ASSERT_TRUE(quenta.WaitForFrames(104, 16, 3s, before));
    EXPECT_TRUE(quenta.WaitForFrame(119, 0ms, before));
}

TEST_F(QuentaOnlineLab, ASecondDeviceIsPushed)
{
    CSimulatedQuenta& first = StartPeer(0x71, "Left");
    CSimulatedQuenta& second = StartPeer(0x72, "Right");
    ASSERT_TRUE(GoOnlineAndWait([&] {
        return Device(0) && Device(1) && Device(0)->IsConnected() && Device(1)->IsConnected() &&
               !Device(0)->IsLoading() && !Device(1)->IsLoading() && Device(1)->GetName() == "Right";
    }));
    const M firstModel = first.Model();
    CQuentaDevice& right = *Device(1);
    SetGain(right.CurrentSettings().outputGains[7], -1100);
    SetGain(right.CurrentSettings().crossPoints[CQuentaSettings::CrossPoint(1, 3)], -250);
    right.CurrentHeader().SetName("Pushed");
    right.SetPresetUsed(3, true);
    right.PresetHeader(3).SetName("Kept");
    {
        // The lock covers the push alone and is released at the brace, before the pumping starts.
        CDevice::CScopedLock lock(right);
        right.SyncToDevice(1);
    }
    EXPECT_TRUE(window.PumpUntil(
        [&] {
            // One copy of the model serves all five checks, so they judge the same moment.
            const M m = second.Model();
            return M::HeaderName(m.current) == "Pushed" && M::OutputGain(m.current, 7) == -1100 &&
                   M::CrossPointGain(m.current, 1, 3) == -250 && m.used[3] == 1 &&
                   M::HeaderName(m.presets[3]) == "Kept";
        },
        5s));
    EXPECT_EQ(second.Model().deviceName, "Right");
    EXPECT_EQ(M::OutputGain(first.Model().current, 7), M::OutputGain(firstModel.current, 7))
        << "the other device is untouched";
    EXPECT_EQ(first.RefusedCount() + second.RefusedCount(), 0u);
}

TEST_F(QuentaOnlineLab, AGainEditReachesThePeerAndAPresetIsStoredAndRecalled)
{
    CSimulatedQuenta& quenta = StartPeer(0x81, "Balcony");
    // A stored preset's blocks come last in the pull: once they are in,
    // nothing the pull brings can overwrite the user's edit.
    quenta.EditModel([](M& m) {
        m.used[9] = 1;
        m.SetOutputGain(m.presets[9], 11, -409);
        return 0;
    });
    ASSERT_TRUE(GoOnlineAndWait([&] {
        CQuentaDevice* d = Device(0);
        return d && d->IsConnected() && !d->IsLoading() && d->IsPresetUsed(9) &&
               d->PresetSettings(9).outputGains[11].GetSettings().gain == -409;
    }));
    CQuentaDevice& device = *Device(0);
    const int32_t id = device.GetId();
    const auto set = [&](const CParameterValue& value) {
        std::vector<CRectangle> rects;
        core->SetParameterValue(value, rects, nullptr, true, false, true);
    };
    const auto currentGain = [&] { return M::OutputGain(quenta.Model().current, 5); };
    // The store's confirmation completes a load in the main window.
    const auto confirmed = [&] {
        // Looks at sent messages, not posted ones. The list is cleared just before the store, so
        // an earlier load can't count as its confirmation.
        for (const auto& m : window.sent)
            if (m.message == UWM_DEVICE_LOAD_COMPLETE)
                return true;
        return false;
    };

    // Starts from the device's present value for output 5, the same output currentGain reads on
    // the peer, and replaces only the level.
    CParameterValue gain = device.GetParameterValue({id, 5, 0, 0, 0, 0});
    gain.level = -700;
    set(gain);
    ASSERT_TRUE(window.PumpUntil([&] { return currentGain() == -700; }, 5s));

    // Into the empty slot 4, without a question; the confirmation makes it current.
    window.sent.clear();
    set(CParameterValue({id, -1, 0, 16, 30, 0}, 4, ValueKind::Enumeration));
    set(CParameterValue({id, -1, 0, 11, 0, 0}, 1, ValueKind::OnOff));
    // The first value picks slot 4 and the second triggers the store. The current preset is
    // numbered from one, so slot 4 is reported as 5.
    ASSERT_TRUE(window.PumpUntil(
        [&] {
            const M m = quenta.Model();
            return m.used[4] == 1 && M::OutputGain(m.presets[4], 5) == -700 && m.currentPreset == 5 && confirmed();
        },
        5s));
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_TRUE(device.IsPresetUsed(4));
    EXPECT_EQ(device.PresetSettings(4).outputGains[5].GetSettings().gain, -700);
    EXPECT_EQ(device.Info().currentPreset, 5);

    // Moves the current gain away from the stored -700. Without this step, and the wait for it to
    // reach the peer, the check after the recall would already hold before anything was recalled.
    gain.level = -200;
    set(gain);
    ASSERT_TRUE(window.PumpUntil([&] { return currentGain() == -200; }, 5s));
    set(CParameterValue({id, -1, 0, 37, 4, 0}, 1, ValueKind::OnOff));
    // Here the slot travels in the address, as the 4 after 37. The peer's gain must return from
    // -200 to the stored -700.
    ASSERT_TRUE(window.PumpUntil(
        [&] {
            const M m = quenta.Model();
            return M::OutputGain(m.current, 5) == -700 && m.currentPreset == 5;
        },
        5s));
    EXPECT_EQ(device.CurrentSettings().outputGains[5].GetSettings().gain, -700);
    EXPECT_EQ(device.Info().currentPreset, 5);
    EXPECT_EQ(quenta.RefusedCount(), 0u);
}
