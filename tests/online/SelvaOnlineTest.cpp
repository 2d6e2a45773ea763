// Simulated second-generation 4x8 processors of each family row in the lab's
// peer namespaces, found by the core's discovery with both families
// registered: pulled, edited, presets stored and recalled, meters, a change
// on the device, and a push of other settings.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/FamilyIds.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/transport/TransportEnvironment.h"
#include "devices/paxo/PaxoDevice.h"
#include "devices/paxo/PaxoFamily.h"
#include "devices/proc4x8/SelvaBlockCodec.h"
#include "devices/selva/SelvaDevice.h"
#include "devices/selva/SelvaFamily.h"
#include "platform/NetworkInterfaces.h"
#include "tests/netns/NetnsLab.h"
#include "tests/online/LabPeer.h"
#include "tests/peer/SimulatedBridge.h"
#include "tests/peer/SimulatedDevice.h"
#include "tests/peer/SimulatedPaxo.h"
#include "tests/peer/SimulatedSelva.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeSidebar.h"
#include "tests/support/OfflineNetwork.h"

using namespace std::chrono_literals;

namespace {

// The family's records as the peer's own decoder reads them.
SelvaPeer::SSettings PeerView(const CSelvaSettings& settings)
{
    // Saving goes through the program's codec and loading through the peer's, so tests compare
    // with the peer's own equality and a layout the two read differently shows up. FIR taps are
    // not part of this view; SameFir compares those.
    SelvaPeer::SSettings out;
    for (int block = 0; block < CSelvaBlockCodec::kBlockCount; ++block) {
        // Each block has its own length in the codec's table, and the decoder is told that same
        // length.
        std::vector<uint8_t> data(CSelvaBlockCodec::kBlockDataSize[block]);
        CSelvaBlockCodec::SaveBlock(settings, block, data.data());
        SelvaPeer::DecodeBlock(block, data.data(), static_cast<uint32_t>(data.size()), out);
    }
    return out;
}

SelvaPeer::SHeader PeerView(const CSelvaPresetHeader& header)
{
    // The image starts zeroed, so a byte that SaveToImage leaves alone reads as zero and not as
    // leftover stack contents.
    uint8_t image[256] = {};
    header.SaveToImage(image);
    SelvaPeer::SHeader out;
    SelvaPeer::DecodeHeader(image, out);
    return out;
}

bool SameFir(const CSelvaSettings& settings, const SelvaPeer::SFirSet& fir, int output)
{
    // The peer works out the output's taps from its chunks, and its list sets how many are
    // compared. The program's taps lie in one array for all outputs, which FirTap indexes by
    // output and tap.
    const std::vector<int32_t> taps = fir.OutputCoefficients(output);
    for (std::size_t t = 0; t < taps.size(); ++t)
        if (settings.firCoefficients[CSelvaSettings::FirTap(output, static_cast<int>(t))] != taps[t])
            return false;
    return settings.firNames[output] == fir.names[output];
}

void SetGain(CGainObj& gain, int32_t level)
{
    // The settings are read, changed and written back whole, so the gain's other members keep
    // their values.
    auto g = gain.GetSettings();
    g.gain = level;
    gain.SetSettings(g);
}

// The real transport on the lab's interfaces, at the short pace, with the
// simulated bridge behind USB.
CCoreEnvironment LabEnvironment(const CTempDir& dataFolder)
{
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
    // Interfaces are read anew at each call, so the transport sees the ones present at that
    // moment, not those at the time the environment was built.
    environment.interfaceReader = [] { return platform::ReadNetworkInterfaces(); };
    environment.usbBridge = std::make_shared<CSimulatedBridge>();
    environment.timings = ShortTransportTimings();
    AddTransport(environment);
    return environment;
}

// A second-generation family row: its model, the device class it joins as
// and its simulated device.
struct SOnlineRow {
    const char* name;
    int32_t model;
    int deviceType;
    // A plain function pointer keeps the row copyable, as a test parameter has to be; the lambdas
    // below convert to it because they capture nothing.
    std::unique_ptr<CSimulatedSelva> (*makePeer)(const SSimulatedDeviceConfig&);
};

const SOnlineRow kSelvaRow{"Selva", 301, DeviceType::Selva, [](const SSimulatedDeviceConfig& config) {
                               return std::make_unique<CSimulatedSelva>(config);
                           }};
// The return type is spelled out because make_unique yields a pointer to CSimulatedPaxo here.
// Without it the lambda's type would not match the makePeer pointer.
const SOnlineRow kPaxoRow{"Paxo", CSimulatedPaxo::kModelCode, DeviceType::Paxo,
                          [](const SSimulatedDeviceConfig& config) -> std::unique_ptr<CSimulatedSelva> {
                              return std::make_unique<CSimulatedPaxo>(config);
                          }};

class SelvaOnlineLab : public ::testing::TestWithParam<SOnlineRow>
{
protected:
    void SetUp() override
    {
        // A skip returns from SetUp at once and leaves core null, which is why TearDown tests it.
        if (!CNetnsLab::UnavailableReason().empty())
            GTEST_SKIP() << CNetnsLab::UnavailableReason();
        lab = std::make_unique<CNetnsLab>();
        // Both families are registered for either row, so the model code has to pick the right
        // one. With the row's family alone, a mix-up between the two could not show.
        RegisterSelvaFamily(registry);
        RegisterPaxoFamily(registry);
        registry.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore&) { return std::make_unique<CFakeSidebar>(); });
        registry.RegisterSystemPanel(ESystemPanel::SystemMonitor,
                                     [](CCore&) { return std::make_unique<CFakeControlPanel>(); });
        CCoreEnvironment environment = LabEnvironment(dataFolder);
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
        window.SetCore(core.get());
    }
    void TearDown() override
    {
        if (core) {
            // The order matters: going offline may leave posted messages, which the pump delivers
            // while window and core still know each other. Only then are the two pointers cleared
            // and the core destroyed.
            core->SetOnline(false);
            window.Pump();
            window.SetCore(nullptr);
            core->SetMainWindow(nullptr);
            core.reset();
        }
        // The peers go after the core, so the devices close their connections while the other end
        // still exists, and before the lab that holds their namespaces.
        peers.clear();
    }

    // The row's simulated device in a peer of its own, its model filled from
    // settings the family builds (so that what the channel dumps do not carry
    // holds the family's defaults), changed by `edit`.
    CSimulatedSelva& StartPeer(uint8_t macTail, const std::string& name,
                               const std::function<void(CSelvaSettings&, CSelvaPresetHeader&)>& edit)
    {
        // Each peer gets a namespace, an address and, through macTail, a MAC of its own. Device()
        // finds devices by that MAC, so two peers in one test need different tails.
        const int peer = lab->AddPeer();
        SSimulatedDeviceConfig config = CSimulatedSelva::DefaultConfig();
        config.modelCode = GetParam().model;
        config.address = lab->PeerAddress(peer);
        const uint8_t raw[6] = {0x02, 0x51, 0x00, 0x00, 0x00, macTail};
        config.mac = CMacAddress(raw);
        std::unique_ptr<CSimulatedSelva> selva;
        // A socket belongs to the network namespace of the thread that opens it, so the peer has
        // to be started inside. The lambda returns nothing, hence a failed start is thrown.
        lab->RunInPeer(peer, [&] {
            selva = GetParam().makePeer(config);
            std::string error;
            if (!selva->Start(&error))
                throw std::runtime_error(error);
        });
        // The seed is created but not added to the core; it serves only as a source of family
        // defaults and is gone when the function returns. The casts hold because both rows'
        // devices derive from CProcessor4x8Device.
        const std::unique_ptr<CDevice> seed = core->CreateDevice(GetParam().model, 0, "Seed");
        CSelvaSettings current = static_cast<CProcessor4x8Device&>(*seed).GetCurrentSettings();
        CSelvaPresetHeader header = static_cast<CProcessor4x8Device&>(*seed).GetCurrentHeader();
        edit(current, header);
        // The peer is already running, but tests call this before going online, so no pull meets a
        // half-filled model. Entry 0 of the peer's presets is the current state, and the program's
        // stored slot n is entry n + 1. Filters are left to the tests, which add them with
        // EditModel.
        selva->EditModel([&](SelvaPeer::CModel& model) {
            model.deviceName = name;
            model.presets[0].settings = PeerView(current);
            model.presets[0].header = PeerView(header);
        });
        // The two lists grow together, so the index given to Device() is also the order of the
        // StartPeer calls.
        macs.push_back(config.mac);
        peers.push_back(std::move(selva));
        return *peers.back();
    }

    // The row's device class, or null.
    CProcessor4x8Device* Device(std::size_t peer) const
    {
        // The result is null before discovery has added the device, and also when it joined as the
        // other family. Waits test for null first, so a wrong class ends as a timeout and not as a
        // bad cast.
        CDevice* device = core->FindDeviceByMac(macs[peer]);
        if (!device || device->GetDeviceType() != GetParam().deviceType)
            return nullptr;
        return dynamic_cast<CProcessor4x8Device*>(device);
    }

    bool GoOnlineAndWait(uint32_t mode, const std::function<bool()>& done)
    {
        // The mode is set first, so that it is in force when the core goes online. False means
        // either that going online failed or that the condition did not come true within 15
        // seconds of pumping.
        core->GetPreferences().goOnlineMode = mode;
        if (!core->SetOnline(true))
            return false;
        return window.PumpUntil(done, 15s);
    }

    // Members are destroyed in reverse order, so the lab, declared first, outlives everything that
    // uses its namespaces.
    std::unique_ptr<CNetnsLab> lab;
    CFamilyRegistry registry;
    CTempDir dataFolder;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    std::vector<std::unique_ptr<CSimulatedSelva>> peers;
    std::vector<CMacAddress> macs;
};

