// Simulated Lomas in the lab's peer namespaces, found by the core's discovery
// with the Loma family registered: pulled whole, metered onto the tile, and a
// second device pushed with the system's settings.
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/loma/LomaBlockCodec.h"
#include "devices/loma/LomaDevice.h"
#include "devices/loma/LomaFamily.h"
#include "tests/netns/NetnsLab.h"
#include "tests/online/LabPeer.h"
#include "tests/online/LabEnvironment.h"
#include "tests/peer/SimulatedLoma.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeSidebar.h"
#include "tests/support/RecordingWindow.h"

using namespace std::chrono_literals;

namespace {

// The family's records as the peer's own decoder reads them.
LomaPeer::SSettings PeerView(const CLomaSettings& settings)
{
    // Encodes with the family's codec and decodes with the peer's, so equality means both sides
    // agree on the wire values. The inputs and outputs blocks together fill the record.
    LomaPeer::SSettings out;
    for (int block : {LomaBlockCodec::kInputsBlock, LomaBlockCodec::kOutputsBlock}) {
        const std::vector<uint8_t> payload = LomaBlockCodec::BuildBlockPayload(0, settings, block, LomaPeer::kInputs);
        // The payload opens with a prefix that is not part of the block, so the pointer and the
        // length both move past it.
        LomaPeer::DecodeBlock(block, payload.data() + LomaBlockCodec::kPrefixSize,
                              static_cast<uint32_t>(payload.size() - LomaBlockCodec::kPrefixSize), out);
    }
    return out;
}

LomaPeer::SHeader PeerView(const CLomaPresetHeader& header)
{
    // Starts from zeros, so bytes SaveToImage does not write cannot differ between two calls.
    uint8_t image[LomaPeer::kHeaderSize] = {};
    header.SaveToImage(image);
    LomaPeer::SHeader out;
    LomaPeer::DecodeHeader(image, out);
    return out;
}

void SetGain(CGainObj& gain, int32_t level)
{
    // Changes the gain inside a full copy of the record, leaving its other fields as they were.
    auto g = gain.GetSettings();
    g.gain = level;
    gain.SetSettings(g);
}

// Settings a test can tell apart from the defaults in every kind of object
// a pull or a push carries.
void Edit(CLomaSettings& s, int32_t seed)
{
    // The seed shifts each value, so two devices edited with different seeds differ in each of
    // these objects. Seed 1 gives -101 here and a delay of 1501; seed 40 gives -140 and 1540.
    SetGain(s.gains[1], -100 - seed);
    SetGain(s.gains[4], -200 - seed);
    SetGain(s.crossPoints[CLomaSettings::CrossPoint(1, 3)], -300 - seed);
    auto band = s.outputBands[CLomaSettings::OutputBand(2, 7)].GetSettings();
    band.gain = -400 - seed;
    s.outputBands[CLomaSettings::OutputBand(2, 7)].SetSettings(band);
    auto input = s.inputBands[CLomaSettings::InputBand(0, 5)].GetSettings();
    input.frequency = 250000 + seed;
    s.inputBands[CLomaSettings::InputBand(0, 5)].SetSettings(input);
    auto delay = s.delays[5].GetSettings();
    delay.delay = 1500 + seed;
    s.delays[5].SetSettings(delay);
}

// Holds one core and any number of simulated peers. A test fills its peers first and goes online
// afterwards, then refers to a device by the order in which its peer was started.
class LomaOnlineLab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Returns before anything is built. TearDown still runs after a skip and finds a null
        // core.
        if (!CNetnsLab::UnavailableReason().empty())
            GTEST_SKIP() << CNetnsLab::UnavailableReason();
        lab = std::make_unique<CNetnsLab>();
        RegisterLomaFamily(registry);
        registry.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore&) { return std::make_unique<CFakeSidebar>(); });
        // The meter test needs a system monitor panel it can show, and a fake one is enough for
        // that.
        registry.RegisterSystemPanel(ESystemPanel::SystemMonitor,
                                     [](CCore&) { return std::make_unique<CFakeControlPanel>(); });
        core = std::make_unique<CCore>(registry, LabEnvironment(dataFolder));
        core->SetMainWindow(&window);
        window.SetCore(core.get());
    }
    void TearDown() override
    {
        if (core) {
            // Goes offline while window and core are still linked, so the pump that follows can
            // deliver the remaining messages. The links are cut only after that, and the core is
            // destroyed last.
            core->SetOnline(false);
            window.Pump();
            window.SetCore(nullptr);
            core->SetMainWindow(nullptr);
            core.reset();
        }
        // Stopped once the core is gone, while the lab that hosts them still exists.
        peers.clear();
    }

    // A simulated 226 in a peer of its own, its model filled from the
    // family's defaults (so that what the channel blocks read back do not
    // carry holds them on both sides), changed by `edit`.
    CSimulatedLoma& StartPeer(uint8_t macTail, const std::string& name,
                              const std::function<void(CLomaSettings&, CLomaPresetHeader&)>& edit)
    {
        const int peer = lab->AddPeer();
        SSimulatedDeviceConfig config = CSimulatedLoma::DefaultConfig();
        // A locally administered address whose last byte is the caller's. Two peers in one test
        // need different tails, or a lookup by MAC could not tell them apart.
        const uint8_t raw[6] = {0x02, 0x4C, 0x00, 0x00, 0x00, macTail};
        config.mac = CMacAddress(raw);
        std::unique_ptr<CSimulatedLoma> loma;
        loma = StartSimulatedInPeer<CSimulatedLoma>(*lab, peer, config);
        // Supplies the family's default records. The device the tests work on is another object,
        // made when discovery finds the peer.
        CLomaDevice seed(core.get(), CSimulatedLoma::kModelCode, 9000 + macTail, "Seed", CMacAddress());
        // Copies are edited, so `edit` works on plain records and the seed keeps its defaults.
        CLomaSettings current = seed.CurrentSettings();
        CLomaPresetHeader header = seed.CurrentHeader();
        edit(current, header);
        // The simulated device is already running, but the core is still offline, so the model is
        // complete before the first request for it.
        loma->EditModel([&](LomaPeer::CModel& model) {
            model.deviceName = name;
            model.firmwareVersion = 1200;
            // Entry 0 is the current state; stored slot n is entry n + 1, though its `used` flag
            // sits at n.
            model.presets[0].settings = PeerView(current);
            model.presets[0].header = PeerView(header);
        });
        // Kept in step with `peers`, so one index serves both.
        macs.push_back(config.mac);
        peers.push_back(std::move(loma));
        // Refers to the object the unique_ptr owns, which does not move when the vector grows with
        // the next peer.
        return *peers.back();
    }

    CLomaDevice* Device(std::size_t peer) const
    {
        // Null before discovery has found the peer, and also if the device belonged to another
        // family.
        return dynamic_cast<CLomaDevice*>(core->FindDeviceByMac(macs[peer]));
    }

    bool GoOnlineAndWait(const std::function<bool()>& done)
    {
        core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
        if (!core->SetOnline(true))
            return false;
        // The window has to be pumped during the wait; a plain sleep would leave posted messages
        // unhandled.
        return window.PumpUntil(done, 15s);
    }

    std::unique_ptr<CNetnsLab> lab;
    CFamilyRegistry registry;
    CTempDir dataFolder;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    std::vector<std::unique_ptr<CSimulatedLoma>> peers;
    std::vector<CMacAddress> macs;
};

