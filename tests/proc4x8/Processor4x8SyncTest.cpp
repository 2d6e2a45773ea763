// Both directions of synchronisation, the local recall and the reply count.
#include "core/system/MainWindowMessages.h"
#include "tests/proc4x8/Processor4x8Fixture.h"
#include "tests/proc4x8/SelvaTestValues.h"

namespace {

using Commands = std::vector<std::pair<int32_t, int32_t>>;

// The push tests set this firmware before syncing, and their expected lists then hold the FIR
// commands 146, 147 and 150.
constexpr uint32_t kFirFirmware = 100170;
const char* const kLockedText =
    "Cannot load locked settings into this firmware version. Getting settings from device instead";

// Builds the expected command and index pairs for one slot: 125 once, 126 five times, then the FIR
// commands in the order given. Index 0 is the current settings and a stored slot n goes out as n +
// 1, so SetPresetUsed(8, true) is expected as Slot(9).
Commands Slot(int32_t preset, Commands fir)
{
    Commands out = {{125, preset}, {126, preset}, {126, preset}, {126, preset}, {126, preset}, {126, preset}};
    out.insert(out.end(), fir.begin(), fir.end());
    return out;
}

Commands Join(std::initializer_list<Commands> parts)
{
    Commands out;
    for (const Commands& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct SFrame {
    int32_t target, index, command;
    uint32_t length, value;
    bool operator==(const SFrame&) const = default;
};

// Reduces messages to fields that compare by value. A payload under four bytes reads as 0xFFFFFFFF
// instead of being read past its end, so it cannot pass for a real zero.
std::vector<SFrame> Frames(const std::vector<CMessage>& queue)
{
    std::vector<SFrame> out;
    for (const CMessage& m : queue)
        out.push_back({m.GetTarget(), m.GetIndex(), m.GetCommand(), m.GetPayloadLength(),
                       m.GetPayloadLength() >= 4 ? GetU32LE(m.GetPayload()) : 0xFFFFFFFFu});
    return out;
}

// The full fetch as 15 frames: 104 and 119 for the whole device, 104 for each channel 0 to 11 with
// index -1, then 118. Vector comparison makes the order part of the expectation.
std::vector<SFrame> PullFrames()
{
    std::vector<SFrame> pull = {{-1, 0, 104, 4, 0}, {-1, 0, 119, 4, 0}};
    for (int c = 0; c < 12; ++c)
        pull.push_back({c, -1, 104, 4, 0});
    pull.push_back({-1, 0, 118, 4, 0});
    return pull;
}

// Holds the device's lock just for the call, so it is free again before the caller pumps messages
// or checks the queue. Direction 1 pushes and 0 fetches.
void Sync(CDevice& device, int direction)
{
    CDevice::CScopedLock lock(device);
    device.SyncToDevice(direction);
}

// Changes the lock field on a copy and writes it back, which leaves the other gain fields as they
// were. Entry 6 is an output, because the outputs start at channel 4.
void LockOneOutput(CSelvaSettings& settings)
{
    auto gain = settings.gains[6].GetSettings();
    gain.lock = 0x81;
    settings.gains[6].SetSettings(gain);
}

} // namespace

TEST_F(Processor4x8Fixture, APushSendsTheNameTheCurrentPresetAndThenEachUsedSlotInOrder)
{
    OverRows([&]<class Device>() {
        for (CDevice::UsbHandle usb : {CDevice::UsbHandle(0), CDevice::UsbHandle(3)}) {
            SCOPED_TRACE(usb);
            Device device(core.get(), 1, usb);
            device.SetFirmware(kFirFirmware);
            device.SetPresetUsed(1, true);
            device.SetPresetUsed(8, true);
            // A FIR mode and mask on slot 1 add 147 and 150 ahead of its 146. Slot 8 keeps its
            // default header and so expects 146 alone.
            device.GetPresetHeader(1).firMode = 1;
            device.GetPresetHeader(1).firMask = 0x80;
            Sync(device, 1);
            EXPECT_EQ(device.Commands(), Join({{{113, 50}},
                                               Slot(0, {{146, 0}}),
                                               {{104, 0}, {124, 0}},
                                               Slot(2, {{147, 2}, {150, 2}, {146, 2}}),
                                               Slot(9, {{146, 9}})}));
            const std::vector<CMessage> queue = device.Queue();
            const auto afterSend =
                std::find_if(queue.begin(), queue.end(), [](const CMessage& m) { return m.GetCommand() == 124; });
            ASSERT_NE(afterSend, queue.end());
            // The handle decides how long the send may take: 250 with handle 3, the default with
            // handle 0.
            EXPECT_EQ(afterSend->GetTimeout(), usb ? 250u : CMessage::kDefaultTimeout);
            EXPECT_TRUE(afterSend->ExpectsReply());
        }
        // Without a used slot the push says so and ends with the send.
        Device bare(core.get(), 2);
        bare.SetFirmware(kFirFirmware);
        Sync(bare, 1);
        EXPECT_EQ(bare.Commands(), Join({{{113, 50}}, Slot(0, {{146, 0}}), {{104, 0}, {124, 0}}}));
    });
}

TEST_F(Processor4x8Fixture, LockedSettingsForOldFirmwareAreFetchedInsteadAndSaidOnce)
{
    struct Case {
        const char* name;
        uint32_t firmware;
        bool currentLocked;
        bool fetched;
    };
    // The boundary lies between 100120, which fetches, and 100121, which pushes. Firmware 0 is
    // numerically lower than both but means no report yet, so it must push as well.
    const Case cases[] = {
        {"100120, locked output in stored preset 7", 100120, false, true},
        {"100120, locked current output", 100120, true, true},
        {"firmware not yet reported", 0, false, false},
        {"firmware that holds locks", 100121, false, false},
    };
    OverRows([&]<class Device>() {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The window is shared by all rows and device types, so boxes from an earlier row
            // would spoil the count of one.
            window.boxes.clear();
            Device& device = Add<Device>();
            device.SetFirmware(c.firmware);
            // Index 6 is stored preset 7. The slot is not marked as used here, yet its lock still
            // turns the push into a fetch.
            LockOneOutput(c.currentLocked ? device.GetCurrentSettings() : device.GetPresetSettings(6));
            Sync(device, 1);
            // The sync leaves the box pending, and it appears when Pump runs, after Sync has
            // released the lock.
            EXPECT_TRUE(window.boxes.empty()) << "never while the mutex is held";
            window.Pump();
            if (c.fetched) {
                EXPECT_EQ(Frames(device.Queue()), PullFrames());
                ASSERT_EQ(window.boxes.size(), 1u);
                EXPECT_EQ(window.boxes[0].text, kLockedText);
                EXPECT_FALSE(window.boxes[0].okCancel);
            } else {
                // The first command is enough to tell the directions apart: a push opens with 113,
                // a fetch with 104.
                EXPECT_EQ(device.Commands().front().first, 113);
                EXPECT_TRUE(window.boxes.empty());
            }
        }
    });
}

TEST_F(Processor4x8Fixture, AFetchAsksForInformationHeaderEveryChannelAndTheDirectory)
{
    OverRows([&]<class Device>() {
        Device device(core.get(), 1);
        Sync(device, 0);
        EXPECT_EQ(Frames(device.Queue()), PullFrames());
        for (const CMessage& m : device.Queue())
            EXPECT_TRUE(m.ExpectsReply());
    });
}

TEST_F(Processor4x8Fixture, ALocalRecallTakesWhatTheSlotsFlagsAllow)
{
    struct Case {
        const char* name;
        uint32_t flags;
        bool inputs, matrix, outputs, muted;
    };
    // A set bit withholds something, so 0x0 is the fullest recall. The last row sets 0x2 and 0x8
    // together (0xA) and leaves the matrix as the one part copied.
    const Case cases[] = {
        {"everything, outputs muted", 0x0, true, true, true, true},
        {"0x4 leaves the matrix", 0x4, true, false, true, true},
        {"0x1 keeps the mutes", 0x1, true, true, true, false},
        {"0x2 and 0x8 leave both sides", 0xA, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTest4x8Device device(core.get(), 1);
        CSelvaSettings& slot = device.GetPresetSettings(3);
        FillDistinctSettings(slot, 8);
        // Each output gets its own gain and cleared flags, so a mute found later comes from the
        // recall and not from the slot.
        for (int ch = 4; ch < 12; ++ch)
            slot.gains[ch].SetSettings({.gain = -ch, .flags = 0});
        device.SetPresetUsed(3, true);
        device.GetPresetHeader(3).recallFlags = c.flags;
        device.GetPresetHeader(3).SetChannelName(0, "Vox");
        device.GetPresetHeader(3).SetChannelName(4, "Top");
        // This must be a copy, since the recall overwrites the current settings. Comparing with
        // both sides shows that a withheld matrix is unchanged, not merely different from the
        // slot's.
        const CSelvaSettings before = device.GetCurrentSettings();
        device.RecallPresetLocally(3);
        const CSelvaSettings& now = device.GetCurrentSettings();
        EXPECT_EQ(now.gains[0] == slot.gains[0], c.inputs);
        EXPECT_EQ(now.geqs[2] == slot.geqs[2], c.inputs);
        EXPECT_EQ(now.deqBands[11] == slot.deqBands[11], c.inputs);
        EXPECT_EQ(now.crossPoints == slot.crossPoints, c.matrix);
        EXPECT_EQ(now.crossPoints == before.crossPoints, !c.matrix);
        EXPECT_EQ(now.limiters[7] == slot.limiters[7], c.outputs);
        EXPECT_EQ(now.outputLowPass[3] == slot.outputLowPass[3], c.outputs);
        // The last coefficient of the last output, index 8191, shows that the copy runs to the end
        // of the array.
        EXPECT_EQ(now.firCoefficients[7 * 1024 + 1023] == slot.firCoefficients[7 * 1024 + 1023], c.outputs);
        EXPECT_EQ(now.firNames[7] == slot.firNames[7], c.outputs);
        EXPECT_EQ(now.gains[5].GetSettings().gain, c.outputs ? -5 : 0);
        // The mutes do not depend on the outputs being copied: with 0xA the gains stay as they
        // were, yet all eight outputs are muted.
        for (int ch = 4; ch < 12; ++ch)
            EXPECT_EQ((now.gains[ch].GetSettings().flags & CGainObj::kMute) != 0, c.muted) << ch;
        EXPECT_EQ(device.GetCurrentHeader().GetChannelName(0), c.inputs ? "Vox" : "Input A");
        EXPECT_EQ(device.GetCurrentHeader().GetChannelName(4), c.outputs ? "Top" : "Output 1");
        // The current preset counts from one, so slot 3 is reported as 4, whatever the flags
        // withheld.
        EXPECT_EQ(device.GetInfo().currentPreset, 4);
    }
}

TEST_F(Processor4x8Fixture, ALocalRecallOfAnUnusedSlotChangesNothing)
{
    CTest4x8Device& device = Add();
    CProbe4x8Panel& panel = GivePanel(device);
    FillDistinctSettings(device.GetPresetSettings(9), 1);
    device.GetInfo().currentPreset = 2;
    const CSelvaSettings before = device.GetCurrentSettings();
    device.RecallPresetLocally(9);
    EXPECT_TRUE(device.GetCurrentSettings() == before);
    EXPECT_EQ(device.GetInfo().currentPreset, 2);
    EXPECT_EQ(panel.viewSwitches, 0);

    // The same call now takes effect, which shows that the used flag alone held it back before.
    device.SetPresetUsed(9, true);
    panel.view = 3;
    device.RecallPresetLocally(9);
    EXPECT_EQ(device.GetInfo().currentPreset, 10);
    EXPECT_EQ(panel.viewSwitches, 1);
    EXPECT_EQ(panel.view, 3) << "its own view again";
    EXPECT_EQ(panel.graphInvalidations, 1);
    EXPECT_EQ(CountSent(UWM_REDRAW_PANEL), 1u);
}

TEST_F(Processor4x8Fixture, TheLastAwaitedReplyEndsTheLoadOnce)
{
    CTest4x8Device& device = Add();
    CDevice::CScopedLock lock(device);
    device.StartLoading(10);
    // Drops what was posted up to here, so that the loop counts messages caused by replies.
    window.ClearPosted();
    // Ten replies are awaited and eleven counted. The tenth posts the message and ends the load;
    // the surplus one must not post a second.
    for (int reply = 1; reply <= 11; ++reply) {
        device.CountReply();
        EXPECT_EQ(CountPosted(UWM_DEVICE_LOAD_COMPLETE), reply >= 10 ? 1u : 0u) << reply;
        EXPECT_EQ(device.IsLoading(), reply < 10) << reply;
    }
    EXPECT_EQ(UWM_DEVICE_LOAD_COMPLETE, 1060u);
}