TEST_P(SelvaOnlineLab, FoundPulledEditedStoredRecalledAndMetered)
{
    CSimulatedSelva& selva = StartPeer(0x31, "Stage Left", [](CSelvaSettings& s, CSelvaPresetHeader& h) {
        // Gains, a cross point, a delay, an output band and the header are each changed at
        // different indexes, so a record that is lost or lands on the wrong channel makes the
        // comparison fail.
        SetGain(s.gains[1], -650);
        SetGain(s.gains[9], -120);
        SetGain(s.crossPoints[CSelvaSettings::CrossPoint(2, 5)], -900);
        auto d = s.delays[6].GetSettings();
        d.delay = 1500;
        s.delays[6].SetSettings(d);
        auto band = s.outputBands[CSelvaSettings::OutputBand(3, 4)].GetSettings();
        band.gain = -450;
        s.outputBands[CSelvaSettings::OutputBand(3, 4)].SetSettings(band);
        h.SetName("Festival");
        h.routingMode = 1;
        h.firMode = 2;
        h.firMask = 0x05;
    });
    selva.EditModel([](SelvaPeer::CModel& model) {
        // Chunk 0 holds 0 to 255, chunk 1 holds 1000 to 1255 and so on. No value occurs twice, so
        // swapped or shifted chunks are noticed. Mask 0x05 has bits 0 and 2 set, matching the two
        // outputs named below.
        for (uint32_t k = 0; k < 4; ++k) {
            auto& chunk = model.presets[0].fir.chunks[k];
            for (int t = 0; t < 256; ++t)
                chunk[t] = static_cast<int32_t>(k * 1000 + t);
        }
        model.presets[0].fir.mode = 2;
        model.presets[0].fir.mask = 0x05;
        model.presets[0].fir.names[0] = "Top L";
        model.presets[0].fir.names[2] = "Top R";
        // Stored presets 1 and 8, the second with FIR filters.
        for (int n : {1, 8}) {
            SelvaPeer::SPreset& p = model.presets[n];
            p.headerSeen = true;
            p.header = model.presets[0].header;
            // The name is cleared before the shorter one is copied in. Without this, "Scene 1"
            // over "Festival" would leave the eighth letter and read "Scene 1l".
            p.header.name = {};
            const std::string name = "Scene " + std::to_string(n);
            std::copy(name.begin(), name.end(), p.header.name.begin());
            p.header.firMode = n == 8 ? 1 : 0;
            p.header.firMask = n == 8 ? 0x03 : 0;
            p.settings = model.presets[0].settings;
            // Entry 1 gets -100 and entry 8 gets -800, the value that the recall of slot 7 must
            // bring back further down.
            p.settings.inputs[0].gain.gain = -100 * n;
            p.settings.outputs[7].limiter.threshold = -300 - n;
        }
        SelvaPeer::SFirSet& fir = model.presets[8].fir;
        fir.mode = 1;
        fir.mask = 0x03;
        // Negative values, 0 to -255 and then -300 to -555, share nothing but zero with the
        // current filters, so a stored filter cannot pass for a current one.
        for (uint32_t k = 0; k < 2; ++k)
            for (int t = 0; t < 256; ++t)
                fir.chunks[k][t] = static_cast<int32_t>(-(static_cast<int>(k) * 300 + t));
        fir.names[0] = "Horn L";
        fir.names[1] = "Horn R";
    });

    // A copy from before the connection: later changes to the simulated device do not move what
    // the pull is measured against.
    const SelvaPeer::CModel model = selva.Model();
    // The cheap state checks come first and guard the comparisons, since Device(0) is null until
    // discovery. Slots 0 and 7 are the peer's entries 1 and 8. For the filters only the highest
    // output in each mask is looked at, output 1 for 0x03 and output 2 for 0x05; all eight follow
    // after the wait.
    auto pulled = [&] {
        CProcessor4x8Device* d = Device(0);
        if (!d || !d->IsConnected() || d->IsLoading() || !d->IsPresetUsed(0) || !d->IsPresetUsed(7))
            return false;
        return PeerView(d->GetCurrentSettings()) == model.presets[0].settings &&
               PeerView(d->GetPresetSettings(7)) == model.presets[8].settings &&
               SameFir(d->GetPresetSettings(7), model.presets[8].fir, 1) &&
               SameFir(d->GetCurrentSettings(), model.presets[0].fir, 2);
    };
    ASSERT_TRUE(GoOnlineAndWait(CAppPreferences::kGoOnlineGet, pulled));
    CProcessor4x8Device& device = *Device(0);
    EXPECT_EQ(device.GetModelCode(), GetParam().model);
    const std::vector<uint32_t> posted = window.PostedNumbers();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), UWM_DEVICE_LOAD_COMPLETE), 1) << "after the last reply";
    EXPECT_EQ(device.GetName(), "Stage Left");
    EXPECT_EQ(device.GetFirmwareVersion(), CSimulatedSelva::kFirmwareWithFir);
    EXPECT_EQ(PeerView(device.GetCurrentHeader()), model.presets[0].header);
    for (int slot : {0, 7}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(PeerView(device.GetPresetHeader(slot)), model.presets[slot + 1].header);
        EXPECT_EQ(PeerView(device.GetPresetSettings(slot)), model.presets[slot + 1].settings);
    }
    for (int output = 0; output < 8; ++output) {
        EXPECT_TRUE(SameFir(device.GetCurrentSettings(), model.presets[0].fir, output)) << output;
        EXPECT_TRUE(SameFir(device.GetPresetSettings(7), model.presets[8].fir, output)) << output;
    }
    // Entry 2 of the peer was never marked as stored, so slot 1 has to stay empty.
    EXPECT_FALSE(device.IsPresetUsed(1));

    // A gain edit goes out as the channel's gain frame.
    const uint64_t before = selva.LastSequence();
    std::vector<CRectangle> rects;
    core->SetParameterValue(CParameterValue({device.GetId(), 2, 0, 0, 0, 0}, -1500), rects, nullptr, true, false, false);
    // Only frames after the sequence noted before the edit count, so a command 0 frame from the
    // pull cannot be taken for this one.
    const auto gain = selva.WaitForFrame(0, 3s, before);
    ASSERT_TRUE(gain);
    EXPECT_EQ(gain->frame.GetTarget(), 2);
    EXPECT_EQ(GetI32LE(gain->frame.GetPayload()), -1500);

    // Stored in slot 4 with the device's confirmation, then slot 7 recalled.
    device.StorePreset(4);
    // Slot 4 is the peer's entry 5. This shows only that the header has reached the peer, not that
    // the program has its confirmation.
    ASSERT_TRUE(window.PumpUntil(
        [&] { return selva.WithModel([](const SelvaPeer::CModel& m) { return m.presets[5].headerSeen; }); }, 3s));
    // The condition is never true, so this simply pumps for 100 ms and gives the confirmation time
    // to arrive.
    window.PumpUntil([] { return false; }, 100ms);
    EXPECT_TRUE(device.IsPresetUsed(4));
    EXPECT_EQ(device.GetInfo().currentPreset, 5);
    {
        // The message is queued under the device's lock, and the scope releases it before the
        // pumping below starts. The payload is the slot counted from 0, while currentPreset counts
        // from 1, so 7 becomes 8.
        CDevice::CScopedLock lock(device);
        device.QueueMessage(std::make_unique<CMessage>(0, 115, 7u));
    }
    ASSERT_TRUE(window.PumpUntil([&] { return device.GetInfo().currentPreset == 8; }, 3s));
    // -800 is what entry 8 was given, -100 times 8. Checking both sides shows that the recall
    // changed the device and that the program followed.
    EXPECT_EQ(device.GetCurrentSettings().gains[0].GetSettings().gain, -800);
    EXPECT_EQ(selva.Model().presets[0].settings.inputs[0].gain.gain, -800);

    // Meters, while the system monitor shows.
    std::vector<uint32_t> words(37, 1u << 22);
    words[0] = 1u << 23;
    words[36] = 5;
    selva.SetMeterWords(words, 20ms);
    ASSERT_TRUE(window.PumpUntil(
        [&] { return device.GetParameterValue({device.GetId(), 0, 7, 0, 0, 0}).level == 76; }, 3s));
    EXPECT_EQ(device.GetMessageErrorCount(), 5);
    EXPECT_EQ(device.GetParameterValue({device.GetId(), 4, 8, 0, 0, 0}).level, -1204);
    selva.SetMeterPeriod(0ms);

    // A change made on the device's own panel is fetched again.
    selva.EditModel([](SelvaPeer::CModel& m) { m.presets[0].settings.inputs[3].gain.gain = -2000; });
    // EditModel changes the peer without telling anyone; this notice is what makes the program ask
    // again.
    ASSERT_TRUE(selva.SendChangedOnDevice());
    EXPECT_TRUE(window.PumpUntil(
        [&] { return device.GetCurrentSettings().gains[3].GetSettings().gain == -2000; }, 3s));
}

