// A push and a pull over the real transport with the simulated Quenta on
// loopback, read back through the simulated device's own decoding of the
// wire tables.
#include <algorithm>
#include <chrono>

#include <gtest/gtest.h>

#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/FamilyRegistry.h"
#include "devices/quenta/QuentaDevice.h"
#include "tests/peer/LoopbackTestHelpers.h"
#include "tests/peer/PostedValues.h"
#include "tests/peer/SimulatedQuenta.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeMainWindow.h"

using namespace std::chrono_literals;

namespace {

// Opens the protected queue state to the tests. The device's lock is held while reading, because
// the transport works on the queue while a test is waiting.
class CLoopbackQuenta : public CQuentaDevice
{
public:
    using CQuentaDevice::CQuentaDevice;
    bool IsIdle()
    {
        CScopedLock lock(*this);
        return IsQueueIdle();
    }
};

// Reads the whole record and writes it back, so that flags and the other levels survive a change
// of gain.
void SetGain(CGainObj& gain, int32_t value)
{
    auto g = gain.GetSettings();
    g.gain = value;
    gain.SetSettings(g);
}

// Connects a device to a simulated one through real sockets. The members are destroyed in reverse
// order, so the core goes first, while the window, the registry and the peer it works with still
// exist.
class QuentaLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        peer = CSimulatedQuenta::StartOnLoopback(
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name(), &error);
        // A failed ASSERT leaves SetUp at once, with device still null; TearDown allows for that.
        ASSERT_NE(peer, nullptr) << error;
        core.SetMainWindow(&window);
        window.SetCore(&core);
        // The core takes ownership and the fixture keeps a plain pointer, valid as long as the
        // core is.
        auto owned = std::make_unique<CLoopbackQuenta>(&core, 502, core.TakeNextId(), "Stage", CMacAddress());
        device = static_cast<CLoopbackQuenta*>(core.AddDevice(std::move(owned), 0, false));
        // The peer's real endpoint supplies the address, which has to be set before Connect.
        device->SetIpAddress(peer->DeviceEndpoint().address().to_string());
    }
    void TearDown() override
    {
        if (device)
            device->Disconnect();
        // The window outlives the core, so its pointer is cleared before the core is destroyed.
        window.SetCore(nullptr);
    }

    std::unique_ptr<CSimulatedQuenta> peer;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    CCore core{registry, LoopbackTransportEnvironment()};
    CLoopbackQuenta* device = nullptr;
};

} // namespace

// Sets up values offline, connects with 1 so that the computer's data goes out, and compares the
// peer's decoded model with what was set.
TEST_F(QuentaLoopback, ThePeerHoldsWhatThePushSent)
{
    device->Info().firmwareVersion = CSimulatedQuenta::kFirmwareWithNames;
    SetGain(device->CurrentSettings().outputGains[9], -1100);
    SetGain(device->CurrentSettings().crossPoints[CQuentaSettings::CrossPoint(3, 12)], -250);
    // The values depend on the slot, so mixed-up slots would show: slot 0 gets -100 and -10, slot
    // 4 gets -500 and -50.
    for (int slot : {0, 4}) {
        device->SetPresetUsed(slot, true);
        device->PresetHeader(slot).SetName("Show " + std::to_string(slot));
        SetGain(device->PresetSettings(slot).outputGains[15], -100 * (slot + 1));
        SetGain(device->PresetSettings(slot).inputGains[7], -10 * (slot + 1));
    }
    device->Connect(1);
    // An idle queue alone could be seen before the names were sent, so the wait also asks for two
    // 153 frames. The 0ms makes that inner call a mere look, repeated by the outer wait.
    const bool done =
        WaitFor([&] { return device->IsConnected() && device->IsIdle() && peer->WaitForFrames(153, 2, 0ms); }, 10s);
    device->Disconnect();
    ASSERT_TRUE(done) << "the push did not finish";

    const QuentaPeer::CModel model = peer->Model();
    using M = QuentaPeer::CModel;
    EXPECT_EQ(peer->RefusedCount(), 0u);
    EXPECT_EQ(model.deviceName, "Stage");
    EXPECT_EQ(M::HeaderName(model.current), "Current Settings");
    EXPECT_EQ(M::OutputGain(model.current, 9), -1100);
    EXPECT_EQ(M::CrossPointGain(model.current, 3, 12), -250);
    for (int slot : {0, 4}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(model.used[slot], 1);
        EXPECT_EQ(M::HeaderName(model.presets[slot]), "Show " + std::to_string(slot));
        EXPECT_EQ(M::OutputGain(model.presets[slot], 15), -100 * (slot + 1));
        EXPECT_EQ(M::InputGain(model.presets[slot], 7), -10 * (slot + 1));
    }
    EXPECT_EQ(model.used[1], 0) << "an unused slot stays away";
}

