// A push and a remote file upload over the real transport to the simulated
// Mirta on loopback, read back through the simulated device's own decoding
// of the wire tables.
#include <algorithm>
#include <chrono>

#include <gtest/gtest.h>

#include "core/codec/RemoteFile.h"
#include "core/codec/RemoteUser.h"
#include "core/codec/XPArchive.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/MessageWindowInterface.h"
#include "tests/mirta/MirtaFixture.h"
#include "tests/mirta/MirtaPeerMapping.h"
#include "tests/peer/LoopbackTestHelpers.h"
#include "tests/peer/SimulatedMirta.h"

using namespace std::chrono_literals;

namespace {

// One core, one device of type 501 and one simulated Mirta for each test. SetUp leaves the device
// named and addressed but not connected, so a test can fill the device's state first and then
// choose how to connect.
class MirtaLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterMirtaFamily(registry);
        core = std::make_unique<CCore>(registry, LoopbackTransportEnvironment());
        std::string error;
        // The suite's name keeps the address apart from other suites'.
        const std::string seed = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        peer = CSimulatedMirta::StartOnLoopback(seed, &error);
        // A fatal failure here leaves SetUp before the device is created, and gtest still runs
        // TearDown, which is why TearDown checks the pointer.
        ASSERT_NE(peer, nullptr) << error;
        // The cast is unchecked and relies on type 501 giving a CMirtaDevice.
        device = static_cast<CMirtaDevice*>(core->AddDevice(core->CreateDevice(501, 0, ""), 0, false));
        device->SetName("Stage");
        device->SetIpAddress(peer->DeviceEndpoint().address().to_string());
    }
    void TearDown() override
    {
        if (device)
            device->Disconnect();
        // Ends the core while the peer still exists. Left to member destruction, the peer would go
        // first, because it is declared after the core.
        core.reset();
    }

    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    std::unique_ptr<CSimulatedMirta> peer;
    CMirtaDevice* device = nullptr;
};

// The core's remote file image as its blocks give it.
std::vector<uint8_t> ImageOf(const CRemoteFile& file)
{
    std::vector<uint8_t> image;
    uint32_t length = 0;
    for (uint32_t block = 0;; ++block) {
        // The call sets length. A null block or a zero length ends the image, so a file without
        // blocks gives an empty vector.
        const auto bytes = file.GetImageBlock(block, length);
        if (!bytes || length == 0)
            break;
        image.insert(image.end(), bytes.get(), bytes.get() + length);
    }
    return image;
}

// Every object of the record told apart from the others.
void FillDistinct(CMirtaSettings& s, int seed)
{
    // k is stepped once per object and runs on through the record's groups. Seed 1 gives the first
    // gain object k = 1001: gain -1001, flags 1, lock 2.
    int32_t k = seed * 1000;
    auto gain = [&](CGainObj& g) {
        g.SetSettings({.gain = -(++k % 4000), .flags = uint8_t(k % 2), .lock = uint8_t(k % 3)});
    };
    auto band = [&](CFilterObj& f) {
        // Braced initializers run left to right, so frequency and bypass use the k already stepped
        // for the gain. The frequency is not wrapped, so it still tells bands apart when their
        // gains repeat after 1200 steps.
        f.SetSettings({.gain = ++k % 1200, .frequency = uint32_t(2000 + k), .q = 100, .bypass = uint8_t(k % 2)});
    };
    std::for_each(s.gains.begin(), s.gains.end(), gain);
    std::for_each(s.offsetGains.begin(), s.offsetGains.end(), gain);
    std::for_each(s.localMatrix.begin(), s.localMatrix.end(), gain);
    std::for_each(s.networkMatrix.begin(), s.networkMatrix.end(), gain);
    std::for_each(s.inputBands.begin(), s.inputBands.end(), band);
    std::for_each(s.outputBands.begin(), s.outputBands.end(), band);
    for (CDelayObj& d : s.delays)
        d.SetSettings({.delay = uint32_t(++k)});
    for (CLimiterObj& l : s.limiters) {
        // Read, changed and written back, so that the limiter's other settings keep their values;
        // the compressors below are handled alike.
        auto v = l.GetSettings();
        v.threshold = ++k % 2000;
        l.SetSettings(v);
    }
    for (CCompressorObj& c : s.compressors) {
        auto v = c.GetSettings();
        v.dynamics.threshold = -(++k % 2000);
        c.SetSettings(v);
    }
}

} // namespace