TEST_P(SelvaOnlineLab, ASecondDeviceWithOtherSettingsIsPushed)
{
    CSimulatedSelva& first = StartPeer(0x41, "Left", [](CSelvaSettings& s, CSelvaPresetHeader&) {
        SetGain(s.gains[0], -300);
    });
    CSimulatedSelva& second = StartPeer(0x42, "Right", [](CSelvaSettings& s, CSelvaPresetHeader&) {
        SetGain(s.gains[0], -600);
    });
    const SelvaPeer::CModel firstModel = first.Model();
    // Both devices must exist before they are used, hence the order of the tests. The different
    // gains, -300 and -600, prove that each device pulled from its own peer.
    ASSERT_TRUE(GoOnlineAndWait(CAppPreferences::kGoOnlineGet, [&] {
        return Device(0) && Device(1) && Device(0)->IsConnected() && Device(1)->IsConnected() &&
               Device(1)->GetCurrentSettings().gains[0].GetSettings().gain == -600 &&
               Device(0)->GetCurrentSettings().gains[0].GetSettings().gain == -300;
    }));

    CProcessor4x8Device& right = *Device(1);
    // These edits go straight into the device's settings and header, not through SetParameterValue
    // as in the first test, so the push has to carry them.
    SetGain(right.GetCurrentSettings().gains[7], -1100);
    SetGain(right.GetCurrentSettings().crossPoints[CSelvaSettings::CrossPoint(1, 3)], -250);
    right.GetCurrentHeader().SetName("Pushed");
    {
        // The lock covers the call only. It is released before the pump, during which the push is
        // carried out.
        CDevice::CScopedLock lock(right);
        right.SyncToDevice(1);
    }
    const SelvaPeer::SSettings expected = PeerView(right.GetCurrentSettings());
    EXPECT_TRUE(window.PumpUntil(
        [&] {
            // All conditions are tested in one call on the model, so settings from one moment are
            // not matched with a name from another.
            return second.WithModel([&](const SelvaPeer::CModel& m) {
                return m.presets[0].blocksSeen[2] && m.presets[0].settings == expected &&
                       m.presets[0].header.Name() == "Pushed";
            });
        },
        5s));
    EXPECT_EQ(second.Model().deviceName, "Right");
    EXPECT_EQ(first.Model().presets[0].settings, firstModel.presets[0].settings) << "the other device is untouched";
}

