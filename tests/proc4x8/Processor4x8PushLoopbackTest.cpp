// A push over the real transport to the simulated Selva on loopback, read
// back through the simulated device's own decoding of the wire tables.
#include <chrono>
#include <functional>
#include <future>

#include <boost/asio/post.hpp>

#include "core/system/MainWindowMessages.h"
#include "tests/proc4x8/Processor4x8Loopback.h"
#include "tests/proc4x8/SelvaPeerMapping.h"
#include "tests/proc4x8/SelvaTestValues.h"

using namespace std::chrono_literals;

// Fills the current settings and three slots with distinct values, connects, and compares what the
// simulated device decoded with the device's own records. The values have to be in place before
// connecting, because the connection starts the push. A separate test runs work on the I/O thread
// and checks that records and panels change only once the main window pumps its messages. In the
// peer's model, preset 0 is the current settings and slot n is preset n + 1.
class Processor4x8PushLoopback : public Processor4x8Loopback
{
protected:
    void PushAndCheck();
};

TEST_F(Processor4x8PushLoopback, TheSimulatedSelvaHoldsWhatThePushSent)
{
    PushAndCheck();
}

// The prototype's frames are the same: a push to it lands the same way.
TEST_F(Processor4x8PushLoopback, TheSimulatedPaxoHoldsWhatThePushSent)
{
    PlayPaxo();
    ASSERT_FALSE(HasFatalFailure());
    PushAndCheck();
}

void Processor4x8PushLoopback::PushAndCheck()
{
    device.SetName("Front of house");
    FillDistinctSettings(device.GetCurrentSettings(), 1);
    device.GetCurrentHeader().SetName("Current Settings");
    const int slots[] = {0, 4, 99};
    for (int slot : slots) {
        device.SetPresetUsed(slot, true);
        // Each record gets its own seed, 1 for the current settings and 10, 14 and 109 for the
        // slots, so data landing in the wrong preset cannot pass unnoticed.
        FillDistinctSettings(device.GetPresetSettings(slot), 10 + slot);
        CSelvaPresetHeader& header = device.GetPresetHeader(slot);
        header.SetName("Show " + std::to_string(slot));
        header.SetChannelName(3, "Slot" + std::to_string(slot));
        header.recallFlags = static_cast<uint32_t>(slot);
        header.linkMasks[8] = 0x33;
    }
    CSelvaPresetHeader& firHeader = device.GetPresetHeader(4);
    firHeader.firMode = 2;
    // Mask 0x21 selects output indexes 0 and 5, the two whose delays are 1 here.
    firHeader.firMask = 0x21;
    firHeader.firOptions = 0x1;
    firHeader.firDelays = {1, 2, 2, 2, 2, 1, 2, 2};

    ConnectToPeer();
    // Four 146 frames are awaited, one for the current settings and one for each used slot. Being
    // connected and idle does not by itself show that the push got that far.
    const bool done = WaitFor(
        [&] { return device.IsConnected() && device.IsIdle() && peer->WaitForFrames(146, 4, 0ms); }, 10s);
    device.Disconnect();
    ASSERT_TRUE(done) << "the push did not finish";

    const SelvaPeer::CModel model = peer->Model();
    EXPECT_EQ(peer->RefusedCount(), 0u);
    EXPECT_EQ(model.deviceName, "Front of house");
    auto check = [&](int presetNumber, const CSelvaPresetHeader& header, const CSelvaSettings& settings) {
        SCOPED_TRACE(presetNumber);
        const SelvaPeer::SPreset& held = model.presets[presetNumber];
        EXPECT_TRUE(held.headerSeen);
        EXPECT_EQ(held.blocksSeen, (std::array<bool, 5>{true, true, true, true, true}));
        EXPECT_EQ(held.header, SelvaPeerMapping::Header(header));
        const SelvaPeer::SSettings expected = SelvaPeerMapping::Settings(settings);
        EXPECT_EQ(held.settings.inputs, expected.inputs);
        EXPECT_EQ(held.settings.crossPoints, expected.crossPoints);
        EXPECT_EQ(held.settings.delays, expected.delays);
        EXPECT_EQ(held.settings.outputs, expected.outputs);
        EXPECT_TRUE(held.fir.configured);
        EXPECT_EQ(held.fir.mode, header.firMode);
        EXPECT_EQ(held.fir.mask, header.firMask);
        EXPECT_EQ(held.fir.delays, header.firDelays);
        EXPECT_EQ(held.fir.options, header.firOptions);
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(k);
            const std::vector<int32_t> taps = held.fir.OutputCoefficients(k);
            // An output outside the mask must arrive with no taps at all, although its local
            // settings hold some. For slot 4 that applies to six of the eight outputs; records
            // with FIR off skip all eight.
            if ((header.firMask >> k & 1) == 0) {
                EXPECT_TRUE(taps.empty());
                continue;
            }
            const auto first = settings.firCoefficients.begin() + k * 1024;
            // Local taps are stored 1024 apart whatever the mode, but mode 2 sends only the first
            // 512 of each output.
            EXPECT_EQ(taps, std::vector<int32_t>(first, first + 512));
            EXPECT_EQ(held.fir.names[k], settings.firNames[k]);
        }
    };
    check(0, device.GetCurrentHeader(), device.GetCurrentSettings());
    for (int slot : slots)
        check(slot + 1, device.GetPresetHeader(slot), device.GetPresetSettings(slot));
    EXPECT_FALSE(model.presets[2].headerSeen) << "an unused slot stays away";
    EXPECT_TRUE(model.presets[5].fir.namesSeen);
    EXPECT_FALSE(model.presets[1].fir.namesSeen) << "FIR off sends no names";
}