TEST_F(MirtaLoopback, TheSimulatedMirtaHoldsWhatThePushSent)
{
    FillDistinct(device->CurrentSettings(), 1);
    // Slots count from 0 to 99: these are the first, one in between and the last. The simulated
    // device keeps slot n as preset n + 1 and the current record as preset 0.
    const int slots[] = {0, 4, 99};
    for (int slot : slots) {
        device->SetPresetUsed(slot, true);
        FillDistinct(device->PresetSettings(slot), 10 + slot);
        CMirtaPresetHeader& header = device->PresetHeader(slot);
        header.SetName("Show " + std::to_string(slot));
        header.SetChannelName(15, "Slot" + std::to_string(slot));
        header.recallFlags = static_cast<uint32_t>(slot);
        header.thirdMasks[12] = 0x33;
    }
    device->Connect(1);
    // Four records, the current one and three slots, of seven blocks each make 28 frames of
    // command 126. The inner timeout of 0 ms turns WaitForFrames into a poll for the outer wait.
    // The second wait asks the model itself for block 6 of preset 100, which is slot 99.
    const bool done = WaitFor([&] { return device->IsConnected() && peer->WaitForFrames(126, 4 * 7, 0ms); }, 10s) &&
                      WaitFor([&] { return peer->WithModel([](auto& m) { return m.presets[100].blocksSeen[6]; }); },
                              10s);
    ASSERT_TRUE(done) << "the push did not finish";
    EXPECT_EQ(peer->RefusedCount(), 0u);
    EXPECT_EQ(peer->WithModel([](auto& m) { return m.deviceName; }), "Stage");
    auto check = [&](int presetNumber, const CMirtaPresetHeader& header, const CMirtaSettings& settings) {
        SCOPED_TRACE(presetNumber);
        // The lambda returns by value, so held is a copy and the comparisons below run outside
        // WithModel.
        const MirtaPeer::SPreset held = peer->WithModel([&](auto& m) { return m.presets[presetNumber]; });
        EXPECT_TRUE(held.headerSeen);
        EXPECT_EQ(held.blocksSeen, (std::array<bool, 7>{true, true, true, true, true, true, true}));
        EXPECT_EQ(held.header, MirtaPeerMapping::Header(header));
        // The expectation is mapped from the core's objects, not from the frames. Its parts are
        // compared one by one, so a failure names the table that differs.
        const MirtaPeer::SSettings expected = MirtaPeerMapping::Settings(settings);
        EXPECT_EQ(held.settings.inputs, expected.inputs);
        EXPECT_EQ(held.settings.delays, expected.delays);
        EXPECT_EQ(held.settings.localMatrix, expected.localMatrix);
        EXPECT_EQ(held.settings.networkMatrix, expected.networkMatrix);
        EXPECT_EQ(held.settings.outputs, expected.outputs);
    };
    check(0, device->CurrentHeader(), device->CurrentSettings());
    for (int slot : slots)
        check(slot + 1, device->PresetHeader(slot), device->PresetSettings(slot));
    // Preset 2 is slot 1, which was not marked used.
    EXPECT_FALSE(peer->WithModel([](auto& m) { return m.presets[2].headerSeen; })) << "an unused slot stays away";
}

TEST_F(MirtaLoopback, AnUploadLeavesTheSimulatedMirtaTheCoresImage)
{
    CRemoteFile& file = core->GetRemoteFile();
    for (int u = 0; u < 60; ++u)
        file.AppendUser(std::make_unique<CRemoteUser>("User with a long name " + std::to_string(u)));
    ASSERT_TRUE(file.BuildImage());
    // Taken before connecting, so the upload is compared with the image as it was built here.
    const std::vector<uint8_t> image = ImageOf(file);
    ASSERT_GT(image.size(), 1024u) << "more than one block";
    device->Connect(0);
    ASSERT_TRUE(WaitFor([&] { return device->IsConnected(); }, 10s));
    device->UploadRemoteFile();
    // A filled upload header is taken as the end of the transfer; size and bytes are looked at
    // after that.
    ASSERT_TRUE(WaitFor([&] { return peer->WithModel([](auto& m) { return !m.uploadHeader.empty(); }); }, 10s))
        << "the upload did not finish";
    EXPECT_EQ(peer->WithModel([](auto& m) { return m.uploadSize; }), image.size());
    EXPECT_EQ(peer->WithModel([](auto& m) { return m.UploadedImage(); }), image);
    // The header bytes go back through the core's own record type, which has to accept them before
    // name and MAC can be compared.
    CRemoteFileInfo header;
    const auto sent = peer->WithModel([](auto& m) { return m.uploadHeader; });
    ASSERT_TRUE(header.LoadFromBuffer(sent.data(), sent.size()));
    EXPECT_EQ(header.GetFileName(), "DemoFilename");
    EXPECT_EQ(header.GetMac(), device->GetMac());
}