// Checks the pull record by record, then that an unneeded request was not made, and finally the
// way meter words take to the levels and the tile.
TEST_F(LomaOnlineLab, AFound226IsPulledWholeAndItsMetersReachTheTile)
{
    CSimulatedLoma& loma = StartPeer(0x31, "Stage Left", [](CLomaSettings& s, CLomaPresetHeader& h) {
        Edit(s, 1);
        h.SetName("Festival");
        h.SetChannelName(4, "Sub");
        h.recallFlags = 0x4;
    });
    loma.EditModel([](LomaPeer::CModel& model) {
        // Stored slots 0 and 7 (presets 1 and 8); slot 30 is listed too.
        for (int n : {1, 8}) {
            // The loop variable counts presets from one: n = 8 fills presets[8] and sets used[7].
            LomaPeer::SPreset& p = model.presets[n];
            p.header = model.presets[0].header;
            p.header.SetName("Scene " + std::to_string(n));
            p.settings = model.presets[0].settings;
            // Preset 1 gets a gain of -100 and a threshold of -301, preset 8 gets -800 and -308,
            // so each can be told from the other and from the current settings.
            p.settings.inputs[0].gain.gain = -100 * n;
            p.settings.outputs[3].limiter.threshold = -300 - n;
            model.used[n - 1] = 1;
        }
        // Flagged as used without being given any content. The count of requests below shows that
        // the program does not ask for it.
        model.used[30] = 1;
    });
    // Returns a copy of the whole model, taken after the last edit, to compare against once the
    // pull is over.
    const LomaPeer::CModel model = loma.WithModel([](const LomaPeer::CModel& m) { return m; });

    // Waits for the pulled content as well as the flags, since a slot can be marked as used before
    // its settings have been taken over. The null test must come first, because the device appears
    // only after discovery.
    auto pulled = [&] {
        CLomaDevice* d = Device(0);
        if (!d || !d->IsConnected() || d->IsLoading() || !d->IsPresetUsed(0) || !d->IsPresetUsed(7))
            return false;
        return PeerView(d->CurrentSettings()) == model.presets[0].settings &&
               PeerView(d->PresetSettings(7)) == model.presets[8].settings;
    };
    ASSERT_TRUE(GoOnlineAndWait(pulled));
    CLomaDevice& device = *Device(0);
    EXPECT_EQ(device.GetName(), "Stage Left");
    EXPECT_EQ(device.GetFirmwareVersion(), 1200u);
    EXPECT_EQ(PeerView(device.CurrentHeader()), model.presets[0].header);
    for (int slot : {0, 7}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(PeerView(device.PresetHeader(slot)), model.presets[slot + 1].header);
        EXPECT_EQ(PeerView(device.PresetSettings(slot)), model.presets[slot + 1].settings);
    }
    EXPECT_FALSE(device.IsPresetUsed(1));
    // Command 119 asks for a header. The log covers all that the peer received, so an extra or a
    // repeated request would also change the count.
    const auto requests = loma.Received();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const auto& r) { return r.frame.GetCommand() == 119; }),
              3)
        << "the current header and the two used slots, not slot 30";
    EXPECT_EQ(loma.RefusedCount(), 0u);

    // Meters, while the system monitor shows: input 0 at 2^23, output 0
    // (channel 2) at 2^23, the rest silent.
    core->SetCurrentPanel(core->GetSystemPanel(ESystemPanel::SystemMonitor));
    // Drops what the pull posted, so a tile message found below belongs to the metering part.
    window.ClearPosted();
    // Word 0 belongs to the first input and word 24 to the first output. The others stay zero to
    // show how silence is reported.
    std::vector<uint32_t> words(28, 0);
    words[0] = 1u << 23;
    words[24] = 1u << 23;
    loma.SetMeterWords(words, 20ms);
    // The same word value reads as 76 on an input and as -76 on an output. Channel 2 is the first
    // output, since the two inputs take channels 0 and 1.
    ASSERT_TRUE(window.PumpUntil(
        [&] { return device.GetParameterValue({device.GetId(), 2, 7, 0, 0, 0}).level == -76; }, 3s));
    loma.SetMeterPeriod(0ms);
    EXPECT_EQ(device.GetParameterValue({device.GetId(), 0, 7, 0, 0, 0}).level, 76);
    // A zero word has no finite level in decibels, so silence is reported as the smallest int.
    EXPECT_EQ(device.GetParameterValue({device.GetId(), 1, 7, 0, 0, 0}).level, INT_MIN);
    const std::vector<uint32_t> posted = window.PostedNumbers();
    EXPECT_NE(std::find(posted.begin(), posted.end(), UWM_DEVICE_TILE_CHANGED), posted.end());
    const STileMeters tile = device.GetTileMeters();
    // One bar per channel: two inputs and four outputs.
    ASSERT_EQ(tile.bars.size(), 6u);
    // The tile holds the level divided by 100, so 76 becomes 0.76. The first output's bar follows
    // the inputs at index 2.
    EXPECT_DOUBLE_EQ(tile.bars[0].level, 0.76);
    EXPECT_LE(tile.bars[2].level, -0.76);
    core->SetCurrentPanel(nullptr);
}