TEST(Processor4x8IoThread, SlotZeroUploadsAndRecallsFromTheIoThreadReachTheRecordsOnlyThroughTheHandOver)
{
    CFamilyRegistry registry;
    CCore core(registry, LoopbackTransportEnvironment());
    CFakeMainWindow window;
    core.SetMainWindow(&window);
    window.SetCore(&core);
    auto owned = std::make_unique<CTest4x8Device>(&core, 1, 0, false);
    auto& device = *static_cast<CTest4x8Device*>(core.AddDevice(std::move(owned), 0, false));
    device.SetFirmware(100170);
    device.SetPresetUsed(6, true);
    device.GetPresetHeader(6).SetName("Recalled");
    std::array<int32_t, 8 * 1024> taps{};
    taps[3 * 1024] = 77;

    // Posts the work to the core's I/O context and blocks until it has run, or reports false after
    // five seconds. The checks that follow a true result therefore see the state after the work
    // but before any pump.
    auto onIoThread = [&](std::function<void()> work) {
        std::promise<void> ran;
        boost::asio::post(core.GetIoContext(), [&] {
            work();
            ran.set_value();
        });
        return ran.get_future().wait_for(5s) == std::future_status::ready;
    };
    ASSERT_TRUE(onIoThread([&] {
        CDevice::CScopedLock lock(device);
        device.UploadFirConfig(1, 0x08, taps, 0, {}, {}, 0);
    }));
    // The call has returned on the I/O thread, yet the header is unchanged: the new set waits in a
    // posted hand-over until Pump runs it on this thread.
    EXPECT_EQ(device.GetCurrentHeader().firMode, 0);
    window.Pump();
    EXPECT_EQ(device.GetCurrentHeader().firMode, 1);
    EXPECT_EQ(device.GetCurrentSettings().firCoefficients[3 * 1024], 77);

    ASSERT_TRUE(onIoThread([&] { device.RecallPresetLocally(6); }));
    // A recall works the same way. Slot 6 becomes preset number 7 only after the pump.
    EXPECT_EQ(device.GetInfo().currentPreset, 0);
    window.Pump();
    EXPECT_EQ(device.GetInfo().currentPreset, 7);
    EXPECT_EQ(device.GetCurrentHeader().GetName(), "Recalled");

    // The load progress reaches the panels on their own thread.
    auto panel = std::make_unique<CProbe4x8Panel>();
    device.SetControlPanel(std::move(panel));
    // Hand-overs posted by the steps above are dropped, so the count below covers the load alone:
    // two replies counted, two hand-overs.
    window.ClearPosted();
    ASSERT_TRUE(onIoThread([&] {
        CDevice::CScopedLock lock(device);
        device.StartLoading(2);
        device.CountReply();
        device.CountReply();
    }));
    std::size_t handOvers = 0;
    for (uint32_t message : window.PostedNumbers())
        handOvers += message == UWM_DEVICE_HANDOVER;
    EXPECT_EQ(handOvers, 2u);
    window.Pump();
    // The window is declared after the core and so is destroyed first; both links are cut before
    // that happens.
    window.SetCore(nullptr);
    core.SetMainWindow(nullptr);
}