TEST_F(MirtaLoopback, ADownloadFromTheSimulatedMirtaFillsTheDevicesFile)
{
    // Window and core are tied to each other because what the device receives is handed over by
    // posted messages, which take effect when PumpUntil runs them.
    window.SetCore(core.get());
    core->SetMainWindow(&window);
    // The core's file serves to make a valid image. The download is expected in another object,
    // the device's own file.
    CRemoteFile& file = core->GetRemoteFile();
    for (int u = 0; u < 60; ++u)
        file.AppendUser(std::make_unique<CRemoteUser>("Downloaded user " + std::to_string(u)));
    ASSERT_TRUE(file.BuildImage());
    const std::vector<uint8_t> image = ImageOf(file);
    ASSERT_GT(image.size(), 2048u) << "three blocks or more";
    CRemoteFileInfo info;
    info.SetFileName("Site");
    info.SetImageSize(static_cast<uint32_t>(image.size()));
    CXPArchive record;
    info.Serialize(record);
    device->Connect(0);
    // The simulated device answers whoever spoke to it last.
    ASSERT_TRUE(peer->WaitForFrames(104, 1, 10s));
    ASSERT_TRUE(peer->OfferRemoteFile(Written(record), image));
    ASSERT_TRUE(window.PumpUntil([&] { return device->GetRemoteFile().GetUserCount() == 60; }, 10s))
        << "the download did not reach the device's file";
    EXPECT_EQ(device->GetRemoteFile().GetUser(59)->GetName(), "Downloaded user 59");
    EXPECT_TRUE(device->HasRemoteFileInfo());
    EXPECT_EQ(peer->RefusedCount(), 0u);
}

TEST_F(MirtaLoopback, APullBringsBackWhatTheSimulatedMirtaHolds)
{
    window.SetCore(core.get());
    core->SetMainWindow(&window);
    FillDistinct(device->CurrentSettings(), 2);
    for (int slot : {3, 99}) {
        device->SetPresetUsed(slot, true);
        FillDistinct(device->PresetSettings(slot), 20 + slot);
        device->PresetHeader(slot).SetName("Kept " + std::to_string(slot));
    }
    device->Connect(1);
    // Slot 99 is the highest in use, so its last block, number 6, is taken as the end of the push.
    ASSERT_TRUE(WaitFor([&] { return peer->WithModel([](auto& m) { return m.presets[100].blocksSeen[6]; }); }, 10s));
    device->Disconnect();
    // Copied by value after the disconnect, so the traffic of the pull cannot change what the pull
    // is compared with.
    const MirtaPeer::CModel held = peer->WithModel([](auto& m) { return m; });

    // Forget everything, then ask the device.
    FillDistinct(device->CurrentSettings(), 7);
    // The current record has just been refilled from seed 7 instead of 2, so its first gain is
    // -3001 where the peer holds -2001. The slots go back to defaults, so a match has to come from
    // the pull.
    for (int slot = 0; slot < CMirtaDevice::kPresetSlots; ++slot) {
        device->SetPresetUsed(slot, false);
        device->PresetSettings(slot) = CMirtaSettings();
    }
    device->SetName("Forgotten");
    // The current blocks come back as the values the panels show: the input
    // side's lock bytes and second levels are not among them.
    auto CurrentMatches = [&](const MirtaPeer::SSettings& expected) {
        // Mapped again on each call, because the wait below repeats the comparison while values
        // arrive.
        const MirtaPeer::SSettings now = MirtaPeerMapping::Settings(device->CurrentSettings());
        for (int c = 0; c < 8; ++c) {
            if (now.inputs[c].gain.gain != expected.inputs[c].gain.gain ||
                now.inputs[c].gain.flags != expected.inputs[c].gain.flags ||
                now.inputs[c].bands != expected.inputs[c].bands || now.outputs[c].bands != expected.outputs[c].bands ||
                now.outputs[c].gain.gain != expected.outputs[c].gain.gain)
                return false;
            for (int i = 0; i < 8; ++i)
                if (now.localMatrix[c][i].gain != expected.localMatrix[c][i].gain ||
                    now.networkMatrix[c][i].gain != expected.networkMatrix[c][i].gain)
                    return false;
        }
        for (int c = 0; c < 16; ++c)
            if (now.delays[c].delay != expected.delays[c].delay)
                return false;
        return true;
    };
    device->Connect(0);
    const bool pulled = window.PumpUntil(
        [&] {
            // Not loading proves little by itself, since the load may not have begun. The used
            // slot 99 and the matching records show that the pull has happened, and the
            // short-circuit leaves the larger comparisons for last.
            return device->IsPresetUsed(99) && !device->IsLoading() &&
                   MirtaPeerMapping::Settings(device->PresetSettings(99)) == held.presets[100].settings &&
                   CurrentMatches(held.presets[0].settings);
        },
        10s);
    ASSERT_TRUE(pulled) << "the pull did not bring the device's presets back: used " << device->IsPresetUsed(99)
                        << " loading " << device->IsLoading() << " failed " << device->GetFailedLoads() << " slot "
                        << (MirtaPeerMapping::Settings(device->PresetSettings(99)) == held.presets[100].settings)
                        << " current "
                        << CurrentMatches(held.presets[0].settings)
                        << [&] {
                               // gtest evaluates the streamed message just when the assertion
                               // fails, so this list of received commands costs nothing on
                               // success.
                               std::string seen;
                               for (const auto& f : peer->Received())
                                   seen += " " + std::to_string(f.frame.GetCommand());
                               return seen;
                           }();
    EXPECT_EQ(device->GetFailedLoads(), 0u);
    EXPECT_EQ(device->GetName(), "Stage") << "the name came with the pull";
    EXPECT_TRUE(device->IsPresetUsed(3));
    EXPECT_FALSE(device->IsPresetUsed(4));
    EXPECT_EQ(device->PresetHeader(3).GetName(), "Kept 3");
    EXPECT_EQ(MirtaPeerMapping::Settings(device->PresetSettings(3)), held.presets[4].settings);
    EXPECT_EQ(peer->RefusedCount(), 0u);
}