// Pushes the program's current settings and one stored slot to the second of two devices, and
// checks that the first keeps what it had.
TEST_F(LomaOnlineLab, ASecondDeviceIsPushedAndHoldsTheSystemsBlocks)
{
    CSimulatedLoma& first = StartPeer(0x41, "Left", [](CLomaSettings& s, CLomaPresetHeader&) { Edit(s, 2); });
    CSimulatedLoma& second = StartPeer(0x42, "Right", [](CLomaSettings& s, CLomaPresetHeader&) { Edit(s, 3); });
    // Taken before going online, as the baseline for the last check.
    const LomaPeer::SSettings firstSettings =
        first.WithModel([](const LomaPeer::CModel& m) { return m.presets[0].settings; });
    ASSERT_TRUE(GoOnlineAndWait([&] {
        return Device(0) && Device(1) && Device(0)->IsConnected() && Device(1)->IsConnected() &&
               !Device(0)->IsLoading() && !Device(1)->IsLoading();
    }));

    CLomaDevice& right = *Device(1);
    // Replaces the pulled values of seed 3 with those of seed 40: the first gain goes from -103 to
    // -140, so old and new content cannot be confused.
    Edit(right.CurrentSettings(), 40);
    right.CurrentHeader().SetName("Pushed");
    right.CurrentHeader().deviceValueA = 77;
    right.PresetSettings(2) = right.CurrentSettings();
    // Makes the stored slot differ from the current settings it was copied from. Channel 3 is the
    // second output, so a mix-up of the two would show at outputs[1].
    SetGain(right.PresetSettings(2).gains[3], -1234);
    right.PresetHeader(2).SetName("Stored");
    // The slot was filled by hand and the peer never listed it, so it has to be marked as used
    // here.
    right.SetPresetUsed(2, true);
    {
        // Held for the push alone; the wait further down must run without it.
        CDevice::CScopedLock lock(right);
        right.SyncToDevice(1);
    }
    const LomaPeer::SSettings current = PeerView(right.CurrentSettings());
    const LomaPeer::SSettings stored = PeerView(right.PresetSettings(2));
    const LomaPeer::SHeader header = PeerView(right.CurrentHeader());
    // StartPeer leaves blocksSeen untouched, so these flags tell of blocks that arrived. Slot 2 is
    // entry 3 at the peer.
    ASSERT_TRUE(window.PumpUntil(
        [&] {
            return second.WithModel([&](const LomaPeer::CModel& m) {
                return m.presets[3].blocksSeen[1] && m.presets[0].blocksSeen[1];
            });
        },
        5s));
    second.WithModel([&](const LomaPeer::CModel& m) {
        EXPECT_EQ(m.presets[0].header, header);
        // Compared one channel at a time, so that a failure names the channel.
        for (int i = 0; i < LomaPeer::kInputs; ++i)
            EXPECT_EQ(m.presets[0].settings.inputs[i], current.inputs[i]) << "input " << i;
        for (int o = 0; o < LomaPeer::kOutputs; ++o) {
            EXPECT_EQ(m.presets[0].settings.outputs[o], current.outputs[o]) << "output " << o;
            EXPECT_EQ(m.presets[3].settings.outputs[o], stored.outputs[o]) << "stored output " << o;
        }
        EXPECT_EQ(m.presets[3].settings.inputs, stored.inputs);
        EXPECT_EQ(m.presets[3].header.Name(), "Stored");
        EXPECT_FALSE(m.presets[3].headerSeen) << "a stored slot's header is not pushed, only its name";
        EXPECT_EQ(m.deviceName, "Right");
    });
    EXPECT_EQ(second.RefusedCount(), 0u);
    EXPECT_EQ(first.WithModel([](const LomaPeer::CModel& m) { return m.presets[0].settings; }), firstSettings)
        << "the other device is untouched";
}

