// The block messages, both directions of synchronisation and the recall the
// device made itself.
#include <chrono>
#include <future>
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/SnapshotBlob.h"
#include "devices/mirta/MirtaBlockCodec.h"
#include "tests/mirta/MirtaFixture.h"
#include "tests/peer/LoopbackTestHelpers.h"

namespace {

using namespace std::chrono_literals;
using Step = std::pair<int32_t, uint32_t>; // command, preset number or value

// Each queued message as its command and first payload word.
std::vector<Step> Steps(const std::vector<CMessage>& queued)
{
    // A payload under four bytes has no word to read. It gives 0xFFFFFFFF, which keeps it apart
    // from a real 0 and avoids reading past the payload.
    std::vector<Step> out;
    for (const CMessage& m : queued)
        out.emplace_back(m.GetCommand(), m.GetPayloadLength() >= 4 ? GetU32LE(m.GetPayload()) : 0xFFFFFFFF);
    return out;
}

// Appends the eight messages that carry one preset: the header as command 125, then seven blocks
// as command 126, all with the same preset number. Number 0 stands for the current settings and
// slot n is sent as n + 1, so slot 3 appears as 4.
void AddPreset(std::vector<Step>& steps, uint32_t preset)
{
    for (int n = 0; n < 8; ++n)
        steps.emplace_back(n == 0 ? 125 : 126, preset);
}

} // namespace

TEST_F(MirtaFixture, BlockMessagesCarryTheKeepMarkAndTheirPeriod)
{
    CProbeMirta d(core.get(), 501, 1);
    d.SetPresetUsed(99, true);
    d.PresetHeader(99).SetName("Last");
    // Message number 100 is slot 99, the last one, so the name set on that slot must turn up in
    // the payload.
    const auto header = d.BuildBlockMessage(100, CMirtaDevice::kHeaderBlock);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetCommand(), 125);
    EXPECT_EQ(header->GetTarget(), -1);
    EXPECT_EQ(header->GetIndex(), 0);
    ASSERT_EQ(header->GetPayloadLength(), 520u);
    // The name starts after two 32-bit words. Building the string this way relies on a terminating
    // zero inside the payload.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header->GetPayload() + 8)), "Last");
    for (int block = 0; block < 7; ++block) {
        const auto m = d.BuildBlockMessage(0, block);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetCommand(), 126);
        // Each block has 12 bytes in front of its data, and the data size differs by block, so it
        // is looked up in the codec's table.
        EXPECT_EQ(m->GetPayloadLength(), 12 + CMirtaBlockCodec::kBlockDataSize[block]);
        EXPECT_TRUE(m->IsKeepQueued());
        EXPECT_TRUE(m->ExpectsReply());
        EXPECT_EQ(m->GetTimeout(), 100u);
    }
    EXPECT_TRUE(header->IsKeepQueued());
    // The three calls go just past each limit: blocks end at 6, preset numbers run from 0 to 100.
    // Callers get a null pointer instead of a message and must check for it.
    EXPECT_EQ(d.BuildBlockMessage(0, 7), nullptr);
    EXPECT_EQ(d.BuildBlockMessage(101, 0), nullptr);
    EXPECT_EQ(d.BuildBlockMessage(-1, CMirtaDevice::kHeaderBlock), nullptr);
}

TEST_F(MirtaFixture, APushSendsTheCurrentSettingsThenTheUsedPresets)
{
    // The two firmware numbers are neighbours on either side of the limit: 200107 must not be sent
    // commands 153 and 154, 200108 must.
    for (const auto& [firmware, names] : {std::pair{200107u, false}, std::pair{200108u, true}}) {
        SCOPED_TRACE(firmware);
        CProbeMirta d(core.get(), 501, 2);
        d.Info().firmwareVersion = firmware;
        d.SetPresetUsed(3, true);
        d.SetPresetUsed(7, true);
        {
            // The device lock is held for the call to SyncToDevice and released at the end of this
            // scope. The argument picks the direction: 1 pushes to the device, 0 pulls from it.
            CDevice::CScopedLock lock(d);
            d.SyncToDevice(1);
        }
        std::vector<Step> expected{{113, 50}};
        AddPreset(expected, 0);
        expected.insert(expected.end(), {{104, 0}, {124, 0}});
        // Slots 3 and 7 are the only used ones, so they go out as numbers 4 and 8 in rising order,
        // and empty slots send nothing.
        AddPreset(expected, 4);
        AddPreset(expected, 8);
        if (names)
            expected.insert(expected.end(), {{153, 0}, {154, 0}});
        const std::vector<CMessage> queued = d.Queued();
        EXPECT_EQ(Steps(queued), expected);
        // The second payload word is the block number. Entry 0 is command 113 and entry 1 the
        // header, so blocks 0 to 6 sit at entries 2 to 8.
        EXPECT_EQ(GetU32LE(queued[2].GetPayload() + 4), 0u) << "block 0 first";
        EXPECT_EQ(GetU32LE(queued[8].GetPayload() + 4), 6u) << "block 6 last";
    }
}