namespace {

// The progress window as the device posts to it, from the I/O thread.
class CProgressProbe : public CMessageWindowInterface
{
public:
    bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t) override
    {
        // The percentage travels in wParam; other messages are accepted and dropped.
        if (message == UWM_PROGRESS)
            percents.push_back(static_cast<uint32_t>(wParam));
        return true;
    }
    intptr_t SendMessage(uint32_t, uintptr_t, intptr_t) override { return 0; }
    std::vector<uint32_t> percents; // read under the device mutex
};

} // namespace

TEST_F(MirtaLoopback, ALibraryLoadedIntoTheSimulatedMirtaIsHeldSlotForSlot)
{
    CTempDir folder;
    const CString path = (folder.Path() / "a.tessalib").wstring();
    // A second device that gets no address and is not connected; it serves to write the library
    // file.
    CMirtaDevice* source = static_cast<CMirtaDevice*>(core->AddDevice(core->CreateDevice(501, 0, ""), 0, false));
    const int slots[] = {1, 7, 42};
    for (int slot : slots) {
        source->SetPresetUsed(slot, true);
        FillDistinct(source->PresetSettings(slot), 20 + slot);
        source->PresetHeader(slot).SetName("Lib " + std::to_string(slot));
    }
    ASSERT_TRUE(source->SaveLibraryFile(path));

    device->Connect(0);
    // The load that follows the connection has to end before the probe is attached, or its steps
    // could be counted with the library's.
    ASSERT_TRUE(WaitFor([&] { return device->IsConnected() && !device->IsLoading(); }, 10s));
    CProgressProbe progress;
    device->AttachProgressWindow(&progress);
    ASSERT_TRUE(device->LoadLibraryFile(path));
    auto last = [&] {
        // The I/O thread adds to percents, so it is read under the device's lock. Before the first
        // post the answer is 0.
        CDevice::CScopedLock lock(*device);
        return progress.percents.empty() ? 0u : progress.percents.back();
    };
    const bool done = WaitFor([&] { return last() == 100; }, 10s);
    // The probe is a local object and the assertion below can leave the test, so it is detached
    // first and the result is kept in done.
    device->AttachProgressWindow(nullptr);
    ASSERT_TRUE(done) << "the progress stopped at " << last();
    // Three presets of seven blocks give 21 steps; the preset headers add none.
    EXPECT_EQ(progress.percents.size(), 7u * 3) << "one step per block reply, the last at 100";
    EXPECT_EQ(peer->RefusedCount(), 0u);
    for (int slot : slots) {
        SCOPED_TRACE(slot);
        const MirtaPeer::SPreset held = peer->WithModel([&](auto& m) { return m.presets[slot + 1]; });
        // The header is compared with the loading device's copy, the settings with those of the
        // source device that wrote the file.
        EXPECT_EQ(held.header, MirtaPeerMapping::Header(device->PresetHeader(slot)));
        EXPECT_EQ(held.settings.outputs, MirtaPeerMapping::Settings(source->PresetSettings(slot)).outputs);
        EXPECT_EQ(held.settings.inputs, MirtaPeerMapping::Settings(source->PresetSettings(slot)).inputs);
    }
}