// Follows one gain through edit, store, change and recall, checking both the frames the peer
// received and the state it ends up in.
TEST_F(LomaOnlineLab, AGainEditReachesThePeerAndAPresetIsStoredAndRecalledThere)
{
    CSimulatedLoma& loma = StartPeer(0x51, "Balcony", [](CLomaSettings& s, CLomaPresetHeader&) { Edit(s, 5); });
    ASSERT_TRUE(GoOnlineAndWait([&] { return Device(0) && Device(0)->IsConnected(); }));
    CLomaDevice& device = *Device(0);
    // Seed 5 makes this gain -205. Seeing it means the pull has reached the records before the
    // edits begin.
    ASSERT_TRUE(window.PumpUntil(
        [&] { return device.CurrentSettings().gains[4].GetSettings().gain == -205; }, 5s));
    // Sends a device-level command through the core. In this test parameter 13 with index 20
    // chooses the slot, 8 stores into it and 9 recalls from it.
    auto command = [&](int32_t parameter, int32_t value, int32_t index = 0) {
        std::vector<CRectangle> rects;
        core->SetParameterValue(CParameterValue({device.GetId(), -1, 0, parameter, index, 0}, value,
                                                ValueKind::Enumeration),
                                rects, nullptr, true, false, false);
    };

    // A gain edit goes out as the channel's gain frame.
    uint64_t before = loma.LastSequence();
    std::vector<CRectangle> rects;
    core->SetParameterValue(CParameterValue({device.GetId(), 2, 0, 0, 0, 0}, -1500), rects, nullptr, true, false,
                            false);
    // The sequence number was noted before the edit, so frames from the pull cannot satisfy this
    // wait, and one that arrived early is not missed.
    const auto gain = loma.WaitForFrame(0, 3s, before);
    ASSERT_TRUE(gain);
    // The frame names the channel as the program counts it, so the first output is 2 here and
    // outputs[0] in the peer's model.
    EXPECT_EQ(gain->frame.GetTarget(), 2);
    EXPECT_EQ(GetI32LE(gain->frame.GetPayload()), -1500);
    ASSERT_TRUE(window.PumpUntil(
        [&] {
            return loma.WithModel(
                [](const LomaPeer::CModel& m) { return m.presets[0].settings.outputs[0].gain.gain == -1500; });
        },
        3s));

    // Stored in slot 4: the peer keeps the current settings there and confirms.
    before = loma.LastSequence();
    command(13, 4, 20);
    // Works on the slot chosen by the line before, so the two must stay in this order.
    command(8, 1);
    ASSERT_TRUE(window.PumpUntil(
        [&] { return loma.WithModel([](const LomaPeer::CModel& m) { return m.used[4] == 1; }); }, 3s));
    EXPECT_TRUE(loma.WaitForFrame(114, 3s, before));
    EXPECT_TRUE(device.IsPresetUsed(4));
    // The program's own copy of the slot, taken while the gain is still -1500. It is checked at
    // the end, apart from the peer's state.
    const LomaPeer::SSettings stored = PeerView(device.PresetSettings(4));
    loma.WithModel([&](const LomaPeer::CModel& m) {
        EXPECT_EQ(m.presets[5].settings.outputs[0].gain.gain, -1500);
    });

    // Changed, then recalled: the peer takes the slot's settings back.
    before = loma.LastSequence();
    core->SetParameterValue(CParameterValue({device.GetId(), 2, 0, 0, 0, 0}, -300), rects, nullptr, true, false,
                            false);
    // The change must have reached the peer before the recall goes out. Arriving later, it would
    // overwrite the recalled gain with -300.
    ASSERT_TRUE(loma.WaitForFrame(0, 3s, before));
    before = loma.LastSequence();
    // Parameter 13 still holds slot 4 from the store, so no new choice is needed.
    command(9, 1);
    ASSERT_TRUE(window.PumpUntil(
        [&] {
            return loma.WithModel([](const LomaPeer::CModel& m) {
                return m.presets[0].settings.outputs[0].gain.gain == -1500;
            });
        },
        3s));
    EXPECT_TRUE(loma.WaitForFrame(115, 3s, before));
    // The program must follow the recall too: channel 2 is back at -1500 from the -300 set above.
    EXPECT_EQ(device.CurrentSettings().gains[2].GetSettings().gain, -1500);
    EXPECT_EQ(stored.outputs[0].gain.gain, -1500);
    EXPECT_EQ(loma.RefusedCount(), 0u);
}