TEST_F(MirtaFixture, APullAsksForTheCurrentSettingsAndTheDirectory)
{
    // Two limits are tested here: command 141 is asked for from 200075 on, commands 153 and 154
    // from 200108 on.
    for (const auto& [firmware, gpio, names] :
         {std::tuple{200074u, false, false}, std::tuple{200075u, true, false}, std::tuple{200108u, true, true}}) {
        SCOPED_TRACE(firmware);
        CProbeMirta d(core.get(), 501, 3);
        d.Info().firmwareVersion = firmware;
        {
            CDevice::CScopedLock lock(d);
            d.SyncToDevice(0);
        }
        std::vector<Step> expected{{104, 0}, {119, 0}};
        // In these requests the first payload word is the block number, not a preset number as in
        // the push.
        for (uint32_t block = 0; block < 7; ++block)
            expected.emplace_back(140, block);
        if (gpio)
            expected.emplace_back(141, 0);
        expected.emplace_back(118, 0);
        if (names)
            expected.insert(expected.end(), {{153, 0}, {154, 0}});
        const std::vector<CMessage> queued = d.Queued();
        EXPECT_EQ(Steps(queued), expected);
        for (const CMessage& m : queued) {
            EXPECT_TRUE(m.ExpectsReply());
            // Only the seven block requests carry the keep mark; the other requests in a pull must
            // not.
            EXPECT_EQ(m.IsKeepQueued(), m.GetCommand() == 140) << m.GetCommand();
        }
    }
}

TEST_F(MirtaFixture, ASnapshotAppliedSendsTheHeaderAndTheSevenBlocks)
{
    CProbeMirta d(core.get(), 501, 4);
    const auto blob = d.CreateSnapshotBlob();
    // The blob comes from the same device and changes nothing, yet the full set for preset number
    // 0 is sent.
    d.ApplySnapshotBlob(*blob);
    std::vector<Step> expected;
    AddPreset(expected, 0);
    EXPECT_EQ(Steps(d.Queued()), expected);
}

namespace {

// Slot 5 with every object told apart from the current settings.
void PrepareRecall(CMirtaDevice& d, uint32_t flags)
{
    // Without this mark the slot counts as empty and a recall would leave the device as it is.
    d.SetPresetUsed(5, true);
    CMirtaPresetHeader& header = d.PresetHeader(5);
    header.recallFlags = flags;
    header.SetName("Evening");
    header.SetChannelName(1, "Slot In");
    // Channels 8 to 15 are the outputs, so channel 12 is output 4, the same one that the offset
    // gain and output band below belong to.
    header.SetChannelName(12, "Slot Out");
    header.linkMasks[12] = 0x30;
    CMirtaSettings& s = d.PresetSettings(5);
    s.gains[1].SetSettings({.gain = -100});
    s.delays[2].SetSettings({.delay = 500});
    s.localMatrix[CMirtaSettings::CrossPoint(2, 3)].SetSettings({.gain = -300});
    s.networkMatrix[CMirtaSettings::CrossPoint(4, 5)].SetSettings({.gain = -400});
    s.gains[12].SetSettings({.gain = -500});
    s.offsetGains[4].SetSettings({.gain = -600});
    s.outputBands[CMirtaSettings::OutputBand(4, 3)].SetSettings({.gain = 700, .frequency = 5000});
    s.limiters[1].SetSettings({.threshold = 900});
    // The device's current meter reads -6000, so a 0 appearing there after the recall would reveal
    // that meters were copied.
    s.levelMeters[1].SetSettings({.level = 0});
}

} // namespace