// A give-up in the middle of a pull: the device falls silent at the first
// block request, is given up, changes while silent and speaks again. The
// next connection's pull asks for what a first pull asks, in the same order,
// and ends with the program's copy equal to the device's.
TEST_P(SelvaOnlineLab, APullCutShortByAGiveUpIsMadeWholeOnTheNextConnection)
{
    CSimulatedSelva& selva = StartPeer(0x51, "Balcony", [](CSelvaSettings& s, CSelvaPresetHeader& h) {
        SetGain(s.gains[2], -400);
        h.SetName("Matinee");
        h.firMode = 1;
        h.firMask = 0x03;
    });
    // The second chunk continues the first: seed 100 gives 100 to 355, then 356 to 611. The seeds
    // 100, -900, 5000 and -5000 used below give ranges that do not overlap, so each tap tells
    // which filter and which state it came from.
    auto fillFir = [](SelvaPeer::SFirSet& fir, int32_t seed, const std::string& name) {
        fir.mode = 1;
        fir.mask = 0x03;
        for (uint32_t k = 0; k < 2; ++k)
            for (int t = 0; t < 256; ++t)
                fir.chunks[k][t] = seed + static_cast<int32_t>(k * 256) + t;
        fir.names[0] = name;
    };
    selva.EditModel([&](SelvaPeer::CModel& model) {
        fillFir(model.presets[0].fir, 100, "Before");
        // Entry 3 is slot 2 in the program. It starts as a copy of the current state and differs
        // in one output gain and in its filter, so the two cannot be confused.
        SelvaPeer::SPreset& stored = model.presets[3];
        stored.headerSeen = true;
        stored.header = model.presets[0].header;
        stored.settings = model.presets[0].settings;
        stored.settings.outputs[2].gain.gain = -700;
        fillFir(stored.fir, -900, "Stored");
    });
    // Set before going online, so that the very first request with command 120 is met by silence
    // and the first pull is left half done.
    selva.SetSilentAt(120);

    core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
    ASSERT_TRUE(core->SetOnline(true));
    ASSERT_TRUE(window.PumpUntil([&] { return Device(0) && Device(0)->IsConnected(); }, 15s));
    // The connection has to be seen first: a device that is not yet connected would satisfy this
    // wait at once, and one not yet found would be a null pointer.
    ASSERT_TRUE(window.PumpUntil([&] { return !Device(0)->IsConnected(); }, 15s)) << "given up";
    // The reference is used across the second connection too, so it relies on the core keeping the
    // same device object after the give-up.
    CProcessor4x8Device& device = *Device(0);
    EXPECT_FALSE(device.IsLoading()) << "the load ended with the connection";

    // Changed while silent: only a whole second pull brings all of it.
    selva.EditModel([&](SelvaPeer::CModel& model) {
        model.presets[0].header.name = {};
        std::memcpy(model.presets[0].header.name.data(), "Evening", 7);
        model.presets[3].header.name = model.presets[0].header.name;
        fillFir(model.presets[0].fir, 5000, "After");
        fillFir(model.presets[3].fir, -5000, "Stored after");
        model.presets[0].settings.inputs[1].gain.gain = -1200;
        model.presets[3].settings.outputs[5].gain.gain = -1300;
    });
    // Noted while the peer is still silent, so every request of the next connection has a higher
    // sequence.
    const uint64_t resumed = selva.LastSequence();
    selva.SetSilent(false);

    const SelvaPeer::CModel model = selva.Model();
    auto whole = [&] {
        // Slot 2 counts as used only once it is known to the program, and comparing during a load
        // would be wasted work. The filter loop stops at the first output that differs.
        if (!device.IsConnected() || device.IsLoading() || !device.IsPresetUsed(2))
            return false;
        bool same = PeerView(device.GetCurrentHeader()) == model.presets[0].header &&
                    PeerView(device.GetCurrentSettings()) == model.presets[0].settings &&
                    PeerView(device.GetPresetHeader(2)) == model.presets[3].header &&
                    PeerView(device.GetPresetSettings(2)) == model.presets[3].settings;
        for (int output = 0; output < 8 && same; ++output)
            same = SameFir(device.GetCurrentSettings(), model.presets[0].fir, output) &&
                   SameFir(device.GetPresetSettings(2), model.presets[3].fir, output);
        return same;
    };
    EXPECT_TRUE(window.PumpUntil(whole, 15s));

    // The second connection's pull, as the first one's: information, current
    // header, the twelve channels, then the directory.
    std::vector<std::tuple<int32_t, int32_t, uint32_t>> pull;
    for (const auto& entry : selva.Received()) {
        const CMessage& f = entry.frame;
        const bool asked = f.GetCommand() == 104 || f.GetCommand() == 118 || f.GetCommand() == 119;
        // Fifteen entries are one for the information, one for the current header, twelve channels
        // and one for the directory; later requests with the same commands are left out. A payload
        // under four bytes is recorded as 0, since reading a word from it would run past its end.
        if (entry.sequence > resumed && entry.link == CSimulatedDevice::ELink::Device && asked && pull.size() < 15)
            pull.emplace_back(f.GetTarget(), f.GetCommand(), f.GetPayloadLength() >= 4 ? GetU32LE(f.GetPayload()) : 0);
    }
    // Target -1 marks the requests that concern the whole device, and 0 to 11 are the channels.
    std::vector<std::tuple<int32_t, int32_t, uint32_t>> expected = {{-1, 104, 0}, {-1, 119, 0}};
    for (int c = 0; c < 12; ++c)
        expected.emplace_back(c, 104, 0);
    expected.emplace_back(-1, 118, 0);
    EXPECT_EQ(pull, expected);
}