// The opposite direction: the stored presets start on the peer, and connecting with 0 brings them
// to the device.
TEST_F(QuentaLoopback, APullBringsEveryStoredPresetAsThePeerHoldsIt)
{
    peer->EditModel([](QuentaPeer::CModel& m) {
        for (int slot : {2, 6}) {
            m.used[slot] = 1;
            const std::string name = "Peer " + std::to_string(slot);
            std::copy(name.begin(), name.end(), m.presets[slot].header.begin());
            // Slot 2 gets -302 and slot 6 gets -306, so each preset can be recognised by its gain.
            m.SetOutputGain(m.presets[slot], 5, -300 - slot);
        }
        m.gpio = {0x09, 0, 0, 0x02};
        // Input 10 lies in the second group of eight names, so its arrival shows that this half
        // was asked for too.
        m.networkNames[10] = "Lectern";
        return 0;
    });
    // Known from before, so the pull asks for the network names too.
    device->Info().firmwareVersion = CSimulatedQuenta::kFirmwareWithNames;
    device->Connect(0);
    const bool done = WaitFor(
        [&] {
            // Received data reaches the model through posted window messages. Without pumping
            // inside the wait the condition could not come true.
            window.Pump();
            return device->IsConnected() && device->IsIdle() && !device->IsLoading() && device->IsPresetUsed(6) &&
                   device->GetNetworkInputName(10) == "Lectern";
        },
        10s);
    window.Pump();
    device->Disconnect();
    ASSERT_TRUE(done) << "the pull did not finish: connected " << device->IsConnected() << " idle "
                      << device->IsIdle() << " loading " << device->IsLoading() << " slot 6 "
                      << device->IsPresetUsed(6) << " name " << device->GetNetworkInputName(10) << " frames "
                      << peer->Received().size() << " failed " << device->GetFailedLoads();
    EXPECT_EQ(device->GetFailedLoads(), 0u);
    const QuentaPeer::CModel model = peer->Model();
    // Covers the empty slots as well, so a preset that the peer does not hold must not appear.
    for (int slot = 0; slot < 30; ++slot)
        EXPECT_EQ(device->IsPresetUsed(slot), model.used[slot] != 0) << slot;
    for (int slot : {2, 6}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(device->PresetHeader(slot).GetName(), QuentaPeer::CModel::HeaderName(model.presets[slot]));
        for (int o = 0; o < 16; ++o)
            EXPECT_EQ(device->PresetSettings(slot).outputGains[o].GetSettings().gain,
                      QuentaPeer::CModel::OutputGain(model.presets[slot], o));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(device->PresetSettings(slot).crossPoints[CQuentaSettings::CrossPoint(i, 1)].GetSettings().gain,
                      QuentaPeer::CModel::CrossPointGain(model.presets[slot], i, 1));
    }
    EXPECT_EQ(device->Info().gpio[3], 0x02);
    EXPECT_EQ(device->Info().firmwareVersion, CSimulatedQuenta::kFirmwareWithNames);
}

// Saves three presets as a library, pushes them, then loads the file while connected and follows
// the progress. Its numbers come from 30 slots with 3 in use: 3 * 10 settings blocks give 30
// progress steps, and 30 - 3 free slots give 27 deletes.
TEST_F(QuentaLoopback, ALibraryLoadsProgressReachesAHundredFromTheAcknowledgements)
{
    for (int slot : {0, 4, 29}) {
        device->SetPresetUsed(slot, true);
        device->PresetHeader(slot).SetName("Lib " + std::to_string(slot + 1));
    }
    CTempDir folder;
    const CString path = Utf8ToCString((folder.Path() / "show.quentalib").string());
    ASSERT_TRUE(device->SaveLibraryFile(path));
    device->Connect(1);
    ASSERT_TRUE(WaitFor([&] { return device->IsConnected() && device->IsIdle(); }, 10s)) << "the push did not finish";

    CPostedValues progress(UWM_PROGRESS);
    // Attached after the push has finished, so the blocks of the push do not count as progress.
    device->AttachProgressWindow(&progress);
    ASSERT_TRUE(device->LoadLibraryFile(path));
    const bool done = WaitFor(
        [&] {
            const auto percents = progress.Values();
            return !percents.empty() && percents.back() >= 100;
        },
        10s);
    // A hundred percent counts the settings blocks and not the deletes, so the queue may still
    // hold messages and needs its own wait.
    const bool idle = WaitFor([&] { return device->IsIdle(); }, 10s);
    // The progress window is a local of this test and must be detached before it goes away.
    device->AttachProgressWindow(nullptr);
    device->Disconnect();
    ASSERT_TRUE(done) << "the progress stopped short";
    EXPECT_TRUE(idle);
    const std::vector<uint32_t> percents = progress.Values();
    EXPECT_EQ(percents.size(), 30u) << "ten settings blocks of each used slot";
    // Rounding may repeat a value but may not step back.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100u);
    EXPECT_TRUE(peer->WaitForFrames(116, 27, 0ms)) << "every free slot deleted";
    EXPECT_EQ(QuentaPeer::CModel::HeaderName(peer->Model().presets[29]), "Lib 30");
}