TEST_F(MirtaFixture, ARecallTakesWhatTheFlagsLeaveIn)
{
    struct Case {
        uint32_t flags;
        bool inputs, matrices, outputs, muted;
    };
    // With 0x8 the outputs are left out, with 0x6 the inputs and matrices. The outputs end up
    // muted in the two cases where bit 0x1 is clear, even when their settings were not taken from
    // the slot.
    for (const Case& c : {Case{0x8, true, true, false, true}, Case{0x1, true, true, true, false},
                          Case{0x6, false, false, true, true}}) {
        SCOPED_TRACE(c.flags);
        CMirtaDevice& d = Add(521);
        CFakeMirtaPanel& panel = GivePanel(d);
        PrepareRecall(d, c.flags);
        // Adding the device and its panel may have sent messages of their own; clearing them lets
        // the count below cover the recall alone.
        window.sent.clear();
        d.ApplyRecalledPreset(5);
        const CMirtaSettings& s = d.CurrentSettings();
        // Comparing the test result with the flag checks both ways: the slot's value must arrive
        // when the group is taken and must be absent when it is left out.
        EXPECT_EQ(s.gains[1].GetSettings().gain == -100, c.inputs);
        EXPECT_EQ(s.delays[2].GetSettings().delay == 500, c.inputs);
        EXPECT_EQ(d.GetChannelName(1) == "Slot In", c.inputs);
        EXPECT_EQ(s.localMatrix[CMirtaSettings::CrossPoint(2, 3)].GetSettings().gain == -300, c.matrices);
        EXPECT_EQ(s.networkMatrix[CMirtaSettings::CrossPoint(4, 5)].GetSettings().gain == -400, c.matrices);
        EXPECT_EQ(s.gains[12].GetSettings().gain == -500, c.outputs);
        EXPECT_EQ(s.offsetGains[4].GetSettings().gain == -600, c.outputs);
        EXPECT_EQ(s.outputBands[CMirtaSettings::OutputBand(4, 3)].GetSettings().gain == 700, c.outputs);
        EXPECT_EQ(s.limiters[1].GetSettings().threshold == 900, c.outputs);
        EXPECT_EQ(d.GetChannelName(12) == "Slot Out", c.outputs);
        EXPECT_EQ(d.CurrentHeader().linkMasks[12] == 0x30, c.outputs);
        EXPECT_EQ(s.limiters[1].GetReferenceLevel(), 1400) << "the limiter keeps its reference";
        EXPECT_EQ(s.levelMeters[1].GetSettings().level, -6000) << "meters are not copied";
        EXPECT_EQ(d.CurrentHeader().GetName(), "Evening");
        for (int c2 = 8; c2 < 16; ++c2)
            EXPECT_EQ((s.gains[c2].GetSettings().flags & CGainObj::kMute) != 0, c.muted) << c2;
        // Slot 5 is reported as 6, and 0 means that no preset has been recalled.
        EXPECT_EQ(d.Info().currentPreset, 6);
        EXPECT_EQ(panel.views.size(), 1u) << "the current view shown again";
        EXPECT_EQ(panel.stripInvalidations, 1);
        ASSERT_EQ(window.sent.size(), 1u);
        EXPECT_EQ(window.sent[0].message, UWM_REDRAW_PANEL);
    }
}

TEST_F(MirtaFixture, RecallingAnEmptySlotChangesNothing)
{
    CMirtaDevice& d = Add(501);
    const auto before = d.CreateSnapshotBlob();
    // The slot gets a telling gain but is never marked as used. The snapshot was taken before this
    // edit and must still match afterwards, so it cannot include slot contents.
    d.PresetSettings(5).gains[1].SetSettings({.gain = -100});
    d.ApplyRecalledPreset(5);
    // Slots run from 0 to 99, so 100 and -1 fall just outside and must be ignored.
    d.ApplyRecalledPreset(100);
    d.ApplyRecalledPreset(-1);
    EXPECT_EQ(d.CreateSnapshotBlob()->data, before->data);
    EXPECT_EQ(d.Info().currentPreset, 0);
}

TEST(MirtaIoThread, ARecallDecodedOnTheIoThreadIsAppliedOnlyThroughTheHandOver)
{
    CFamilyRegistry registry;
    RegisterMirtaFamily(registry);
    CCore core(registry, LoopbackTransportEnvironment());
    CFakeMainWindow window;
    core.SetMainWindow(&window);
    window.SetCore(&core);
    auto& d = *static_cast<CMirtaDevice*>(core.AddDevice(core.CreateDevice(501, 0, ""), 0, false));
    PrepareRecall(d, 0);
    std::promise<void> ran;
    // Runs the recall on the I/O thread, as a decoded message would. The call returns without
    // touching the device state and leaves the work to the main window.
    boost::asio::post(core.GetIoContext(), [&] {
        d.ApplyRecalledPreset(5);
        ran.set_value();
    });
    // Waiting for the promise makes sure the call has finished before the state is read; the time
    // limit keeps a stuck I/O thread from hanging the test.
    ASSERT_EQ(ran.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_EQ(d.Info().currentPreset, 0) << "nothing written on the I/O thread";
    EXPECT_EQ(d.CurrentHeader().GetName(), "Current Settings");
    // Pump handles the handed-over work on the test's own thread, and only then do the preset
    // number and the name change.
    window.Pump();
    EXPECT_EQ(d.Info().currentPreset, 6);
    EXPECT_EQ(d.CurrentHeader().GetName(), "Evening");
}