// The row's name becomes the end of the test's name, as in "/Paxo", so names have to be unique and
// free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, SelvaOnlineLab, ::testing::Values(kSelvaRow, kPaxoRow),
                         [](const ::testing::TestParamInfo<SOnlineRow>& info) { return std::string(info.param.name); });

} // namespace

// Each second-generation family row: a discovered model of it joins as the
// family's device, both families registered as the program has them.
TEST(SelvaOnline, ADiscoveredModelJoinsAsItsFamilysDevice)
{
    if (!CNetnsLab::UnavailableReason().empty())
        GTEST_SKIP() << CNetnsLab::UnavailableReason();
    for (const SOnlineRow& row : {kSelvaRow, kPaxoRow}) {
        SCOPED_TRACE(row.name);
        CNetnsLab lab;
        const int peer = lab.AddPeer();
        SSimulatedDeviceConfig config;
        config.modelCode = row.model;
        // The last byte is the low byte of the model code: 301 is 0x12D, which leaves 0x2D. The
        // cast is needed because a braced list does not accept the narrowing by itself.
        const uint8_t raw[6] = {0x02, 0x51, 0x00, 0x00, 0x01, static_cast<uint8_t>(row.model)};
        config.mac = CMacAddress(raw);
        std::unique_ptr<CSimulatedDevice> simulated;
        // The peer is the plain simulated device with only the row's model code, so the test waits
        // for a connection and not for pulled settings.
        simulated = StartSimulatedInPeer<CSimulatedDevice>(lab, peer, config);

        CFamilyRegistry registry;
        RegisterSelvaFamily(registry);
        RegisterPaxoFamily(registry);
        registry.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore&) { return std::make_unique<CFakeSidebar>(); });
        CTempDir dataFolder;
        CCoreEnvironment environment = LabEnvironment(dataFolder);
        CFakeMainWindow window;
        {
            // The inner scope destroys the core before the simulated device is reset; the window
            // and the lab are declared outside it and outlive both.
            CCore core(registry, std::move(environment));
            core.SetMainWindow(&window);
            window.SetCore(&core);
            core.GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
            ASSERT_TRUE(core.SetOnline(true));
            const bool joined = window.PumpUntil(
                [&] {
                    CDevice* device = core.FindDeviceByMac(config.mac);
                    return device && device->IsConnected();
                },
                5s);
            CDevice* device = core.FindDeviceByMac(config.mac);
            EXPECT_TRUE(joined);
            // A missing device ends the test here, because the lines below use the pointer. A late
            // connection alone is only recorded, so the class checks still run.
            ASSERT_NE(device, nullptr);
            EXPECT_EQ(device->GetDeviceType(), row.deviceType);
            EXPECT_EQ(device->GetModelCode(), row.model);
            if (row.deviceType == DeviceType::Paxo)
                EXPECT_NE(dynamic_cast<CPaxoDevice*>(device), nullptr);
            else
                EXPECT_NE(dynamic_cast<CSelvaDevice*>(device), nullptr);
            EXPECT_EQ(device->GetIpAddress(), simulated->DeviceEndpoint().address().to_string());
            // One device in all: with two families registered, the same peer must not be added
            // twice.
            EXPECT_EQ(core.GetDevices().size(), 1u);
            core.SetOnline(false);
            window.SetCore(nullptr);
            core.SetMainWindow(nullptr);
        }
        simulated.reset();
    }
}