// Saves two slots to a library file, loads it again and checks that the progress ends and that
// both slots reach the peer.
TEST_F(LomaOnlineLab, ALibraryLoadsIntoThePeerAndItsAcknowledgementsCloseTheProgress)
{
    CSimulatedLoma& loma = StartPeer(0x61, "Gallery", [](CLomaSettings& s, CLomaPresetHeader&) { Edit(s, 6); });
    ASSERT_TRUE(GoOnlineAndWait([&] { return Device(0) && Device(0)->IsConnected() && !Device(0)->IsLoading(); }));
    CLomaDevice& device = *Device(0);

    // Slots 3 and 7 of a library written from the device itself.
    for (int slot : {3, 7}) {
        // Fills the program's records directly, so the slots have not yet been sent when the file
        // is written.
        device.SetPresetUsed(slot, true);
        device.PresetHeader(slot).SetName("Scene " + std::to_string(slot));
        // Slot 3 gets -300 and slot 7 gets -700, on the channel the peer knows as outputs[0].
        SetGain(device.PresetSettings(slot).gains[2], -100 * slot);
    }
    CTempDir files;
    const CString path = (files.Path() / "two.lomalib").wstring();
    ASSERT_TRUE(device.SaveLibraryFile(path));
    // Noted before the load, which fills the same records again from the file.
    const LomaPeer::SSettings stored = PeerView(device.PresetSettings(7));

    CRecordingWindow progress;
    // Attached before the load starts, so the first progress posts are recorded as well.
    device.AttachProgressWindow(&progress);
    ASSERT_TRUE(device.LoadLibraryFile(path));
    auto closed = [&] {
        // The list of posts is read under the device's lock, and each poll releases it again so
        // that the work can go on.
        CDevice::CScopedLock lock(device);
        return !progress.posts.empty() && progress.posts.back() == std::make_pair(UWM_PROGRESS, uintptr_t{100});
    };
    // Kept in a variable so that the window is detached before the assertion can leave the test.
    // `progress` is a local, and the device must not keep a pointer to it.
    const bool done = window.PumpUntil(closed, 5s);
    device.AttachProgressWindow(nullptr);
    ASSERT_TRUE(done);
    // Slots 3 and 7 are entries 4 and 8 at the peer. Unlike the push above, a library load is
    // expected to bring a stored slot's header too, hence headerSeen.
    ASSERT_TRUE(window.PumpUntil(
        [&] {
            return loma.WithModel([](const LomaPeer::CModel& m) {
                return m.presets[8].headerSeen && m.presets[8].blocksSeen[1] && m.presets[4].blocksSeen[1];
            });
        },
        3s));
    loma.WithModel([&](const LomaPeer::CModel& m) {
        EXPECT_EQ(m.presets[8].settings.outputs[0].gain.gain, -700);
        EXPECT_EQ(m.presets[8].settings, stored);
        EXPECT_EQ(m.presets[8].header.Name(), "Scene 7");
        EXPECT_EQ(m.presets[4].header.Name(), "Scene 3");
    });
    EXPECT_EQ(loma.RefusedCount(), 0u);
}

} // namespace
